/*
 * Keeps a scene node's name, tag, active flag, parent link and component list, finds children by
 * name path, and calls handlers by name. Changes that others depend on go through the World, which
 * holds the tag index and passes the active state down the hierarchy. Template objects take the
 * same edits but skip the activation steps.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace tf {

SceneObject::SceneObject(World* world, SharedName name) : world_(world), name_(std::move(name)) {}

SceneObject::SharedName SceneObject::make_name(std::string name) {
  return std::allocate_shared<const std::string>(PooledAllocator<std::string>(), std::move(name));
}

// Puts a new string in place instead of editing the old one, so copies sharing the old text keep
// their name.
void SceneObject::set_name(std::string name) { name_ = make_name(std::move(name)); }

SceneObject::~SceneObject() = default;

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  bool indexed = in_tag_index_;
  // Must run while tag_ still holds the old value, since the index gets only the object to look it
  // up by.
  if (indexed) world_->tag_index_remove(this);
  tag_ = std::move(tag);
  if (indexed) world_->tag_index_add(this);
}

void SceneObject::set_active(bool active) {
  if (active_self_ == active || destroy_marked_) return;
  active_self_ = active;
  if (is_template_) return;
  // A root has no parent to hold it back, so it counts as having an active one.
  world_->propagate_active(this, parent_ ? parent_->active_in_hierarchy_ : true);
}

SceneObject& SceneObject::child(long long index) const {
  if (index < 0 || static_cast<size_t>(index) >= children_.size())
    throw IndexError(index, children_.size(), &children_);
  return *children_[static_cast<size_t>(index)];
}

SceneObject* SceneObject::find_child(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto* ch : children_) {
    if (*ch->name_ != first || ch->destroy_marked_) continue;
    if (slash == std::string_view::npos) return ch;
    // A failed branch doesn't end the search: for "a/b" with two children named "a", the second is
    // tried when the first has no "b".
    if (SceneObject* deeper = ch->find_child(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::is_child_of(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world) {
  if (parent == parent_) return;
  // A cycle would make the parent walks in root() and is_child_of() run forever.
  if (parent == this || (parent && parent->is_child_of(this))) {
    log_error("set_parent: '", path(), "' cannot become a child of its own descendant");
    return;
  }
  if (parent && parent->is_template_ != is_template_) {
    log_error("set_parent: '", path(), "' cannot move between the scene and the template library");
    return;
  }
  ++world_->reparent_version_;
  // Read before the parent link changes, while the old chain still defines the world placement.
  Vec3 wp = transform_.position();
  Quat wr = transform_.rotation();
  Vec3 ws = transform_.lossy_scale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    // Only roots keep this flag; moving back to the root later does not restore it.
    keep_alive_ = false;
  }
  transform_.mark_stale();
  if (keep_world) {
    transform_.set_position_and_rotation(wp, wr);
    Vec3 ps = parent ? parent->transform_.lossy_scale() : Vec3(1);
    // World scale 6 under parent scale 2 gives local 3; a parent scale near zero leaves the world
    // value undivided.
    auto safe = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : a; };
    transform_.set_local_scale({safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)});
  }
  if (!is_template_) world_->propagate_active(this, parent ? parent->active_in_hierarchy_ : true);
}

Component* SceneObject::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  world_->register_component(raw, this);
  components_.push_back(std::move(c));
  if (!is_template_ && active_in_hierarchy_) {
    // During a batch the object is queued instead, once per attached component, so it can appear
    // repeatedly.
    if (world_->batch_depth_ > 0) world_->batch_objects_.emplace_back(this);
    else world_->activate_component(raw);
  }
  return raw;
}

Component* SceneObject::get_component(std::string_view type_name) const {
  for (auto& c : components_)
    if (!c->destroy_marked_ && c->type().is_a(type_name)) return c.get();
  return nullptr;
}

int SceneObject::broadcast(std::string_view name, const HandlerArg& arg) {
  int called = 0;
  // Handlers may add or remove components; go by index over a fixed count.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroy_marked_) continue;
    const HandlerInfo* h = c->type().handler(name);
    if (!h) continue;
    // Counted before the call, so a handler that rejects its argument still counts.
    ++called;
    world_->guarded(c, h->name.c_str(), [&] {
      std::string err = h->call(*c, arg);
      // Thrown so that a misfit argument takes the same route as an exception from the handler
      // itself.
      if (!err.empty()) throw std::runtime_error(err);
    });
  }
  return called;
}

std::string SceneObject::path() const {
  std::string p;
  append_path(p);
  return p;
}

void SceneObject::append_path(std::string& out) const {
  // Ancestors write first, so the root's name leads.
  if (parent_) parent_->append_path(out);
  out += '/';
  out += *name_;
}

}  // namespace tf
