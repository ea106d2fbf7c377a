// The command line and batch files. The same bytes are read three ways: their lines as the words
// of a command line after "tankfront", as the text of a batch file, and as a batch file on disk
// read with small bounds. Nothing may crash; a command line taken holds only values within their
// stated ranges; a refusal says why and never echoes a control byte; the bounded read refuses
// exactly what passes its bounds and then reads what the text parser reads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch.h"
#include "app/options.h"
#include "app/script_file.h"
#include "fuzz_world.h"

namespace {

// Small enough for an input to pass each of them.
constexpr tf::TextLimits kSmallLimits{256, 4096, 64, "a batch file"};

// True when the text holds a byte a terminal could take for a control (a line break aside).
bool has_control_bytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return byte != '\n' && (byte < 0x20 || byte >= 0x7f);
  });
}

void check_ranges(const tf::EngineConfig& e, const tf::AppOptions& a) {
  bool ok = a.exec.size() <= tf::kMaxScripts && a.scene.size() <= tf::kMaxSceneBytes && a.batch_file.size() <= tf::kMaxNameBytes &&
            e.data_dir.size() <= tf::kMaxNameBytes && a.level >= 0 && a.level <= 11 && a.tank >= 0 && a.tank <= 10 &&
            a.battles >= 0 && a.battles <= tf::kMaxBattles && e.fps >= 1 && e.fps <= 1000 && e.fps_cap >= 0 &&
            e.fps_cap <= 1000 && e.window_width >= 64 && e.window_width <= 16384 && e.window_height >= 64 &&
            e.window_height <= 16384 && std::isfinite(e.max_seconds) && e.max_seconds >= 0 && e.max_seconds <= 1e9 &&
            e.memory_mb >= 0 && e.memory_mb <= (1 << 30);
  for (const std::string& path : a.exec) ok = ok && path.size() <= tf::kMaxNameBytes;
  if (!ok) std::abort();
}

// The input's lines as arguments, parsed with the messages kept for a look.
void parse_command_line(std::string_view text) {
  std::vector<std::string> args = {"tankfront"};
  for (size_t start = 0; start <= text.size() && args.size() < 256;) {
    size_t nl = std::min(text.find('\n', start), text.size());
    args.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  std::streambuf* old_err = std::cerr.rdbuf(err.rdbuf());
  tf::EngineConfig engine;
  tf::AppOptions app;
  int code = tf::parse_options(static_cast<int>(args.size()), argv.data(), engine, app);
  std::cout.rdbuf(old_out);
  std::cerr.rdbuf(old_err);
  if (code == -1) check_ranges(engine, app);
  else if (code == 2 && (err.str().rfind("tankfront: ", 0) != 0 || has_control_bytes(err.str()))) std::abort();
  else if (code != 0 && code != 2) std::abort();
}

void check_batch(const std::optional<std::vector<tf::BattleEntry>>& battles, const std::string& error) {
  if (!battles) {
    if (error.empty() || has_control_bytes(error)) std::abort();
    return;
  }
  if (battles->empty()) std::abort();
  for (const tf::BattleEntry& b : *battles)
    if (b.level < 1 || b.level > 11 || b.tank < 1 || b.tank > 10) std::abort();
}

// Whether the text passes kSmallLimits: its size, its number of lines and each line's length.
bool within_small_limits(std::string_view text) {
  if (text.size() > kSmallLimits.max_total_bytes) return false;
  size_t newlines = 0, line_bytes = 0;
  for (char c : text) {
    line_bytes = c == '\n' ? 0 : line_bytes + 1;
    newlines += c == '\n';
    if (line_bytes > kSmallLimits.max_line_bytes) return false;
  }
  const size_t lines = newlines + (!text.empty() && text.back() != '\n');
  return lines <= kSmallLimits.max_lines;
}

// The text as a batch file on disk, read with small bounds: refused exactly when it passes one,
// else read as the text parser reads it.
void read_batch_file(const std::string& text, const std::string& parse_error, bool parsed) {
  static const std::string file = [] {
    std::string dir = tf::fuzzing::process_folder("tf-fuzz-batch");
    std::filesystem::create_directories(dir);
    return dir + "/batch.txt";
  }();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  std::string error;
  auto battles = tf::read_batch_file(file, error, kSmallLimits);
  if (!within_small_limits(text)) {
    if (battles || error.find("(not a batch file?)") == std::string::npos) std::abort();
    return;
  }
  if (battles.has_value() != parsed) std::abort();
  if (!parsed && error.substr(error.find(':')) != parse_error.substr(parse_error.find(':'))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  parse_command_line(text);
  std::string error;
  auto battles = tf::parse_batch(text, "fuzz.txt", error);
  check_batch(battles, error);
  read_batch_file(text, error, battles.has_value());
  return 0;
}
