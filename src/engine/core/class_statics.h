#pragma once
// Class-wide state that has to start afresh. A class keeps some state in static members (signals
// between objects, instance handles); each one registers itself, with its start value, beside its
// declaration, and one call sets every registered static of a lifetime back. So a new static is
// reset by the line that names its start value, and cannot be left out of a hand list.
//
// The registration goes in the class's header, after the class: every file that uses the static
// includes it and so registers it, also in a program or test that links none of the class's own
// code (a static library leaves out objects nothing calls). Repeats of a name are kept once.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace tf {

enum class StaticsLife {
  Scene,    // back to its start value at every scene load
  Process,  // outlives scene loads (what the player chose, what is kept alive across loads)
};

class ClassStatics {
 public:
  struct Entry {
    std::string name;             // "Class::member", for messages and tests
    StaticsLife life;
    std::function<void()> reset;  // sets it back to its start value
    std::function<bool()> at_start;  // true while it holds its start value
  };

  // Registers the static `*slot` with its start value; returns true (for a namespace-scope
  // initialiser). A slot registered twice is kept once.
  template <typename T>
  static bool add(std::string name, StaticsLife life, T* slot, std::type_identity_t<T> start) {
    return add_entry({std::move(name), life, [slot, start] { *slot = start; },
                      [slot, start] { return holds(*slot, start); }});
  }
  // Registers a static whose reset and start test are the class's own (a container, a private
  // member behind the class's functions).
  static bool add_entry(Entry entry);

  // Sets back every static registered with `life`.
  static void reset(StaticsLife life);
  // Every registration, in the order made.
  static const std::vector<Entry>& entries();

 private:
  // A handle (an object reference) compares by what it names, without following it: its class
  // may be only declared where the static is registered.
  template <typename T>
  static bool holds(const T& value, const T& start) {
    if constexpr (requires { value.handle(); }) return value.handle() == start.handle();
    else return value == start;
  }
};

}  // namespace tf

#define TF_STATICS_CONCAT_(a, b) a##b
#define TF_STATICS_CONCAT(a, b) TF_STATICS_CONCAT_(a, b)
// Registers the static member `member` (written as Class::member) of lifetime `life` (Scene or
// Process) with its start value, at program start. One line per static, in the class's header.
#define TF_CLASS_STATIC(life, member, start)                                         \
  [[maybe_unused]] static const bool TF_STATICS_CONCAT(tf_class_static_, __COUNTER__) = \
      ::tf::ClassStatics::add(#member, ::tf::StaticsLife::life, &member, start)
