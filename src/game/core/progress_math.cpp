#include "game/core/progress_math.h"

#include <algorithm>
#include <atomic>

namespace tf::progress {

namespace {
int clamp_cash(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kCashMax)); }

// One count for the process, atomic so that a world run on any thread may pay.
std::atomic<uint64_t> cash_changes{0};
}  // namespace

uint64_t cash_version() { return cash_changes.load(std::memory_order_relaxed); }

void note_cash_change() { cash_changes.fetch_add(1, std::memory_order_relaxed); }

int add_cash(int cash, int64_t amount) {
  // Both terms are bounded before adding, so the 64-bit sum cannot overflow either.
  int64_t base = std::max(cash, 0);
  int64_t delta = std::clamp<int64_t>(amount, -int64_t{kCashMax}, int64_t{kCashMax});
  return clamp_cash(base + delta);
}

int kill_pay(int kills, int pay_per_kill) {
  if (kills <= 0 || pay_per_kill <= 0) return 0;
  // Two 32-bit magnitudes multiply to under 2^62.
  return clamp_cash(int64_t{kills} * int64_t{pay_per_kill});
}

bool try_spend(int& cash, int price) {
  if (price < 0 || cash < price) return false;
  cash -= price;  // 0 <= price <= cash: no overflow
  return true;
}

int saturating_increment(int n) { return n == INT32_MAX ? n : n + 1; }

Clamped clamp_index(int value, int lo, int hi) {
  int v = std::clamp(value, lo, hi);
  return {v, v != value};
}

int unlock_after_win(int current_level, int unlocked) {
  if (current_level > kLastLevel) return unlocked;
  int next = current_level + 1;  // current <= 10 here: no overflow
  return next > unlocked ? next : unlocked;
}

}  // namespace tf::progress
