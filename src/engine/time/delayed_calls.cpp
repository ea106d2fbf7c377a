/*
 * Keeps delayed and repeating handler calls in a heap and runs those that are due. run_due takes
 * each entry off the heap before invoking it, so the running_ fields stand in for it while its
 * handler runs, letting cancel and pending still see it. Cancelling only marks entries, which
 * keeps the heap order intact; run_due discards them when they come due.
 */
#include "engine/time/delayed_calls.h"

#include <algorithm>

#include "engine/scene/component.h"

namespace tf {

void DelayedCalls::push(Entry e) {
  heap_.push_back(std::move(e));
  std::push_heap(heap_.begin(), heap_.end(), later);
}

DelayedCalls::Entry DelayedCalls::pop() {
  std::pop_heap(heap_.begin(), heap_.end(), later);
  Entry e = std::move(heap_.back());
  heap_.pop_back();
  return e;
}

void DelayedCalls::add(Component* target, const HandlerInfo* handler, double due, double period, uint64_t frame) {
  push({due, seq_++, frame, period, Ref<Component>(target), handler, false});
}

void DelayedCalls::cancel(const Component* target, std::string_view name) {
  for (auto& e : heap_)
    if (e.target == target && e.handler->name == name) e.cancelled = true;
  if (running_target_ == target && running_handler_ && running_handler_->name == name) running_cancelled_ = true;
}

void DelayedCalls::cancel_all(const Component* target) {
  for (auto& e : heap_)
    if (e.target == target) e.cancelled = true;
  if (running_target_ == target) running_cancelled_ = true;
}

// A call counts as pending while its own handler runs, one-shot calls included, unless it has been
// cancelled.
bool DelayedCalls::pending(const Component* target, std::string_view name) const {
  for (auto& e : heap_)
    if (!e.cancelled && e.target == target && e.handler->name == name) return true;
  if (running_target_ == target && running_handler_ && running_handler_->name == name && !running_cancelled_)
    return true;
  return false;
}

void DelayedCalls::run_due(double now, uint64_t frame, Invoke invoke, void* context) {
  deferred_.clear();
  // The small tolerance lets a due time that rounding put just above now still run this frame.
  while (!heap_.empty() && heap_.front().due <= now + 1e-9) {
    Entry e = pop();
    if (e.cancelled) continue;
    Component* target = e.target.get();
    if (!target) continue;  // destroyed: its calls are gone
    if (e.frame >= frame) {  // made this frame: runs next frame at the earliest
      // Kept off the heap until the loop ends; pushed back at once, it would be popped again
      // without end.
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
    // The handler may have cancelled the repeat or destroyed its target, so both are checked again
    // after the call.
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
