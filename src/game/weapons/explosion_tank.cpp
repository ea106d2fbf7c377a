/*
 * Shakes the camera, plays a sound and pushes nearby bodies once per activation, with nothing left
 * to do on later frames. The bodies are collected before the sound and pushed after it. It also
 * provides pick_clip, which the debris explosion uses for its own sounds.
 */
#include "game/weapons/explosion_tank.h"

#include "engine/audio/sound_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/weapon_spawn.h"

namespace tf {

TF_COMPONENT_TYPE(ExplosionTank) {
  t.field("Force", &ExplosionTank::Force);
  t.field("Radius", &ExplosionTank::Radius);
  t.field("Sounds", &ExplosionTank::Sounds);
  t.field("ShakeForce", &ExplosionTank::ShakeForce);
}

AudioClipPtr pick_clip(World& world, const Array<AudioClipPtr>& clips) {
  if (clips.empty()) return nullptr;
  // The upper bound is exclusive, so 3 clips give index 0, 1 or 2; the empty list is handled above
  // because it has no valid index.
  return clips[world.random().range(0, static_cast<int>(clips.size()))];
}

void ExplosionTank::on_activate() {
  if (weapons_held(world())) return;
  ++fired_;
  const Vec3 here = transform().position();
  CameraEffects::Shake(ShakeForce, here);
  PhysicsModule* physics = world().module<PhysicsModule>();
  auto overlaps = borrow_overlap_list();
  // The query below is skipped without physics or with a Radius of 0, and the push loop must then
  // find an empty list.
  overlaps->clear();
  if (physics && Radius > 0)
    physics->overlap_sphere(here, static_cast<float>(Radius), kAllLayers, TriggerHits::Default, *overlaps);
  if (AudioClipPtr clip = pick_clip(world(), Sounds)) SoundSource::play_clip_at_point(world(), clip, here);
  for (Collider* c : *overlaps)
    if (RigidBody* body = c->attached_rigidbody())
      body->add_explosion_force(static_cast<float>(Force), here, static_cast<float>(Radius), 3);
}

}  // namespace tf
