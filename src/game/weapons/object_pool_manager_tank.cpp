#include "game/weapons/object_pool_manager_tank.h"

#include "engine/scene/world.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_system.h"

namespace tf {

namespace {
// A template is known by its handle, which no later object ever reuses.
uint64_t template_key(const SceneObject* template_object) {
  if (!template_object) return 0;
  Handle h = template_object->handle();
  return (uint64_t{h.generation} << 32) | h.index;
}
}  // namespace

TF_COMPONENT_TYPE(ObjectPoolManagerTank) { t.handler("ClearPool", &ObjectPoolManagerTank::ClearPool); }

void ObjectPoolManagerTank::on_first_frame() {
  usedObject.clear();
  used_exists_ = true;
}

void ObjectPoolManagerTank::on_destroy() {
  // The registry would test empty from now on anyway; letting go here also keeps the static from
  // holding a handle into a world that is being torn down.
  if (WeaponSystem::Pool.get() == this) WeaponSystem::Pool = nullptr;
}

SceneObject* ObjectPoolManagerTank::Instantiate(SceneObject* template_object, const Vec3& position,
                                                const Quat& rotation) {
  return Instantiate(template_object, position, rotation, -1);
}

SceneObject* ObjectPoolManagerTank::Instantiate(SceneObject* template_object, const Vec3& position,
                                                const Quat& rotation, float lifeTime) {
  if (!used_exists_ || !template_object) return nullptr;
  const Transform& source = template_object->transform();
  if (ObjectPoolTank* reused = take_free(*template_object)) {
    reused->OnSpawn(position, source.local_scale(), rotation, template_object, lifeTime);
    return &reused->object();
  }
  SceneObject* clone = world().clone(*template_object, position, source.rotation());
  if (ObjectPoolTank* copy = clone->get_component<ObjectPoolTank>()) {
    copy->pool_ = this;
    copy->pool_epoch_ = epoch_;
    copy->pool_index_ = static_cast<uint32_t>(usedObject.size());
    copy->filed_key_ = 0;
    usedObject.emplace_back(copy);
    copy->OnSpawn(position, clone->transform().local_scale(), rotation, template_object, lifeTime);
  }
  return clone;
}

ObjectPoolTank* ObjectPoolManagerTank::take_free(SceneObject& template_object) {
  auto it = free_.find(template_key(&template_object));
  if (it == free_.end()) return nullptr;
  FreeSlotSet& slots = it->second;
  // Entries that went stale since they were filed (destroyed, or spawned or re-templated by
  // someone else) leave the set as they are met, so each costs one step once.
  for (uint32_t i = slots.lowest(); i != FreeSlotSet::kNone; i = slots.lowest()) {
    slots.erase(i);
    ObjectPoolTank* copy = usedObject[i].get();
    if (!copy) continue;
    copy->filed_key_ = 0;
    // An object whose destruction is already requested is gone by the end of this frame.
    if (copy->object().is_destroy_marked() || copy->Active) continue;
    if (copy->Prefab.get() != &template_object) continue;
    return copy;
  }
  return nullptr;
}

bool ObjectPoolManagerTank::owns(const ObjectPoolTank& copy) const {
  return copy.pool_.get() == this && copy.pool_epoch_ == epoch_ && copy.pool_index_ < usedObject.size();
}

void ObjectPoolManagerTank::file_free(ObjectPoolTank& copy) {
  if (!owns(copy)) return;
  uint64_t key = template_key(copy.Prefab.get());
  if (copy.filed_key_ == key) return;
  unfile(copy);
  if (!key) return;  // no template: no request can match it
  free_[key].insert(copy.pool_index_);
  copy.filed_key_ = key;
}

void ObjectPoolManagerTank::unfile(ObjectPoolTank& copy) {
  uint64_t key = copy.filed_key_;
  copy.filed_key_ = 0;
  if (!key || !owns(copy)) return;
  if (auto it = free_.find(key); it != free_.end()) it->second.erase(copy.pool_index_);
}

void ObjectPoolManagerTank::ClearPool() {
  usedObject.clear();
  free_.clear();
  ++epoch_;  // copies filed before now no longer belong here
}

ObjectPoolTank* ObjectPoolManagerTank::used_at(long long i) const {
  return usedObject.has(i) ? usedObject[i].get() : nullptr;
}

}  // namespace tf
