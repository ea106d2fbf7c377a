/*
 * Runs coroutines from a list of entries, each holding the root of a chain of nested routines. A
 * suspended routine leaves in its promise what it waits for; start runs the first step at once,
 * and resume_due then tests the deepest child of each chain and resumes it when it is ready.
 * Awaiters read the clock through the scheduler pointer, which start sets before the first step
 * and a child takes from its parent. A finished entry keeps an empty root until it is erased, and
 * erasing waits while resume_due walks the list.
 */
#include "engine/time/routine.h"

#include <algorithm>

#include "engine/core/pooled.h"

namespace tf {

// Routine frames come and go with every delayed release and firing loop: their memory is
// recycled by size from the engine's object pool.
void* Routine::promise_type::operator new(std::size_t size) { return pooled_allocate(size); }

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  pooled_deallocate(frame, size);
}

// Returning false lets the parent go on without suspending when the child ends in its first step.
// Otherwise the parent is marked as waiting on the child, and step resumes the child from then on.
bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  child.promise().scheduler = parent.promise().scheduler;
  child.resume();
  if (child.done()) return false;
  parent.promise().wait = RoutineWait::Child;
  parent.promise().child = child;
  return true;
}

// An exception that ended the child comes out at the parent's co_await, where it can be caught;
// uncaught, it climbs the chain to the root.
void Routine::ChildAwaiter::await_resume() {
  if (child && child.promise().error) {
    auto err = child.promise().error;
    child.promise().error = nullptr;
    std::rethrow_exception(err);
  }
}

// The wait is kept as an absolute time: 0.5 s asked for at 12.0 ends at 12.5. With after_frame
// set, even a wait of 0 lasts until the next frame.
void WaitSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = realtime ? RoutineWait::Realtime : RoutineWait::Seconds;
  double now = p.scheduler ? (realtime ? p.scheduler->real_time : p.scheduler->game_time) : 0;
  p.until = now + seconds;
  p.after_frame = p.scheduler ? p.scheduler->frame : 0;
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.wait = RoutineWait::Frame;
  p.after_frame = p.scheduler ? p.scheduler->frame : 0;
}

// await_ready has already tested the condition once; an empty one counts as met in the next frame.
void WaitUntil::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = RoutineWait::Until;
  p.condition = std::move(condition);
  p.after_frame = p.scheduler ? p.scheduler->frame : 0;
}

RoutineId RoutineScheduler::start(RoutineOwner* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  h.promise().scheduler = this;
  uint64_t id = next_id_++;
  entries_.push_back({id, owner, h, false, false});
  if (owner) ++owner->routine_count_;
  size_t index = entries_.size() - 1;
  // The first step runs now. Entries may grow while it runs, so go by index.
  entries_[index].running = true;
  bool finished = false;
  try {
    h.resume();
    // An exception in the body is stored by the promise and leaves the coroutine done, so finish
    // reports it.
    finished = h.done();
  } catch (...) {
    h.promise().error = std::current_exception();
    finished = true;
  }
  Entry& e = entries_[index];
  e.running = false;
  if (finished || e.stopped) finish(e);
  if (!resuming_) std::erase_if(entries_, [](const Entry& x) { return !x.root; });
  return {id};
}

// The frame test comes first, so a condition is not called again in the frame that set it. The
// 1e-9 absorbs rounding in summed times.
bool RoutineScheduler::ready(Routine::promise_type& p) const {
  if (frame <= p.after_frame) return false;
  switch (p.wait) {
    case RoutineWait::None: return true;
    case RoutineWait::Frame: return true;
    case RoutineWait::Seconds: return game_time + 1e-9 >= p.until;
    case RoutineWait::Realtime: return real_time + 1e-9 >= p.until;
    case RoutineWait::Until: return !p.condition || p.condition();
    case RoutineWait::Child: return false;
  }
  return false;
}

bool RoutineScheduler::step(Routine::Handle root) {
  // Find the deepest routine of the chain (a routine waiting on a child waits for that child).
  Routine::Handle h = root;
  while (h.promise().wait == RoutineWait::Child && h.promise().child) h = h.promise().child;
  if (!ready(h.promise())) return false;
  // Cleared before resuming, because the resumed body writes its next wait into these same fields.
  h.promise().wait = RoutineWait::None;
  h.promise().condition = nullptr;
  h.resume();
  // A finished child hands control back to its parent at once, up the chain.
  while (h.done() && h != root) {
    Routine::Handle parent = root;
    while (parent.promise().child != h) parent = parent.promise().child;
    parent.promise().wait = RoutineWait::None;
    // The link goes before the parent resumes, since that destroys the child's frame and may set a
    // new child.
    parent.promise().child = {};
    h = parent;
    h.resume();
  }
  return root.done();
}

void RoutineScheduler::resume_due() {
  resuming_ = true;
  // Routines started during this loop are appended and visited too, but a wait begun in this frame
  // is not ready yet.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].stopped || !entries_[i].root) continue;
    entries_[i].running = true;
    bool finished = false;
    try {
      finished = step(entries_[i].root);
    } catch (...) {
      // A throwing wait condition ends the routine like an error inside it.
      entries_[i].root.promise().error = std::current_exception();
      finished = true;
    }
    Entry& e = entries_[i];
    e.running = false;
    if (finished || e.stopped) finish(e);
  }
  resuming_ = false;
  std::erase_if(entries_, [](const Entry& x) { return !x.root; });
}

// The error is copied out first because the promise dies with the frame. on_error comes last, as a
// callback that starts a routine may move the entries and leave e dangling.
void RoutineScheduler::finish(Entry& e) {
  if (!e.root) return;
  std::exception_ptr err = e.root.promise().error;
  RoutineOwner* owner = e.owner;
  e.root.destroy();
  e.root = {};
  e.stopped = true;
  if (owner) --owner->routine_count_;
  if (err && on_error) on_error(owner, err);
}

void RoutineScheduler::stop(RoutineId id) {
  for (auto& e : entries_) {
    if (e.id != id.value || !e.root) continue;
    e.stopped = true;
    e.root.promise().error = nullptr;
    // A running frame cannot be destroyed under itself; the stopped mark makes start or resume_due
    // finish it once it suspends.
    if (!e.running) finish(e);
  }
  if (!resuming_) std::erase_if(entries_, [](const Entry& x) { return !x.root; });
}

void RoutineScheduler::stop_all(RoutineOwner* owner) {
  // Routines without an owner are not counted, so a null owner searches the list.
  if (owner && owner->routine_count_ == 0) return;
  for (auto& e : entries_) {
    if (e.owner != owner || !e.root) continue;
    e.stopped = true;
    e.root.promise().error = nullptr;
    if (!e.running) finish(e);
  }
  if (!resuming_) std::erase_if(entries_, [](const Entry& x) { return !x.root; });
}

void RoutineScheduler::clear() {
  for (auto& e : entries_) {
    if (!e.root) continue;
    e.root.promise().error = nullptr;
    finish(e);
  }
  entries_.clear();
}

size_t RoutineScheduler::count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.root && !e.stopped; }));
}

}  // namespace tf
