/*
 * Holds call-backs until their time comes, then runs them on a worker thread or inside pump(). The
 * scheduled list belongs to the main thread; due items move to handed_, which the mutex guards and
 * the worker empties one by one. wake_ signals new work or a stop, and idle_ tells a waiting
 * pump() that the queue has run dry.
 */
#include "engine/backends/sim/sim_dispatcher.h"

#include <algorithm>

namespace tf {

SimDispatcher::SimDispatcher(bool worker_thread) : worker_(worker_thread) {
  thread_ = std::thread([this] { run_worker(); });
}

SimDispatcher::~SimDispatcher() { stop(); }

void SimDispatcher::stop() {
  // Destroyed at the end of the function, after the lock is released, so whatever the dropped
  // call-backs own is not torn down under the mutex.
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    dropped.swap(handed_);
  }
  wake_.notify_all();
  idle_.notify_all();
  // The check lets stop() run twice, as when shutdown() is followed by the destructor.
  if (thread_.joinable()) thread_.join();
  scheduled_.clear();
}

void SimDispatcher::schedule(double due, std::function<void()> fn) {
  if (stopped()) return;
  scheduled_.push_back({due, next_order_++, std::move(fn)});
}

bool SimDispatcher::stopped() const {
  std::lock_guard lock(mutex_);
  return stop_;
}

void SimDispatcher::pump(double now) {
  std::vector<std::function<void()>> due;
  // Stable: equal times keep the order they were scheduled in.
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const Item& a, const Item& b) { return a.due < b.due || (a.due == b.due && a.order < b.order); });
  // The tolerance in the loop absorbs rounding: ten steps of 0.1 add up to slightly less than 1,
  // and an item due at 1.0 still runs.
  size_t n = 0;
  while (n < scheduled_.size() && scheduled_[n].due <= now + 1e-9) ++n;
  // Due items leave the list before any of them runs, so a call-back run inline may schedule more;
  // those wait for the next pump.
  for (size_t i = 0; i < n; ++i) due.push_back(std::move(scheduled_[i].fn));
  scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(n));
  if (due.empty() || stopped()) return;
  if (!worker_) {
    for (auto& fn : due) fn();
    return;
  }
  std::unique_lock lock(mutex_);
  for (auto& fn : due) handed_.push_back(std::move(fn));
  wake_.notify_one();
  // An empty queue is not enough, as the last item may have been taken but still be running.
  if (wait_) idle_.wait(lock, [this] { return (handed_.empty() && !running_item_) || stop_; });
}

size_t SimDispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return scheduled_.size() + handed_.size() + (running_item_ ? 1 : 0);
}

void SimDispatcher::run_worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !handed_.empty(); });
    if (stop_) return;
    std::function<void()> fn = std::move(handed_.front());
    handed_.pop_front();
    running_item_ = true;
    // Released while the call-back runs, since stopped() and pending() take this non-recursive
    // mutex and would deadlock if called from it.
    lock.unlock();
    fn();
    lock.lock();
    running_item_ = false;
    if (handed_.empty()) idle_.notify_all();
  }
}

}  // namespace tf
