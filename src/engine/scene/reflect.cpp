/*
 * Keeps the registry of component types by name and converts field values to and from text. The
 * vector and colour readers share parse_floats, which splits on commas and reads each piece with
 * parse_double. They return an empty string on success or an error message, and change the field
 * only on success. Writers go through append_float, so numbers look the same everywhere. Registry
 * access takes one mutex.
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
std::map<std::string, const ComponentType*, std::less<>>& type_registry() {
  // Built on first use, so types can register during static start-up whatever the order of source
  // files. The transparent comparator lets find take a string_view without building a string.
  static std::map<std::string, const ComponentType*, std::less<>> r;
  return r;
}
std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

// Empty pieces are kept: "1,,3" gives three pieces and "" gives one. The pieces are views into
// `s`, which must outlive them.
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

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '(')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == ')')) s.remove_suffix(1);
  return s;
}

template <size_t N>
std::string parse_floats(std::string_view s, float (&out)[N], size_t min_count) {
  // Trimming also strips outer brackets, so "(1, 2, 3)" reads like "1,2,3". Entries of `out`
  // beyond the given numbers keep the caller's defaults.
  auto parts = split_commas(trim(s));
  if (parts.size() < min_count || parts.size() > N) return "expected " + std::to_string(min_count) + " numbers a,b,..";
  for (size_t i = 0; i < parts.size(); ++i) {
    double v;
    // Each piece is trimmed again because parse_double rejects trailing spaces. An empty piece
    // fails here.
    if (!parse_double(trim(parts[i]), v)) return "expected a number, got '" + std::string(parts[i]) + "'";
    out[i] = static_cast<float>(v);
  }
  return "";
}
}  // namespace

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
  // Only names listed in bases_ are compared, with no walk through the bases' own types, so an
  // indirect base matches only if it is listed too.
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
  // The registry stores the pointer itself, so the type must stay alive; a later type of the same
  // name replaces the earlier one.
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
    char buf[64];
    // Six significant digits keep 0.1f as "0.1", but 1234567 becomes "1.23457e+06", so text does
    // not always restore the exact value.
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
  // The whole text must be used: "12x" fails although `out` already holds 12. Overflow fails
  // through `ec`.
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool parse_double(std::string_view s, double& out) {
  if (s.empty()) return false;
  // strtod needs a terminated string, which a view does not guarantee.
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
  // Alpha may be left out and then stays 1: "1,0,0" is opaque red.
  float f[4] = {1, 1, 1, 1};
  std::string err = parse_floats(s, f, 3);
  if (err.empty()) c = {f[0], f[1], f[2], f[3]};
  return err;
}

std::string field_to_text(const SceneObject* obj) { return obj ? obj->path() : "null"; }

SceneObject* field_resolve_object(const FieldContext& ctx, std::string_view text, std::string& error) {
  if (!ctx.world) {
    error = "no world to resolve '" + std::string(text) + "'";
    return nullptr;
  }
  return select_object(*ctx.world, text, error);
}

}  // namespace tf
