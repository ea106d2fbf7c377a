/*
 * Takes a copy through its cycle of spawn, timed release and return to the pool. Creation records
 * the parts to reset and the trail durations; OnSpawn places the object, resets those parts and
 * activates it; Destroying undoes the spawn, deactivates the object and files it as free. The
 * saved transform is rewritten on each spawn, so a release returns the object to where it was last
 * spawned, not to where it was created.
 */
#include "game/weapons/object_pool_tank.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/world.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/renderers.h"

namespace tf {

namespace {
// Component types the pool puts back in shape, by their declared type names (a type deriving
// from one of them counts too).
constexpr const char* kRigidBodyType = "RigidBody";
constexpr const char* kLineRendererType = "LineRenderer";
constexpr const char* kTrailRendererType = "TrailRenderer";

// Gathers a parent's trails before its children's. An inactive object ends its branch, so nothing
// below it is collected.
void collect_trails(SceneObject& obj, Array<Ref<Component>>& out) {
  if (!obj.active_in_hierarchy()) return;
  for (auto& c : obj.components())
    if (c->type().is_a(kTrailRendererType)) out.emplace_back(c.get());
  for (SceneObject* child : obj.children()) collect_trails(*child, out);
}
}  // namespace

TF_COMPONENT_TYPE(ObjectPoolTank) {
  t.field("Active", &ObjectPoolTank::Active);
  t.field("Prefab", &ObjectPoolTank::Prefab);
  t.field("LifeTime", &ObjectPoolTank::LifeTime);
  t.field("positionTemp", &ObjectPoolTank::positionTemp);
  t.field("scaleTemp", &ObjectPoolTank::scaleTemp);
  t.handler("OnDestroyed", &ObjectPoolTank::OnDestroyed);
  t.handler("Destroying", static_cast<void (ObjectPoolTank::*)()>(&ObjectPoolTank::Destroying));
  t.handler("SetDestroy", &ObjectPoolTank::SetDestroy);
}

void ObjectPoolTank::on_create() {
  Transform& tr = transform();
  scaleTemp = tr.local_scale();
  positionTemp = tr.position();
  rotationTemp = tr.rotation();
  rigidBody = object().get_component(kRigidBodyType);
  lineRenderer = object().get_component(kLineRendererType);
  trailRenderers.clear();
  collect_trails(object(), trailRenderers);
  trailTemp.clear();
  for (const Ref<Component>& ref : trailRenderers) {
    auto* trail = dynamic_cast<TrailRenderer*>(ref.get());
    // A failed cast still adds an entry, which keeps trailTemp index for index with
    // trailRenderers.
    trailTemp.push_back(trail ? trail->time : 0.f);
  }
}

void ObjectPoolTank::on_activate() {
  if (LifeTime > 0) start_routine(setDestrying(LifeTime));
}

void ObjectPoolTank::OnSpawn(const Vec3& position, const Vec3& scale, const Quat& rotation,
                             SceneObject* template_object, float lifeTime) {
  // Comes first, so a copy spawned by other means than the pool's own request can't stay listed as
  // free while in use. A copy from take_free is already unfiled.
  if (ObjectPoolManagerTank* pool = pool_.get()) pool->unfile(*this);
  // A given lifetime overwrites the field, so a later spawn with -1 uses it again unless something
  // else has set it since.
  if (lifeTime != -1) LifeTime = lifeTime;
  set_own_renderer_enabled(true);
  Prefab = template_object;
  Transform& tr = transform();
  tr.set_position(position);
  tr.set_rotation(rotation);
  tr.set_local_scale(scale);
  scaleTemp = tr.local_scale();
  positionTemp = tr.position();
  rotationTemp = tr.rotation();
  // Must follow the move, because the line is collapsed onto the object's new position.
  reset_parts_on_spawn();
  Active = true;
  // Activating runs the activation steps of its components now, this one's included.
  object().set_active(true);
  // on_activate may have started a release too; whichever finishes first deactivates the object
  // and so ends the other. Under an inactive parent none is started here.
  if (LifeTime > 0 && object().active_in_hierarchy()) start_routine(setDestrying(LifeTime));
}

void ObjectPoolTank::Destroying() {
  set_own_renderer_enabled(false);
  Transform& tr = transform();
  // The spawn values, so movement and scaling during flight don't carry over.
  tr.set_local_scale(scaleTemp);
  tr.set_position(positionTemp);
  tr.set_rotation(rotationTemp);
  reset_parts_on_release();
  // Deactivating ends every routine of the object, so no other pending release outlives this one.
  object().set_active(false);
  // Must be false before filing: take_free drops a copy that is still Active from the free set
  // instead of handing it out.
  Active = false;
  // Releasing twice is harmless to the index, since file_free returns when the copy is already
  // filed under the same template. A copy without a pool is just left inactive.
  if (ObjectPoolManagerTank* pool = pool_.get()) pool->file_free(*this);
}

void ObjectPoolTank::OnDestroyed() { Destroying(); }

Routine ObjectPoolTank::setDestrying(float time) {
  co_await wait_seconds(time);
  // Goes through the virtual call, so a derived class can change what a timed release does.
  OnDestroyed();
}

void ObjectPoolTank::SetDestroy(float time) { start_routine(setDestrying(time)); }
void ObjectPoolTank::Destroying(float time) { start_routine(setDestrying(time)); }

void ObjectPoolTank::set_own_renderer_enabled(bool on) {
  // Every renderer on the object itself: its mesh, line, trail and particles alike.
  set_renderers_enabled(object(), on, false);
}

namespace {
// A missing body arrives as null, fails the cast and is skipped.
void zero_body(Component* c) {
  if (auto* body = dynamic_cast<RigidBody*>(c)) {
    body->set_velocity(Vec3(0));
    body->set_angular_velocity(Vec3(0));
  }
}

void line_to_object(Component* c, const Vec3& position) {
  auto* line = dynamic_cast<LineRenderer*>(c);
  if (!line) return;
  // Adds points only when there are fewer than two, and leaves longer lines at their length.
  if (line->points.size() < 2) line->points.resize(2);
  // Both ends on one spot give the segment no length, so the last shot's line doesn't show.
  line->points[0] = position;
  line->points[1] = position;
}
}  // namespace

void ObjectPoolTank::reset_parts_on_spawn() {
  zero_body(rigidBody.get());
  line_to_object(lineRenderer.get(), transform().position());
  if (auto* effect = object().get_component<ParticleSystem>()) effect->Play();
  for (long long i = 0; i < static_cast<long long>(trailRenderers.size()); ++i) {
    auto* trail = dynamic_cast<TrailRenderer*>(trailRenderers[i].get());
    // Undoes the zero set at release: a trail created with 0.5 s goes to 0 while pooled and back
    // to 0.5 here.
    if (trail && trailTemp.has(i)) trail->time = trailTemp[i];
  }
}

void ObjectPoolTank::reset_parts_on_release() {
  zero_body(rigidBody.get());
  line_to_object(lineRenderer.get(), transform().position());
  if (auto* effect = object().get_component<ParticleSystem>()) effect->Stop();
  for (const Ref<Component>& ref : trailRenderers) {
    if (auto* trail = dynamic_cast<TrailRenderer*>(ref.get())) {
      // Zero duration and an emptied trail keep the jump to the next spawn position from being
      // drawn as a streak.
      trail->time = 0;
      trail->Clear();
    }
  }
}

}  // namespace tf
