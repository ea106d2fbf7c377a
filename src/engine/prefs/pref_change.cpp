/*
 * Builds a change as a list of steps and works out what that list would write against the current
 * store. The builder methods only append, so nothing is read or checked until plan runs. plan
 * takes the steps in order, reads each key through the writes planned so far, and returns the
 * final writes or a refusal. It does not touch the store: the caller commits the writes, and can
 * plan the same change again later against newer values.
 */
#include "engine/prefs/pref_change.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"

namespace tf {

// Text, which only a Set should hold, reads as 0.
int32_t PrefStep::number() const {
  const int32_t* n = std::get_if<int32_t>(&value);
  return n ? *n : 0;
}

namespace {

// Leaves lo and hi at the full 32-bit range; only add narrows them.
PrefStep make_step(PrefStep::Op op, std::string_view key, int32_t number) {
  PrefStep s;
  s.op = op;
  s.key = std::string(key);
  s.value = number;
  return s;
}

// The integer a step reads: the change's own earlier write of the key, else the store's value.
int32_t read_int(const PrefStore& now, const std::vector<PrefWrite>& writes, const std::string& key) {
  for (auto it = writes.rbegin(); it != writes.rend(); ++it)
    if (it->key == key) {
      // Text planned earlier in the same change reads as 0, and the store is not asked.
      const int32_t* n = std::get_if<int32_t>(&it->value);
      return n ? *n : 0;
    }
  return now.get_int(key);
}

// Writes `w`, replacing an earlier write of the same key (each key is written once).
void put(std::vector<PrefWrite>& writes, PrefWrite w) {
  for (auto& old : writes)
    if (old.key == w.key) {
      // The key keeps its first place in the list and only the value changes, so two Adds to one
      // key end as one row holding the final sum.
      old.value = std::move(w.value);
      return;
    }
  writes.push_back(std::move(w));
}

// The sum of an Add step held in its range, noting in `plan` when the range cut it short.
int32_t held_sum(const PrefStep& s, int32_t current, const std::string& what, PrefPlan& plan) {
  // A value below the range is lifted to lo first: with -50 stored, lo 0 and an Add of 100, the
  // result is 100, not 50.
  const int64_t base = std::max<int64_t>(current, s.lo);
  const int64_t sum = base + s.number();  // both within 32 bits: no overflow in 64
  const int64_t result = std::clamp<int64_t>(sum, s.lo, s.hi);
  // With 500 stored, hi 1000 and an Add of 600, the sum is 1100, the result 1000, and the note
  // says 100 of the 600 could not be added. The negative case is negated in 64 bits because
  // -INT32_MIN does not fit in 32.
  if (s.number() > 0 && sum > s.hi)
    plan.held.push_back(cat(what, ": \"", s.key, "\" is at its maximum ", s.hi, "; ", sum - result, " of the ",
                            s.number(), " could not be added"));
  else if (s.number() < 0 && sum < s.lo)
    plan.held.push_back(cat(what, ": \"", s.key, "\" is at its minimum ", s.lo, "; ", result - sum, " of the ",
                            -int64_t{s.number()}, " could not be taken"));
  return static_cast<int32_t>(result);
}

}  // namespace

// lo must not be above hi, as held_sum clamps to them; a change read back from the side file is
// held to the same rule.
PrefChange& PrefChange::add(std::string_view key, int32_t amount, int32_t lo, int32_t hi) {
  PrefStep s = make_step(PrefStep::Op::Add, key, amount);
  s.lo = lo;
  s.hi = hi;
  steps_.push_back(std::move(s));
  return *this;
}

PrefChange& PrefChange::set(std::string_view key, int32_t value) {
  steps_.push_back(make_step(PrefStep::Op::Set, key, value));
  return *this;
}

PrefChange& PrefChange::set(std::string_view key, std::string_view value) {
  // The 0 is a placeholder, replaced by the text on the next line.
  PrefStep s = make_step(PrefStep::Op::Set, key, 0);
  s.value = std::string(value);
  steps_.push_back(std::move(s));
  return *this;
}

PrefChange& PrefChange::raise(std::string_view key, int32_t at_least) {
  steps_.push_back(make_step(PrefStep::Op::Raise, key, at_least));
  return *this;
}

PrefChange& PrefChange::require_at_least(std::string_view key, int32_t bound) {
  steps_.push_back(make_step(PrefStep::Op::RequireAtLeast, key, bound));
  return *this;
}

PrefChange& PrefChange::require_not(std::string_view key, int32_t value) {
  steps_.push_back(make_step(PrefStep::Op::RequireNot, key, value));
  return *this;
}

std::string PrefChange::key_list() const {
  // The views point into the keys of steps_, which stays unchanged while this runs.
  std::vector<std::string_view> seen;
  std::string out;
  for (const PrefStep& s : steps_) {
    // Checks are skipped. A Raise is listed even if it turns out to have nothing to write, since
    // that depends on the store.
    if (!s.writes() || std::find(seen.begin(), seen.end(), s.key) != seen.end()) continue;
    seen.push_back(s.key);
    out += (out.empty() ? "" : ", ") + s.key;
  }
  return out;
}

bool PrefChange::writes(std::string_view key) const {
  return std::any_of(steps_.begin(), steps_.end(), [&](const PrefStep& s) { return s.writes() && s.key == key; });
}

PrefPlan PrefChange::plan(const PrefStore& now) const {
  PrefPlan plan;
  for (const PrefStep& s : steps_) {
    // A Set does not depend on the current value, so the key is not read.
    if (s.op == PrefStep::Op::Set) {
      if (const int32_t* n = std::get_if<int32_t>(&s.value)) put(plan.writes, PrefWrite(s.key, *n));
      else put(plan.writes, PrefWrite(s.key, std::get<std::string>(s.value)));
      continue;
    }
    // A check sees the steps before it: with 700 stored, an Add of -600 followed by a
    // RequireAtLeast of 600 reads 100 and refuses the change.
    const int32_t current = read_int(now, plan.writes, s.key);
    std::string refusal;
    switch (s.op) {
      case PrefStep::Op::Add: put(plan.writes, PrefWrite(s.key, held_sum(s, current, what_, plan))); break;
      case PrefStep::Op::Raise:
        // A value already high enough plans no write, so the key is missing from the plan.
        if (current < s.number()) put(plan.writes, PrefWrite(s.key, s.number()));
        break;
      case PrefStep::Op::RequireAtLeast:
        if (current < s.number()) refusal = cat("\"", s.key, "\" is ", current, ", below ", s.number());
        break;
      case PrefStep::Op::RequireNot:
        if (current == s.number()) refusal = cat("\"", s.key, "\" is already ", current);
        break;
      case PrefStep::Op::Set: break;
    }
    if (!refusal.empty()) {
      // A new plan rather than the one in progress, which may already hold writes and held notes
      // from earlier steps; a refused change must carry neither.
      PrefPlan refused;
      refused.passed = false;
      refused.refusal = std::move(refusal);
      return refused;
    }
  }
  return plan;
}

}  // namespace tf
