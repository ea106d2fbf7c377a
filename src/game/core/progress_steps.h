#pragma once
// The player's progress changes as the preference store's steps (engine/prefs/pref_change.h):
// the rules of progress_math written as data, so that a change the store cannot take now is kept
// and made later against whatever the file then holds, with the same rules.
#include <string_view>

#include "engine/prefs/pref_store.h"

namespace tf::progress {

// A win of `level` paying `pay` (>= 0): the cash plus pay, held in 0..kCashMax with a negative
// cash counting as 0 (add_cash's rule), and "UnlockLevels" raised to level + 1 (unlock_after_win's
// rule: nothing for a level past the last).
PrefChange win_credit(int pay, int level);
// A rewarded video's `reward`: add_cash's rule, except that a negative cash value is lessened by a
// positive reward rather than counted as 0 (the game floors its reads of the cash at 0, so it
// never meets one; a store without that floor can).
PrefChange reward_credit(int reward);
// Buying the tank of `owned_key` for `price` (>= 0): the cash covers the price and the tank is
// not owned yet, then the cash less the price and the key set to 1; all or none.
PrefChange purchase(std::string_view owned_key, int price);
// A setting or a profile value.
PrefChange setting(std::string_view key, int value);
PrefChange setting(std::string_view key, std::string_view value);

// Makes `change` in the store. A change of the cash that is stored or kept pending counts in
// cash_version(), so the cash labels read it again.
PrefStore::Saved save(PrefStore& store, const PrefChange& change);

}  // namespace tf::progress
