/*
 * Detects a hit by contact, by look-back ray or by timer, and leads all three to Active, which
 * shows the effect, runs the explosion and gives the object back to its pool or destroys it. The
 * state of a flight is renewed in on_activate, since a pooled object is used again. The frame
 * step, the contact step and Active each check spent() first, so that a released dealer does not
 * go off again.
 */
#include "game/weapons/damage_tank.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/weapon_spawn.h"

namespace tf {

TF_COMPONENT_TYPE(DamageTank) {
  t.inherit<DamageBaseTank>();
  t.field("Explosive", &DamageTank::Explosive);
  t.field("DamageRadius", &DamageTank::DamageRadius);
  t.field("RayChecker", &DamageTank::RayChecker);
  t.field("ExplosionRadius", &DamageTank::ExplosionRadius);
  t.field("ExplosionForce", &DamageTank::ExplosionForce);
  t.field("HitedActive", &DamageTank::HitedActive);
  t.field("TimeActive", &DamageTank::TimeActive);
  t.field("timetemp", &DamageTank::timetemp);
  t.field("prevpos", &DamageTank::prevpos);
}

namespace {
// The object a collision is with: the other body's object, else the other collider's.
SceneObject* other_object(const Collision& c) {
  if (c.rigidbody) return &c.rigidbody->object();
  return c.object;
}
}  // namespace

void DamageTank::on_create() { objPool = get_component<ObjectPoolTank>(); }

void DamageTank::on_activate() {
  // A reused projectile never carries its last shooter: the launcher sets the new one after the
  // spawn. (The first activation keeps what the template or the scene gave.)
  if (activated_once_) Owner = nullptr;
  activated_once_ = true;
  // Placed behind the spawn point along forward, so that the first look-back ray has a length and
  // covers the space just behind the start.
  prevpos = transform().position() - transform().forward();
  timetemp = time().time;
}

void DamageTank::on_first_frame() {
  SceneObject* owner = Owner.get();
  // With a shooter that has a collider the timer restarts here; otherwise it keeps running from
  // the activation.
  if (owner && owner->get_component<Collider>()) timetemp = time().time;
}

bool DamageTank::spent() const {
  ObjectPoolTank* own = objPool.get();
  // A pooled object may be released without being destroyed, so the pool's own flag is asked
  // first.
  if (own && !own->Active) return true;
  return object().is_destroy_marked() || !object().active_in_hierarchy();
}

void DamageTank::on_frame() {
  if (spent() || weapons_held(world())) return;
  if (RayChecker && look_back()) return;
  // Must follow the ray, which needs the previous frame's position; set earlier, the distance
  // would be 0 and the ray would find nothing.
  prevpos = transform().position();
  // With contacts on and TimeActive 0 the timer is off. With TimeActive 3 the dealer goes off on
  // the first frame at least 3 seconds after timetemp. With contacts off and TimeActive 0 it goes
  // off on its first frame step.
  if (!(HitedActive && TimeActive <= 0) && time().time >= timetemp + TimeActive) Active(transform().position());
}

bool DamageTank::look_back() {
  PhysicsModule* physics = world().module<PhysicsModule>();
  if (!physics) return false;
  const Vec3 here = transform().position();
  const float d = glm::distance(prevpos, here);
  if (!(d > 0)) return false;
  Ray ray;
  ray.direction = safe_normalize(transform().forward());
  // The ray follows the current forward direction and ends at the present position: after moving 2
  // units it starts 2 units behind the object.
  ray.origin = here - ray.direction * d;
  auto hits = borrow_hit_list();
  physics->raycast_all(ray, d, kWeaponRayLayers, TriggerHits::Default, *hits);
  SceneObject* own_root = object().root();
  SceneObject* owner = Owner.get();
  SceneObject* owner_root = owner ? owner->root() : nullptr;
  for (const RaycastHit& hit : *hits) {
    if (!hit.object) continue;
    SceneObject* root = hit.object->root();
    // Roots are compared, so a hit on any part of the projectile's or the shooter's hierarchy is
    // passed over.
    if (root == own_root || (owner_root && root == owner_root)) continue;
    Active(hit.point);
    // Tells on_frame whether the object is gone, in which case the timer check must not run.
    return spent();
  }
  return false;
}

void DamageTank::on_collision_begin(const Collision& collision) {
  if (spent() || weapons_held(world())) return;
  SceneObject* hit = other_object(collision);
  if (!HitedActive || !hit || !DoDamageCheck(hit)) return;
  // An explosive dealer leaves the damage to ExplosionDamage, which would otherwise come on top of
  // this delivery.
  if (!Explosive) NormalDamage(*hit);
  Active(transform().position());
}

void DamageTank::NormalDamage(SceneObject& hit) { deliver_damage(hit); }

void DamageTank::Active(const Vec3&) {
  if (spent() || weapons_held(world())) return;
  ++fired_;
  // Effect and explosion come before the release, because both read this object's transform.
  if (SceneObject* effect = Effect.get())
    spawn_weapon_object(world(), *effect, transform().position(), transform().rotation(), 3);
  if (Explosive) ExplosionDamage();
  if (ObjectPoolTank* own = objPool.get()) own->OnDestroyed();
  else world().destroy(&object());
}

void DamageTank::ExplosionDamage() {
  PhysicsModule* physics = world().module<PhysicsModule>();
  if (!physics) return;
  const Vec3 here = transform().position();
  auto overlaps = borrow_overlap_list();
  // Push and damage use separate spheres: ExplosionRadius for the bodies, DamageRadius for the
  // objects damaged.
  physics->overlap_sphere(here, ExplosionRadius, kAllLayers, TriggerHits::Default, *overlaps);
  for (Collider* c : *overlaps)
    if (RigidBody* body = c->attached_rigidbody()) body->add_explosion_force(ExplosionForce, here, ExplosionRadius, 3);
  physics->overlap_sphere(here, DamageRadius, kAllLayers, TriggerHits::Default, *overlaps);
  SceneObject* owner = Owner.get();
  for (Collider* c : *overlaps) {
    SceneObject& obj = c->object();
    // The owner is spared the damage, but not the push above.
    if (DoDamageCheck(&obj) && (!owner || owner != &obj)) deliver_damage(obj);
  }
}

}  // namespace tf
