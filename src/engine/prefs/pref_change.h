#pragma once
// PrefChange: a read-modify-write of the preference store written as data (a list of steps and
// the checks that guard them) instead of code, so that a change the file cannot take now (its
// write lock held past the busy timeout, a full disk) can be written down beside the store and
// replayed later, in order, against whatever the file holds then.
//
//   PrefChange("a purchase").require_at_least("KillPrice", 600).require_not("TankPurchase6", 1)
//       .add("KillPrice", -600, 0, INT32_MAX).set("TankPurchase6", 1);
//
// A change is all or none: when one of its checks fails, none of its steps is made.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs/pref_write.h"

namespace tf {

class PrefStore;

// One step of a change.
struct PrefStep {
  enum class Op : uint8_t {
    Add,         // the integer plus `number`, held in [lo, hi] (a value below lo counts as lo)
    Set,         // the key takes `value`
    Raise,       // the integer becomes `number` when it is below it
    RequireAtLeast,  // check: the integer is at least `number`
    RequireNot,  // check: the integer is not `number`
  };
  Op op = Op::Set;
  std::string key;
  // Set: the new value; every other step: the amount or bound (an int32_t).
  std::variant<int32_t, std::string> value = int32_t{0};
  int32_t lo = INT32_MIN;
  int32_t hi = INT32_MAX;

  // The amount or bound of a step other than Set.
  int32_t number() const;
  // True for the steps that write their key.
  bool writes() const { return op == Op::Add || op == Op::Set || op == Op::Raise; }
};

// What a change comes to against what the store holds now.
struct PrefPlan {
  // False when a check failed; `refusal` then says which, and `writes` is empty.
  bool passed = true;
  std::string refusal;
  std::vector<PrefWrite> writes;
  // An addition held at its bound (a credit at the cash maximum), one line each.
  std::vector<std::string> held;
};

class PrefChange {
 public:
  PrefChange() = default;
  // `what` names the change in messages ("a win's credit").
  explicit PrefChange(std::string what) : what_(std::move(what)) {}

  PrefChange& add(std::string_view key, int32_t amount, int32_t lo, int32_t hi);
  PrefChange& set(std::string_view key, int32_t value);
  PrefChange& set(std::string_view key, std::string_view value);
  PrefChange& raise(std::string_view key, int32_t at_least);
  PrefChange& require_at_least(std::string_view key, int32_t bound);
  PrefChange& require_not(std::string_view key, int32_t value);

  const std::string& what() const { return what_; }
  const std::vector<PrefStep>& steps() const { return steps_; }
  std::vector<PrefStep>& steps() { return steps_; }
  // The keys its steps write, in order, each once ("KillPrice, UnlockLevels").
  std::string key_list() const;
  // True when a step writes `key`.
  bool writes(std::string_view key) const;

  // The steps in order against `now` (reads see the earlier steps' writes).
  PrefPlan plan(const PrefStore& now) const;

 private:
  std::string what_;
  std::vector<PrefStep> steps_;
};

// A change the store could not take when it was made, kept until it can.
struct PendingEntry {
  // Unique across processes and runs: a replayed change is recorded in the file by it, so a
  // change is never made twice.
  std::string id;
  PrefChange change;
  // Written down in the side file (a change that could not be is kept only in memory).
  bool saved = false;
};

}  // namespace tf
