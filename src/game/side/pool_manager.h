#pragma once
// PoolManager: a small pool of template copies for the tile runner. For each template it clones
// a fixed number of copies once and hands them out in turn, the oldest first; a copy is never
// given back, it is simply moved to its next place when its turn comes again. One instance,
// reachable through Instance, serves the scene.
//
// A copy destroyed by something else is dropped from its queue with one warning and the next
// copy serves; a Reuse with an identity that has no pool does nothing (one warning per identity).
#include <cstdint>
#include <deque>
#include <set>
#include <unordered_map>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class SceneObject;

class PoolManager : public Component {
  TF_COMPONENT(PoolManager)
 public:
  // The scene's pool manager (empty when there is none).
  static inline Ref<PoolManager> Instance;

  // The engine's identity of a template object: unique among the live objects of its world,
  // never 0, and the key of its pool.
  static int32_t identity(const SceneObject& object);

  // Makes a queue for the template, cloning it `count` times (each copy inactive), unless the
  // template already has one.
  void CreatePool(SceneObject* template_object, int count);
  // Takes the oldest copy of that identity's queue, activates it at the place given and puts it
  // at the back of the queue; returns it, or nullptr when there is none.
  SceneObject* Reuse(int32_t id, const Vec3& position, const Quat& rotation);

  // Copies in the queue of that identity (0 for none), destroyed ones included.
  size_t pool_size(int32_t id) const;
  bool has_pool(int32_t id) const { return pools_.count(id) != 0; }

  void on_create() override;
  void on_destroy() override;

 private:
  std::unordered_map<int32_t, std::deque<Ref<SceneObject>>> pools_;
  std::set<int32_t> warned_unknown_;
};

TF_CLASS_STATIC(Scene, PoolManager::Instance, {});

}  // namespace tf
