#pragma once
// RotatedEvent: a static event with a name and a number, as a dial announces its turns.
// Every subscription belongs to a component and ends with it: a destroyed subscriber is never
// called, and its entry goes at the next raise. Handlers may subscribe and unsubscribe while the
// event is being raised; the change applies from the next raise.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace tf {

class RotatedEvent {
 public:
  using Handler = std::function<void(const std::string& name, int number)>;

  // Adds a handler owned by `owner`; returns its id for unsubscribe (0 when owner is null).
  uint64_t subscribe(Component* owner, Handler handler) {
    if (!owner || !handler) return 0;
    entries_.push_back({Ref<Component>(owner), std::move(handler), ++next_id_});
    return next_id_;
  }
  void unsubscribe(uint64_t id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  // Calls every handler whose owner still exists, in subscription order.
  void raise(const std::string& name, int number) {
    std::erase_if(entries_, [](const Entry& e) { return e.owner.empty(); });
    std::vector<Entry> now = entries_;
    for (const Entry& e : now) {
      bool still_there = false;
      for (const Entry& cur : entries_) still_there = still_there || cur.id == e.id;
      if (still_there && e.owner.get()) e.handler(name, number);
    }
  }
  // Live subscriptions (owners that still exist).
  size_t count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.owner.get() != nullptr;
    return n;
  }
  void clear() { entries_.clear(); }
  // True when no subscription is kept (also of gone owners).
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    Ref<Component> owner;
    Handler handler;
    uint64_t id;
  };
  std::vector<Entry> entries_;
  uint64_t next_id_ = 0;
};

}  // namespace tf
