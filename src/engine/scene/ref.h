#pragma once
// Ref<T>: a weak reference to a scene object or component. It tests empty once its target is
// destroyed. Following an empty Ref raises EmptyReferenceError, which aborts only the current
// hook or handler (one error line naming the field), never undefined behaviour.
#include <type_traits>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/pooled.h"
#include "engine/scene/handle.h"

namespace tf {

// Base of everything a Ref can point to.
class Identified {
 public:
  Handle handle() const { return handle_; }
  uint32_t table_id() const { return table_id_; }

 protected:
  friend class World;
  Handle handle_{};
  uint32_t table_id_ = 0;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { assign(target); }
  template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) { assign(other.get()); }

  Ref& operator=(T* target) { assign(target); return *this; }
  Ref& operator=(std::nullptr_t) { reset(); return *this; }

  // The target, or nullptr when empty.
  T* get() const {
    HandleTable* table = HandleTable::lookup(table_id_);
    if (!table) return nullptr;
    void* p = table->get(handle_);
    return p ? static_cast<T*>(static_cast<Identified*>(p)) : nullptr;
  }
  // The target; raises EmptyReferenceError when empty.
  T& operator*() const { return *required(); }
  T* operator->() const { return required(); }
  T* required() const {
    T* p = get();
    if (!p) throw EmptyReferenceError(this);
    return p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  void reset() { table_id_ = 0; handle_ = {}; }
  Handle handle() const { return handle_; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  void assign(T* target) {
    if (!target) { reset(); return; }
    const Identified* id = target;
    table_id_ = id->table_id();
    handle_ = id->handle();
  }
  uint32_t table_id_ = 0;
  Handle handle_{};
};

// A std::vector whose operator[] is checked: out of range raises IndexError. Its block comes from
// the engine's object pool: components holding lists are cloned and destroyed all battle long.
template <typename T>
class Array : public PooledVector<T> {
  using Base = PooledVector<T>;

 public:
  using Base::Base;
  T& operator[](long long i) { check(i); return Base::operator[](static_cast<size_t>(i)); }
  const T& operator[](long long i) const {
    check(i);
    return Base::operator[](static_cast<size_t>(i));
  }
  T& at(long long i) { return (*this)[i]; }
  const T& at(long long i) const { return (*this)[i]; }
  // True when i is a valid index.
  bool has(long long i) const { return i >= 0 && static_cast<size_t>(i) < this->size(); }

 private:
  void check(long long i) const {
    if (!has(i)) throw IndexError(i, this->size(), this);
  }
};

}  // namespace tf
