#include "engine/platform/main_thread_queue.h"

namespace tf {

void MainThreadQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(work));
}

size_t MainThreadQueue::run_all() {
  {
    std::lock_guard lock(mutex_);
    running_.swap(queue_);
  }
  // Run without the lock: work may post more (it runs next time).
  size_t n = running_.size();
  for (auto& work : running_)
    if (work) work();
  running_.clear();
  return n;
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::clear() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

}  // namespace tf
