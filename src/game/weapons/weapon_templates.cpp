#include "game/weapons/weapon_templates.h"

#include <map>
#include <string>
#include <tuple>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/grow_fade.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/part_builder.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_module.h"
#include "game/content/game_textures.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/weapons/ai_look_tank.h"
#include "game/weapons/camera_shaker_tank.h"
#include "game/weapons/chain_damage_tank.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/damage_tank_f.h"
#include "game/weapons/debris.h"
#include "game/weapons/explosion_tank.h"
#include "game/weapons/finder_pool_tank.h"
#include "game/weapons/flash_light_tank.h"
#include "game/weapons/shot_flash.h"
#include "game/weapons/mover_bullet_tank.h"
#include "game/weapons/mover_missile_tank.h"
#include "game/weapons/mover_missile_tank_f.h"
#include "game/weapons/object_pool_manager_tank.h"
#include "game/weapons/object_pool_tank.h"
#include "game/weapons/ray_shoot_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/weapons/weapon_system_manager_tank.h"

namespace tf::weapon_templates {

namespace {

constexpr Color kShellColor{0.85f, 0.7f, 0.3f, 1};
constexpr Color kMissileColor{0.75f, 0.75f, 0.7f, 1};
constexpr Color kEnemyColor{0.8f, 0.25f, 0.15f, 1};

// Starts a template that can be served by the battle's pool: the ObjectPoolTank component marks
// it, with its own lifetime where one is given (0.5 for ChainLightning, 4 for TankDeathEffect).
// Templates made without this helper, such as the enemy missiles, are plain clones.
SceneObject* poolable(World& w, const char* name, float life_time = 0) {
  SceneObject* o = w.create_template(name);
  o->add_component<ObjectPoolTank>()->LifeTime = life_time;
  return o;
}

// Gives the object itself a visible body in a plain colour. The shape name selects a shared mesh,
// so differences in size come from the object's scale and must not be made by editing the mesh.
void mesh(SceneObject& o, const char* shape, Color color) {
  auto* r = o.add_component<MeshRenderer>();
  r->mesh = shared_mesh(shape);
  r->material = PartBuilder::solid(color);
}

// A flying body: sphere collider, no gravity unless ballistic.
RigidBody* flying_body(SceneObject& o, float radius, float mass, bool gravity) {
  // This layer ties the body to the collision rules set in build_weapon_system(); without it,
  // shells fired close together could strike each other or the casings.
  o.set_layer(kProjectileLayer);
  o.add_component<SphereCollider>()->radius = radius;
  auto* body = o.add_component<RigidBody>();
  body->mass = mass;
  body->use_gravity = gravity;
  // Contacts cannot make the body tumble; its heading stays with the mover component.
  body->set_freeze_rotation(true);
  return body;
}

// A particle effect on the object itself, played each time the object is used.
void particles(SceneObject& o, const ParticleSettings& look) { o.add_component<ParticleSystem>()->settings() = look; }

// Looks of the effects: a part of an effect as a child object, so one effect can hold a fireball,
// sparks, smoke, a shock ring and a scorch mark, each replaying when the effect is used again.
void puff(World& w, SceneObject& parent, const char* name, const ParticleSettings& look, const Vec3& euler = Vec3(0)) {
  if (!RenderModule::drawn(w)) return;
  SceneObject* o = w.create_object(name, &parent);
  o->transform().set_local_euler_angles(euler);
  o->add_component<ParticleSystem>()->settings() = look;
}

// A flat mark that grows and fades: the blast's shock ring, or the scorch it leaves.
void ring_mark(World& w, SceneObject& parent, const char* name, const char* shape, Color color, bool additive,
               float from, float to, float seconds, float hold) {
  // As with puff(), the mark is purely visual, so a world without rendering gets no child at all.
  // Code must not count on finding these children in a template.
  if (!RenderModule::drawn(w)) return;
  SceneObject* o = w.create_object(name, &parent);
  // Lifts the mark slightly above the effect's origin, so that it does not lie in the same plane
  // as the ground and flicker against it.
  o->transform().set_local_position({0, 0.08f, 0});
  auto* r = o->add_component<MeshRenderer>();
  // Scorch marks are soft-edged: the particle dot on a flat square (10 m across at scale 1).
  bool soft = std::string(shape) == "plane";
  r->mesh = shared_mesh(shape);
  auto m = make_material(color, soft ? soft_dot_texture() : nullptr);
  m->unlit = additive;
  m->additive = additive;
  // Glowing rings emit half their own colour: {1, 0.7, 0.4} gives {0.5, 0.35, 0.2}. Scorch marks
  // are not additive and stay lit by the scene, so they darken with their surroundings.
  if (additive) m->emissive = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 1};
  r->material = m;
  r->cast_shadows = false;
  auto* g = o->add_component<GrowFade>();
  // These are scale factors, not metres, and depend on the mesh. On an unscaled effect the 10 m
  // plane going from 0.45 to 0.6 makes a scorch that spreads from 4.5 m to 6 m.
  g->start_scale = Vec3(from);
  g->end_scale = Vec3(to);
  g->duration = seconds;
  g->hold = hold;
  // The fade has to begin at the colour's own opacity, for example 0.45 for the BigExplosion ring;
  // otherwise the mark would not start as faint as its colour asks.
  g->start_alpha = color.a;
}

// A bright, unlit body for shells in flight: a tracer's glowing head.
void glow_mesh(SceneObject& o, const char* shape, Color color) {
  auto* r = o.add_component<MeshRenderer>();
  r->mesh = shared_mesh(shape);
  // One material per colour, kept for the rest of the program and shared by every body of that
  // colour, so changing it through one object changes them all. The key holds red, green and blue
  // only; alpha does not select a separate material.
  static std::map<std::tuple<float, float, float>, MaterialPtr> cache;
  // Indexing inserts an empty pointer for a new colour, and the reference lets the block below
  // fill that entry in place.
  auto& m = cache[{color.r, color.g, color.b}];
  if (!m) {
    m = make_material(color);
    m->unlit = true;
    m->emissive = {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1};
  }
  r->material = m;
  r->cast_shadows = false;
}

// Adds a tail that keeps its hue and fades to alpha 0. It is set up as a glow, so a smoke trail
// has to switch additive off after this call, as the homing missile does.
void trail(SceneObject& o, Color color, float time, float width) {
  auto* t = o.add_component<TrailRenderer>();
  t->time = time;
  t->width = width;
  t->start_color = color;
  t->end_color = {color.r, color.g, color.b, 0};
  // Tracers glow: their light adds to what is behind them.
  t->additive = true;
}

// Appends the named clip, or leaves the list as it was when the clip is not found, so no null
// entry gets in. It does not replace earlier entries: a caller that wants a different sound clears
// the list first.
void sounds(Array<AudioClipPtr>& out, const char* name) {
  if (AudioClipPtr clip = find_audio_clip(name)) out.push_back(clip);
}

// ---------------------------------------------------------------- projectiles

// A shell in flight: a glowing tracer on a flying body, its straight flight and its hit.
struct Shell {
  const char* name;
  Vec3 scale;
  const char* shape;
  Color glow;
  float mass;
  int lifetime;  // seconds
  float speed, speed_max, speed_mult;
  int damage;
};

constexpr Shell kCannonShell{"CannonShell", {0.25f, 0.25f, 0.6f}, "capsule", {1, 0.85f, 0.45f, 1}, 0.5f, 3, 90, 90, 1, 50};
constexpr Shell kHeavyShell{"HeavyShell", {0.35f, 0.35f, 0.8f}, "capsule", {1, 0.6f, 0.25f, 1}, 1, 4, 40, 100, 120, 80};
constexpr Shell kMachineGunBullet{"MachineGunBullet", {0.1f, 0.1f, 0.35f}, "box", {1, 0.92f, 0.5f, 1}, 0.1f, 2, 140, 140, 1,
                                  12};

// The shell's damage dealer, which shows `effect` where it hits.
DamageTank* shell(World& w, const Shell& k, SceneObject* effect) {
  SceneObject* o = poolable(w, k.name);
  o->set_tag(kProjectileTag);
  o->transform().set_local_scale(k.scale);
  glow_mesh(*o, k.shape, k.glow);
  flying_body(*o, 0.5f, k.mass, false);
  auto* m = o->add_component<MoverBulletTank>();
  m->Lifetime = k.lifetime;
  m->Speed = k.speed;
  m->SpeedMax = k.speed_max;
  m->SpeedMult = k.speed_mult;
  auto* d = o->add_component<DamageTank>();
  d->Damage = k.damage;
  d->Effect = effect;
  return d;
}

SceneObject* cannon_shell(World& w, const WeaponTemplates& t) {
  // No look-back ray: it would beat the contact, and a direct shell damages only on contact.
  SceneObject& o = shell(w, kCannonShell, t.ImpactEffect.get())->object();
  trail(o, {1, 0.75f, 0.35f, 0.9f}, 0.18f, 0.22f);
  return &o;
}

// Explosive: it damages and pushes all around where it goes off, and looks back along its path
// so that it cannot fly through a thin target between two frames.
SceneObject* heavy_shell(World& w, const WeaponTemplates& t) {
  DamageTank* d = shell(w, kHeavyShell, t.BigExplosion.get());
  d->Explosive = true;
  d->DamageRadius = 6;
  d->ExplosionRadius = 8;
  d->ExplosionForce = 1500;
  d->RayChecker = true;
  trail(d->object(), {1, 0.55f, 0.2f, 0.9f}, 0.3f, 0.32f);
  return &d->object();
}

SceneObject* homing_missile(World& w, const WeaponTemplates& t) {
  SceneObject* o = poolable(w, "HomingMissile");
  o->set_tag(kProjectileTag);
  o->transform().set_local_scale({0.3f, 0.3f, 1.2f});
  mesh(*o, "capsule", kMissileColor);
  flying_body(*o, 0.5f, 1, false);
  auto* m = o->add_component<MoverMissileTank>();
  // Its velocity is forward x Speed x step (units per second), so the factor is large.
  m->Speed = 1500;
  m->SpeedMax = 2500;
  m->SpeedMult = 600;
  m->Noise = {1.5f, 1.5f, 1.5f};
  m->Damping = 4;
  m->Seeker = true;
  m->DistanceLock = 120;
  m->LifeTime = 6;
  auto* d = o->add_component<DamageTank>();
  d->Damage = 120;
  d->Explosive = true;
  d->DamageRadius = 5;
  d->ExplosionRadius = 8;
  d->Effect = t.BigExplosion.get();
  trail(*o, {0.9f, 0.9f, 0.9f, 0.8f}, 0.6f, 0.35f);
  o->get_component<TrailRenderer>()->additive = false;  // smoke, not a glow
  return o;
}

void fill_projectiles(World& w, WeaponTemplates& t) {
  t.CannonShell = cannon_shell(w, t);
  t.HeavyShell = heavy_shell(w, t);
  t.MachineGunBullet = &shell(w, kMachineGunBullet, t.ImpactEffect.get())->object();
  t.HomingMissile = homing_missile(w, t);
}

// ---------------------------------------------------------------- rays

// A ray weapon's shot: a glowing line along the ray, its reach and its damage.
struct RayShot {
  const char* name;
  const char* tag;  // nullptr: untagged (a chain link is part of the chain weapon's shot)
  float width;
  Color color;
  int range;
  int damage;
  float life_time;
};

constexpr RayShot kChainLinkShot{"ChainLink", nullptr, 0.15f, {0.55f, 0.75f, 1, 1}, 120, 30, 0.3f};
constexpr RayShot kLaserShot{"LaserRay", kProjectileTag, 0.2f, {1, 0.25f, 0.2f, 1}, 400, 70, 0.25f};

SceneObject* ray_shot(World& w, const WeaponTemplates& t, const RayShot& k) {
  SceneObject* o = poolable(w, k.name);
  if (k.tag) o->set_tag(k.tag);
  auto* line = o->add_component<LineRenderer>();
  line->width = k.width;
  line->color = k.color;
  line->additive = true;
  auto* r = o->add_component<RayShootTank>();
  r->Range = k.range;
  r->Damage = k.damage;
  r->LifeTime = k.life_time;
  r->Trail = line;
  r->Explosion = t.ImpactEffect.get();
  return o;
}

// The chain weapon's crackle where it starts.
const ParticleSettings kChainSparks{.duration = 0.3f, .looping = false, .rate = 0, .burst = 12, .lifetime = 0.3f,
                                    .speed = 6, .spread_angle = 70, .start_size = 0.3f, .end_size = 0.3f * 0.2f,
                                    .start_color = {0.6f, 0.8f, 1, 1}};

void fill_rays(World& w, WeaponTemplates& t) {
  t.ChainLink = ray_shot(w, t, kChainLinkShot);
  t.LaserRay = ray_shot(w, t, kLaserShot);
  SceneObject* o = poolable(w, "ChainLightning", 0.5f);
  o->set_tag(kProjectileTag);
  auto* c = o->add_component<ChainDamageTank>();
  c->ChainObject = t.ChainLink.get();
  c->NumberChain = 4;
  c->Distance = 120;
  particles(*o, kChainSparks);
  t.ChainLightning = o;
}

// ---------------------------------------------------------------- effects

// ---------------------------------------------------------------- muzzle flashes

// How each kind of gun shows its shot: the flash's core and its tongue of flame, the light it
// throws, the gun smoke it leaves and how far the gun kicks back. Indexed by MuzzleKind.
struct MuzzleLook {
  const char* name;
  float flash;          // span of the flash's core, metres
  Color color;          // of the flash and its light
  float light, range;   // the light's intensity and reach (metres)
  float light_seconds;  // how long the light takes to die away
  int smoke;            // puffs of gun smoke (0: none)
  float smoke_size;     // metres across a puff as it leaves
  bool backblast;       // smoke also blows out behind (a rocket leaving its tube)
  float recoil;         // how far the gun kicks back, metres
  float seconds;        // the flash object's life: as long as its smoke lasts
  float volume;         // of the shot's sound: one's own gun stays below a kill's blast
};

constexpr MuzzleLook kMuzzles[kMuzzleKinds] = {
    {"CannonFlash", 2.4f, {1, 0.8f, 0.42f, 1}, 7, 14, 0.12f, 7, 0.9f, false, 0.18f, 1.8f, 0.5f},
    {"HeavyCannonFlash", 3.4f, {1, 0.72f, 0.34f, 1}, 10, 18, 0.16f, 11, 1.25f, false, 0.32f, 2.2f, 0.62f},
    {"MachineGunFlash", 1.3f, {1, 0.86f, 0.5f, 1}, 4, 8, 0.06f, 1, 0.35f, false, 0.025f, 0.3f, 0.35f},
    {"MissileFlash", 1.6f, {1, 0.66f, 0.3f, 1}, 5, 10, 0.2f, 6, 0.9f, true, 0, 1.8f, 0.5f},
    {"LaserFlash", 1.3f, {1, 0.35f, 0.28f, 1}, 3, 8, 0.1f, 0, 0, false, 0.04f, 0.3f, 0.45f},
    {"ChainFlash", 1.6f, {0.75f, 0.86f, 1, 1}, 3, 9, 0.16f, 0, 0, false, 0.06f, 0.4f, 0.45f},
};

// The core: a few large, nearly still flares, white-hot at first.
ParticleSettings flash_core(const MuzzleLook& k) {
  return {.duration = 0.08f, .looping = false, .rate = 0, .burst = 3, .lifetime = 0.07f, .lifetime_spread = 0,
          .speed = 0.8f, .spread_angle = 10, .start_size = k.flash, .end_size = k.flash * 0.45f,
          .start_color = {1, 0.96f, 0.85f, 1}, .end_color = {k.color.r, k.color.g, k.color.b, 0}, .max_particles = 6,
          .additive = true};
}

// The tongue of flame out along the barrel.
ParticleSettings flash_tongue(const MuzzleLook& k) {
  return {.duration = 0.08f, .looping = false, .rate = 0, .burst = 8, .lifetime = 0.1f, .speed = k.flash * 16,
          .spread_angle = 7, .start_size = k.flash * 0.55f, .end_size = k.flash * 0.15f, .start_color = k.color,
          .end_color = {k.color.r, k.color.g * 0.5f, k.color.b * 0.3f, 0}, .drag = 6, .max_particles = 12,
          .additive = true};
}

// Hot sparks thrown about the muzzle.
ParticleSettings flash_sparks(const MuzzleLook& k) {
  return {.duration = 0.15f, .looping = false, .rate = 0, .burst = 4 + static_cast<int>(k.flash * 5),
          .lifetime = 0.2f, .speed = 4 + k.flash * 3, .spread_angle = 50, .start_size = 0.25f, .end_size = 0.05f,
          .start_color = {1, 0.85f, 0.4f, 1}, .end_color = {1, 0.4f, 0.1f, 0}, .gravity = 0.5f, .max_particles = 24,
          .additive = true};
}

// Gun smoke: out with the shot, then it slows, spreads and drifts up.
ParticleSettings gun_smoke(const MuzzleLook& k) {
  return {.duration = 0.2f, .looping = false, .rate = 0, .burst = k.smoke, .lifetime = k.seconds * 0.85f,
          .speed = 1.5f + k.smoke_size * 2, .spread_angle = 26, .start_size = k.smoke_size * 0.7f,
          .end_size = k.smoke_size * 3.2f, .start_color = {0.74f, 0.71f, 0.66f, 0.55f},
          .end_color = {0.62f, 0.61f, 0.6f, 0}, .gravity = -0.04f, .drag = 2.4f,
          .start_offset = Vec3(k.smoke_size * 0.15f), .max_particles = 16};
}

SceneObject* muzzle_flash(World& w, const MuzzleLook& k) {
  SceneObject* o = poolable(w, k.name);
  // The launchers look for this name: a flash that has its core already gets no other.
  puff(w, *o, "FlashSprite", flash_core(k));
  puff(w, *o, "Flame", flash_tongue(k));
  puff(w, *o, "Sparks", flash_sparks(k));
  if (k.smoke > 0) puff(w, *o, "Smoke", gun_smoke(k));
  if (k.backblast) puff(w, *o, "Backblast", gun_smoke(k), {0, 180, 0});
  if (RenderModule::drawn(w)) {
    auto* light = o->add_component<Light>();
    light->color = k.color;
    light->intensity = k.light;
    light->range = k.range;
  }
  auto* flash = o->add_component<ShotFlash>();
  flash->LightSeconds = k.light_seconds;
  flash->Recoil = k.recoil;
  return o;
}

// A loose body thrown out of the guns (a shell casing), on the layer that only meets the world.
SceneObject* debris_body(World& w, const char* name, const Vec3& scale, const char* shape, Color color, float mass) {
  SceneObject* o = poolable(w, name);
  o->set_layer(kWeaponDebrisLayer);
  o->transform().set_local_scale(scale);
  mesh(*o, shape, color);
  o->add_component<BoxCollider>();
  o->add_component<RigidBody>()->mass = mass;
  return o;
}

// A shell's hit: hot sparks flying off, a puff of dust and a small scorch.
const ParticleSettings kImpactSparks{.duration = 0.45f, .looping = false, .rate = 0, .burst = 22, .lifetime = 0.45f,
                                     .speed = 9, .spread_angle = 70, .start_size = 0.22f, .end_size = 0.22f * 0.2f,
                                     .start_color = {1, 0.8f, 0.4f, 1}, .end_color = {1, 0.3f, 0.05f, 0},
                                     .gravity = 1.2f, .additive = true};
const ParticleSettings kImpactDust{.duration = 0.2f, .looping = false, .rate = 0, .burst = 12, .lifetime = 1.4f,
                                   .speed = 2.5f, .spread_angle = 60, .start_size = 0.8f, .end_size = 3.0f,
                                   .start_color = {0.55f, 0.5f, 0.42f, 0.6f}, .end_color = {0.55f, 0.52f, 0.46f, 0},
                                   .gravity = -0.03f, .drag = 2, .start_offset = {0.3f, 0.1f, 0.3f}};
const ParticleSettings kImpactFlash{.duration = 0.2f, .looping = false, .rate = 0, .burst = 4, .lifetime = 0.1f,
                                    .speed = 0.5f, .spread_angle = 70, .start_size = 1.6f, .end_size = 0.5f,
                                    .start_color = {1, 0.85f, 0.5f, 1}, .end_color = {1, 0.4f, 0.1f, 0},
                                    .additive = true};

SceneObject* impact_effect(World& w) {
  SceneObject* o = poolable(w, "ImpactEffect");
  particles(*o, kImpactSparks);
  puff(w, *o, "Dust", kImpactDust, {-90, 0, 0});
  puff(w, *o, "Flash", kImpactFlash);
  ring_mark(w, *o, "Scorch", "plane", {0.05f, 0.04f, 0.03f, 0.7f}, false, 0.2f, 0.3f, 6, 0.7f);
  auto* e = o->add_component<ExplosionTank>();
  e->Force = 200;
  e->Radius = 3;
  e->ShakeForce = {0, 1, 0};
  sounds(e->Sounds, "explosion");
  return o;
}

// An explosive shell or missile: fireball, sparks, clods of earth, shock ring, a rising smoke column
// and a scorched patch.
const ParticleSettings kBlastFireball{.duration = 0.7f, .looping = false, .rate = 0, .burst = 30, .lifetime = 0.7f,
                                      .speed = 6, .spread_angle = 70, .start_size = 2.2f, .end_size = 3.2f,
                                      .start_color = {1, 0.7f, 0.3f, 1}, .end_color = {0.6f, 0.15f, 0.02f, 0},
                                      .gravity = -0.2f, .drag = 3, .additive = true};
const ParticleSettings kBlastSparks{.duration = 0.2f, .looping = false, .rate = 0, .burst = 30, .lifetime = 0.9f,
                                    .speed = 16, .spread_angle = 80, .start_size = 0.25f, .end_size = 0.05f,
                                    .start_color = {1, 0.85f, 0.5f, 1}, .end_color = {1, 0.3f, 0, 0}, .gravity = 1,
                                    .additive = true};
const ParticleSettings kBlastSmoke{.duration = 1.6f, .looping = false, .rate = 14, .burst = 8, .lifetime = 3.2f,
                                   .speed = 3, .spread_angle = 20, .start_size = 1.5f, .end_size = 6,
                                   .start_color = {0.22f, 0.2f, 0.19f, 0.75f}, .end_color = {0.45f, 0.44f, 0.42f, 0},
                                   .gravity = -0.12f, .drag = 0.8f, .start_offset = {0.8f, 0.3f, 0.8f}};
const ParticleSettings kBlastClods{.duration = 0.2f, .looping = false, .rate = 0, .burst = 26, .lifetime = 1.3f,
                                   .speed = 10, .spread_angle = 40, .start_size = 0.32f, .end_size = 0.26f,
                                   .start_color = {0.22f, 0.18f, 0.13f, 1}, .end_color = {0.3f, 0.26f, 0.2f, 0.7f},
                                   .gravity = 1.2f, .start_offset = {0.6f, 0.2f, 0.6f}, .max_particles = 26};

SceneObject* big_explosion(World& w) {
  SceneObject* o = poolable(w, "BigExplosion");
  particles(*o, kBlastFireball);
  puff(w, *o, "Sparks", kBlastSparks, {-90, 0, 0});
  puff(w, *o, "Clods", kBlastClods, {-90, 0, 0});
  puff(w, *o, "Smoke", kBlastSmoke, {-90, 0, 0});
  ring_mark(w, *o, "ShockRing", "ring", {1, 0.7f, 0.4f, 0.45f}, true, 0.5f, 9, 0.45f, 0);
  ring_mark(w, *o, "Scorch", "plane", {0.04f, 0.03f, 0.02f, 0.8f}, false, 0.45f, 0.6f, 9, 0.7f);
  auto* light = o->add_component<Light>();
  light->color = {1, 0.6f, 0.3f, 1};
  light->intensity = 4;
  light->range = 20;
  o->add_component<FlashLightTank>();
  auto* e = o->add_component<ExplosionTank>();
  e->Force = 1200;
  e->Radius = 10;
  sounds(e->Sounds, "explosion");
  return o;
}

// A death: a big fireball, a wide shock ring, a tall black smoke column and the debris of what died
// (thrown by whoever spawns the effect, who knows what died).
const ParticleSettings kDeathFireball{.duration = 0.9f, .looping = false, .rate = 0, .burst = 36, .lifetime = 0.9f,
                                      .speed = 7, .spread_angle = 90, .start_size = 3, .end_size = 6,
                                      .start_color = {1, 0.75f, 0.35f, 1}, .end_color = {0.7f, 0.12f, 0.02f, 0},
                                      .gravity = -0.3f, .drag = 3, .start_offset = {0.6f, 0.6f, 0.6f},
                                      .additive = true};
const ParticleSettings kDeathSmoke{.duration = 3.5f, .looping = false, .rate = 16, .burst = 20, .lifetime = 3.8f,
                                   .speed = 3, .spread_angle = 25, .start_size = 2.5f, .end_size = 8,
                                   .start_color = {0.12f, 0.11f, 0.1f, 0.85f}, .end_color = {0.35f, 0.34f, 0.33f, 0},
                                   .gravity = -0.12f, .drag = 0.6f, .start_offset = {1, 0.5f, 1}};
const ParticleSettings kDeathSparks{.duration = 0.2f, .looping = false, .rate = 0, .burst = 50, .lifetime = 1.3f,
                                    .speed = 20, .spread_angle = 85, .start_size = 0.3f, .end_size = 0.05f,
                                    .start_color = {1, 0.85f, 0.5f, 1}, .end_color = {1, 0.3f, 0, 0}, .gravity = 1,
                                    .additive = true};

SceneObject* tank_death_effect(World& w) {
  SceneObject* o = poolable(w, "TankDeathEffect", 4);
  particles(*o, kDeathFireball);
  puff(w, *o, "Smoke", kDeathSmoke, {-90, 0, 0});
  puff(w, *o, "Sparks", kDeathSparks, {-90, 0, 0});
  ring_mark(w, *o, "ShockRing", "ring", {1, 0.7f, 0.45f, 0.5f}, true, 1, 16, 0.6f, 0);
  ring_mark(w, *o, "Scorch", "plane", {0.03f, 0.025f, 0.02f, 0.85f}, false, 0.7f, 0.9f, 12, 0.7f);
  auto* e = o->add_component<ExplosionTank>();
  e->Force = 2000;
  e->Radius = 12;
  e->ShakeForce = {0, 8, 0};
  sounds(e->Sounds, "explosion");
  o->add_component<DebrisBurst>();
  return o;
}

void fill_effects(World& w, WeaponTemplates& t) {
  for (int i = 0; i < kMuzzleKinds; ++i) t.Muzzles[static_cast<size_t>(i)] = muzzle_flash(w, kMuzzles[i]);
  t.MuzzleFlash = t.Muzzles[static_cast<size_t>(MuzzleKind::Cannon)];
  t.ShellCasing = debris_body(w, "ShellCasing", {0.12f, 0.3f, 0.12f}, "cylinder", kShellColor, 0.2f);
  t.ImpactEffect = impact_effect(w);
  t.BigExplosion = big_explosion(w);
  t.TankDeathEffect = tank_death_effect(w);
}

// The enemies' missiles are cloned without the pool; they end by their mover's lifetime or on
// touching the player's tank.
SceneObject* enemy_missile(World& w, const char* name, float speed, float scale) {
  // A plain template without the pool component, unlike EnemyShell.
  SceneObject* o = w.create_template(name);
  o->set_tag(tags::newBullet);
  // Length and thickness come from one number: 1.2 gives 0.36 x 0.36 x 1.2, and 0.7 gives 0.21 x
  // 0.21 x 0.7.
  o->transform().set_local_scale({scale * 0.3f, scale * 0.3f, scale});
  mesh(*o, "capsule", kEnemyColor);
  // The body is set up by hand, without flying_body(), so the missile is not put on the projectile
  // layer and the collision exemptions of that layer do not cover it.
  o->add_component<SphereCollider>()->radius = 0.5f;
  auto* body = o->add_component<RigidBody>();
  body->use_gravity = false;
  body->set_freeze_rotation(true);
  auto* m = o->add_component<MoverMissileTankF>();
  m->Speed = speed;
  m->LifeTime = 5;
  o->add_component<DamageTankF>();
  trail(*o, {1, 0.4f, 0.2f, 0.8f}, 0.4f, 0.25f);
  return o;
}

// The two missiles need nothing from the record, but the shell uses ImpactEffect. The shell goes
// through flying_body(), so it shares the projectile layer with the player's shots and they pass
// through each other.
void fill_enemy(World& w, WeaponTemplates& t) {
  t.EnemyMissile = enemy_missile(w, "EnemyMissile", 1500, 1.2f);
  t.EnemyRocket = enemy_missile(w, "EnemyRocket", 2000, 0.7f);
  SceneObject* o = poolable(w, "EnemyShell");
  o->set_tag(tags::newBullet);
  o->transform().set_local_scale({0.25f, 0.25f, 0.6f});
  mesh(*o, "capsule", kEnemyColor);
  flying_body(*o, 0.5f, 0.5f, false);
  auto* m = o->add_component<MoverBulletTank>();
  m->Lifetime = 3;
  m->Speed = m->SpeedMax = 60;
  auto* d = o->add_component<DamageTank>();
  d->Damage = 10;
  // Keeps an enemy's shell from counting other enemies as its targets.
  d->IgnoreTag.push_back(tags::Enemy);
  d->Effect = t.ImpactEffect.get();
  t.EnemyShell = o;
}

// Finds where launchers are attached: under the turret they turn with it, and a tank without one
// carries them on its own root. The result is never null, so callers dereference it directly.
SceneObject* mount_of(SceneObject& tank) {
  SceneObject* turret = tank.find_child("Turret");
  return turret ? turret : &tank;
}

}  // namespace

WeaponTemplates build(World& world) {
  WeaponTemplates t;
  // Effects first: projectiles and rays name them.
  fill_effects(world, t);
  // Rays and projectiles do not refer to each other; what both need is the effects stored above.
  fill_rays(world, t);
  fill_projectiles(world, t);
  fill_enemy(world, t);
  return t;
}

SceneObject* build_weapon_system(World& world) {
  // A world without physics is accepted: only the layer rules are skipped, and the weapon system
  // is still created.
  if (PhysicsModule* physics = world.module<PhysicsModule>()) {
    physics->set_layers_collide(kProjectileLayer, kProjectileLayer, false);
    physics->set_layers_collide(kProjectileLayer, kWeaponDebrisLayer, false);
    physics->set_layers_collide(kWeaponDebrisLayer, kWeaponDebrisLayer, false);
  }
  SceneObject* obj = world.create_object("WeaponSystem");
  // The manager's on_create searches the world for the pool manager and the finder and stores them
  // in WeaponSystem. Both are added ahead of it and within one batch, so the search finds them;
  // otherwise the registry would stay empty and weapons would fall back to cloning.
  world.begin_batch();
  obj->add_component<ObjectPoolManagerTank>();
  obj->add_component<FinderPoolTank>();
  obj->add_component<WeaponSystemManagerTank>();
  world.end_batch();
  return obj;
}

void add_camera_shaker(SceneObject& camera_rig) {
  // Safe to repeat: a rig that already has a shaker keeps it, so shakes are not applied twice.
  if (!camera_rig.get_component<CameraShakerTank>()) camera_rig.add_component<CameraShakerTank>();
}

namespace {
// The flash of its kind of gun, kept as long as the flash's smoke lasts, and the loudness of its
// shot (on the launcher's own source, which it plays its shots through).
void use_muzzle(WeaponLauncherTank& l, const WeaponTemplates& t, MuzzleKind kind) {
  const MuzzleLook& k = kMuzzles[static_cast<int>(kind)];
  l.Muzzle = t.Muzzles[static_cast<size_t>(kind)].get();
  l.MuzzleLifeTime = k.seconds;
  SoundSource* source = l.get_component<SoundSource>();
  if (!source) source = l.object().add_component<SoundSource>();
  source->volume = k.volume;
}
}  // namespace

WeaponLauncherTank* add_launcher(World& world, const WeaponTemplates& t, SceneObject& parent, const char* name,
                                 SceneObject* missile, const Vec3& local_position) {
  SceneObject* o = world.create_object(name, &parent);
  o->transform().set_local_position(local_position);
  auto* l = o->add_component<WeaponLauncherTank>();
  l->Missile = missile;
  use_muzzle(*l, t, MuzzleKind::Cannon);
  l->Shell = t.ShellCasing.get();
  l->ShellLifeTime = 3;
  l->ShellOutForce = 40;
  // Casings leave to the right and up, behind the muzzle.
  SceneObject* port = world.create_object("ShellPort", o);
  port->transform().set_local_position({0.5f, 0.2f, -1.5f});
  port->transform().set_local_rotation(look_rotation(Vec3(1, 1, -0.3f)));
  l->ShellOuter.emplace_back(port);
  l->CrosshairTexture = crosshair_texture();
  l->TargetLockOnTexture = lock_on_texture();
  l->TargetLockedTexture = icon_texture("lock");
  sounds(l->SoundGun, "cannon");
  l->SoundReloading = find_audio_clip("reload");
  l->SoundReloaded = find_audio_clip("click");
  l->IgnoreTag.push_back(tags::Player);
  return l;
}

namespace {

// Local to the mount and shared by the cannons, the laser and the chain gun, so on a tank carrying
// several of them they fire from the same point.
constexpr Vec3 kGunTip{0, 0.25f, 2.8f};

WeaponLauncherTank* cannon(World& w, const WeaponTemplates& t, SceneObject& m, bool heavy) {
  auto* l = add_launcher(w, t, m, heavy ? "HeavyCannon" : "Cannon", heavy ? t.HeavyShell.get() : t.CannonShell.get(),
                         kGunTip);
  l->FireRate = heavy ? 0.6f : 0.35f;
  l->Spread = 0.5f;
  l->Ammo = l->AmmoMax = heavy ? 5 : 10;
  l->ReloadTime = heavy ? 2.5f : 1.5f;
  if (heavy) use_muzzle(*l, t, MuzzleKind::HeavyCannon);
  return l;
}

WeaponLauncherTank* machine_gun(World& w, const WeaponTemplates& t, SceneObject& m) {
  auto* l = add_launcher(w, t, m, "MachineGun", t.MachineGunBullet.get(), {0.45f, 0.35f, 1.2f});
  l->FireRate = 0.05f;
  l->Spread = 2;
  l->Ammo = l->AmmoMax = 60;
  l->ReloadTime = 2;
  l->Shell = nullptr;
  use_muzzle(*l, t, MuzzleKind::MachineGun);
  l->SoundGun.clear();
  sounds(l->SoundGun, "machine_gun");
  return l;
}

WeaponLauncherTank* missiles(World& w, const WeaponTemplates& t, SceneObject& m, int outlets) {
  auto* l = add_launcher(w, t, m, "MissileRack", t.HomingMissile.get(), {0, 0.9f, 0});
  l->Seeker = true;
  l->FireRate = 0.4f;
  l->Spread = 3;
  l->Ammo = l->AmmoMax = outlets * 2;
  l->ReloadTime = 3;
  l->TimeToLock = 1;
  l->Shell = nullptr;
  use_muzzle(*l, t, MuzzleKind::Missiles);
  l->SoundGun.clear();
  sounds(l->SoundGun, "missile_launch");
  mesh(l->object(), "box", {0.3f, 0.35f, 0.25f, 1});
  for (int i = 0; i < outlets; ++i) {
    float x = (static_cast<float>(i) - (outlets - 1) * 0.5f) * 0.4f;
    SceneObject* outlet = w.create_object("Outlet" + std::to_string(i), &l->object());
    outlet->transform().set_local_position({x, 0.1f, 0.6f});
    l->MissileOuter.emplace_back(outlet);
  }
  return l;
}

WeaponLauncherTank* laser(World& w, const WeaponTemplates& t, SceneObject& m) {
  auto* l = add_launcher(w, t, m, "Laser", t.LaserRay.get(), kGunTip);
  l->FireRate = 0.5f;
  l->Spread = 0;
  l->Ammo = l->AmmoMax = 6;
  l->ReloadTime = 2;
  l->Shell = nullptr;
  use_muzzle(*l, t, MuzzleKind::Laser);
  return l;
}

WeaponLauncherTank* chain(World& w, const WeaponTemplates& t, SceneObject& m) {
  auto* l = add_launcher(w, t, m, "ChainGun", t.ChainLightning.get(), kGunTip);
  l->FireRate = 0.8f;
  l->Spread = 0;
  l->Ammo = l->AmmoMax = 3;
  l->ReloadTime = 3;
  l->Shell = nullptr;
  use_muzzle(*l, t, MuzzleKind::Chain);
  return l;
}

}  // namespace

WeaponControllerTank* arm_tank(World& world, const WeaponTemplates& t, SceneObject& tank, int index) {
  SceneObject& m = *mount_of(tank);
  switch (((index % kTankCount) + kTankCount) % kTankCount) {
    case 0: cannon(world, t, m, false); break;
    case 1: cannon(world, t, m, false); machine_gun(world, t, m); break;
    case 2: cannon(world, t, m, true); break;
    case 3: {
      auto* twin = cannon(world, t, m, false);
      for (float x : {-0.3f, 0.3f}) {
        SceneObject* outlet = world.create_object("Outlet", &twin->object());
        outlet->transform().set_local_position({x, 0, 0});
        twin->MissileOuter.emplace_back(outlet);
      }
      twin->ShellOuter.push_back(twin->ShellOuter[0]);  // one port serves both barrels
      machine_gun(world, t, m);
      break;
    }
    case 4: cannon(world, t, m, false); missiles(world, t, m, 2); break;
    case 5: {
      auto* shotgun = cannon(world, t, m, false);
      shotgun->NumBullet = 3;
      shotgun->Spread = 4;
      machine_gun(world, t, m);
      break;
    }
    case 6: laser(world, t, m); cannon(world, t, m, false); break;
    case 7: cannon(world, t, m, true); missiles(world, t, m, 4); break;
    case 8: chain(world, t, m); cannon(world, t, m, false); break;
    default:
      cannon(world, t, m, true);
      missiles(world, t, m, 4);
      laser(world, t, m);
      chain(world, t, m);
      machine_gun(world, t, m);
      break;
  }
  // The turret kicks back at each shot (idle until the first).
  if (&m != &tank && !m.get_component<GunRecoil>()) m.add_component<GunRecoil>()->set_enabled(false);
  auto* controller = tank.get_component<WeaponControllerTank>();
  if (!controller) controller = tank.add_component<WeaponControllerTank>();
  controller->HideNoUse = false;
  controller->ShowCrosshair = true;
  return controller;
}

// Turns a standard launcher into an AI gun by undoing its player settings. Unlike arm_tank(), it
// adds the controller and the aiming component without looking for existing ones, so call it once
// per enemy.
WeaponControllerTank* arm_enemy(World& world, const WeaponTemplates& t, SceneObject& enemy) {
  SceneObject& m = *mount_of(enemy);
  auto* gun = add_launcher(world, t, m, "EnemyGun", t.EnemyShell.get(), {0, 0.3f, 2});
  gun->FireRate = 1;
  gun->Spread = 1.5f;
  gun->InfinityAmmo = true;
  // Endless ammunition starts a reload after every shot; an AI gun keeps quiet about it.
  gun->SoundReloading = nullptr;
  gun->SoundReloaded = nullptr;
  gun->Shell = nullptr;
  // An enemy's shot should not shake the view, and the next line keeps its gun off the player's
  // display.
  gun->ShakeForce = Vec3(0);
  gun->ShowHUD = false;
  // add_launcher() made the gun ignore the player, which is the very target here; the list is
  // emptied and the enemies' own tag put in its place.
  gun->IgnoreTag.clear();
  gun->IgnoreTag.push_back(tags::Enemy);
  auto* controller = enemy.add_component<WeaponControllerTank>();
  // Tags are replaced, not added, so neither the controller nor the AI keeps any default target
  // besides the player.
  controller->TargetTag.clear();
  controller->TargetTag.push_back(tags::Player);
  auto* ai = enemy.add_component<AILookTank>();
  ai->TargetTag.clear();
  ai->TargetTag.push_back(tags::Player);
  ai->Distance = 80;
  return controller;
}

}  // namespace tf::weapon_templates
