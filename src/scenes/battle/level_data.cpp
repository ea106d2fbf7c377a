/*
 * Turns a level's JSON file into a checked layout, or into one message that names the file, the
 * field and the problem. Loading builds the path from the level number, reads the whole text and
 * hands it to the parser, which walks the sections in a fixed order and stops at the first
 * failure. Order matters there: the terrain size is read early because it sets the limit for the
 * positions after it. A caller gets either a complete layout or nothing, with the error string
 * written just on failure.
 */
#include "scenes/battle/level_data.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tf {

namespace {

using nlohmann::json;

// Reads fields with a path for messages; the first failure sticks.
struct Reader {
  std::string file;
  std::string error;

  // Always returns false, so a check can report and leave in one statement. A message reads like
  // "level03.json: enemies[2].hp: must be between 1 and 100000", with the file given as the caller
  // passed it.
  bool fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = file + ": " + path + ": " + what;
    return false;
  }
  // Returns a pointer into the parsed document, valid only while that document lives. Null means
  // the failure is already recorded, so callers just return false. At the top level the path is
  // empty and the key stands alone, without a leading dot.
  const json* member(const json& obj, const std::string& path, const char* key) {
    if (!obj.is_object()) return fail(path, "expected an object"), nullptr;
    auto it = obj.find(key);
    if (it == obj.end()) return fail(path.empty() ? key : path + "." + key, "missing"), nullptr;
    return &*it;
  }
  bool number(const json& obj, const std::string& path, const char* key, float& out, float lo, float hi) {
    const json* v = member(obj, path, key);
    std::string p = path.empty() ? key : path + "." + key;
    if (!v) return false;
    if (!v->is_number()) return fail(p, "expected a number");
    double d = v->get<double>();
    // Written as a negated "inside" test so that a NaN, which fails both comparisons, would be
    // refused too.
    if (!(d >= lo && d <= hi)) return fail(p, "must be between " + fmt(lo) + " and " + fmt(hi));
    out = static_cast<float>(d);
    return true;
  }
  bool integer(const json& obj, const std::string& path, const char* key, int& out, int lo, int hi) {
    const json* v = member(obj, path, key);
    std::string p = path.empty() ? key : path + "." + key;
    if (!v) return false;
    // A value written as 3.0 is refused here, since the JSON library stores it as a float.
    if (!v->is_number_integer()) return fail(p, "expected an integer");
    // Compared at 64 bits before narrowing: 3000000000 is reported as out of range instead of
    // wrapping in an int.
    long long n = v->get<long long>();
    if (n < lo || n > hi) return fail(p, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    out = static_cast<int>(n);
    return true;
  }
  bool text(const json& obj, const std::string& path, const char* key, std::string& out) {
    const json* v = member(obj, path, key);
    std::string p = path.empty() ? key : path + "." + key;
    if (!v) return false;
    if (!v->is_string() || v->get<std::string>().empty()) return fail(p, "expected a non-empty string");
    out = v->get<std::string>();
    return true;
  }
  bool flag(const json& obj, const std::string& path, const char* key, bool& out) {
    const json* v = member(obj, path, key);
    if (!v) return false;
    if (!v->is_boolean()) return fail(path + "." + key, "expected true or false");
    out = v->get<bool>();
    return true;
  }
  template <int N>
  bool vec(const json& obj, const std::string& path, const char* key, float (&out)[N], float limit) {
    // The element count must match N exactly. A bad element can leave the earlier ones already
    // written to out, so callers use the array only after a true result.
    const json* v = member(obj, path, key);
    std::string p = path.empty() ? key : path + "." + key;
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
    // %g keeps limits short in messages: 50 rather than 50.000000, and 62.5 as it is.
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
};

// The match is exact and case-sensitive; an unknown word leaves out untouched, and the caller
// words the error.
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

}  // namespace

const char* theme_name(LevelTheme t) {
  switch (t) {
    case LevelTheme::Jungle: return "jungle";
    case LevelTheme::City: return "city";
    case LevelTheme::Desert: return "desert";
  }
  // Reached just by a value outside the three enumerators.
  return "jungle";
}

std::optional<LevelLayout> parse_level_layout(const std::string& text, const std::string& file, std::string& error) {
  // The false argument turns exceptions off, so malformed text comes back as a discarded value,
  // tested below.
  json doc = json::parse(text, nullptr, false);
  Reader r{file, {}};
  if (doc.is_discarded()) {
    error = file + ": not valid JSON";
    return std::nullopt;
  }
  LevelLayout L;
  std::string theme;
  // From here ok gates every section: once it is false the later blocks are skipped and the reader
  // keeps the first message.
  bool ok = r.integer(doc, "", "level", L.level, 1, 11) && r.text(doc, "", "theme", theme);
  if (ok && !parse_theme(theme, L.theme)) ok = r.fail("theme", "expected jungle, city or desert");
  if (ok) {
    const json* t = r.member(doc, "", "terrain");
    ok = t && r.number(*t, "terrain", "size", L.terrain_size, 50, 1000) &&
         r.number(*t, "terrain", "height", L.terrain_height, 0, 50) &&
         r.integer(*t, "terrain", "seed", L.terrain_seed, 0, 1 << 30);
  }
  // Coordinates are accepted within half the terrain size either side of zero: a size of 200
  // allows -100 to 100. The spawn's height is held to the same limit.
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
    // The ok in the condition ends the loop at the first bad enemy, so the message carries that
    // enemy's index.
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
    // A missing list skips the loop with ok still true; this turns it into a failure.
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
    // All seven prop fields are required, even when a count is zero.
    ok = p && r.integer(*p, "props", "trees", P.trees, 0, 2000) && r.integer(*p, "props", "rocks", P.rocks, 0, 2000) &&
         r.integer(*p, "props", "houses", P.houses, 0, 500) && r.integer(*p, "props", "barricades", P.barricades, 0, 500) &&
         r.integer(*p, "props", "ruins", P.ruins, 0, 500) && r.integer(*p, "props", "dunes", P.dunes, 0, 1) &&
         r.flag(*p, "props", "river", P.river);
  }
  if (!ok) {
    error = r.error;
    return std::nullopt;
  }
  return L;
}

std::string levels_folder() {
  // An environment variable that is set but empty counts as unset, and the folder under the
  // compiled-in source path is used.
  if (const char* env = std::getenv("TANKFRONT_LEVELS"); env && *env) return env;
  return std::string(TF_SOURCE_DIR) + "/data/levels";
}

std::optional<LevelLayout> load_level_layout(int level, std::string& error) {
  char name[32];
  // Two digits with a leading zero: level 3 reads level03.json, level 11 reads level11.json.
  std::snprintf(name, sizeof name, "level%02d.json", level);
  std::string path = levels_folder() + "/" + name;
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  auto layout = parse_level_layout(ss.str(), path, error);
  // Catches a file copied under a new number without editing its level field. A layout the parser
  // refused skips this test, so the parser's own message stays in error.
  if (layout && layout->level != level) {
    error = path + ": level: says " + std::to_string(layout->level) + ", the file name says " + std::to_string(level);
    return std::nullopt;
  }
  return layout;
}

}  // namespace tf
