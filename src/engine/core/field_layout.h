#pragma once
// Names for the values of an enumeration and the members of a plain struct, declared beside the
// type so the console can print and parse fields of that type by name:
//
//   enum class LightType { Directional = 0, Point = 1 };
//   TF_ENUM_NAMES(LightType, "Directional", "Point");      // names of 0, 1, ... in order
//
//   struct AnimationEvent { float time = 0; std::string handler; };
//   TF_RECORD(AnimationEvent, TF_RECORD_MEMBER(AnimationEvent, time), TF_RECORD_MEMBER(AnimationEvent, handler));
//
// Both are found by argument-dependent lookup, so a type declared inside a class or a namespace
// gets them with a line after its declaration in that namespace.
#include <span>
#include <string_view>
#include <tuple>

namespace tf {

// One member of a record: its name as printed and where it lives.
template <typename S, typename M>
struct RecordMember {
  std::string_view name;
  M S::*ptr;
};

template <typename S, typename M>
constexpr RecordMember<S, M> record_member(std::string_view name, M S::*ptr) {
  return {name, ptr};
}

// The names of an enumeration's values 0..N-1, or an empty list when none were declared.
template <typename E>
std::span<const std::string_view> enum_names_of() {
  if constexpr (requires(E e) { tf_enum_names(e); }) return tf_enum_names(E{});
  else return {};
}

// The name of `value`, or an empty view when it has none.
template <typename E>
std::string_view enum_name(E value) {
  auto names = enum_names_of<E>();
  auto i = static_cast<long long>(value);
  return i >= 0 && static_cast<size_t>(i) < names.size() ? names[static_cast<size_t>(i)] : std::string_view();
}

}  // namespace tf

// After an enumeration: the names of its values 0, 1, 2, ... in order.
#define TF_ENUM_NAMES(Enum, ...)                                               \
  [[maybe_unused]] inline std::span<const std::string_view> tf_enum_names(Enum) { \
    static constexpr std::string_view names[] = {__VA_ARGS__};                  \
    return names;                                                               \
  }

// One member of a record, named as it is in the struct.
#define TF_RECORD_MEMBER(Struct, member) ::tf::record_member(#member, &Struct::member)

// After a plain struct: the members the console prints, in order.
#define TF_RECORD(Struct, ...) \
  [[maybe_unused]] inline constexpr auto tf_record_members(const Struct*) { return std::make_tuple(__VA_ARGS__); }
