#pragma once
// Delayed and repeating calls of a component's handlers by name, in scaled time.
// Rules: a new call never cancels a pending one; cancel by name cancels every pending call of
// that name on that component; disabling or deactivating does not cancel; destroying does; a
// delay of 0 runs in the next frame; a time scale of 0 holds them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/scene/ref.h"

namespace tf {

class Component;
struct HandlerInfo;

class DelayedCalls {
 public:
  void add(Component* target, const HandlerInfo* handler, double due, double period, uint64_t frame);
  void cancel(const Component* target, std::string_view name);
  void cancel_all(const Component* target);
  bool pending(const Component* target, std::string_view name) const;
  // Runs every call due at game time `now` that was made before frame `frame`.
  // `invoke` calls one handler (guarded by the caller).
  using Invoke = void (*)(void* context, Component& target, const HandlerInfo& handler);
  void run_due(double now, uint64_t frame, Invoke invoke, void* context);
  size_t size() const { return heap_.size(); }
  void clear() { heap_.clear(); }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    uint64_t frame;  // frame in which it was scheduled
    double period;   // 0: once
    Ref<Component> target;
    const HandlerInfo* handler;
    bool cancelled;
  };
  static bool later(const Entry& a, const Entry& b) {
    return a.due != b.due ? a.due > b.due : a.seq > b.seq;
  }
  void push(Entry e);
  Entry pop();
  std::vector<Entry> heap_;
  std::vector<Entry> deferred_;
  uint64_t seq_ = 0;
  // The call now running, so cancelling it from inside stops its repeats.
  const Component* running_target_ = nullptr;
  const HandlerInfo* running_handler_ = nullptr;
  bool running_cancelled_ = false;
};

}  // namespace tf
