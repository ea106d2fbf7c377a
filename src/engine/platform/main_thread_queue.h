#pragma once
// Work handed from call-back threads to the main thread: posted from any thread, run by the
// ad services at the start of every frame (also while the time scale is 0).
#include <functional>
#include <mutex>
#include <vector>

namespace tf {

class MainThreadQueue {
 public:
  // Thread-safe.
  void post(std::function<void()> work);
  // Main thread: runs everything posted before this call, in order. Work posted meanwhile
  // waits for the next call. Returns how many ran.
  size_t run_all();
  size_t pending() const;
  // Drops everything queued (shutdown).
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  std::vector<std::function<void()>> running_;
};

}  // namespace tf
