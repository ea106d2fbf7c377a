#pragma once
// SceneObject: a node of the scene graph with a name, a tag, an active flag, a transform,
// children and components. Created and destroyed through World.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/pooled.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace tf {

class World;

class SceneObject : public Identified, public PooledObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& name() const { return *name_; }
  void set_name(std::string name);
  const std::string& tag() const { return tag_; }
  // Changes the tag; the tag index follows at once.
  void set_tag(std::string tag);
  // Physics and render layer, 0..31.
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  // Activates or deactivates; hooks run at once (on_create, on_activate / on_deactivate).
  void set_active(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const PooledVector<SceneObject*>& children() const { return children_; }
  size_t child_count() const { return children_.size(); }
  // Child by index; raises IndexError when out of range.
  SceneObject& child(long long index) const;
  // Descendant by name path "a/b/c" (inactive ones too), or nullptr.
  SceneObject* find_child(std::string_view path) const;
  // The top of this object's hierarchy.
  SceneObject* root();
  // Moves under a new parent (nullptr: the scene root), keeping the world placement if asked.
  void set_parent(SceneObject* parent, bool keep_world = true);
  bool is_child_of(const SceneObject* ancestor) const;

  // ---- components
  template <typename T>
  T* add_component() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  Component* add_component(std::unique_ptr<Component> c) { return attach(std::move(c)); }
  template <typename T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroy_marked_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroy_marked_) out.push_back(t);
    return out;
  }
  // Depth first, itself first; inactive descendants only if asked.
  template <typename T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_ && !is_template_) return nullptr;
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> get_components_in_children(bool include_inactive = false) const {
    std::vector<T*> out;
    collect_in_children<T>(out, include_inactive);
    return out;
  }
  // Itself, then each parent up to the root.
  template <typename T>
  T* get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (auto* t = o->get_component<T>()) return t;
    return nullptr;
  }
  // First component whose type is (or derives from) the named type.
  Component* get_component(std::string_view type_name) const;
  const PooledVector<std::unique_ptr<Component>>& components() const { return components_; }

  // Named-call broadcast: calls handler `name` on every component of this object that declares
  // it, no receiver required. Each call is guarded on its own. Returns how many were called.
  int broadcast(std::string_view name, const HandlerArg& arg = {});

  // "/Root/Child" from the scene root.
  std::string path() const;
  // Appends the path to `out` (no temporary strings).
  void append_path(std::string& out) const;
  World& world() const { return *world_; }
  bool is_template() const { return is_template_; }
  bool is_destroy_marked() const { return destroy_marked_; }
  bool kept_alive() const { return keep_alive_; }
  // Creation order; queries list objects in this order.
  uint64_t order() const { return order_; }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  // Copies share their source's name text (copying it would allocate for every long name).
  using SharedName = std::shared_ptr<const std::string>;
  SceneObject(World* world, SharedName name);
  static SharedName make_name(std::string name);
  Component* attach(std::unique_ptr<Component> c);
  template <typename T>
  void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_ && !is_template_) return;
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get()); t && !c->destroy_marked_) out.push_back(t);
    for (auto* ch : children_) ch->collect_in_children<T>(out, include_inactive);
  }

  World* world_;
  SharedName name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;
  bool is_template_ = false;
  bool destroy_marked_ = false;
  bool keep_alive_ = false;
  bool in_tag_index_ = false;
  uint64_t order_ = 0;
  Transform transform_{this};
  SceneObject* parent_ = nullptr;
  PooledVector<SceneObject*> children_;
  PooledVector<std::unique_ptr<Component>> components_;
};

}  // namespace tf
