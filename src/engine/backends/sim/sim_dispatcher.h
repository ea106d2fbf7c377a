#pragma once
// Delivers the simulated networks' call-backs: each is due at a moment of real time (the world's
// real clock, which advances at time scale 0 and is simulated when headless). Every frame the
// main thread hands the due ones over; a worker thread runs them, as real SDKs do, or the main
// thread does when asked. By default the frame waits until the worker has run what it was handed,
// so a run repeats exactly; without the wait the worker runs alongside the frame.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tf {

class SimDispatcher {
 public:
  explicit SimDispatcher(bool worker_thread = true);
  // Stops the worker; call-backs not yet run are dropped.
  ~SimDispatcher();
  SimDispatcher(const SimDispatcher&) = delete;
  SimDispatcher& operator=(const SimDispatcher&) = delete;

  // Stops the worker and drops everything not yet run; later schedules are dropped too.
  void stop();
  // Main thread: runs `fn` once real time reaches `due`.
  void schedule(double due, std::function<void()> fn);
  // Main thread, once a frame: hands over what is due at `now`.
  void pump(double now);
  // Call-backs on the worker (true) or on the main thread inside pump (false).
  void set_worker_thread(bool on) { worker_ = on; }
  bool worker_thread() const { return worker_; }
  // Whether pump waits for the worker to finish what it was handed.
  void set_wait_for_delivery(bool on) { wait_ = on; }
  bool stopped() const;
  // Scheduled and not yet run.
  size_t pending() const;
  // True on the worker thread.
  bool on_worker() const { return std::this_thread::get_id() == thread_.get_id(); }

 private:
  struct Item {
    double due;
    uint64_t order;
    std::function<void()> fn;
  };
  void run_worker();

  bool worker_;
  bool wait_ = true;
  std::vector<Item> scheduled_;  // main thread only
  uint64_t next_order_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> handed_;  // under mutex_
  bool running_item_ = false;                 // under mutex_
  bool stop_ = false;                         // under mutex_
  std::thread thread_;
};

}  // namespace tf
