/*
 * Owns the scene objects, drives their components from creation to destruction and runs the frame.
 * Activation walks a hierarchy, enters its components in active_ and queues their first frame; the
 * per-frame hooks then run over lists filtered from active_. Destruction is deferred: destroy
 * marks and queues, and process_destruction runs the hooks and frees the memory near the end of
 * the frame, before a pending scene load. Hooks may create, switch or destroy objects in the
 * middle of these walks, so the walks rely on indices, snapshots, handles and borrowed lists.
 */
#include "engine/scene/world.h"

#include <algorithm>

#include "engine/core/log.h"

namespace tf {

World::World(const WorldOptions& options) : random_(options.seed) {
  // The cast is unchecked, so an owner that reaches this handler has to be a Component.
  routines_.on_error = [this](RoutineOwner* o, std::exception_ptr e) {
    report_error(static_cast<Component*>(o), "routine", e);
  };
  reserve_lists();
}

void World::reserve_lists() {
  // A battle's pools keep cloning, spawning and releasing objects all along; its lists are made
  // big enough for the busiest one up front, so a new peak in the middle of the fight does not
  // grow them (and the frame that reaches it does not allocate).
  active_.reserve(kReservedComponents);
  snapshot_.reserve(kReservedComponents);
  for (HookList& h : hook_lists_) h.components.reserve(kReservedComponents);
  first_frame_queue_.reserve(kReservedQueue);
  first_frame_work_.reserve(kReservedQueue);
  batch_objects_.reserve(kReservedQueue);
  destroy_objects_.reserve(kReservedQueue);
  destroy_components_.reserve(kReservedQueue);
  timed_destroys_.reserve(kReservedQueue);
  // Resized rather than reserved, because propagate_active indexes this by nesting depth.
  change_lists_.resize(kReservedDepth);
  for (auto& list : change_lists_) list.reserve(kReservedQueue);
  remap_lists_.reserve(kReservedDepth, kReservedQueue);
  clone_pair_lists_.reserve(kReservedDepth, kReservedQueue);
  object_ref_lists_.reserve(kReservedDepth, kReservedQueue);
  component_ref_lists_.reserve(kReservedDepth, kReservedQueue);
  object_lists_.reserve(kReservedDepth, kReservedQueue);
  delayed_.reserve(kReservedQueue);
  routines_.reserve(kReservedQueue);
}

World::~World() { shutdown(); }

// ---------------------------------------------------------------- objects

SceneObject* World::new_object(std::string name, SceneObject* parent, bool is_template) {
  return new_object(SceneObject::make_name(std::move(name)), parent, is_template);
}

SceneObject* World::new_object(SceneObject::SharedName name, SceneObject* parent, bool is_template) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
  SceneObject* raw = obj.get();
  // The order number is both the key in objects_ and the sort key of the tag index, so it must
  // stay fixed for the object's life.
  raw->order_ = next_order_++;
  raw->handle_ = handles_.add(static_cast<Identified*>(raw));
  raw->table_id_ = handles_.id();
  raw->is_template_ = is_template || (parent && parent->is_template_);
  objects_.emplace(raw->order_, std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(raw);
  }
  return raw;
}

SceneObject* World::create_object(std::string name, SceneObject* parent) {
  SceneObject* obj = new_object(std::move(name), parent, false);
  if (!obj->is_template_) {
    propagate_active(obj, parent ? parent->active_in_hierarchy_ : true);
  }
  return obj;
}

SceneObject* World::create_template(std::string name, SceneObject* parent) {
  return new_object(std::move(name), parent, true);
}

void World::register_component(Component* c, SceneObject* owner) {
  c->object_ = owner;
  c->world_ = this;
  c->handle_ = handles_.add(static_cast<Identified*>(c));
  c->table_id_ = handles_.id();
  // A type's description (fields, handlers) is built on first use; building it now, while the
  // scene is made, keeps that work (and its allocations) out of the first broadcast mid-battle.
  static_cast<void>(c->type());
}

// Copies the node, its live components and its live children, depth first, but not the components'
// field values. Each source and its copy go into remap, and component pairs also go into pairs, so
// clone_placed can copy fields once the whole tree exists.
SceneObject* World::clone_node(const SceneObject& src, SceneObject* parent, bool as_template, CloneRemap& remap,
                               std::vector<std::pair<const Component*, Component*>>& pairs) {
  SceneObject* dst = new_object(src.name_, parent, as_template);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->active_self_ = src.active_self_;
  dst->transform_.set_local_position(src.transform_.local_position());
  dst->transform_.set_local_rotation(src.transform_.local_rotation());
  dst->transform_.set_local_scale(src.transform_.local_scale());
  remap.emplace_back(&src, dst);
  dst->components_.reserve(src.components_.size());
  for (auto& c : src.components_) {
    if (c->destroy_marked_) continue;
    std::unique_ptr<Component> copy = c->type().create();
    // A type that cannot make an instance is logged and left out; the rest of the object is still
    // cloned.
    if (!copy) {
      log_error("clone: ", c->type().name(), " on '", src.path(), "' cannot be copied (no default instance)");
      continue;
    }
    Component* raw = copy.get();
    register_component(raw, dst);
    raw->enabled_ = c->enabled_;
    dst->components_.push_back(std::move(copy));
    remap.emplace_back(c.get(), raw);
    pairs.emplace_back(c.get(), raw);
  }
  for (auto* ch : src.children_)
    if (!ch->destroy_marked_) clone_node(*ch, dst, as_template, remap, pairs);
  return dst;
}

SceneObject* World::clone(const SceneObject& source, SceneObject* parent) {
  return clone_placed(source, parent, nullptr, nullptr);
}

SceneObject* World::clone(const SceneObject& source, const Vec3& position, const Quat& rotation,
                          SceneObject* parent) {
  return clone_placed(source, parent, &position, &rotation);
}

SceneObject* World::clone_placed(const SceneObject& source, SceneObject* parent, const Vec3* position,
                                 const Quat* rotation) {
  auto remap_lease = remap_lists_.borrow();
  auto pairs_lease = clone_pair_lists_.borrow();
  CloneRemap& remap = *remap_lease;
  auto& pairs = *pairs_lease;
  remap.clear();
  pairs.clear();
  bool as_template = parent && parent->is_template_;
  begin_batch();
  SceneObject* root = clone_node(source, parent, as_template, remap, pairs);
  // The placement is in world space, so it can only be applied once the root has its parent, and
  // it comes before activation so hooks see the final place.
  if (position) root->transform_.set_position_and_rotation(*position, *rotation);
  std::sort(remap.begin(), remap.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Field copies wait until remap covers the whole tree. Done inside clone_node, they would run
  // before later siblings had a counterpart to map to.
  FieldContext ctx{this, &remap};
  for (auto& [src, dst] : pairs)
    for (const auto& f : src->type().fields()) f.copy(*src, *dst, ctx);
  // Activation follows the field copies so that on_create and on_activate see the copied values.
  // The hooks themselves wait for end_batch, or for the outermost batch when this clone is made
  // inside one.
  if (!as_template) propagate_active(root, parent ? parent->active_in_hierarchy_ : true);
  end_batch();
  return root;
}

// An immediate destroy only marks and queues, so the pointer stays usable until
// process_destruction, and a second call does nothing. A delay counts in game time: 2 seconds
// asked for at time 10 fall due at 12, and a time scale of 0 holds them off. Until then the object
// is not marked.
void World::destroy(SceneObject* object, float delay) {
  if (!object) return;
  if (delay > 0) {
    timed_destroys_.push_back({time_.time + delay, Ref<SceneObject>(object), {}});
    return;
  }
  if (object->destroy_marked_) return;
  object->destroy_marked_ = true;
  destroy_objects_.emplace_back(object);
}

void World::destroy(Component* component, float delay) {
  if (!component) return;
  if (delay > 0) {
    timed_destroys_.push_back({time_.time + delay, {}, Ref<Component>(component)});
    return;
  }
  if (component->destroy_marked_) return;
  component->destroy_marked_ = true;
  destroy_components_.emplace_back(component);
}

void World::keep_alive(SceneObject* object) {
  if (!object) return;
  // unload_scene reads keep_alive_ on roots only, so the flag on a child would not save it from
  // going with its parent.
  if (object->parent_) object->set_parent(nullptr, true);
  object->keep_alive_ = true;
}

// ---------------------------------------------------------------- activation

void World::propagate_active(SceneObject* obj, bool parent_active) {
  // The whole hierarchy takes its new state first, then hooks run in hierarchy order, so a
  // component that looks at its children while it is created or activated sees them as they
  // now are.
  // Hooks may activate other objects, so each nesting level has its own reused list (reached by
  // index: a nested level may grow the outer vector).
  const size_t depth = change_depth_;
  if (depth >= change_lists_.size()) change_lists_.emplace_back();
  change_lists_[depth].clear();
  collect_active_changes(obj, parent_active, change_lists_[depth]);
  // Raised before any hook runs, so a nested call takes the next list instead of clearing the one
  // being walked here.
  ++change_depth_;
  for (size_t i = 0; i < change_lists_[depth].size(); ++i) {
    auto [o, activated] = change_lists_[depth][i];
    if (activated) {
      if (!o->active_in_hierarchy_) continue;  // an earlier hook deactivated it again
      // Inside a batch only activations are put off; deactivation hooks still run at once.
      if (batch_depth_ > 0) batch_objects_.emplace_back(o);
      else run_activation(o);
    } else {
      run_deactivation(o);
    }
  }
  --change_depth_;
}

// Records only the objects whose state flips, parents before children. An object is active when
// its parent is, its own flag is set and it is not a template. The tag index is updated here,
// before any hook, so a tag search made from a hook already sees the new state.
void World::collect_active_changes(SceneObject* obj, bool parent_active,
                                   std::vector<std::pair<SceneObject*, bool>>& changed) {
  bool now = parent_active && obj->active_self_ && !obj->is_template_;
  bool was = obj->active_in_hierarchy_;
  obj->active_in_hierarchy_ = now;
  if (now && !was) {
    tag_index_add(obj);
    changed.emplace_back(obj, true);
  } else if (!now && was) {
    tag_index_remove(obj);
    changed.emplace_back(obj, false);
  }
  for (SceneObject* ch : obj->children_) collect_active_changes(ch, now, changed);
}

void World::run_activation(SceneObject* obj) {
  // Components added by hooks while we go are activated by attach itself.
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    // A hook may switch the object off midway; the remaining components then wait for its next
    // activation.
    if (!obj->active_in_hierarchy_) return;
    activate_component(obj->components_[i].get());
  }
}

void World::run_deactivation(SceneObject* obj) {
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    deactivate_component(c);
    // Comes after on_deactivate so that routines started by that hook are stopped as well.
    routines_.stop_all(c);
  }
}

void World::activate_component(Component* c) {
  SceneObject* obj = c->object_;
  if (!obj->active_in_hierarchy_ || c->destroy_marked_) return;
  if (!c->created_) {
    // Set before the hook, so an activation nested inside on_create does not call it again. A
    // disabled component still gets on_create when its object becomes active.
    c->created_ = true;
    guarded(c, "on_create", [c] { c->on_create(); });
  }
  // The state is tested again because on_create may have disabled or destroyed the component,
  // switched off its object, or already activated it through a nested call.
  if (c->enabled_ && obj->active_in_hierarchy_ && !c->activated_ && !c->destroy_marked_) {
    c->activated_ = true;
    c->active_slot_ = static_cast<int32_t>(active_.size());
    active_.push_back(c);
    ++active_version_;
    if (!c->first_framed_ && !c->pending_first_) {
      c->pending_first_ = true;
      first_frame_queue_.emplace_back(c);
    }
    guarded(c, "on_activate", [c] { c->on_activate(); });
  }
}

void World::deactivate_component(Component* c) {
  if (!c->activated_) return;
  c->activated_ = false;
  if (c->active_slot_ >= 0 && static_cast<size_t>(c->active_slot_) < active_.size() && active_[c->active_slot_] == c) {
    // Leaves a hole instead of erasing, so the slots of other components stay right and a loop
    // over active_ is not shifted. compact_active closes the holes at the start of the next frame.
    active_[c->active_slot_] = nullptr;
    ++active_holes_;
    ++active_version_;
  }
  c->active_slot_ = -1;
  guarded(c, "on_deactivate", [c] { c->on_deactivate(); });
}

void World::end_batch() {
  if (--batch_depth_ > 0) return;
  // Only the outermost end_batch gets here. The queue holds references rather than bare pointers
  // because an earlier hook may free or deactivate an object further down. The depth is already 0,
  // so objects activated by these hooks run theirs directly.
  auto objs = object_ref_lists_.take_all(batch_objects_);
  for (auto& r : *objs)
    if (SceneObject* o = r.get(); o && o->active_in_hierarchy_) run_activation(o);
}

// ---------------------------------------------------------------- tag index

void World::tag_index_add(SceneObject* obj) {
  if (obj->in_tag_index_) return;
  obj->in_tag_index_ = true;
  auto& list = tag_index_[obj->tag_];
  if (list.capacity() == 0) list.reserve(kReservedQueue);
  std::pair<uint64_t, SceneObject*> entry{obj->order_, obj};
  // Keeps the list sorted by order_, so tag searches return creation order whatever the order of
  // activation: 5 goes between 3 and 9.
  list.insert(std::lower_bound(list.begin(), list.end(), entry,
                               [](const auto& a, const auto& b) { return a.first < b.first; }),
              entry);
}

void World::tag_index_remove(SceneObject* obj) {
  if (!obj->in_tag_index_) return;
  obj->in_tag_index_ = false;
  // The entry is looked up under the current tag_, so an indexed object has to be removed before
  // its tag changes, or the old list would keep its pointer.
  auto it = tag_index_.find(obj->tag_);
  if (it == tag_index_.end()) return;
  auto& list = it->second;
  auto at = std::lower_bound(list.begin(), list.end(), obj->order_,
                             [](const auto& a, uint64_t order) { return a.first < order; });
  if (at != list.end() && at->first == obj->order_) list.erase(at);
}

SceneObject* World::find_with_tag(std::string_view tag) const {
  auto it = tag_index_.find(tag);
  if (it == tag_index_.end() || it->second.empty()) return nullptr;
  return it->second.begin()->second;
}

void World::find_all_with_tag(std::string_view tag, std::vector<SceneObject*>& out) const {
  out.clear();
  auto it = tag_index_.find(tag);
  if (it == tag_index_.end()) return;
  for (auto& [order, obj] : it->second) out.push_back(obj);
}

std::vector<SceneObject*> World::find_all_with_tag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  find_all_with_tag(tag, out);
  return out;
}

size_t World::count_with_tag(std::string_view tag) const {
  auto it = tag_index_.find(tag);
  return it == tag_index_.end() ? 0 : it->second.size();
}

// A leading slash searches by path from the roots, without asking whether the root is active; a
// plain name finds active objects only. "/A/B/C" takes a root named A and asks it for "B/C", and
// if that fails the next root named A is tried.
SceneObject* World::find(std::string_view name) const {
  if (!name.empty() && name.front() == '/') {
    std::string_view rest = name.substr(1);
    size_t slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (auto& [order, obj] : objects_) {
      if (obj->is_template_ || obj->parent_ || *obj->name_ != first) continue;
      if (slash == std::string_view::npos) return obj.get();
      if (SceneObject* found = obj->find_child(rest.substr(slash + 1))) return found;
    }
    return nullptr;
  }
  for (auto& [order, obj] : objects_)
    if (!obj->is_template_ && obj->active_in_hierarchy_ && *obj->name_ == name) return obj.get();
  return nullptr;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (auto& [order, obj] : objects_)
    if (!obj->is_template_ && !obj->parent_) out.push_back(obj.get());
  return out;
}

size_t World::object_count() const {
  size_t n = 0;
  for (auto& [order, obj] : objects_)
    if (!obj->is_template_) ++n;
  return n;
}

// ---------------------------------------------------------------- scenes

bool World::load_scene(std::string_view name_or_index) {
  const SceneInfo* info = scenes_.resolve(name_or_index);
  if (!info) {
    log_error("load scene: no scene '", name_or_index, "'");
    return false;
  }
  // Only notes the request. The load happens in apply_scene_load at the end of the frame, so hooks
  // still running keep their objects, and a later request in the same frame replaces this one.
  pending_scene_ = info->index;
  return true;
}

bool World::load_scene(int index) {
  if (!scenes_.by_index(index)) {
    log_error("load scene: no scene with index ", index);
    return false;
  }
  pending_scene_ = index;
  return true;
}

std::shared_ptr<SceneLoadOperation> World::load_scene_async(int index) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->scene_index = index;
  if (!load_scene(index)) {
    // An unknown index gives an operation that is done at once with progress still 0; on_done is
    // not called, as the caller has had no chance to set it.
    op->done = true;
    return op;
  }
  pending_async_.push_back(op);
  return op;
}

// Queues the roots that are not kept alive, templates included, and their children go with them.
// Destruction runs at once here rather than at the end of the frame, and takes anything queued
// earlier with it.
void World::unload_scene() {
  for (auto& [order, obj] : objects_) {
    if (obj->parent_ || obj->keep_alive_ || obj->destroy_marked_) continue;
    obj->destroy_marked_ = true;
    destroy_objects_.emplace_back(obj.get());
  }
  process_destruction();
}

bool World::load_scene_now(int index) {
  const SceneInfo* info = scenes_.by_index(index);
  if (!info) {
    log_error("load scene: no scene with index ", index);
    return false;
  }
  unload_scene();
  active_scene_name_ = info->name;
  active_scene_index_ = info->index;
  // The batch holds activation hooks back until the whole scene is built. If the build throws, the
  // error is logged, the objects made so far are still activated and the modules are still told.
  begin_batch();
  try {
    if (info->build) info->build(*this);
  } catch (const std::exception& e) {
    log_error("scene '", info->name, "' failed to build: ", e.what());
  }
  end_batch();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_scene_loaded(*this);
  return true;
}

void World::apply_scene_load() {
  if (pending_scene_ < 0) return;
  int index = pending_scene_;
  // Cleared before the load, so a scene requested while this one is being built stays pending for
  // the next frame.
  pending_scene_ = -1;
  load_scene_now(index);
  // Moved out so that an on_done which starts another async load adds to a fresh list, not the one
  // being walked.
  auto ops = std::move(pending_async_);
  pending_async_.clear();
  for (auto& op : ops) {
    op->done = true;
    op->progress = 1;
    if (op->on_done) op->on_done();
  }
}

// ---------------------------------------------------------------- time

void World::set_time_scale(float scale) {
  if (!(scale >= 0)) scale = 0;  // NaN and negatives hold the game
  if (scale > 100) scale = 100;
  time_.time_scale = scale;
}

// ---------------------------------------------------------------- errors

void World::report_error(Component* c, std::string_view what, std::exception_ptr error) {
  std::string message;
  std::string field;
  try {
    std::rethrow_exception(error);
  } catch (const HookError& e) {
    message = e.what();
    // The error carries the address it concerns, and the field whose storage contains that address
    // gives the name for the log line.
    if (c && e.where()) {
      for (const auto& f : c->type().fields())
        if (f.contains(*c, e.where())) { field = f.name; break; }
    }
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "unknown error";
  }
  std::string line = c ? c->describe() : std::string("engine");
  line += " ";
  line += what;
  if (!field.empty()) line += ": field '" + field + "'";
  line += ": " + message + " (aborted)";
  // The same error from the same component is written once, not every frame.
  std::string key = c ? std::to_string(c->handle_.index) + ":" + std::to_string(c->handle_.generation) + line : line;
  // The handle is part of the key, so two components with the same error are each logged once, and
  // a new component reusing an old index counts as new. error_count_ therefore counts distinct
  // errors, not occurrences.
  if (!reported_.insert(key).second) return;
  ++error_count_;
  log().error(line);
}

// ---------------------------------------------------------------- the frame

void World::run_frame(double real_dt) {
  if (real_dt < 0) real_dt = 0;
  ++time_.frame_count;
  time_.real_time += real_dt;
  // After a long stall real_time takes the whole gap, but game time moves by at most kMaxFrame
  // times the time scale.
  float capped = static_cast<float>(std::min(real_dt, static_cast<double>(Time::kMaxFrame)));
  time_.unscaled_delta_time = capped;
  time_.delta_time = capped * time_.time_scale;
  time_.time += time_.delta_time;
  routines_.game_time = time_.time;
  routines_.real_time = time_.real_time;
  routines_.frame = time_.frame_count;

  compact_active();
  if (on_frame_start) on_frame_start(*this);
  // 1. platform events and input
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_platform_events(*this);
  // 2. first frames
  run_first_frames();
  // 3. physics steps
  run_physics_steps();
  // 4. taps
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_taps(*this);
  // 5. frame hooks
  run_frame_hooks();
  // 6. delayed calls, then routines
  delayed_.run_due(
      time_.time, time_.frame_count,
      [](void* ctx, Component& c, const HandlerInfo& h) {
        auto* w = static_cast<World*>(ctx);
        w->guarded(&c, h.name.c_str(), [&] {
          // A handler returns its error as text; throwing it lets guarded treat it like an
          // exception from a hook.
          std::string err = h.call(c, HandlerArg{});
          if (!err.empty()) throw std::runtime_error(err);
        });
      },
      this);
  routines_.resume_due();
  // 7. animation
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_animate(*this);
  // 8. rendering and GUI
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_render(*this);
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_gui_begin(*this);
  run_gui_hooks();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_gui_end(*this);
  // 9. destruction, then a pending scene load
  process_destruction();
  apply_scene_load();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_end_frame(*this);
}

// Slides the live entries down and rewrites their slots: [A, null, C] becomes [A, C], with C's
// slot going from 2 to 1. Their order is kept because hooks run in activation order.
void World::compact_active() {
  if (active_holes_ == 0) return;
  size_t w = 0;
  for (Component* c : active_) {
    if (!c) continue;
    c->active_slot_ = static_cast<int32_t>(w);
    active_[w++] = c;
  }
  active_.resize(w);
  active_holes_ = 0;
  ++active_version_;
}

// One per-frame hook on every active component that has it, in activation order. The list is
// taken at the start: components activated meanwhile wait for the next pass, and those
// deactivated or marked for destruction meanwhile are skipped.
template <typename Call>
void World::run_hook(int index, uint8_t bit, const char* name, Call call) {
  HookList& h = hook_lists_[index];
  // The filtered list is reused until active_version_ moves, which activation, deactivation and
  // compaction all cause. A set bit in idle_hooks_ keeps a component out of that hook's list.
  if (h.built_at != active_version_) {
    h.components.clear();
    for (Component* c : active_)
      if (c && !(c->idle_hooks_ & bit)) h.components.push_back(c);
    h.built_at = active_version_;
  }
  // The snapshot holds bare pointers. They last through the pass because destroy only queues, so
  // process_destruction must not run inside it.
  snapshot_.assign(h.components.begin(), h.components.end());
  bool learnt = false;
  for (Component* c : snapshot_) {
    if (!c->activated_ || !c->first_framed_ || c->destroy_marked_) continue;
    guarded(c, name, [c, &call] { call(c); });
    // If a call leaves the component's idle bit set, the list is given a version that does not
    // match, and the next pass rebuilds it without that component.
    learnt |= (c->idle_hooks_ & bit) != 0;
  }
  if (learnt) h.built_at = ~0ull;
}

void World::run_first_frames() {
  // Components activated by on_first_frame hooks get theirs in the same pass.
  while (!first_frame_queue_.empty()) {
    first_frame_work_.clear();
    // Hooks add to the queue while the work list is walked, so the two have to be separate;
    // swapping also keeps both buffers for reuse.
    first_frame_work_.swap(first_frame_queue_);
    for (auto& r : first_frame_work_) {
      Component* c = r.get();
      if (!c) continue;
      // Must be cleared before the skip below, or activate_component would take the component as
      // still queued and never queue it again.
      c->pending_first_ = false;
      if (c->first_framed_ || !c->activated_) continue;  // queued again when next activated
      c->first_framed_ = true;
      guarded(c, "on_first_frame", [c] { c->on_first_frame(); });
    }
  }
}

void World::run_physics_steps() {
  physics_accumulator_ += time_.delta_time;
  int steps = 0;
  // Runs as many fixed steps as the saved-up time covers and carries the rest over: with a step of
  // 0.02, a frame of 0.05 gives two steps and leaves 0.01. The 1e-9 lets a total that rounding
  // left just short still count as a step.
  while (physics_accumulator_ + 1e-9 >= Time::kPhysicsStep && steps < Time::kMaxStepsPerFrame) {
    physics_accumulator_ -= Time::kPhysicsStep;
    ++steps;
    time_.in_physics_step = true;
    time_.fixed_time += Time::kPhysicsStep;
    float frame_dt = time_.delta_time;
    // Hooks read delta_time, so it holds the step length during a step, and the frame's own value
    // is put back afterwards.
    time_.delta_time = Time::kPhysicsStep;
    run_hook(1, Component::kPhysicsStepHook, "on_physics_step", [](Component* c) { c->on_physics_step(); });
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_physics_step(*this);
    time_.delta_time = frame_dt;
    time_.in_physics_step = false;
  }
  // Past the step budget the game slows down rather than spiralling.
  if (steps == Time::kMaxStepsPerFrame && physics_accumulator_ > Time::kPhysicsStep)
    physics_accumulator_ = 0;
}

void World::run_frame_hooks() {
  run_hook(0, Component::kFrameHook, "on_frame", [](Component* c) { c->on_frame(); });
}

void World::run_gui_hooks() {
  run_hook(2, Component::kGuiHook, "on_gui", [](Component* c) { c->on_gui(); });
}

// ---------------------------------------------------------------- destruction

void World::process_destruction() {
  // Timed destructions that are due join this frame's list.
  if (!timed_destroys_.empty()) {
    for (auto& t : timed_destroys_) {
      if (t.due > time_.time + 1e-9) continue;
      if (SceneObject* o = t.object.get()) destroy(o);
      if (Component* c = t.component.get()) destroy(c);
      t.object.reset();
      t.component.reset();
      // Marks the entry as handled; erase_if removes it after the loop, since erasing here would
      // upset the walk.
      t.due = -1;
    }
    std::erase_if(timed_destroys_, [](const TimedDestroy& t) { return t.due < 0; });
  }
  // Hooks run by destruction may destroy more; loop until nothing is left.
  while (!destroy_objects_.empty() || !destroy_components_.empty()) {
    {
      // Components go before objects because destroy_now gives no on_destroy to one that is
      // already marked. A component queued along with its object gets its hook here.
      auto comps = component_ref_lists_.take_all(destroy_components_);  // named: held for the walk
      for (auto& r : *comps)
        if (Component* c = r.get()) destroy_component_now(c);
    }
    auto objs = object_ref_lists_.take_all(destroy_objects_);
    for (auto& r : *objs)
      if (SceneObject* o = r.get()) destroy_now(o);
  }
}

// Hooks run while the component is still attached and its handle still resolves. Delayed calls are
// cancelled after on_destroy, so those it schedules go too, and a component that was never created
// gets no on_destroy.
void World::destroy_component_now(Component* c) {
  SceneObject* obj = c->object_;
  deactivate_component(c);
  routines_.stop_all(c);
  if (c->created_) guarded(c, "on_destroy", [c] { c->on_destroy(); });
  delayed_.cancel_all(c);
  auto& list = obj->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  // Ownership moves to a local, so the component outlives the erase and its handle can still be
  // read below; it is freed on return.
  std::unique_ptr<Component> owned = std::move(*it);
  list.erase(it);
  handles_.remove(c->handle_);
}

void World::destroy_now(SceneObject* obj) {
  // Deactivation hooks for the whole hierarchy first, then destroy hooks, children first.
  if (obj->active_in_hierarchy_) {
    // With its own flag off, the object stays inactive even if a hook activates its parent again.
    obj->active_self_ = false;
    propagate_active(obj, false);
  }
  auto order_lease = object_lists_.borrow();
  auto stack_lease = object_lists_.borrow();
  std::vector<SceneObject*>& order = *order_lease;
  std::vector<SceneObject*>& stack = *stack_lease;
  order.clear();
  stack.assign(1, obj);
  // Lists parents before children and is read backwards below. A root R with children A and B
  // gives R, B, A, so the hooks run on A, B, then R.
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (auto* ch : o->children_) stack.push_back(ch);
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    o->destroy_marked_ = true;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      routines_.stop_all(c);
      if (c->created_ && !c->destroy_marked_) {
        // Marked before the hook, so a component that destroys itself in on_destroy is not queued
        // again.
        c->destroy_marked_ = true;
        guarded(c, "on_destroy", [c] { c->on_destroy(); });
      }
      c->destroy_marked_ = true;
    }
  }
  // Only the top object needs unlinking, since everything below it is freed along with it.
  if (obj->parent_) {
    auto& sib = obj->parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    obj->parent_ = nullptr;
  }
  for (auto it = order.rbegin(); it != order.rend(); ++it) free_object(*it);
}

// Clears the tag index, delayed calls and handles while the object can still be read. The erase at
// the end frees it with its components, so obj is dangling after that.
void World::free_object(SceneObject* obj) {
  tag_index_remove(obj);
  for (auto& c : obj->components_) {
    delayed_.cancel_all(c.get());
    handles_.remove(c->handle_);
  }
  handles_.remove(obj->handle_);
  obj->children_.clear();
  objects_.erase(obj->order_);
}

void World::shutdown() {
  // The destructor calls this too, so a second call has to do nothing.
  if (shut_down_) return;
  shut_down_ = true;
  routines_.clear();
  // Unlike unload_scene, this takes the kept-alive roots as well. Modules are still there while
  // the components' last hooks run, and are told and freed afterwards.
  for (auto& [order, obj] : objects_) {
    if (obj->parent_ || obj->destroy_marked_) continue;
    obj->destroy_marked_ = true;
    destroy_objects_.emplace_back(obj.get());
  }
  process_destruction();
  delayed_.clear();
  // Drops whatever the destruction pass left, such as objects created by its hooks, without
  // running further hooks.
  objects_.clear();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->on_shutdown(*this);
  // Modules go last, in reverse order of creation.
  while (!modules_.empty()) modules_.pop_back();
  module_index_.clear();
}

}  // namespace tf
