/*
 * Keeps the program-wide table of component types by name, and converts field values to text and
 * back. Printing goes through append_float, so numbers look the same in scalars, vectors and
 * colours. Reading a list, map or record runs in stages: unwrap strips the outer brackets,
 * split_items cuts at the commas, split_entry separates key from value, and item_value removes the
 * quoting before the field's own parser sees the text. Those stages pass string views into the
 * caller's text, which must outlive them. The parsers report failure by a false result or a
 * non-empty message rather than by throwing.
 */
#include "engine/scene/reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/scene/scene_object.h"
#include "engine/scene/selector.h"
#include "engine/scene/world.h"

namespace tf {

namespace {
// A function-local static is built on first use, so types can register during static
// initialisation in whatever order. The std::less<> comparator lets find look up a string_view
// without building a string. The map doesn't own the types it points to.
std::map<std::string, const ComponentType*, std::less<>>& type_registry() {
  static std::map<std::string, const ComponentType*, std::less<>> r;
  return r;
}
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

// Yields at least one part, and keeps empty ones: "1,,2" gives "1", "" and "2", and the empty part
// then fails in parse_double.
std::vector<std::string_view> split_commas(std::string_view s) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t c = s.find(',', start);
    out.push_back(s.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
    if (c == std::string_view::npos) break;
    start = c + 1;
  }
  return out;
}

// Strips parentheses as well as blanks, because lists and records print vectors as "(1,2,3)" and
// the same text must read back.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '(')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == ')')) s.remove_suffix(1);
  return s;
}

// Returns an empty string on success. Entries of `out` past the parts given keep the caller's
// defaults, and a failure midway leaves earlier entries already written, so callers parse into a
// local array and assign only when there is no error.
template <size_t N>
std::string parse_floats(std::string_view s, float (&out)[N], size_t min_count) {
  auto parts = split_commas(trim(s));
  if (parts.size() < min_count || parts.size() > N) return "expected " + std::to_string(min_count) + " numbers a,b,..";
  for (size_t i = 0; i < parts.size(); ++i) {
    double v;
    if (!parse_double(trim(parts[i]), v)) return "expected a number, got '" + std::string(parts[i]) + "'";
    out[i] = static_cast<float>(v);
  }
  return "";
}
}  // namespace

// The pointer refers into fields_, so it is good only while that vector is left unchanged.
const FieldInfo* ComponentType::field(std::string_view n) const {
  for (auto& f : fields_)
    if (f.name == n) return &f;
  return nullptr;
}

const HandlerInfo* ComponentType::handler(std::string_view n) const {
  for (auto& h : handlers_)
    if (h.name == n) return &h;
  return nullptr;
}

bool ComponentType::is_a(std::string_view n) const {
  if (name_ == n) return true;
  // inherit() copies a base's own bases too, so this flat list covers all inherited ancestors
  // without recursion.
  for (auto& b : bases_)
    if (b == n) return true;
  return false;
}

const ComponentType* ComponentType::find(std::string_view name) {
  std::lock_guard lock(registry_mutex());
  auto it = type_registry().find(name);
  return it == type_registry().end() ? nullptr : it->second;
}

void register_component_type(const ComponentType* type) {
  std::lock_guard lock(registry_mutex());
  // Registering a second type under the same name replaces the first.
  type_registry()[type->name()] = type;
}

std::string format_float(double v) {
  std::string out;
  append_float(out, v);
  return out;
}

void append_float(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "nan";
  } else if (std::isinf(v)) {
    out += v > 0 ? "inf" : "-inf";
  } else {
    if (v == 0) v = 0;  // -0 (a scroll of speed 0 backwards, say) reads as 0
    char buf[64];
    // Six significant digits: 0.1f prints as "0.1", but 1234567 prints as "1.23457e+06", so
    // reading the text back can lose precision.
    int n = std::snprintf(buf, sizeof buf, "%.6g", v);
    out.append(buf, static_cast<size_t>(std::max(0, n)));
  }
}

void append_vec3(std::string& out, const Vec3& v) {
  append_float(out, v.x);
  out += ',';
  append_float(out, v.y);
  out += ',';
  append_float(out, v.z);
}

bool parse_bool(std::string_view s, bool& out) {
  if (s == "true" || s == "1" || s == "True") { out = true; return true; }
  if (s == "false" || s == "0" || s == "False") { out = false; return true; }
  return false;
}

bool parse_int(std::string_view s, long long& out) {
  // from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be consumed: "12x" is refused, though `out` already holds 12 by then, so
  // use `out` only on true.
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool parse_double(std::string_view s, double& out) {
  if (s.empty()) return false;
  // strtod needs a terminating null, which a string_view does not promise. It also accepts "inf"
  // and "nan", so callers that need a finite value must check for it.
  std::string tmp(s);
  char* end = nullptr;
  out = std::strtod(tmp.c_str(), &end);
  return end == tmp.c_str() + tmp.size();
}

std::string FieldTraits<Vec3>::to_text(const Vec3& v) {
  std::string out;
  append_vec3(out, v);
  return out;
}
std::string FieldTraits<Vec3>::from_text(Vec3& v, std::string_view s, const FieldContext&) {
  float f[3] = {0, 0, 0};
  std::string err = parse_floats(s, f, 3);
  if (err.empty()) v = {f[0], f[1], f[2]};
  return err;
}
std::string FieldTraits<Vec2>::to_text(const Vec2& v) { return format_float(v.x) + "," + format_float(v.y); }
std::string FieldTraits<Vec2>::from_text(Vec2& v, std::string_view s, const FieldContext&) {
  float f[2] = {0, 0};
  std::string err = parse_floats(s, f, 2);
  if (err.empty()) v = {f[0], f[1]};
  return err;
}
std::string FieldTraits<Color>::to_text(const Color& c) {
  return format_float(c.r) + "," + format_float(c.g) + "," + format_float(c.b) + "," + format_float(c.a);
}
std::string FieldTraits<Color>::from_text(Color& c, std::string_view s, const FieldContext&) {
  // Alpha may be left out: "1,0,0" reads as opaque red, 1,0,0,1.
  float f[4] = {1, 1, 1, 1};
  std::string err = parse_floats(s, f, 3);
  if (err.empty()) c = {f[0], f[1], f[2], f[3]};
  return err;
}

std::string FieldTraits<Vec4>::to_text(const Vec4& v) {
  return format_float(v.x) + "," + format_float(v.y) + "," + format_float(v.z) + "," + format_float(v.w);
}
std::string FieldTraits<Vec4>::from_text(Vec4& v, std::string_view s, const FieldContext&) {
  float f[4] = {0, 0, 0, 0};
  std::string err = parse_floats(s, f, 4);
  if (err.empty()) v = {f[0], f[1], f[2], f[3]};
  return err;
}

bool item_needs_quotes(std::string_view text) {
  // An empty string must be quoted, or a list holding one would print as "[]" and read back with
  // no items.
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return true;
  return text.find_first_of(",:[]{}()\"\\") != std::string_view::npos;
}

std::string quoted_item(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only commas outside quotes and brackets split: `1, (2,3), "x,y"` gives the three items `1`,
// `(2,3)` and `"x,y"`, with quotes and parentheses still on. On false, `out` may hold the items
// found before the error.
bool split_items(std::string_view inner, std::vector<std::string_view>& out, std::string& error) {
  out.clear();
  std::string closers;  // the brackets still open, innermost last
  bool quoted = false;
  size_t start = 0;
  auto push = [&](size_t end) {
    std::string_view item = inner.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    out.push_back(item);
  };
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (quoted) {
      // Skipping the escaped character keeps \" from ending the quote. A backslash at the very end
      // leaves `quoted` set, which is reported as an unclosed quote.
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '[' || c == '{' || c == '(') {
      closers += c == '[' ? ']' : c == '{' ? '}' : ')';
    } else if (c == ']' || c == '}' || c == ')') {
      if (closers.empty() || closers.back() != c) {
        error = std::string("unexpected '") + c + "'";
        return false;
      }
      closers.pop_back();
    } else if (c == ',' && closers.empty()) {
      push(i);
      start = i + 1;
    }
  }
  if (quoted || !closers.empty()) {
    // `closers` stores closing characters, so the innermost is mapped back to its opener for the
    // message.
    error = quoted ? "unclosed quote" : "unclosed '" + std::string(1, closers.back() == ']' ? '[' : closers.back() == '}' ? '{' : '(') + "'";
    return false;
  }
  // Blank text means no items, so "[]" is an empty list, whereas "a," gives two items, the second
  // empty.
  bool blank = inner.find_first_not_of(' ') == std::string_view::npos;
  if (!blank) push(inner.size());
  return true;
}

bool unwrap(std::string_view text, char open, char close, std::string_view& inner, std::string& error) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.size() < 2 || text.front() != open || text.back() != close) {
    error = std::string("expected ") + open + "..." + close;
    return false;
  }
  inner = text.substr(1, text.size() - 2);
  return true;
}

bool split_entry(std::string_view entry, std::string_view& key, std::string_view& value) {
  bool quoted = false;
  for (size_t i = 0; i < entry.size(); ++i) {
    char c = entry[i];
    if (quoted) {
      if (c == '\\') ++i;
      else if (c == '"') quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ':') {
      // Stopping at the first unquoted colon leaves later ones in the value: "pos: {x: 1}" gives
      // "pos" and "{x: 1}". An empty key is refused.
      key = entry.substr(0, i);
      value = entry.substr(i + 1);
      while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      return !key.empty();
    }
  }
  return false;
}

std::string item_value(std::string_view item) {
  if (item.size() < 2 || item.front() != '"' || item.back() != '"') return std::string(item);
  std::string out;
  for (size_t i = 1; i + 1 < item.size(); ++i) {
    // The bound leaves a backslash just before the closing quote as a literal character; skipping
    // it would copy the closing quote into the result.
    if (item[i] == '\\' && i + 2 < item.size()) ++i;
    out += item[i];
  }
  return out;
}

std::string field_to_text(const SceneObject* obj) { return obj ? unique_path(*obj) : "null"; }

SceneObject* field_resolve_object(const FieldContext& ctx, std::string_view text, std::string& error) {
  if (!ctx.world) {
    error = "no world to resolve '" + std::string(text) + "'";
    return nullptr;
  }
  return select_object(*ctx.world, text, error);
}

}  // namespace tf
