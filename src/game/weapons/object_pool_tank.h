#pragma once
// ObjectPoolTank: carried by every poolable template object and so by each of its copies. It
// puts a copy back in shape when the pool hands it out (OnSpawn) and when it is released
// (Destroying), and releases it by itself after its lifetime.
#include <cstdint>

#include "engine/scene/component.h"

namespace tf {

class ObjectPoolManagerTank;

class ObjectPoolTank : public Component {
  TF_COMPONENT(ObjectPoolTank)
 public:
  // True while handed out, false after release; false at creation.
  bool Active = false;
  // The template object this copy was last spawned from; the pool matches on it.
  Ref<SceneObject> Prefab;
  // Automatic release delay in seconds; 0 or less: never released automatically.
  float LifeTime = 0;

  // (Re)initialises and activates the object (see the .cpp for the order of the steps).
  virtual void OnSpawn(const Vec3& position, const Vec3& scale, const Quat& rotation,
                       SceneObject* template_object, float lifeTime);
  // Releases the object; calls Destroying().
  virtual void OnDestroyed();

  // The release routine: waits `time` seconds of scaled time, then OnDestroyed().
  Routine setDestrying(float time);
  // Both start setDestrying(time) on this component.
  void SetDestroy(float time);
  void Destroying(float time);
  // Releases the object at once: transform back at its spawn values, object inactive.
  void Destroying();

  void on_create() override;
  void on_activate() override;

 private:
  friend class ObjectPoolManagerTank;
  void set_own_renderer_enabled(bool on);
  void reset_parts_on_spawn();
  void reset_parts_on_release();

  Vec3 positionTemp{0};
  Quat rotationTemp{1, 0, 0, 0};
  Vec3 scaleTemp{1};
  // The object's own body and line renderer, and every trail renderer on it and its active
  // descendants, looked up when the component is created.
  Ref<Component> rigidBody;
  Ref<Component> lineRenderer;
  Array<Ref<Component>> trailRenderers;
  Array<float> trailTemp;

  // Where the pool that cloned this copy keeps it (not copied by cloning: a clone of a copy is
  // not pooled). `pool_epoch_` goes stale when that pool is cleared.
  Ref<ObjectPoolManagerTank> pool_;
  uint64_t pool_epoch_ = 0;
  uint32_t pool_index_ = 0;
  // The template key it is filed free under; 0 while not filed.
  uint64_t filed_key_ = 0;
};

}  // namespace tf
