/*
 * Saves, lists and deletes the player's level files, one .json per stem in the folder the caller
 * passes. clean_level_name decides which stems are allowed: save and delete refuse one it would
 * change, so a level's name goes through it first. Saving writes the text without parsing it; the
 * level loader judges each file when the folder is listed.
 */
#include "scenes/common/custom_levels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/core/durable_file.h"
#include "engine/prefs/pref_store.h"

namespace tf {

namespace fs = std::filesystem;

namespace {

bool safe_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// "level01" .. "level11", in any case: the built-in levels' file names.
bool builtin_stem(const std::string& stem) {
  if (stem.size() != 7) return false;
  std::string lower = stem;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.compare(0, 5, "level") != 0 || !std::isdigit(static_cast<unsigned char>(lower[5])) ||
      !std::isdigit(static_cast<unsigned char>(lower[6])))
    return false;
  // "level07" gives 7 and is built in; "level00" and "level12" are not.
  int n = (lower[5] - '0') * 10 + (lower[6] - '0');
  return n >= 1 && n <= 11;
}

// Whether `path` is one of the built-in levels' files (the same file, by any name).
bool is_builtin_file(const std::string& path) {
  std::error_code ec;
  for (int level = 1; level <= 11; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "/level%02d.json", level);
    // Compares the files themselves, so a link or another spelling of the path is found too; a
    // path that does not exist yet matches nothing.
    if (fs::equivalent(path, levels_folder() + name, ec)) return true;
  }
  return false;
}

}  // namespace

std::string custom_levels_folder(const PrefStore& store) {
  if (!store.persistent()) return {};
  return (fs::path(store.path()).parent_path() / "levels").string();
}

// " Level 3! " becomes "Level-3": the leading space adds nothing, the inner one a '-', and the '-'
// from "! " is trimmed off the end. Cleaning a clean stem leaves it as it is, which save and
// delete rely on.
std::string clean_level_name(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (out.size() >= kMaxLevelStemBytes) break;
    if (safe_char(c)) out += c;
    else if (!out.empty() && out.back() != '-') out += '-';
  }
  while (!out.empty() && (out.back() == '-' || out.back() == '_')) out.pop_back();
  size_t start = out.find_first_not_of("-_");
  out = start == std::string::npos ? std::string() : out.substr(start);
  if (out.empty()) out = "level";
  // Only a stem of seven bytes gets the suffix, so the result stays within the limit.
  if (builtin_stem(out)) out += "-own";
  return out;
}

bool save_custom_level(const std::string& folder, const std::string& stem, const std::string& text, std::string& error) {
  if (folder.empty()) return error = "there is no data folder to save in", false;
  if (stem != clean_level_name(stem)) return error = "'" + clean_level_name(stem) + "' is the name it can have", false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return error = "cannot make " + folder + ": " + ec.message(), false;
  const std::string path = folder + "/" + stem + ".json";
  if (is_builtin_file(path)) return error = path + " is a built-in level", false;
  return replace_file_durably(path, text, error);
}

std::vector<CustomLevelEntry> list_custom_levels(const std::string& folder) {
  std::vector<CustomLevelEntry> out;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
    const fs::path& p = e.path();
    const std::string stem = p.stem().string();
    if (p.extension() != ".json" || stem.empty() || stem[0] == '.' || !e.is_regular_file(ec)) continue;
    CustomLevelEntry entry{p.string(), stem, std::nullopt, {}};
    entry.layout = load_level_file(entry.path, entry.error);
    out.push_back(std::move(entry));
  }
  // Directory order is unspecified; stems compare by bytes, so "Zoo" comes before "alps".
  std::sort(out.begin(), out.end(), [](const CustomLevelEntry& a, const CustomLevelEntry& b) { return a.stem < b.stem; });
  return out;
}

bool delete_custom_level(const std::string& folder, const std::string& stem, std::string& error) {
  // A clean stem holds no dot or slash, so the path built below cannot leave the folder.
  if (folder.empty() || stem != clean_level_name(stem)) return error = "no such level", false;
  std::error_code ec;
  // remove also returns false, with no error code set, when the file was not there.
  if (!fs::remove(folder + "/" + stem + ".json", ec)) return error = ec ? ec.message() : "no such level", false;
  return true;
}

}  // namespace tf
