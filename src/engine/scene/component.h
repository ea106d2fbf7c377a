#pragma once
// Component: a behaviour attached to a scene object. The engine calls its hooks at the moments
// of the frame (see World::run_frame); each hook is guarded, so an error in one aborts only it.
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/pooled.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflect.h"
#include "engine/time/routine.h"

namespace tf {

class SceneObject;
class Transform;
class World;
struct Collision;
struct TriggerContact;
struct Time;

class Component : public Identified, public PooledObject, public RoutineOwner {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // The declared fields and handlers of this class.
  virtual const ComponentType& type() const = 0;

  // ---- hooks a component overrides
  // Created: the object first becomes active (or at creation if active). Once.
  virtual void on_create() {}
  // Each time it becomes active and enabled / stops being so.
  virtual void on_activate() {}
  virtual void on_deactivate() {}
  // Before its first frame, once.
  virtual void on_first_frame() {}
  // The three hooks called every frame or step. A class that leaves one as it is here is seen
  // doing so at the first call, and the world stops calling it. So an override must not call
  // these base versions: they do nothing but mark the hook as unused.
  virtual void on_frame() { idle_hooks_ |= kFrameHook; }
  virtual void on_physics_step() { idle_hooks_ |= kPhysicsStepHook; }
  virtual void on_gui() { idle_hooks_ |= kGuiHook; }
  virtual void on_collision_begin(const Collision&) {}
  virtual void on_collision_stay(const Collision&) {}
  virtual void on_collision_end(const Collision&) {}
  virtual void on_trigger_begin(const TriggerContact&) {}
  virtual void on_trigger_stay(const TriggerContact&) {}
  virtual void on_trigger_end(const TriggerContact&) {}
  // Tapped: the pointer went down over its object's collider.
  virtual void on_tap() {}
  virtual void on_destroy() {}

  // ---- state
  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  World& world() const { return *world_; }
  const Time& time() const;
  bool enabled() const { return enabled_; }
  // Enabling or disabling calls on_activate / on_deactivate when the object is active.
  void set_enabled(bool on);
  // Enabled and its object active in the hierarchy.
  bool is_active_and_enabled() const;
  // "Type on 'path'": how log lines name this component.
  std::string describe() const;

  // ---- other components and objects
  template <typename T> T* get_component() const;
  template <typename T> T* get_component_in_children(bool include_inactive = false) const;
  template <typename T> T* get_component_in_parent() const;

  // ---- delayed calls by handler name, in scaled time
  // Calls handler `name` after `delay` seconds (0: next frame).
  void call_later(std::string_view name, float delay);
  // Calls it after `delay`, then every `period` seconds.
  void call_repeating(std::string_view name, float delay, float period);
  // Cancels every pending call of that name on this component.
  void cancel_calls(std::string_view name);
  // Cancels every pending call on this component.
  void cancel_all_calls();
  // True when a call of that name is pending.
  bool is_call_pending(std::string_view name) const;

  // ---- routines
  // Starts a routine; its first step runs inside this call.
  RoutineId start_routine(Routine routine);
  // Stops one routine, or all of this component's.
  void stop_routine(RoutineId id);
  void stop_all_routines();

  // Calls a declared handler of this component by name; false (and one error line) if missing.
  bool call_handler(std::string_view name, const HandlerArg& arg = {});

 private:
  friend class World;
  friend class SceneObject;
  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;       // on_create ran
  bool activated_ = false;     // on_activate ran and no on_deactivate since
  bool first_framed_ = false;  // on_first_frame ran
  bool pending_first_ = false; // queued for on_first_frame
  bool destroy_marked_ = false;
  int32_t active_slot_ = -1;  // place in the world's list of active components
  // The per-frame hooks this component's class does not override, as learnt when first called.
  enum : uint8_t { kFrameHook = 1, kPhysicsStepHook = 2, kGuiHook = 4 };
  uint8_t idle_hooks_ = 0;
};

// The component as a T, or null when its class is not (nor derives from) T: what a dynamic cast
// gives, for less. The answer depends only on the component's class, so it is remembered per
// class (a few slots per T, keyed by the class's type record; a slot holds the record's address
// with the answer in its low bit, and any value a slot holds is a true answer for its class).
template <typename T>
T* component_cast(Component* c) {
  if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
    if (!c) return nullptr;
    // Named first: this compiler takes `&typeid(*c)` inside a template's cast expression for the
    // static type's record.
    const std::type_info& record = typeid(*c);
    const auto type = reinterpret_cast<uintptr_t>(&record);
    static std::atomic<uintptr_t> slots[16];
    std::atomic<uintptr_t>& slot = slots[((type >> 4) ^ (type >> 9)) & 15];
    uintptr_t known = slot.load(std::memory_order_relaxed);
    if ((known & ~uintptr_t(1)) != type) {
      known = type | (dynamic_cast<T*>(c) ? 1 : 0);
      slot.store(known, std::memory_order_relaxed);
    }
    return known & 1 ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace tf
