#pragma once
// A first-in first-out list in one block that grows by doubling and never shrinks. Elements stay
// constructed in their slots after they leave, so a slot handed out again keeps the memory its
// last element had (strings, lists): a steady stream through a ring that has grown allocates
// nothing. push_back() hands out a slot still holding an old value: the caller sets every field.
#include <cstddef>
#include <utility>

#include "engine/core/pooled.h"

namespace tf {

template <typename T>
class RingBuffer {
 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // i = 0 is the oldest.
  T& operator[](size_t i) { return slots_[(head_ + i) % slots_.size()]; }
  const T& operator[](size_t i) const { return slots_[(head_ + i) % slots_.size()]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  T& push_back() {
    if (size_ == slots_.size()) grow();
    ++size_;
    return back();
  }
  void push_back(const T& value) { push_back() = value; }
  void pop_front() {
    if (size_ == 0) return;
    head_ = (head_ + 1) % slots_.size();
    --size_;
  }
  void clear() {
    head_ = 0;
    size_ = 0;
  }

  template <typename Ring, typename Value>
  class basic_iterator {
   public:
    basic_iterator(Ring* ring, size_t i) : ring_(ring), i_(i) {}
    Value& operator*() const { return (*ring_)[i_]; }
    Value* operator->() const { return &(*ring_)[i_]; }
    basic_iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const basic_iterator& o) const { return i_ == o.i_; }
    bool operator!=(const basic_iterator& o) const { return i_ != o.i_; }

   private:
    Ring* ring_;
    size_t i_;
  };
  using iterator = basic_iterator<RingBuffer, T>;
  using const_iterator = basic_iterator<const RingBuffer, const T>;
  iterator begin() { return {this, 0}; }
  iterator end() { return {this, size_}; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size_}; }

 private:
  void grow() {
    Slots bigger(slots_.empty() ? 8 : slots_.size() * 2);
    for (size_t i = 0; i < size_; ++i) bigger[i] = std::move((*this)[i]);
    slots_.swap(bigger);
    head_ = 0;
  }
  // Pooled: a ring that dies with its owner (a missile's trail) leaves its block for the next.
  using Slots = PooledVector<T>;
  Slots slots_;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace tf
