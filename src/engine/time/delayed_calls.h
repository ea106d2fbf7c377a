#pragma once
// Delayed and repeating calls of handlers by name, in scaled time.
// Rules: a new call never cancels a pending one; cancel by name cancels every pending call of
// that name on that target; disabling or deactivating does not cancel; destroying does; a
// delay of 0 runs in the next frame; a time scale of 0 holds them.
//
// The queue knows its targets only through the types it is given: `TargetRef` is a weak
// reference to a `Target` (empty once the target is gone, comparable with a target pointer) and
// `Handler` has a `name`. The world keeps one for its components.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tf {

template <typename Target, typename TargetRef, typename Handler>
class DelayedCallQueue {
 public:
  void add(Target* target, const Handler* handler, double due, double period, uint64_t frame) {
    push({due, seq_++, frame, period, TargetRef(target), handler, false});
  }
  void cancel(const Target* target, std::string_view name) {
    for (auto& e : heap_)
      if (e.target == target && e.handler->name == name) e.cancelled = true;
    if (running_target_ == target && running_handler_ && running_handler_->name == name) running_cancelled_ = true;
  }
  void cancel_all(const Target* target) {
    for (auto& e : heap_)
      if (e.target == target) e.cancelled = true;
    if (running_target_ == target) running_cancelled_ = true;
  }
  bool pending(const Target* target, std::string_view name) const {
    for (auto& e : heap_)
      if (!e.cancelled && e.target == target && e.handler->name == name) return true;
    return running_target_ == target && running_handler_ && running_handler_->name == name && !running_cancelled_;
  }
  // Runs every call due at game time `now` that was made before frame `frame`.
  // `invoke` calls one handler (guarded by the caller).
  using Invoke = void (*)(void* context, Target& target, const Handler& handler);
  void run_due(double now, uint64_t frame, Invoke invoke, void* context);
  size_t size() const { return heap_.size(); }
  void clear() { heap_.clear(); }
  // Room for `n` pending calls, so scheduling one does not grow the queue.
  void reserve(size_t n) {
    heap_.reserve(n);
    deferred_.reserve(n);
  }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t frame;  // frame in which it was scheduled
    double period;   // 0: once
    TargetRef target;
    const Handler* handler;
    bool cancelled;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  void push(Entry e) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), later);
  }
  Entry pop() {
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Entry e = std::move(heap_.back());
    heap_.pop_back();
    return e;
  }
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;
  uint64_t seq_ = 0;
  // The call now running, so cancelling it from inside stops its repeats.
  const Target* running_target_ = nullptr;
  const Handler* running_handler_ = nullptr;
  bool running_cancelled_ = false;
};

template <typename Target, typename TargetRef, typename Handler>
void DelayedCallQueue<Target, TargetRef, Handler>::run_due(double now, uint64_t frame, Invoke invoke, void* context) {
  deferred_.clear();
  while (!heap_.empty() && heap_.front().due <= now + 1e-9) {
    Entry e = pop();
    if (e.cancelled) continue;
    Target* target = e.target.get();
    if (!target) continue;  // destroyed: its calls are gone
    if (e.frame >= frame) {  // made this frame: runs next frame at the earliest
      deferred_.push_back(std::move(e));
      continue;
    }
    running_target_ = target;
    running_handler_ = e.handler;
    running_cancelled_ = false;
    invoke(context, *target, *e.handler);
    bool cancelled = running_cancelled_;
    running_target_ = nullptr;
    running_handler_ = nullptr;
    if (e.period > 0 && !cancelled && e.target.get()) {
      // Repeats keep their phase; a long stall runs at most one repeat per frame.
      e.due = std::max(e.due + e.period, now);
      e.frame = frame;
      e.seq = seq_++;
      push(std::move(e));
    }
  }
  for (auto& e : deferred_) push(std::move(e));
  deferred_.clear();
}

}  // namespace tf
