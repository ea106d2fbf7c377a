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
#include <string_view>
#include <system_error>
#include <vector>

#include "game/battle/game_manager.h"
#include "scenes/common/level_checks.h"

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
  // Whether an object holds an optional key (nothing is said when not).
  static bool has(const json& obj, const char* key) { return obj.is_object() && obj.contains(key); }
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

// Line and column (both from 1, the column in bytes) of a byte of the text, for messages.
std::string where(const std::string& text, std::size_t at) {
  std::size_t line = 1, line_start = 0;
  for (std::size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return " at line " + std::to_string(line) + ", column " + std::to_string(at - line_start + 1);
}

// The keys each object of a level file holds, by where the object stands ("" is the top level,
// "enemies[]" each entry of the enemies list): exactly the keys the readers below read.
struct KnownKeys {
  std::string_view object;
  std::vector<std::string_view> keys;
};
const KnownKeys kKnownKeys[] = {
    {"", {"level", "name", "theme", "terrain", "spawn", "health_box", "kill_target", "par_time", "enemies", "bases", "props"}},
    {"terrain", {"size", "height", "seed"}},
    {"spawn", {"position", "yaw"}},
    {"enemies[]", {"kind", "name", "position", "yaw", "hp"}},
    {"bases[]", {"name", "position"}},
    {"props", {"river", "trees", "rocks", "houses", "barricades", "ruins"}},
    {"props.trees[]", {"position", "yaw", "scale", "shape"}},
    {"props.rocks[]", {"position", "yaw", "scale", "shape"}},
    {"props.houses[]", {"position", "yaw", "width", "height", "style"}},
    {"props.barricades[]", {"position", "yaw"}},
    {"props.ruins[]", {"position", "yaw", "height"}},
};

const KnownKeys* known_keys(const std::string& object) {
  for (const KnownKeys& k : kKnownKeys)
    if (k.object == object) return &k;
  return nullptr;
}

// "a, b and c" for a message.
std::string key_list(const KnownKeys& known) {
  std::string out;
  for (std::size_t i = 0; i < known.keys.size(); ++i)
    out += (i == 0 ? "" : i + 1 == known.keys.size() ? " and " : ", ") + std::string(known.keys[i]);
  return out;
}

// A key in JSON quotes, its control and non-ASCII bytes escaped, so a message never carries them
// raw to the reader's terminal.
std::string quote_key(const std::string& key) { return json(key).dump(-1, ' ', true, json::error_handler_t::replace); }

// A key as a field path names it: a plain name as it is, any other quoted.
std::string path_part(const std::string& key) {
  auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  return !key.empty() && std::all_of(key.begin(), key.end(), plain) ? key : quote_key(key);
}

// A key that refuses the file: its field path and what is wrong with it.
struct KeyProblem {
  std::string path, what;
};

// Builds the document from the library's parse events, as its own parser would, and checks the
// keys on the way: the first key given twice in one object and the first one no reader knows are
// kept with their line and column. The events carry no place in the text, so a cursor follows
// the strings through it: every string (key or value) raises one event, in order, and nothing
// else in JSON holds a quote. The first syntax error is kept as the library reports it.
class LevelJson : public nlohmann::json_sax<json> {
 public:
  explicit LevelJson(const std::string& text) : text_(text) {}
  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override {
    next_string();
    return put(std::move(v));
  }
  bool binary(binary_t& v) override { return put(json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(json::object(), false); }
  bool key(string_t& k) override;
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array(), true); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& last_token, const nlohmann::detail::exception& ex) override {
    failed = true;
    offset = position;
    token = last_token;
    id = ex.id;
    return false;
  }

  json doc;
  bool failed = false;  // the text is not JSON: the library's byte offset, last token and error id
  std::size_t offset = 0;
  std::string token;
  int id = 0;
  std::optional<KeyProblem> duplicate, unknown;

 private:
  // An open object or list: where it is, the keys it may hold (for a list, those its entries
  // may hold; none when nothing checks them) and, for an object, the key being read.
  struct Frame {
    json* value;
    const KnownKeys* known;
    const std::string* key = nullptr;
  };
  json* place(json&& v);
  bool put(json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(json&& container, bool list);
  bool close() {
    frames_.pop_back();
    return true;
  }
  std::size_t next_string();
  std::string path() const;

  const std::string& text_;
  std::size_t cursor_ = 0;
  std::vector<Frame> frames_;
  json* slot_ = nullptr;  // where the value of the key just read goes
};

json* LevelJson::place(json&& v) {
  if (frames_.empty()) return &(doc = std::move(v));
  json& top = *frames_.back().value;
  if (!top.is_array()) return &(*slot_ = std::move(v));
  top.push_back(std::move(v));
  return &top.back();
}

// A new object or list takes the known keys of where it stands: "terrain" under the top level,
// "enemies[]" in the enemies list; a list takes its entries'.
bool LevelJson::open(json&& container, bool list) {
  const KnownKeys* known = nullptr;
  const Frame* parent = frames_.empty() ? nullptr : &frames_.back();
  if (!parent || parent->known) {
    std::string at;
    if (parent && parent->value->is_array()) at = parent->known->object;
    else if (parent) at = (parent->known->object.empty() ? "" : std::string(parent->known->object) + ".") + *parent->key;
    known = known_keys(list ? at + "[]" : at);
  }
  frames_.push_back({place(std::move(container)), known});
  return true;
}

bool LevelJson::key(string_t& k) {
  std::size_t at = next_string();
  Frame& f = frames_.back();
  auto [it, fresh] = f.value->get_ref<json::object_t&>().try_emplace(k);
  slot_ = &it->second;
  f.key = &it->first;
  if (!fresh && !duplicate) duplicate = KeyProblem{path(), "duplicate key " + quote_key(k) + where(text_, at)};
  bool known = !f.known || std::find(f.known->keys.begin(), f.known->keys.end(), k) != f.known->keys.end();
  if (fresh && !known && !unknown)
    unknown = KeyProblem{path(), "unknown key " + quote_key(k) + where(text_, at) + "; the keys here are " + key_list(*f.known)};
  return true;
}

// Moves the cursor past the next string of the text and returns where that string starts.
std::size_t LevelJson::next_string() {
  std::size_t start = std::min(text_.find('"', cursor_), text_.size());
  std::size_t i = start + 1;
  while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
  cursor_ = std::min(i + 1, text_.size());
  return start;
}

// The field path of the key just read, as the readers name fields: "enemies[3].kind".
std::string LevelJson::path() const {
  std::string p;
  for (const Frame& f : frames_) {
    if (f.value->is_array()) p += "[" + std::to_string(f.value->size() - 1) + "]";
    else p += (p.empty() ? "" : ".") + path_part(*f.key);
  }
  return p;
}

// Says where and why a text is not JSON: the library reports the byte offset of the error,
// which becomes a line and a column for the message.
std::string syntax_error(const std::string& text, const LevelJson& parsed) {
  // The offset counts the bytes read, the one that failed included (at the end of the text, one
  // past it). A number too large for a double fails just after its last digit: point at its first.
  const bool overflow = parsed.id == 406;
  std::size_t at = parsed.offset > 0 ? parsed.offset - 1 : 0;
  // So does an unexpected string, read whole before it is refused.
  const bool string_token = parsed.token.size() >= 2 && parsed.token.front() == '"' && parsed.token.back() == '"';
  if ((overflow || string_token) && parsed.token.size() <= parsed.offset) at = parsed.offset - parsed.token.size();
  at = std::min(at, text.size());
  if (at > 0 && text[at - 1] == '-' && (text.compare(at, 8, "Infinity") == 0 || text.compare(at, 3, "inf") == 0)) --at;
  if (overflow) return "number too large" + where(text, at);
  auto starts = [&](const char* word) { return text.compare(at, std::strlen(word), word) == 0; };
  if (starts("NaN") || starts("Infinity") || starts("-Infinity") || starts("nan") || starts("inf") || starts("-inf"))
    return "not valid JSON" + where(text, at) + ": NaN and Infinity are not numbers in JSON";
  if (at >= text.size()) return "not valid JSON" + where(text, at) + ": the text ends too early";
  return "not valid JSON" + where(text, at);
}

}  // namespace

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

const char* kind_name(EnemyKind k) {
  switch (k) {
    case EnemyKind::Tank: return "tank";
    case EnemyKind::Post: return "post";
    case EnemyKind::Soldier: return "soldier";
  }
  return "tank";
}

const char* theme_name(LevelTheme t) {
  switch (t) {
    case LevelTheme::Jungle: return "jungle";
    case LevelTheme::City: return "city";
    case LevelTheme::Desert: return "desert";
  }
  return "jungle";
}

namespace {

// The steps of reading a layout, in the order of the file; each reads its fields into the layout
// and stops at the first that is wrong (the reader keeps its message).
bool read_header(const json& doc, Reader& r, LevelLayout& L) {
  std::string theme;
  bool ok = (!Reader::has(doc, "level") || r.integer(doc, "", "level", L.level, 1, 11)) &&
            (!Reader::has(doc, "name") || r.text(doc, "", "name", L.name)) && r.text(doc, "", "theme", theme);
  if (ok && L.name.size() > kMaxLevelNameBytes)
    ok = r.fail("name", "longer than " + std::to_string(kMaxLevelNameBytes) + " bytes");
  if (ok && !parse_theme(theme, L.theme)) ok = r.fail("theme", "expected jungle, city or desert");
  // A level of its own says how many kills win it; a built-in level's row says it when the file does not.
  if (ok && Reader::has(doc, "kill_target")) ok = r.integer(doc, "", "kill_target", L.kill_target, 1, kMaxEnemies + 2);
  else if (ok && L.level == 0) ok = r.fail("kill_target", "missing (a level without a `level` says how many kills win it)");
  if (ok && Reader::has(doc, "par_time")) ok = r.number(doc, "", "par_time", L.par_time, kMinParTime, kMaxParTime);
  if (!ok) return false;
  const json* t = r.member(doc, "", "terrain");
  return t && r.number(*t, "terrain", "size", L.terrain_size, 50, 1000) &&
         r.number(*t, "terrain", "height", L.terrain_height, 0, 50) &&
         r.integer(*t, "terrain", "seed", L.terrain_seed, 0, 1 << 30);
}

bool read_spawn(const json& doc, Reader& r, LevelLayout& L) {
  float half = L.terrain_size * 0.5f;
  const json* s = r.member(doc, "", "spawn");
  float p[3];
  bool ok = s && r.vec<3>(*s, "spawn", "position", p, half) && r.number(*s, "spawn", "yaw", L.spawn_yaw, -360, 360);
  if (ok) L.spawn_position = {p[0], p[1], p[2]};
  float h[2];
  ok = ok && r.vec<2>(doc, "", "health_box", h, half);
  if (ok) L.health_box = {h[0], h[1]};
  return ok;
}

bool read_enemies(const json& doc, Reader& r, LevelLayout& L) {
  float half = L.terrain_size * 0.5f;
  const json* list = r.member(doc, "", "enemies");
  if (!list) return false;
  if (!list->is_array() || list->empty()) return r.fail("enemies", "expected a non-empty list");
  if (list->size() > static_cast<size_t>(kMaxEnemies))
    return r.fail("enemies", std::to_string(list->size()) + " enemies; a level holds at most " + std::to_string(kMaxEnemies));
  for (size_t i = 0; i < list->size(); ++i) {
    std::string path = "enemies[" + std::to_string(i) + "]";
    const json& e = (*list)[i];
    EnemyPlacement ep;
    std::string kind;
    float p[2];
    bool ok = r.text(e, path, "kind", kind) && r.text(e, path, "name", ep.name) && r.vec<2>(e, path, "position", p, half) &&
              r.number(e, path, "yaw", ep.yaw, -360, 360) && r.integer(e, path, "hp", ep.hp, 1, 100000);
    if (ok && !parse_kind(kind, ep.kind)) ok = r.fail(path + ".kind", "expected tank, post or soldier");
    if (!ok) return false;
    ep.position = {p[0], p[1]};
    L.enemies.push_back(ep);
  }
  return true;
}

bool read_bases(const json& doc, Reader& r, LevelLayout& L) {
  float half = L.terrain_size * 0.5f;
  const json* list = r.member(doc, "", "bases");
  if (!list) return false;
  if (!list->is_array() || list->size() != 2) return r.fail("bases", "expected exactly two bases");
  for (size_t i = 0; i < 2; ++i) {
    std::string path = "bases[" + std::to_string(i) + "]";
    float p[2];
    if (!r.text((*list)[i], path, "name", L.bases[i].name) || !r.vec<2>((*list)[i], path, "position", p, half)) return false;
    L.bases[i].position = {p[0], p[1]};
  }
  return true;
}

// One prop of a kind's list: its place and, where the kind has them, its turn, size and shape.
bool read_prop(const json& e, const std::string& path, Reader& r, float half, PropPlacement& p) {
  const PropLimits& lim = prop_limits(p.kind);
  float at[2];
  bool ok = r.vec<2>(e, path, "position", at, half) && (!Reader::has(e, "yaw") || r.number(e, path, "yaw", p.yaw, -360, 360));
  if (!ok) return false;
  p.position = {at[0], at[1]};
  const char* size_key = p.kind == PropKind::House ? "width" : "scale";
  const char* shape_key = p.kind == PropKind::House ? "style" : "shape";
  const bool sized = lim.scale_max > lim.scale_min, tall = lim.height_max > lim.height_min;
  return (!sized || !Reader::has(e, size_key) || r.number(e, path, size_key, p.scale, lim.scale_min, lim.scale_max)) &&
         (!tall || !Reader::has(e, "height") || r.number(e, path, "height", p.height, lim.height_min, lim.height_max)) &&
         (lim.shapes == 0 || !Reader::has(e, shape_key) || r.integer(e, path, shape_key, p.shape, 0, lim.shapes - 1));
}

// The props: the river's flag and one list a kind, each optional; in kind order.
bool read_props(const json& doc, Reader& r, LevelLayout& L) {
  if (!Reader::has(doc, "props")) return true;
  const json* p = r.member(doc, "", "props");
  if (!p->is_object()) return r.fail("props", "expected an object");
  if (Reader::has(*p, "river") && !r.flag(*p, "props", "river", L.river)) return false;
  const float half = L.terrain_size * 0.5f;
  for (int k = 0; k < kPropKindCount; ++k) {
    const PropKind kind = static_cast<PropKind>(k);
    const char* list_key = prop_limits(kind).list;
    if (!Reader::has(*p, list_key)) continue;
    const json& list = (*p)[list_key];
    const std::string list_path = std::string("props.") + list_key;
    if (!list.is_array()) return r.fail(list_path, "expected a list");
    if (L.props.size() + list.size() > static_cast<size_t>(kMaxProps))
      return r.fail(list_path, "more than " + std::to_string(kMaxProps) + " props in the level");
    for (size_t i = 0; i < list.size(); ++i) {
      PropPlacement prop;
      prop.kind = kind;
      if (!read_prop(list[i], list_path + "[" + std::to_string(i) + "]", r, half, prop)) return false;
      L.props.push_back(prop);
    }
  }
  return true;
}

}  // namespace

// A text that is not JSON, a key given twice (which of two values counts is not for the reader to
// guess) and an unknown key are refused before any field is read: a misspelt field is named where
// it stands rather than reported as missing.
std::optional<LevelLayout> parse_level_layout(const std::string& text, const std::string& file, std::string& error) {
  LevelJson parsed(text);
  Reader r{file, {}};
  if (!json::sax_parse(text, &parsed) || parsed.failed) {
    error = file + ": " + syntax_error(text, parsed);
    return std::nullopt;
  }
  LevelLayout L;
  const json& doc = parsed.doc;
  bool ok = !parsed.duplicate || r.fail(parsed.duplicate->path, parsed.duplicate->what);
  if (ok && parsed.unknown) ok = r.fail(parsed.unknown->path, parsed.unknown->what);
  ok = ok && read_header(doc, r, L) && read_spawn(doc, r, L) && read_enemies(doc, r, L) && read_bases(doc, r, L) &&
       read_props(doc, r, L);
  if (ok && L.kill_target == 0) L.kill_target = level_rules(L).win_count;
  if (ok) {
    const std::vector<LevelProblem> problems = check_level_layout(L);
    if (!problems.empty()) ok = r.fail(problems.front().field, problems.front().what);
  }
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

std::optional<LevelLayout> load_level_file(const std::string& path, std::string& error) {
  std::string text;
  if (!read_level_file(path, text, error)) return std::nullopt;
  return parse_level_layout(text, path, error);
}

std::optional<LevelLayout> load_level_layout(int level, std::string& error) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.json", level);
  const std::string path = levels_folder() + "/" + name;
  auto layout = load_level_file(path, error);
  if (layout && layout->level != level) {
    error = path + ": level: says " + (layout->level ? std::to_string(layout->level) : "none") + ", the file name says " +
            std::to_string(level);
    return std::nullopt;
  }
  // The game's kill table decides a built-in level's win; its file may only repeat it.
  const GameManager::KillRow* row = layout ? GameManager::kill_row(level - 1) : nullptr;
  if (row && layout->kill_target != row->win_count) {
    error = path + ": kill_target: level " + std::to_string(level) + " is won at " + std::to_string(row->win_count) + " kills";
    return std::nullopt;
  }
  return layout;
}

}  // namespace tf
