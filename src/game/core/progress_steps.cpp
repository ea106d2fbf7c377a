#include "game/core/progress_steps.h"

#include <climits>

#include "game/core/identifiers.h"
#include "game/core/progress_math.h"

namespace tf::progress {

PrefChange win_credit(int pay, int level) {
  PrefChange change("a win's credit");
  change.add(keys::KillPrice, pay, 0, kCashMax);
  if (level <= kLastLevel) change.raise(keys::UnlockLevels, level + 1);  // level <= 10: no overflow
  return change;
}

PrefChange reward_credit(int reward) {
  // A positive reward on a negative cash adds to it as it is; anything else is add_cash.
  return PrefChange("a reward").add(keys::KillPrice, reward, reward > 0 ? INT32_MIN : 0, kCashMax);
}

PrefChange purchase(std::string_view owned_key, int price) {
  PrefChange change("a purchase (" + std::string(owned_key) + ")");
  change.require_at_least(keys::KillPrice, price).require_not(owned_key, 1);
  // The check guarantees cash >= price >= 0: the difference is in range.
  change.add(keys::KillPrice, -price, 0, kCashMax).set(owned_key, 1);
  return change;
}

PrefChange setting(std::string_view key, int value) {
  return PrefChange("a setting").set(key, value);
}

PrefChange setting(std::string_view key, std::string_view value) {
  return PrefChange("a setting").set(key, value);
}

PrefStore::Saved save(PrefStore& store, const PrefChange& change) {
  PrefStore::Saved saved = store.apply(change);
  if ((saved == PrefStore::Saved::Stored || saved == PrefStore::Saved::Pending) && change.writes(keys::KillPrice))
    note_cash_change();
  return saved;
}

}  // namespace tf::progress
