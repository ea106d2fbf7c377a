#pragma once
// Routines: resumable C++20 coroutines owned by a component.
//
//   tf::Routine Blink() {
//     for (;;) { flash(); co_await tf::wait_seconds(0.5f); }
//   }
//   start_routine(Blink());
//
// The first step runs inside start_routine. Waits: wait_seconds (scaled time), wait_realtime,
// next_frame, wait_until(cond) tested once per frame, and co_await another Routine, which runs
// that routine to its end first.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace tf {

struct RoutineScheduler;

// What routines belong to (a component). The scheduler keeps count of each owner's routines, so
// stopping all of them is free for an owner that has none.
class RoutineOwner {
 private:
  friend struct RoutineScheduler;
  int routine_count_ = 0;
};

// Identifies a started routine; 0 is none.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

enum class RoutineWait : uint8_t { None, Seconds, Realtime, Frame, Until, Child };

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    RoutineWait wait = RoutineWait::None;
    double until = 0;           // game or real time to resume at
    uint64_t after_frame = 0;   // resume only in a later frame
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> child{};
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Routine frames come from per-size free lists, so a routine started again and again (a
    // pooled object's release timer) allocates only the first time.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

  // co_await routine: runs it (first step now) and resumes the caller when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(Handle parent);
    void await_resume();
    ~ChildAwaiter() { if (child) child.destroy(); }
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

 private:
  void reset() { if (h_) { h_.destroy(); h_ = {}; } }
  Handle h_{};
};

// Suspension points.
struct WaitSeconds {
  float seconds;
  bool realtime = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time (held while the time scale is 0).
inline WaitSeconds wait_seconds(float s) { return {s, false}; }
// Waits this many real (unscaled) seconds.
inline WaitSeconds wait_realtime(float s) { return {s, true}; }
// Waits until the next frame.
inline NextFrame next_frame() { return {}; }
// Waits until cond() is true, tested once per frame.
inline WaitUntil wait_until(std::function<bool()> cond) { return {std::move(cond)}; }

// Runs the routines of one world. Owned by World.
struct RoutineScheduler {
  struct Entry {
    uint64_t id = 0;
    RoutineOwner* owner = nullptr;
    Routine::Handle root{};
    bool stopped = false;
    bool running = false;
  };

  // Clock the awaiters read.
  double game_time = 0;
  double real_time = 0;
  uint64_t frame = 0;

  // Starts a routine for owner: runs its first step now. Errors are reported via on_error.
  RoutineId start(RoutineOwner* owner, Routine routine);
  void stop(RoutineId id);
  void stop_all(RoutineOwner* owner);
  // Resumes every routine whose wait is over; once per frame.
  void resume_due();
  // Stops everything (shutdown).
  void clear();
  // Room for `n` routines at once, so starting one does not grow the list.
  void reserve(size_t n) { entries_.reserve(n); }
  size_t count() const;

  // Called with the owner and the exception when a routine fails.
  std::function<void(RoutineOwner*, std::exception_ptr)> on_error;

 private:
  bool ready(Routine::promise_type& p) const;
  // Runs one step of the deepest waiting routine of a chain; true when the root has finished.
  bool step(Routine::Handle root);
  void finish(Entry& e);
  std::vector<Entry> entries_;
  uint64_t next_id_ = 1;
  bool resuming_ = false;
};

}  // namespace tf
