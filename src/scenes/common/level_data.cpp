#include "scenes/common/level_data.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "game/battle/game_manager.h"

namespace tf {

namespace {

using nlohmann::json;

// Reads fields with a path for messages; the first failure sticks.
struct Reader {
  std::string file;
  std::string error;

  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = file + ": " + (path.empty() ? "the top level" : path) + ": " + what;
    return false;
  }
  static std::string join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
  const json* member(const json& obj, const std::string& path, const char* key) {
    if (!obj.is_object()) return fail(path, "expected an object"), nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return fail(join(path, key), "missing"), nullptr;
    return &*it;
  }
  bool number(const json& obj, const std::string& path, const char* key, float& out, float lo, float hi) {
    const json* v = member(obj, path, key);
    std::string p = join(path, key);
    if (!v) return false;
    if (!v->is_number()) return fail(p, "expected a number");
    double d = v->get<double>();
    if (!(d >= lo && d <= hi)) return fail(p, "must be between " + fmt(lo) + " and " + fmt(hi));
    out = static_cast<float>(d);
    return true;
  }
  bool integer(const json& obj, const std::string& path, const char* key, int& out, int lo, int hi) {
    const json* v = member(obj, path, key);
    std::string p = join(path, key);
    if (!v) return false;
    if (!v->is_number_integer()) return fail(p, "expected an integer");
    std::string range = "must be between " + std::to_string(lo) + " and " + std::to_string(hi);
    // Above the signed range the library keeps the value unsigned; never read it as signed.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) return fail(p, range);
    long long n = v->get<long long>();
    if (n < lo || n > hi) return fail(p, range);
    out = static_cast<int>(n);
    return true;
  }
  bool text(const json& obj, const std::string& path, const char* key, std::string& out) {
    const json* v = member(obj, path, key);
    std::string p = join(path, key);
    if (!v) return false;
    if (!v->is_string() || v->get<std::string>().empty()) return fail(p, "expected a non-empty string");
    out = v->get<std::string>();
    return true;
  }
  bool flag(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(join(path, key), "expected true or false");
    out = v->get<bool>();
    return true;
  }
  template <int N>
  bool vec(const json& obj, const std::string& path, const char* key, float (&out)[N], float limit) {
    const json* v = member(obj, path, key);
    std::string p = join(path, key);
    if (!v) return false;
    if (!v->is_array() || v->size() != N) return fail(p, "expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      const json& e = (*v)[i];
      if (!e.is_number()) return fail(p, "expected " + std::to_string(N) + " numbers");
      double d = e.get<double>();
      if (!(d >= -limit && d <= limit)) return fail(p, "coordinates must be within +-" + fmt(limit));
      out[i] = static_cast<float>(d);
    }
    return true;
  }
  static std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
};

// Finds where and why a text is not JSON: the library reports the byte offset of the error,
// which becomes a line and a column (both from 1) for the message.
class SyntaxProbe : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& ex) override {
    offset = position;
    token = last_token;
    id = ex.id;
    return false;
  }
  std::size_t offset = 0;
  std::string token;
  int id = 0;
};

std::string syntax_error(const std::string& text) {
  SyntaxProbe probe;
  json::sax_parse(text, &probe);
  // The offset counts the bytes read, the one that failed included (at the end of the text, one
  // past it). A number too large for a double fails just after its last digit: point at its first.
  const bool overflow = probe.id == 406;
  std::size_t at = probe.offset > 0 ? probe.offset - 1 : 0;
  if (overflow && probe.token.size() <= probe.offset) at = probe.offset - probe.token.size();
  at = std::min(at, text.size());
  if (at > 0 && text[at - 1] == '-' && (text.compare(at, 8, "Infinity") == 0 || text.compare(at, 3, "inf") == 0)) --at;
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  std::string where = " at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
  if (overflow) return "number too large" + where;
  auto starts = [&](const char* word) { return text.compare(at, std::strlen(word), word) == 0; };
  if (starts("NaN") || starts("Infinity") || starts("-Infinity") || starts("nan") || starts("inf") || starts("-inf"))
    return "not valid JSON" + where + ": NaN and Infinity are not numbers in JSON";
  if (at >= text.size()) return "not valid JSON" + where + ": the text ends too early";
  return "not valid JSON" + where;
}

bool parse_theme(const std::string& s, LevelTheme& out) {
  if (s == "jungle") out = LevelTheme::Jungle;
  else if (s == "city") out = LevelTheme::City;
  else if (s == "desert") out = LevelTheme::Desert;
  else return false;
  return true;
}

bool parse_kind(const std::string& s, EnemyKind& out) {
  if (s == "tank") out = EnemyKind::Tank;
  else if (s == "post") out = EnemyKind::Post;
  else if (s == "soldier") out = EnemyKind::Soldier;
  else return false;
  return true;
}

// A placement for the spacing check: where it stands, how much ground it covers, what to call it.
struct Footprint {
  std::string path;
  Vec2 position;
  float radius;
};

// No two placements closer than the sum of their radii: stacked bodies never settle.
bool check_spacing(const LevelLayout& L, Reader& r) {
  std::vector<Footprint> all;
  all.reserve(L.enemies.size() + 3);
  all.push_back({"spawn.position", {L.spawn_position.x, L.spawn_position.z}, kSpawnRadius});
  for (size_t i = 0; i < 2; ++i) all.push_back({"bases[" + std::to_string(i) + "].position", L.bases[i].position, kBaseRadius});
  for (size_t i = 0; i < L.enemies.size(); ++i)
    all.push_back({"enemies[" + std::to_string(i) + "].position", L.enemies[i].position, placement_radius(L.enemies[i].kind)});
  for (size_t j = 1; j < all.size(); ++j) {
    for (size_t i = 0; i < j; ++i) {
      float apart = glm::length(all[j].position - all[i].position), need = all[i].radius + all[j].radius;
      if (apart >= need) continue;
      char gap[64];
      std::snprintf(gap, sizeof gap, " (%.1f m apart, %.1f m needed)", apart, need);
      return r.fail(all[j].path, "overlaps " + all[i].path.substr(0, all[i].path.find('.')) + gap);
    }
  }
  return true;
}

// The win count must be reachable: the enemies and the first base can be killed from the start,
// the second base only once the count reaches the switch.
bool check_winnable(const LevelLayout& L, Reader& r) {
  const GameManager::KillRow* row = GameManager::kill_row(L.level - 1);
  if (!row) return true;
  int enemies = static_cast<int>(L.enemies.size());
  int reachable = enemies + 1;
  if (reachable >= row->switch_count) ++reachable;
  if (reachable >= row->win_count) return true;
  return r.fail("enemies", std::to_string(enemies) + (enemies == 1 ? " enemy" : " enemies") +
                               " and the bases allow at most " + std::to_string(reachable) + " kills; level " +
                               std::to_string(L.level) + " is won at " + std::to_string(row->win_count));
}

}  // namespace

float placement_radius(EnemyKind kind) {
  switch (kind) {
    case EnemyKind::Tank: return 2.4f;
    case EnemyKind::Post: return 2.2f;
    case EnemyKind::Soldier: return 0.7f;
  }
  return 2.4f;
}

const char* theme_name(LevelTheme t) {
  switch (t) {
    case LevelTheme::Jungle: return "jungle";
    case LevelTheme::City: return "city";
    case LevelTheme::Desert: return "desert";
  }
  return "jungle";
}

std::optional<LevelLayout> parse_level_layout(const std::string& text, const std::string& file, std::string& error) {
  json doc = json::parse(text, nullptr, false);
  Reader r{file, {}};
  if (doc.is_discarded()) {
    error = file + ": " + syntax_error(text);
    return std::nullopt;
  }
  LevelLayout L;
  std::string theme;
  bool ok = r.integer(doc, "", "level", L.level, 1, 11) && r.text(doc, "", "theme", theme);
  if (ok && !parse_theme(theme, L.theme)) ok = r.fail("theme", "expected jungle, city or desert");
  if (ok) {
    const json* t = r.member(doc, "", "terrain");
    ok = t && r.number(*t, "terrain", "size", L.terrain_size, 50, 1000) &&
         r.number(*t, "terrain", "height", L.terrain_height, 0, 50) &&
         r.integer(*t, "terrain", "seed", L.terrain_seed, 0, 1 << 30);
  }
  float half = L.terrain_size * 0.5f;
  if (ok) {
    const json* s = r.member(doc, "", "spawn");
    float p[3];
    ok = s && r.vec<3>(*s, "spawn", "position", p, half) && r.number(*s, "spawn", "yaw", L.spawn_yaw, -360, 360);
    if (ok) L.spawn_position = {p[0], p[1], p[2]};
  }
  if (ok) {
    float p[2];
    ok = r.vec<2>(doc, "", "health_box", p, half);
    if (ok) L.health_box = {p[0], p[1]};
  }
  if (ok) {
    const json* list = r.member(doc, "", "enemies");
    if (list && (!list->is_array() || list->empty())) ok = r.fail("enemies", "expected a non-empty list");
    if (ok && list && list->size() > static_cast<size_t>(kMaxEnemies))
      ok = r.fail("enemies", std::to_string(list->size()) + " enemies; a level holds at most " + std::to_string(kMaxEnemies));
    for (size_t i = 0; ok && list && i < list->size(); ++i) {
      std::string path = "enemies[" + std::to_string(i) + "]";
      const json& e = (*list)[i];
      EnemyPlacement ep;
      std::string kind;
      float p[2];
      ok = r.text(e, path, "kind", kind) && r.text(e, path, "name", ep.name) && r.vec<2>(e, path, "position", p, half) &&
           r.number(e, path, "yaw", ep.yaw, -360, 360) && r.integer(e, path, "hp", ep.hp, 1, 100000);
      if (ok && !parse_kind(kind, ep.kind)) ok = r.fail(path + ".kind", "expected tank, post or soldier");
      if (ok) {
        ep.position = {p[0], p[1]};
        L.enemies.push_back(ep);
      }
    }
    ok = ok && list;
  }
  if (ok) {
    const json* list = r.member(doc, "", "bases");
    if (list && (!list->is_array() || list->size() != 2)) ok = r.fail("bases", "expected exactly two bases");
    for (size_t i = 0; ok && list && i < 2; ++i) {
      std::string path = "bases[" + std::to_string(i) + "]";
      float p[2];
      ok = r.text((*list)[i], path, "name", L.bases[i].name) && r.vec<2>((*list)[i], path, "position", p, half);
      if (ok) L.bases[i].position = {p[0], p[1]};
    }
    ok = ok && list;
  }
  if (ok) {
    const json* p = r.member(doc, "", "props");
    auto& P = L.props;
    ok = p && r.integer(*p, "props", "trees", P.trees, 0, 2000) && r.integer(*p, "props", "rocks", P.rocks, 0, 2000) &&
         r.integer(*p, "props", "houses", P.houses, 0, 500) && r.integer(*p, "props", "barricades", P.barricades, 0, 500) &&
         r.integer(*p, "props", "ruins", P.ruins, 0, 500) && r.integer(*p, "props", "dunes", P.dunes, 0, 1) &&
         r.flag(*p, "props", "river", P.river);
  }
  ok = ok && check_spacing(L, r) && check_winnable(L, r);
  if (!ok) {
    error = r.error;
    return std::nullopt;
  }
  return L;
}

std::string levels_folder() {
  if (const char* env = std::getenv("TANKFRONT_LEVELS"); env && *env) return env;
  return std::string(TF_SOURCE_DIR) + "/data/levels";
}

namespace {

// Reads a whole level file; a folder, a special file or one beyond the size limit is refused
// before any of it is read.
bool read_level_file(const std::string& path, std::string& text, std::string& error) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return error = path + ": cannot be read (no such file)", false;
  if (std::filesystem::is_directory(status)) return error = path + ": cannot be read (a folder, not a file)", false;
  if (!std::filesystem::is_regular_file(status)) return error = path + ": cannot be read (not a regular file)", false;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return error = path + ": cannot be read (" + ec.message() + ")", false;
  if (size > static_cast<std::uintmax_t>(kMaxLevelFileBytes))
    return error = path + ": cannot be read (larger than " + std::to_string(kMaxLevelFileBytes >> 20) + " MB)", false;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) return error = path + ": cannot be read", false;
  text = ss.str();
  return true;
}

}  // namespace

std::optional<LevelLayout> load_level_layout(int level, std::string& error) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  std::string path = levels_folder() + "/" + name;
  std::string text;
  if (!read_level_file(path, text, error)) return std::nullopt;
  auto layout = parse_level_layout(text, path, error);
  if (layout && layout->level != level) {
    error = path + ": level: says " + std::to_string(layout->level) + ", the file name says " + std::to_string(level);
    return std::nullopt;
  }
  return layout;
}

}  // namespace tf
