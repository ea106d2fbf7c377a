#pragma once
// Declared fields and handlers of component classes. One declaration beside each class serves
// delayed calls, widget and animation-event bindings, named-call broadcasts, cloning and the
// console:
//
//   class Turret : public tf::Component {
//     TF_COMPONENT(Turret)
//    public:
//     float speed = 30;
//     tf::Ref<tf::SceneObject> target;
//     void Fire();
//   };
//   TF_COMPONENT_TYPE(Turret) {       // in turret.cpp
//     t.field("speed", &Turret::speed);
//     t.field("target", &Turret::target);
//     t.handler("Fire", &Turret::Fire);
//   }
#include <typeinfo>
#include <charconv>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/field_layout.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace tf {

class Component;
class SceneObject;
class World;

// A game-defined record handed to handlers by reference: it lives in the caller for the length of
// the call (handler arguments are never kept), so passing one allocates nothing.
struct RecordArg {
  const void* data = nullptr;
  const std::type_info* type = nullptr;
  template <typename R>
  const R* get() const {
    return type && *type == typeid(R) ? static_cast<const R*>(data) : nullptr;
  }
};

// The one argument a handler may take: none, int, float, string, or a game-defined record.
using HandlerArg = std::variant<std::monostate, int, float, std::string, RecordArg>;

// Converts handler arguments into a game-defined record type R (for example an int into a damage
// record). Set once by the game: RecordConversion<R>::from_int = ...
template <typename R>
struct RecordConversion {
  static inline std::function<std::optional<R>(int)> from_int;
  static inline std::function<std::optional<R>(float)> from_float;
};

// Old object or component -> its copy while cloning, sorted by the old address.
using CloneRemap = std::vector<std::pair<const Identified*, Identified*>>;

// What the console and clones need to turn text into references.
struct FieldContext {
  World* world = nullptr;
  // Old target -> new target while cloning; empty when not cloning.
  const CloneRemap* remap = nullptr;
};

// One declared field.
struct FieldInfo {
  std::string name;
  std::string type_name;
  std::function<std::string(const Component&)> get;
  // Parses text into the field; returns an error message, empty on success.
  std::function<std::string(Component&, std::string_view, const FieldContext&)> set;
  // Copies the field from src to dst, remapping references inside a cloned hierarchy.
  std::function<void(const Component& src, Component& dst, const FieldContext&)> copy;
  // True when `where` is the field itself or inside it (an element of an array field).
  std::function<bool(const Component&, const void* where)> contains;
};

enum class ArgKind { None, Int, Float, String, Record };

// One declared handler.
struct HandlerInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::string arg_type;
  // Calls the handler; returns an error message when the argument does not fit, else empty.
  std::function<std::string(Component&, const HandlerArg&)> call;
};

// Everything declared about one component class.
class ComponentType {
 public:
  const std::string& name() const { return name_; }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<HandlerInfo>& handlers() const { return handlers_; }
  const FieldInfo* field(std::string_view name) const;
  const HandlerInfo* handler(std::string_view name) const;
  // True when this type is `name` or derives from a type declared as `name`.
  bool is_a(std::string_view name) const;
  // Makes a default instance; nullptr for abstract bases.
  std::unique_ptr<Component> create() const { return factory_ ? factory_() : nullptr; }

  // Every type made so far, by name.
  static const ComponentType* find(std::string_view name);

  std::string name_;
  std::vector<std::string> bases_;
  std::vector<FieldInfo> fields_;
  std::vector<HandlerInfo> handlers_;
  std::function<std::unique_ptr<Component>()> factory_;
};

void register_component_type(const ComponentType* type);

// ---- conversions of field values to and from console text

std::string field_to_text(const SceneObject* obj);  // path, or "null"
SceneObject* field_resolve_object(const FieldContext& ctx, std::string_view text, std::string& error);

// How a field of type T prints and parses. Every declared field's type has one: a type the console
// cannot show does not compile, so no field ever prints as an unknown value. Optional members:
// `nested` (the text is a list, map or record in brackets or braces) and `grouped` (the text
// holds commas and reads back in parentheses inside a list or record).
template <typename T, typename = void>
struct FieldTraits {
  static_assert(sizeof(T) == 0,
                "a field of this type cannot be printed: give it FieldTraits, TF_RECORD or TF_ENUM_NAMES");
};

// ---- the text of items inside lists, maps and records
//
// Lists print as [a, b], maps and records as {key: value, ...}. Inside them a text that would not
// read back alone (empty, with a separator, a bracket, a quote or outer blanks) is written in
// double quotes with \" and \\ escaped; vectors and colours are written in parentheses.

// True when `text` must be quoted to stand as one item.
bool item_needs_quotes(std::string_view text);
// `text` in double quotes, with quotes and backslashes escaped.
std::string quoted_item(std::string_view text);
// Splits the inside of [..] or {..} at its top-level commas, each part trimmed; quotes and
// nested brackets, braces and parentheses are kept whole. False on an unclosed quote or bracket.
bool split_items(std::string_view inner, std::vector<std::string_view>& out, std::string& error);
// The inside of a text that must start with `open` and end with `close` ("[" "]", "{" "}").
bool unwrap(std::string_view text, char open, char close, std::string_view& inner, std::string& error);
// "key: value" split at its first top-level colon; false when there is none.
bool split_entry(std::string_view entry, std::string_view& key, std::string_view& value);
// An item's text as its type reads it: a quoted one unescaped, any other as it is.
std::string item_value(std::string_view item);

std::string format_float(double v);
// Appends the same text to `out`; append_vec3 writes "x,y,z" as a Vec3 field reads.
void append_float(std::string& out, double v);
void append_vec3(std::string& out, const Vec3& v);
bool parse_bool(std::string_view s, bool& out);
bool parse_int(std::string_view s, long long& out);
bool parse_double(std::string_view s, double& out);

template <>
struct FieldTraits<bool> {
  static constexpr bool settable = true;
  static std::string name() { return "bool"; }
  static std::string to_text(const bool& v) { return v ? "true" : "false"; }
  static std::string from_text(bool& v, std::string_view s, const FieldContext&) {
    return parse_bool(s, v) ? "" : "expected true or false";
  }
  static void copy(const bool& s, bool& d, const FieldContext&) { d = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool settable = true;
  static std::string name() { return "int"; }
  static std::string to_text(const T& v) { return std::to_string(v); }
  static std::string from_text(T& v, std::string_view s, const FieldContext&) {
    long long x;
    if (!parse_int(s, x)) return "expected an integer";
    if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
        (x > 0 && static_cast<unsigned long long>(x) > static_cast<unsigned long long>(std::numeric_limits<T>::max())))
      return "integer out of range";
    v = static_cast<T>(x);
    return "";
  }
  static void copy(const T& s, T& d, const FieldContext&) { d = s; }
};

// Enumerations print by name (TF_ENUM_NAMES beside the type) and read a name or its number.
template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
  static_assert(requires(T e) { tf_enum_names(e); }, "an enumeration field needs TF_ENUM_NAMES beside its type");
  static constexpr bool settable = true;
  static std::string name() { return "enum"; }
  static std::string to_text(const T& v) {
    std::string_view n = enum_name(v);
    return n.empty() ? std::to_string(static_cast<long long>(v)) : std::string(n);
  }
  static std::string from_text(T& v, std::string_view s, const FieldContext&) {
    auto names = enum_names_of<T>();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) { v = static_cast<T>(i); return ""; }
    long long x;
    if (parse_int(s, x) && x >= 0 && static_cast<size_t>(x) < names.size()) { v = static_cast<T>(x); return ""; }
    std::string all;
    for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
    return "expected one of " + all;
  }
  static void copy(const T& s, T& d, const FieldContext&) { d = s; }
};

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr bool settable = true;
  static std::string name() { return "float"; }
  static std::string to_text(const T& v) { return format_float(v); }
  static std::string from_text(T& v, std::string_view s, const FieldContext&) {
    double x;
    if (!parse_double(s, x)) return "expected a number";
    v = static_cast<T>(x);
    return "";
  }
  static void copy(const T& s, T& d, const FieldContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr bool settable = true;
  static std::string name() { return "string"; }
  static std::string to_text(const std::string& v) { return v; }
  static std::string from_text(std::string& v, std::string_view s, const FieldContext&) {
    v = std::string(s);
    return "";
  }
  static void copy(const std::string& s, std::string& d, const FieldContext&) { d = s; }
};

// Vectors print and parse as "x,y,z".
template <>
struct FieldTraits<Vec3> {
  static constexpr bool settable = true;
  static constexpr bool grouped = true;
  static std::string name() { return "vec3"; }
  static std::string to_text(const Vec3& v);
  static std::string from_text(Vec3& v, std::string_view s, const FieldContext&);
  static void copy(const Vec3& s, Vec3& d, const FieldContext&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static constexpr bool settable = true;
  static constexpr bool grouped = true;
  static std::string name() { return "vec2"; }
  static std::string to_text(const Vec2& v);
  static std::string from_text(Vec2& v, std::string_view s, const FieldContext&);
  static void copy(const Vec2& s, Vec2& d, const FieldContext&) { d = s; }
};

template <>
struct FieldTraits<Vec4> {
  static constexpr bool settable = true;
  static constexpr bool grouped = true;
  static std::string name() { return "vec4"; }
  static std::string to_text(const Vec4& v);
  static std::string from_text(Vec4& v, std::string_view s, const FieldContext&);
  static void copy(const Vec4& s, Vec4& d, const FieldContext&) { d = s; }
};

// Colours print and parse as "r,g,b,a".
template <>
struct FieldTraits<Color> {
  static constexpr bool settable = true;
  static constexpr bool grouped = true;
  static std::string name() { return "color"; }
  static std::string to_text(const Color& v);
  static std::string from_text(Color& v, std::string_view s, const FieldContext&);
  static void copy(const Color& s, Color& d, const FieldContext&) { d = s; }
};

// Remaps a target inside a cloned hierarchy to its copy.
template <typename T>
T* remap_target(T* target, const FieldContext& ctx) {
  if (!target || !ctx.remap) return target;
  const Identified* key = static_cast<const Identified*>(target);
  auto it = std::lower_bound(ctx.remap->begin(), ctx.remap->end(), key,
                             [](const auto& entry, const Identified* k) { return entry.first < k; });
  return it == ctx.remap->end() || it->first != key ? target : static_cast<T*>(it->second);
}

template <typename T>
struct FieldTraits<Ref<T>> {
  static constexpr bool settable = true;
  static std::string name() { return "ref"; }
  static std::string to_text(const Ref<T>& v);
  static std::string from_text(Ref<T>& v, std::string_view s, const FieldContext& ctx);
  static void copy(const Ref<T>& s, Ref<T>& d, const FieldContext& ctx) { d = remap_target(s.get(), ctx); }
};

template <typename T>
constexpr bool field_is_nested() {
  if constexpr (requires { FieldTraits<T>::nested; }) return FieldTraits<T>::nested;
  else return false;
}
template <typename T>
constexpr bool field_is_grouped() {
  if constexpr (requires { FieldTraits<T>::grouped; }) return FieldTraits<T>::grouped;
  else return false;
}

// An item of type T as a list or record prints it.
template <typename T>
std::string item_text(const T& v) {
  std::string text = FieldTraits<T>::to_text(v);
  if (field_is_nested<T>()) return text;
  if (field_is_grouped<T>()) return "(" + text + ")";
  return item_needs_quotes(text) ? quoted_item(text) : text;
}

// Reads one item into `v`. A type that cannot be set accepts its own current text unchanged,
// so what a list or record prints reads back whole.
template <typename T>
std::string item_from_text(T& v, std::string_view item, const FieldContext& ctx) {
  if constexpr (FieldTraits<T>::settable) {
    return FieldTraits<T>::from_text(v, item_value(item), ctx);
  } else {
    if (item_value(item) == FieldTraits<T>::to_text(v)) return "";
    return FieldTraits<T>::from_text(v, item_value(item), ctx);
  }
}

// Lists (Array<T> and std::vector<T>) print as [a, b, ...] and read the same text whole.
template <typename List, typename T>
struct ListTraits {
  static constexpr bool settable = FieldTraits<T>::settable;
  static constexpr bool nested = true;
  static std::string to_text(const List& v) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + item_text(at(v, i));
    return out + "]";
  }
  static std::string from_text(List& v, std::string_view s, const FieldContext& ctx) {
    std::string_view inner;
    std::vector<std::string_view> items;
    std::string error;
    if (!unwrap(s, '[', ']', inner, error) || !split_items(inner, items, error)) return error;
    List out;
    out.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      if (i < v.size()) at(out, i) = at(v, i);  // unsettable parts of an element stay as they are
      error = item_from_text(at(out, i), items[i], ctx);
      if (!error.empty()) return "item " + std::to_string(i) + ": " + error;
    }
    v = std::move(out);
    return "";
  }
  static void copy(const List& s, List& d, const FieldContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::copy(at(s, i), at(d, i), ctx);
  }
  template <typename L>
  static auto& at(L& list, size_t i) { return list[static_cast<typename std::decay_t<L>::size_type>(i)]; }
};

template <typename T>
struct FieldTraits<Array<T>> : ListTraits<Array<T>, T> {
  static std::string name() { return "array"; }
};

template <typename T>
struct FieldTraits<std::vector<T>> : ListTraits<std::vector<T>, T> {
  static std::string name() { return "list"; }
};

// Maps print as {key: value, ...} in key order; setting one replaces every entry.
template <typename K, typename V, typename Cmp>
struct FieldTraits<std::map<K, V, Cmp>> {
  using Map = std::map<K, V, Cmp>;
  static constexpr bool settable = FieldTraits<K>::settable && FieldTraits<V>::settable;
  static constexpr bool nested = true;
  static std::string name() { return "map"; }
  static std::string to_text(const Map& m) {
    std::string out = "{";
    for (const auto& [k, v] : m) out += (out.size() > 1 ? ", " : "") + item_text(k) + ": " + item_text(v);
    return out + "}";
  }
  static std::string from_text(Map& m, std::string_view s, const FieldContext& ctx) {
    std::string_view inner, key, value;
    std::vector<std::string_view> entries;
    std::string error;
    if (!unwrap(s, '{', '}', inner, error) || !split_items(inner, entries, error)) return error;
    Map out;
    for (std::string_view e : entries) {
      if (!split_entry(e, key, value)) return "expected key: value, got '" + std::string(e) + "'";
      K k{};
      V v{};
      if (error = item_from_text(k, key, ctx); !error.empty()) return "key '" + std::string(key) + "': " + error;
      if (error = item_from_text(v, value, ctx); !error.empty()) return std::string(key) + ": " + error;
      out[std::move(k)] = std::move(v);
    }
    m = std::move(out);
    return "";
  }
  static void copy(const Map& s, Map& d, const FieldContext&) { d = s; }
};

// Plain structs declared with TF_RECORD print as {member: value, ...}. Setting one reads the
// members it names (the others keep their values); a member that cannot be set accepts only its
// current text.
template <typename T>
inline constexpr bool is_record_v = requires(const T* p) { tf_record_members(p); };

template <typename T>
struct FieldTraits<T, std::enable_if_t<is_record_v<T>>> {
  static constexpr bool settable = true;
  static constexpr bool nested = true;
  static std::string name() { return "record"; }
  static std::string to_text(const T& v) {
    std::string out = "{";
    std::apply([&](const auto&... m) { ((out += (out.size() > 1 ? ", " : "") + std::string(m.name) + ": " +
                                                  item_text(v.*(m.ptr))), ...); },
               tf_record_members(static_cast<const T*>(nullptr)));
    return out + "}";
  }
  static std::string from_text(T& v, std::string_view s, const FieldContext& ctx) {
    std::string_view inner, key, value;
    std::vector<std::string_view> entries;
    std::string error;
    if (!unwrap(s, '{', '}', inner, error) || !split_items(inner, entries, error)) return error;
    T out = v;
    for (std::string_view e : entries) {
      if (!split_entry(e, key, value)) return "expected member: value, got '" + std::string(e) + "'";
      bool found = false;
      auto try_member = [&](const auto& m) {
        if (found || m.name != key) return;
        found = true;
        error = item_from_text(out.*(m.ptr), value, ctx);
      };
      std::apply([&](const auto&... m) { (try_member(m), ...); }, tf_record_members(static_cast<const T*>(nullptr)));
      if (!found) return "no member '" + std::string(key) + "'";
      if (!error.empty()) return std::string(key) + ": " + error;
    }
    v = std::move(out);
    return "";
  }
  static void copy(const T& s, T& d, const FieldContext& ctx) {
    std::apply([&](const auto&... m) { (FieldTraits<std::decay_t<decltype(s.*(m.ptr))>>::copy(s.*(m.ptr), d.*(m.ptr), ctx), ...); },
               tf_record_members(static_cast<const T*>(nullptr)));
  }
};

// A shared record (a material, a clip) prints as the record or "null"; setting it makes a new
// copy, so objects that shared the old one keep it. A shared resource that is not a record (a
// texture, a mesh) prints as its name and cannot be set from text.
template <typename T>
inline constexpr bool is_named_resource_v = requires(const T& t) { std::string_view(t.name()); } ||
                                            requires(const T& t) { std::string_view(t.name); };
template <typename T>
std::string resource_name(const T& t) {
  if constexpr (requires { std::string_view(t.name()); }) return std::string(t.name());
  else return std::string(t.name);
}

template <typename T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<is_record_v<T> || is_named_resource_v<T>>> {
  static constexpr bool settable = is_record_v<T>;
  static constexpr bool nested = is_record_v<T>;
  static std::string name() { return is_record_v<T> ? "record" : "resource"; }
  static std::string to_text(const std::shared_ptr<T>& v) {
    if (!v) return "null";
    if constexpr (is_record_v<T>) return FieldTraits<T>::to_text(*v);
    else return resource_name(*v);
  }
  static std::string from_text(std::shared_ptr<T>& v, std::string_view s, const FieldContext& ctx) {
    if (s == "null") { v.reset(); return ""; }
    if constexpr (is_record_v<T>) {
      auto fresh = v ? std::make_shared<T>(*v) : std::make_shared<T>();
      std::string error = FieldTraits<T>::from_text(*fresh, s, ctx);
      if (error.empty()) v = std::move(fresh);
      return error;
    } else {
      return "cannot be set from text (only null)";
    }
  }
  static void copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, const FieldContext&) { d = s; }
};

// ---- handler argument conversion

template <typename A>
std::optional<A> convert_handler_arg(const HandlerArg& arg) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) {
    if (auto* i = std::get_if<int>(&arg)) return *i;
    if (auto* f = std::get_if<float>(&arg)) return static_cast<int>(*f);
    if (auto* s = std::get_if<std::string>(&arg)) {
      long long x;
      if (parse_int(*s, x) && x >= INT32_MIN && x <= INT32_MAX) return static_cast<int>(x);
    }
    return std::nullopt;
  } else if constexpr (std::is_same_v<D, float>) {
    if (auto* f = std::get_if<float>(&arg)) return *f;
    if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    if (auto* s = std::get_if<std::string>(&arg)) {
      double x;
      if (parse_double(*s, x)) return static_cast<float>(x);
    }
    return std::nullopt;
  } else if constexpr (std::is_same_v<D, std::string>) {
    if (auto* s = std::get_if<std::string>(&arg)) return *s;
    if (auto* i = std::get_if<int>(&arg)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&arg)) return format_float(*f);
    return std::nullopt;
  } else {
    if (auto* a = std::get_if<RecordArg>(&arg)) {
      if (const D* r = a->get<D>()) return *r;
      return std::nullopt;
    }
    long long x;
    if (auto* i = std::get_if<int>(&arg); i && RecordConversion<D>::from_int) return RecordConversion<D>::from_int(*i);
    if (auto* f = std::get_if<float>(&arg); f && RecordConversion<D>::from_float)
      return RecordConversion<D>::from_float(*f);
    if (auto* s = std::get_if<std::string>(&arg); s && RecordConversion<D>::from_int && parse_int(*s, x) &&
                                                   x >= INT32_MIN && x <= INT32_MAX)
      return RecordConversion<D>::from_int(static_cast<int>(x));
    return std::nullopt;
  }
}

template <typename A>
ArgKind arg_kind_of() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
  else return ArgKind::Record;
}

// Refers to a record as a handler argument; the record must outlive the call it is passed to.
template <typename R>
HandlerArg make_record_arg(const R& record) {
  return HandlerArg(RecordArg{&record, &typeid(R)});
}
template <typename R>
HandlerArg make_record_arg(const R&& record) = delete;  // a temporary would be gone before the call

// Builds a ComponentType for class C.
template <typename C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  // Declares a field by its exact name.
  template <typename Owner, typename T>
  TypeBuilder& field(std::string name, T Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.type_name = FieldTraits<T>::name();
    f.get = [member](const Component& c) {
      return FieldTraits<T>::to_text(static_cast<const C&>(c).*member);
    };
    f.set = [member](Component& c, std::string_view s, const FieldContext& ctx) {
      return FieldTraits<T>::from_text(static_cast<C&>(c).*member, s, ctx);
    };
    f.copy = [member](const Component& src, Component& dst, const FieldContext& ctx) {
      FieldTraits<T>::copy(static_cast<const C&>(src).*member, static_cast<C&>(dst).*member, ctx);
    };
    f.contains = [member](const Component& c, const void* where) {
      const T& v = static_cast<const C&>(c).*member;
      if (static_cast<const void*>(&v) == where) return true;
      if constexpr (requires { v.data(); v.size(); }) {
        if constexpr (!std::is_same_v<T, std::string>) {
          const auto* b = v.data();
          const void* e = b + v.size();
          return where >= static_cast<const void*>(b) && where < e;
        }
      }
      return false;
    };
    replace_or_add(type_.fields_, std::move(f));
    return *this;
  }

  // Declares a static field (one value for the whole program) for the console; cloning leaves
  // it alone.
  template <typename T>
  TypeBuilder& static_field(std::string name, T* variable) {
    FieldInfo f;
    f.name = std::move(name);
    f.type_name = FieldTraits<T>::name();
    f.get = [variable](const Component&) { return FieldTraits<T>::to_text(*variable); };
    f.set = [variable](Component&, std::string_view s, const FieldContext& ctx) {
      return FieldTraits<T>::from_text(*variable, s, ctx);
    };
    f.copy = [](const Component&, Component&, const FieldContext&) {};
    f.contains = [variable](const Component&, const void* where) { return where == variable; };
    replace_or_add(type_.fields_, std::move(f));
    return *this;
  }

  // Declares a handler callable by name: no argument, or one int, float, string or record.
  template <typename Owner>
  TypeBuilder& handler(std::string name, void (Owner::*fn)()) {
    HandlerInfo h;
    h.name = std::move(name);
    h.call = [fn](Component& c, const HandlerArg&) {
      (static_cast<C&>(c).*fn)();
      return std::string();
    };
    replace_or_add(type_.handlers_, std::move(h));
    return *this;
  }
  template <typename Owner, typename A>
  TypeBuilder& handler(std::string name, void (Owner::*fn)(A)) {
    HandlerInfo h;
    h.name = std::move(name);
    h.arg = arg_kind_of<A>();
    h.arg_type = h.arg == ArgKind::Record ? "record" : "";
    h.call = [fn, hname = h.name](Component& c, const HandlerArg& arg) {
      auto value = convert_handler_arg<A>(arg);
      if (!value) return std::string("argument does not fit handler ") + hname;
      (static_cast<C&>(c).*fn)(*value);
      return std::string();
    };
    replace_or_add(type_.handlers_, std::move(h));
    return *this;
  }

  // Takes every field and handler declared by base class B.
  template <typename B>
  TypeBuilder& inherit() {
    static_assert(std::is_base_of_v<B, C>);
    const ComponentType& base = B::static_type();
    type_.bases_.push_back(base.name());
    for (const auto& b : base.bases_) type_.bases_.push_back(b);
    for (const auto& f : base.fields()) replace_or_add(type_.fields_, f);
    for (const auto& h : base.handlers()) replace_or_add(type_.handlers_, h);
    return *this;
  }

 private:
  template <typename Info>
  static void replace_or_add(std::vector<Info>& list, Info info) {
    for (auto& existing : list)
      if (existing.name == info.name) { existing = std::move(info); return; }
    list.push_back(std::move(info));
  }
  ComponentType& type_;
};

template <typename C>
ComponentType make_component_type(const char* name, void (*describe)(TypeBuilder<C>&)) {
  ComponentType type;
  type.name_ = name;
  if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
    type.factory_ = [] { return std::unique_ptr<Component>(new C()); };
  TypeBuilder<C> builder(type);
  describe(builder);
  return type;
}

}  // namespace tf

// Inside the class body: declares the type accessors.
#define TF_COMPONENT(Class)                                        \
 public:                                                           \
  static const ::tf::ComponentType& static_type();                 \
  const ::tf::ComponentType& type() const override { return static_type(); } \
  static void tf_describe(::tf::TypeBuilder<Class>& t);            \
                                                                   \
 private:

// In the .cpp: defines the type; the braces that follow declare fields and handlers on `t`.
#define TF_COMPONENT_TYPE(Class)                                                        \
  const ::tf::ComponentType& Class::static_type() {                                     \
    static const ::tf::ComponentType type = ::tf::make_component_type<Class>(#Class, &Class::tf_describe); \
    static const bool registered = (::tf::register_component_type(&type), true);       \
    (void)registered;                                                                   \
    return type;                                                                        \
  }                                                                                     \
  void Class::tf_describe([[maybe_unused]] ::tf::TypeBuilder<Class>& t)
