/*
 * Sets off one burst per activation: a camera shake, one sound, then Num debris objects built one
 * at a time by throw_debris. Without a debris template the shake and the sound still happen. While
 * weapons are held the activation passes with no effect beyond resetting the thrown count.
 */
#include "game/weapons/explosion_object_tank.h"

#include "engine/audio/sound_source.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/world.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/explosion_tank.h"
#include "game/weapons/weapon_spawn.h"

namespace tf {

TF_COMPONENT_TYPE(ExplosionObjectTank) {
  t.field("Force", &ExplosionObjectTank::Force);
  t.field("Prefab", &ExplosionObjectTank::Prefab);
  t.field("Num", &ExplosionObjectTank::Num);
  t.field("Scale", &ExplosionObjectTank::Scale);
  t.field("Sounds", &ExplosionObjectTank::Sounds);
  t.field("LifeTimeObject", &ExplosionObjectTank::LifeTimeObject);
  t.field("RandomScale", &ExplosionObjectTank::RandomScale);
  t.field("ShakeForce", &ExplosionObjectTank::ShakeForce);
}

void ExplosionObjectTank::on_activate() {
  thrown_ = 0;
  if (weapons_held(world())) return;
  const Vec3 here = transform().position();
  CameraEffects::Shake(ShakeForce, here);
  if (AudioClipPtr clip = pick_clip(world(), Sounds)) SoundSource::play_clip_at_point(world(), clip, here);
  SceneObject* tmpl = Prefab.get();
  if (!tmpl) return;
  for (int i = 0; i < Num; ++i) throw_debris(*tmpl);
}

void ExplosionObjectTank::throw_debris(SceneObject& tmpl) {
  Random& rng = world().random();
  // Separate statements fix the order of the draws, which C++ leaves open for function arguments.
  // The integer upper bound is exclusive, so a and c give offsets of -1.0 to 0.9 and b gives -1.0
  // to 1.9.
  int a = rng.range(-10, 10);
  int b = rng.range(-10, 20);
  int c = rng.range(-10, 10);
  Vec3 offset(a / 10.f, b / 10.f, c / 10.f);
  SceneObject* debris =
      spawn_weapon_object(world(), tmpl, transform().position() + offset, rng.rotation(), LifeTimeObject);
  if (!debris) return;
  // Counts only debris that was really spawned, so the total can stay below Num.
  ++thrown_;
  int s = Scale;
  // With Scale 20 the random scale is a whole number from 1 to 19.
  if (RandomScale) s = rng.range(1, Scale);
  if (s >= 1) debris->transform().set_local_scale(Vec3(static_cast<float>(s)));
  if (auto* body = debris->get_component<RigidBody>()) {
    float fx = rng.range(-Force.x, Force.x);
    float fy = rng.range(-Force.y, Force.y);
    float fz = rng.range(-Force.z, Force.z);
    body->add_force(Vec3(fx, fy, fz));
  }
}

}  // namespace tf
