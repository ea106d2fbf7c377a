#pragma once
// ObjectPoolManagerTank: recycles the weapon system's short-lived objects. Every poolable copy
// it clones stays in `usedObject` (cloning order) until ClearPool(). A request for a template
// reuses that template's oldest free copy, else clones a new one.
//
// A request does not walk usedObject. Free copies are indexed per template: each template has a
// FreeSlotSet of the usedObject positions of its released copies, so an acquire takes the lowest
// position (the copy cloned first: exactly the copy a walk of usedObject from the oldest entry
// would find) and a release files its copy back, each in a few word operations however many
// objects are pooled. Two consequences of indexing rather than walking:
//  - a copy counts as free when it was released through Destroying(); writing its Active field
//    by hand (console) does not file it;
//  - a copy whose destruction is requested is not handed out again in the frame before it goes.
#include <cstdint>
#include <unordered_map>

#include "engine/scene/component.h"
#include "game/weapons/free_slot_set.h"

namespace tf {

class ObjectPoolTank;

class ObjectPoolManagerTank : public Component {
  TF_COMPONENT(ObjectPoolManagerTank)
 public:
  // A scene object spawned from the template object at `position` with `rotation`, or nullptr
  // before this manager's first frame or for an empty template. `lifeTime` in seconds; -1 keeps
  // the object's own LifeTime. A template without ObjectPoolTank is cloned every time and never
  // tracked.
  SceneObject* Instantiate(SceneObject* template_object, const Vec3& position, const Quat& rotation,
                           float lifeTime);
  SceneObject* Instantiate(SceneObject* template_object, const Vec3& position, const Quat& rotation);
  // Forgets every pooled object; the objects are neither deactivated nor destroyed.
  void ClearPool();

  // Number of entries in usedObject (dead ones included); -1 before it exists.
  long long used_count() const { return used_exists_ ? static_cast<long long>(usedObject.size()) : -1; }
  // The copy at cloning position i, or nullptr when it has been destroyed or i is out of range.
  ObjectPoolTank* used_at(long long i) const;

  void on_first_frame() override;
  void on_destroy() override;

 private:
  friend class ObjectPoolTank;
  // Called by a copy after it was released / before it is spawned.
  void file_free(ObjectPoolTank& copy);
  void unfile(ObjectPoolTank& copy);
  bool owns(const ObjectPoolTank& copy) const;
  ObjectPoolTank* take_free(SceneObject& template_object);

  Array<Ref<ObjectPoolTank>> usedObject;
  bool used_exists_ = false;
  // Free copies by template key (the template object's handle).
  // In pool memory, with buckets for many templates made at once.
  std::unordered_map<uint64_t, FreeSlotSet, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     PooledAllocator<std::pair<const uint64_t, FreeSlotSet>>>
      free_{64};
  uint64_t epoch_ = 1;
};

}  // namespace tf
