#pragma once
// World: the scene graph, its clock, delayed calls, routines, scene loading and the engine
// modules, stepped one frame at a time in a fixed order:
//   1 platform events and input; 2 on_first_frame of components made active since last frame;
//   3 physics steps (0.02 s each, at most 8 a frame): every on_physics_step, the physics step,
//     then contact and trigger events; 4 tap notifications; 5 every on_frame; 6 due delayed
//     calls, then routines; 7 animation controllers; 8 3D rendering, then GUI passes and widgets;
//   9 destruction of objects marked for it, then a pending scene load.
#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/scratch.h"
#include "engine/scene/handle.h"
#include "engine/scene/module.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/screen.h"
#include "engine/time/delayed_calls.h"
#include "engine/time/routine.h"
#include "engine/time/time.h"

namespace tf {

// Delayed calls of components' handlers by name.
using DelayedCalls = DelayedCallQueue<Component, Ref<Component>, HandlerInfo>;

struct WorldOptions {
  uint64_t seed = 1;
};

class World {
 public:
  explicit World(const WorldOptions& options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- objects
  // A new active scene object (under `parent`, or at the root).
  SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
  // A new template object in the template library, outside the scene graph.
  SceneObject* create_template(std::string name, SceneObject* parent = nullptr);
  // Copies a hierarchy with all components; references inside it point to the copies.
  SceneObject* clone(const SceneObject& source, SceneObject* parent = nullptr);
  SceneObject* clone(const SceneObject& source, const Vec3& position, const Quat& rotation,
                     SceneObject* parent = nullptr);
  // Destroys at the end of this frame, or after `delay` seconds of scaled time.
  void destroy(SceneObject* object, float delay = 0);
  void destroy(Component* component, float delay = 0);
  // Keeps a root object alive across scene loads.
  void keep_alive(SceneObject* object);

  // ---- queries
  // Active objects with the tag, in scene order, from the tag index.
  SceneObject* find_with_tag(std::string_view tag) const;
  std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;
  void find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const;
  size_t count_with_tag(std::string_view tag) const;
  // Visits the active objects with the tag in scene order without building a list; fn returns
  // false to stop. fn must not activate, deactivate or retag objects (the list is walked in place).
  template <typename Fn>
  void for_each_with_tag(std::string_view tag, Fn&& fn) const {
    auto it = tag_index_.find(tag);
    if (it == tag_index_.end()) return;
    for (auto& [order, obj] : it->second)
      if (!fn(*obj)) return;
  }
  // First active object with this name, or a "/A/B" path (inactive ones too for paths).
  SceneObject* find(std::string_view name_or_path) const;
  // Every scene object (not templates), in scene order.
  template <typename Fn>
  void for_each_object(Fn&& fn) const {
    for (auto& [order, obj] : objects_)
      if (!obj->is_template_) fn(*obj);
  }
  // Every template object, in order.
  template <typename Fn>
  void for_each_template(Fn&& fn) const {
    for (auto& [order, obj] : objects_)
      if (obj->is_template_) fn(*obj);
  }
  std::vector<SceneObject*> roots() const;
  // Changes whenever an existing object moves to another parent. Creating or destroying objects
  // keeps the relative order of all others (children are appended), so caches of hierarchy
  // order (the UI's drawing order) rebuild on this and on their own additions and removals.
  uint64_t reparent_version() const { return reparent_version_; }
  size_t object_count() const;
  // First component of type T in the scene (active objects unless asked).
  template <typename T>
  T* find_component(bool include_inactive = false) const {
    for (auto& [order, obj] : objects_) {
      if (obj->is_template_ || (!include_inactive && !obj->active_in_hierarchy_)) continue;
      if (auto* t = obj->template get_component<T>()) return t;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> find_components(bool include_inactive = false) const {
    std::vector<T*> out;
    for (auto& [order, obj] : objects_) {
      if (obj->is_template_ || (!include_inactive && !obj->active_in_hierarchy_)) continue;
      for (auto* t : obj->template get_components<T>()) out.push_back(t);
    }
    return out;
  }

  // ---- scenes
  SceneRegistry& scenes() { return scenes_; }
  // Loads at the end of this frame; false (and an error line) for an unknown scene.
  bool load_scene(std::string_view name_or_index);
  bool load_scene(int index);
  // Loads in the background; the operation reports when the scene is built.
  std::shared_ptr<SceneLoadOperation> load_scene_async(int index);
  const std::string& active_scene_name() const { return active_scene_name_; }
  int active_scene_index() const { return active_scene_index_; }
  // Builds the scene now (start-up), without waiting for a frame end.
  bool load_scene_now(int index);

  // ---- time and randomness
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(float scale);
  Random& random() { return random_; }
  // The screen (virtual 1280x720 headless; the window's drawable size when windowed).
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // ---- frame
  // Runs one frame of `real_dt` real seconds.
  void run_frame(double real_dt);
  // Hooks the frame runner calls at the start of each frame, before everything else (console).
  std::function<void(World&)> on_frame_start;
  void request_quit(int code = 0) { quit_requested_ = true; quit_code_ = code; }
  bool quit_requested() const { return quit_requested_; }
  int quit_code() const { return quit_code_; }
  // Tears everything down: routines stopped, objects destroyed, modules shut down.
  void shutdown();

  // ---- modules
  // Safe inside a module or component hook (services attach on first use): the frame's module
  // loops go by index, so a module added meanwhile joins them.
  template <typename T>
  T* add_module(std::unique_ptr<T> module) {
    T* raw = module.get();
    const std::type_info* type = &typeid(T);
    auto it = std::find_if(module_index_.begin(), module_index_.end(),
                           [&](const ModuleEntry& e) { return *e.type == *type; });
    if (it != module_index_.end()) it->module = raw;
    else module_index_.push_back({type, raw});
    modules_.push_back(std::move(module));
    raw->on_attach(*this);
    return raw;
  }
  template <typename T>
  T* module() const {
    // A handful of modules: the type's own record is found by address first; a record made
    // elsewhere for the same type (another library's copy of its type record) by comparison.
    const std::type_info* type = &typeid(T);
    for (const ModuleEntry& e : module_index_)
      if (e.type == type) return static_cast<T*>(e.module);
    for (const ModuleEntry& e : module_index_)
      if (*e.type == *type) return static_cast<T*>(e.module);
    return nullptr;
  }
  const std::vector<std::unique_ptr<EngineModule>>& modules() const { return modules_; }

  // ---- scheduling (used through Component)
  DelayedCalls& delayed_calls() { return delayed_; }
  RoutineScheduler& routines() { return routines_; }

  // ---- guarded calls into game code
  // Runs fn as hook `what` of component c; an error aborts only it, with one error line.
  template <typename Fn>
  void guarded(Component* c, const char* what, Fn&& fn) {
    try {
      fn();
    } catch (...) {
      report_error(c, what, std::current_exception());
    }
  }
  void report_error(Component* c, std::string_view what, std::exception_ptr error);
  // Number of errors reported (each distinct error line once per component).
  uint64_t error_count() const { return error_count_; }

  // Creation batches: hooks of objects made inside wait until the outermost batch ends, so a
  // scene or a clone is complete before any on_create runs.
  void begin_batch() { ++batch_depth_; }
  void end_batch();

  HandleTable& handles() { return handles_; }

 private:
  friend class SceneObject;
  friend class Component;
  SceneObject* new_object(std::string name, SceneObject* parent, bool is_template);
  SceneObject* new_object(SceneObject::SharedName name, SceneObject* parent, bool is_template);
  SceneObject* clone_placed(const SceneObject& source, SceneObject* parent, const Vec3* position,
                            const Quat* rotation);
  SceneObject* clone_node(const SceneObject& src, SceneObject* parent, bool as_template, CloneRemap& remap,
                          std::vector<std::pair<const Component*, Component*>>& pairs);
  // Working lists of cloning, batches and destruction, kept so a steady stream of clones and
  // destructions reuses their memory (each nesting level has its own).
  ScratchLists<std::pair<const Identified*, Identified*>> remap_lists_;
  ScratchLists<std::pair<const Component*, Component*>> clone_pair_lists_;
  ScratchLists<Ref<SceneObject>> object_ref_lists_;
  ScratchLists<Ref<Component>> component_ref_lists_;
  ScratchLists<SceneObject*> object_lists_;
  void register_component(Component* c, SceneObject* owner);
  void propagate_active(SceneObject* obj, bool parent_active);
  void collect_active_changes(SceneObject* obj, bool parent_active,
                              std::vector<std::pair<SceneObject*, bool>>& changed);
  std::vector<std::vector<std::pair<SceneObject*, bool>>> change_lists_;
  size_t change_depth_ = 0;
  void run_activation(SceneObject* obj);
  void run_deactivation(SceneObject* obj);
  void activate_component(Component* c);
  void deactivate_component(Component* c);
  void tag_index_add(SceneObject* obj);
  void tag_index_remove(SceneObject* obj);
  void run_first_frames();
  void run_physics_steps();
  void run_frame_hooks();
  void run_gui_hooks();
  void process_destruction();
  void destroy_now(SceneObject* obj);
  void destroy_component_now(Component* c);
  void free_object(SceneObject* obj);
  void apply_scene_load();
  void unload_scene();

  // Capacities reserved when the world is made (see reserve_lists).
  static constexpr size_t kReservedComponents = 16384;
  static constexpr size_t kReservedQueue = 512;
  static constexpr size_t kReservedDepth = 8;
  void reserve_lists();

  HandleTable handles_;
  // Every object by creation order; the map's nodes are recycled from a pool of its own.
  std::pmr::unsynchronized_pool_resource object_node_memory_;
  std::pmr::map<uint64_t, std::unique_ptr<SceneObject>> objects_{&object_node_memory_};
  uint64_t next_order_ = 1;
  uint64_t reparent_version_ = 0;
  // Tag index: active objects by tag, kept sorted by creation order in a vector (no allocation
  // per activation once a tag's list has grown to its size).
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<std::pair<uint64_t, SceneObject*>>, TagHash, std::equal_to<>>
      tag_index_;

  // Components that are active and enabled (frame and physics hooks), in activation order.
  // Removal leaves a null hole (O(1)); holes are squeezed out once a frame.
  std::vector<Component*> active_;
  size_t active_holes_ = 0;
  void compact_active();
  std::vector<Component*> snapshot_;
  // For each per-frame hook, the active components whose class has it, in the order of active_;
  // rebuilt when active_ has changed or a component turned out not to have it.
  struct HookList {
    std::vector<Component*> components;
    uint64_t built_at = ~0ull;
  };
  HookList hook_lists_[3];
  uint64_t active_version_ = 0;
  template <typename Call>
  void run_hook(int index, uint8_t bit, const char* name, Call call);
  std::vector<Ref<Component>> first_frame_queue_;
  std::vector<Ref<Component>> first_frame_work_;
  std::vector<Ref<SceneObject>> batch_objects_;
  int batch_depth_ = 0;

  std::vector<Ref<SceneObject>> destroy_objects_;
  std::vector<Ref<Component>> destroy_components_;
  struct TimedDestroy {
    double due;
    Ref<SceneObject> object;
    Ref<Component> component;
  };
  std::vector<TimedDestroy> timed_destroys_;

  SceneRegistry scenes_;
  int pending_scene_ = -1;
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_async_;
  std::string active_scene_name_;
  int active_scene_index_ = -1;

  Time time_;
  double physics_accumulator_ = 0;
  Random random_;
  Screen screen_;
  DelayedCalls delayed_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  struct ModuleEntry {
    const std::type_info* type;
    EngineModule* module;
  };
  std::vector<ModuleEntry> module_index_;
  std::unordered_set<std::string> reported_;
  uint64_t error_count_ = 0;
  bool quit_requested_ = false;
  int quit_code_ = 0;
  bool shut_down_ = false;
};

// ---- component helpers that need World

template <typename T>
T* Component::get_component() const { return object_->get_component<T>(); }
template <typename T>
T* Component::get_component_in_children(bool include_inactive) const {
  return object_->get_component_in_children<T>(include_inactive);
}
template <typename T>
T* Component::get_component_in_parent() const { return object_->get_component_in_parent<T>(); }

template <typename T>
std::string FieldTraits<Ref<T>>::to_text(const Ref<T>& v) {
  T* t = v.get();
  if (!t) return "null";
  if constexpr (std::is_base_of_v<SceneObject, T>) return field_to_text(t);
  else return field_to_text(&t->object());
}

template <typename T>
std::string FieldTraits<Ref<T>>::from_text(Ref<T>& v, std::string_view s, const FieldContext& ctx) {
  if (s == "null" || s.empty()) { v.reset(); return ""; }
  std::string error;
  if constexpr (std::is_base_of_v<SceneObject, T>) {
    SceneObject* o = field_resolve_object(ctx, s, error);
    if (!o) return error;
    v = static_cast<T*>(o);
  } else {
    SceneObject* o = field_resolve_object(ctx, s, error);
    if (!o) return error;
    T* c = o->get_component<T>();
    if (!c) return "no such component on " + o->path();
    v = c;
  }
  return "";
}

}  // namespace tf
