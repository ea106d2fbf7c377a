#pragma once
// Reused working lists for code that must copy a list before walking it (the walk may run hooks
// that change the original) and may be entered again from inside such a hook. Each nesting level
// borrows its own list, which keeps its memory for the next call at that level, so a steady
// stream of calls allocates nothing. One thread only, like the scene.
#include <cstddef>
#include <deque>
#include <vector>

namespace tf {

template <typename T>
class ScratchLists {
 public:
  // The borrowed list, given back when the lease ends. It arrives holding what the last user at
  // its level left: assign to it (copy-assigning reuses the elements' own memory too) or clear it.
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : owner_(owner), list_(owner.take()) {}
    // Takes everything `source` holds; `source` is left empty with this level's kept memory.
    Lease(ScratchLists& owner, std::vector<T>& source) : Lease(owner) {
      list_.clear();
      list_.swap(source);
    }
    ~Lease() { --owner_.depth_; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

   private:
    ScratchLists& owner_;
    std::vector<T>& list_;
  };

  Lease borrow() { return Lease(*this); }
  // Makes the first `levels` nesting levels now, each with room for `capacity` elements, so
  // borrowing (nested that deep, filled that far) never allocates.
  void reserve(size_t levels, size_t capacity) {
    while (lists_.size() < levels) lists_.emplace_back();
    for (size_t i = 0; i < levels; ++i) lists_[i].reserve(capacity);
  }
  // For walking a queue that the walk may add to: the walk goes over what was queued so far,
  // and what it adds waits in the (now empty) queue.
  Lease take_all(std::vector<T>& source) { return Lease(*this, source); }

 private:
  std::vector<T>& take() {
    // A deque: adding a deeper level never moves the lists the outer levels are using.
    if (lists_.size() <= depth_) lists_.emplace_back();
    return lists_[depth_++];
  }
  std::deque<std::vector<T>> lists_;
  size_t depth_ = 0;
};

}  // namespace tf
