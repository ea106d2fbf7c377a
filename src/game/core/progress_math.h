#pragma once
// Checked arithmetic for the player's cash and level progress. Every operation works in 64 bits
// and clamps back into the stored 32-bit range, so no signed overflow can happen whatever the
// preference store holds (older data, a hand-edited file).
//
// On overflow: cash saturates at the 32-bit maximum (2147483647) and never goes below 0; kill
// counts saturate at the 32-bit maximum; level indices are moved to the nearest valid value.
//
// Every credit and debit of the cash goes through add_cash, add_reward or try_spend, and each of
// them counts a change in cash_version(): a cash label keeps the count it last showed and reads
// the stored cash again when the count has moved, so no code that pays needs to know the labels.
#include <cstdint>

namespace tf::progress {

// Levels are 0..10; "UnlockLevels" grows to at most 11 (after a win of the last level).
inline constexpr int kFirstLevel = 0;
inline constexpr int kLastLevel = 10;
inline constexpr int kLevelCount = 11;
inline constexpr int kMaxUnlocked = kLastLevel + 1;
// Garage tank indices are 0..9.
inline constexpr int kTankCount = 10;
inline constexpr int kCashMax = INT32_MAX;

// cash + amount, held in [0, kCashMax]. A negative cash value (bad stored data) counts as 0.
int add_cash(int cash, int64_t amount);

// kills x pay_per_kill as a cash amount in [0, kCashMax]; negative kills or pay give 0.
int kill_pay(int kills, int pay_per_kill);

// Takes `price` from `cash` when 0 <= price <= cash and returns true; otherwise returns false and
// leaves cash as it was (a negative price is bad scene data, never a gift).
bool try_spend(int& cash, int price);

// How many changes of the cash the store has taken (stored or kept pending) through
// progress::save, the one path of every credit and debit. Only ever grows; safe to read from any
// thread.
uint64_t cash_version();
// Counts one such change (progress::save calls it).
void note_cash_change();

// n + 1, held at the 32-bit maximum.
int saturating_increment(int n);

// A stored index moved into [lo, hi]; `clamped` tells whether it had to move.
struct Clamped {
  int value;
  bool clamped;
};
Clamped clamp_index(int value, int lo, int hi);
// The nearest valid level, 0..10.
inline Clamped nearest_level(int level) { return clamp_index(level, kFirstLevel, kLastLevel); }
// The nearest valid garage tank index, 0..9.
inline Clamped nearest_tank(int tank) { return clamp_index(tank, 0, kTankCount - 1); }

// "UnlockLevels" after winning `current_level`: current + 1 when that is greater than
// `unlocked`, else `unlocked`. Nothing changes once current is past the last level, so a value
// it raises is never above kMaxUnlocked.
int unlock_after_win(int current_level, int unlocked);

}  // namespace tf::progress
