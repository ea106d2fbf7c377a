/*
 * Builds the JSON text of a level layout by hand, which keeps key order and line breaks fixed.
 * write_level_layout appends the header, the enemies, the bases and the props to one string; list
 * lays out the arrays and their commas, while num and str give floats and texts their form.
 * Nothing here checks the layout against the level limits.
 */
#include "scenes/common/level_writer.h"

#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "scenes/common/level_checks.h"

namespace tf {

namespace {

// The shortest text of a float that reads back (as the loader reads: a double, then a float)
// as the same float; the double's own shortest text when the two roundings would differ.
std::string num(float v) {
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string text(buf, r.ptr);
  // For 0.1f the text is "0.1": strtod reads a double, the cast gives the same float, and the
  // short text stands. Values must be finite, since JSON has no number for infinity or nan.
  if (static_cast<float>(std::strtod(text.c_str(), nullptr)) == v) return text;
  r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v));
  return std::string(buf, r.ptr);
}

// Invalid UTF-8 becomes the replacement character instead of making dump throw, so such a name
// reads back changed. Valid UTF-8 is written unescaped.
std::string str(const std::string& s) { return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }
std::string pair(Vec2 p) { return "[" + num(p.x) + ", " + num(p.y) + "]"; }

std::string enemy_line(const EnemyPlacement& e) {
  return "{\"kind\": " + str(kind_name(e.kind)) + ", \"name\": " + str(e.name) + ", \"position\": " + pair(e.position) +
         ", \"yaw\": " + num(e.yaw) + ", \"hp\": " + std::to_string(e.hp) + "}";
}

// A prop's line: its place and turn, then the numbers its kind has.
std::string prop_line(const PropPlacement& p) {
  std::string s = "{\"position\": " + pair(p.position) + ", \"yaw\": " + num(p.yaw);
  // A house keeps its width in scale and its style in shape, so the same fields get other keys
  // than a tree's. A field without a key for its kind, such as a ruin's scale, is not saved.
  switch (p.kind) {
    case PropKind::Tree:
    case PropKind::Rock: s += ", \"scale\": " + num(p.scale) + ", \"shape\": " + std::to_string(p.shape); break;
    case PropKind::House:
      s += ", \"width\": " + num(p.scale) + ", \"height\": " + num(p.height) + ", \"style\": " + std::to_string(p.shape);
      break;
    case PropKind::Barricade: break;
    case PropKind::Ruin: s += ", \"height\": " + num(p.height); break;
  }
  return s + "}";
}

// "key": [ lines ] at `indent`, with the closing line's comma when `more` follows.
void list(std::string& out, const std::string& indent, const char* key, const std::vector<std::string>& lines, bool more) {
  out += indent + "\"" + key + "\": [";
  if (!lines.empty()) {
    out += "\n";
    for (size_t i = 0; i < lines.size(); ++i) out += indent + "  " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    out += indent;
  }
  out += std::string("]") + (more ? ",\n" : "\n");
}

void write_header(std::string& out, const LevelLayout& L) {
  // Every header line can end in a comma because the enemies always follow. spawn_placed has no
  // key, so the spawn is written even when it is false.
  if (L.level > 0) out += "  \"level\": " + std::to_string(L.level) + ",\n";
  if (!L.name.empty()) out += "  \"name\": " + str(L.name) + ",\n";
  out += "  \"theme\": " + str(theme_name(L.theme)) + ",\n";
  out += "  \"terrain\": {\"size\": " + num(L.terrain_size) + ", \"height\": " + num(L.terrain_height) +
         ", \"seed\": " + std::to_string(L.terrain_seed) + "},\n";
  const Vec3& s = L.spawn_position;
  out += "  \"spawn\": {\"position\": [" + num(s.x) + ", " + num(s.y) + ", " + num(s.z) + "], \"yaw\": " + num(L.spawn_yaw) + "},\n";
  out += "  \"health_box\": " + pair(L.health_box) + ",\n";
  out += "  \"kill_target\": " + std::to_string(L.kill_target) + ",\n";
  if (L.par_time > 0) out += "  \"par_time\": " + num(L.par_time) + ",\n";
}

}  // namespace

std::string write_level_layout(const LevelLayout& L) {
  std::string out = "{\n";
  write_header(out, L);
  std::vector<std::string> lines;
  for (const EnemyPlacement& e : L.enemies) lines.push_back(enemy_line(e));
  list(out, "  ", "enemies", lines, true);
  lines.clear();
  for (const BasePlacement& b : L.bases) lines.push_back("{\"name\": " + str(b.name) + ", \"position\": " + pair(b.position) + "}");
  list(out, "  ", "bases", lines, true);
  out += "  \"props\": {\n    \"river\": " + std::string(L.river ? "true" : "false") + ",\n";
  // One pass a kind keeps the order within a kind but not between kinds. The enum must run from 0
  // to kPropKindCount - 1; the last kind, 4, gets no comma.
  for (int k = 0; k < kPropKindCount; ++k) {
    lines.clear();
    for (const PropPlacement& p : L.props)
      if (p.kind == static_cast<PropKind>(k)) lines.push_back(prop_line(p));
    list(out, "    ", prop_limits(static_cast<PropKind>(k)).list, lines, k + 1 < kPropKindCount);
  }
  out += "  }\n}\n";
  return out;
}

}  // namespace tf
