#include "scenes/battle/battle_scene.h"

#include <string>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animation_controller.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/battle/battle_stats.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/stored_level.h"
#include "game/editor/play_test.h"
#include "scenes/common/custom_level.h"
#include "game/core/tank_models.h"
#include "game/enemies/enemy_posts.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/enemies/soldiers.h"
#include "game/menus/kept_tank.h"
#include "game/menus/tank_selection.h"
#include "game/player/camera_follower_tank.h"
#include "game/player/camera_rig.h"
#include "game/player/desktop_controls.h"
#include "game/player/device_controls_view.h"
#include "game/player/hold_fire.h"
#include "game/player/map_cam.h"
#include "game/player/mouse_look_tank.h"
#include "game/player/pad_rumble.h"
#include "game/player/player_settings.h"
#include "game/player/spinners.h"
#include "game/player/tank_mover.h"
#include "game/presentation/battle_stings.h"
#include "game/settings/control_hints.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/mover_bullet_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_templates.h"
#include "scenes/common/ad_visibility.h"
#include "scenes/common/analytics_events.h"
#include "scenes/battle/auto_pause.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/battle/battle_decor.h"
#include "scenes/common/battle_environment.h"
#include "scenes/battle/battle_feedback.h"
#include "scenes/battle/battle_hud.h"
#include "scenes/battle/battle_intro.h"
#include "scenes/battle/health_bar_follow.h"
#include "scenes/battle/refused_level.h"
#include "scenes/common/level_data.h"
#include "scenes/content/models.h"

namespace tf {

namespace {

SceneObject* empty(World& w, const std::string& name, SceneObject* parent, bool active) {
  SceneObject* o = w.create_object(name, parent);
  o->set_active(active);
  return o;
}

SoundSource* sound(World& w, const std::string& name, const char* clip, SceneObject* parent, float volume = 1) {
  SceneObject* o = w.create_object(name, parent);
  auto* s = o->add_component<SoundSource>();
  s->clip = find_audio_clip(clip);
  s->volume = volume;
  return s;
}

SceneObject* health_box_template(World& w) {
  SceneObject* t = w.create_template("HealthBox");
  t->set_tag(tags::Healthbox);
  ModelBuilder mb(w);
  mb.part(t, "Crate", "box", {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f}, ModelBuilder::solid({0.92f, 0.92f, 0.9f, 1}));
  mb.part(t, "CrossA", "box", {0, 0.6f, 0}, {1.25f, 0.3f, 0.8f}, ModelBuilder::solid({0.85f, 0.1f, 0.1f, 1}));
  mb.part(t, "CrossB", "box", {0, 0.6f, 0}, {0.3f, 1.25f, 1.25f}, ModelBuilder::solid({0.85f, 0.1f, 0.1f, 1}));
  auto* c = t->add_component<BoxCollider>();
  c->size = {1.6f, 1.6f, 1.6f};
  c->center = {0, 0.8f, 0};
  c->is_trigger = true;
  return t;
}

// An enemy's model, and what it leaves when it dies.
SceneObject* enemy_model(ModelBuilder& mb, const EnemyPlacement& e, int index, WreckShape& wreck) {
  static const Color kTankColors[] = {{0.45f, 0.18f, 0.14f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.22f, 0.22f, 0.25f, 1}};
  const Color post_body{0.4f, 0.38f, 0.3f, 1};
  switch (e.kind) {
    case EnemyKind::Tank:
      wreck = {WreckKind::Tank, kTankColors[index % 3]};
      return mb.tank(e.name, wreck.body);
    case EnemyKind::Soldier:
      wreck = {WreckKind::Soldier, {0.35f, 0.3f, 0.2f, 1}};
      return mb.soldier(e.name, wreck.body);
    case EnemyKind::Post:
      if (e.name == object_names::Airplane || e.name == object_names::Jet) {
        wreck = {WreckKind::Aircraft, {0.5f, 0.52f, 0.55f, 1}};
        return mb.aircraft(e.name, wreck.body);
      }
      break;
  }
  wreck = {WreckKind::Post, post_body};
  return mb.post(e.name, post_body);
}

Vec3 collider_size(EnemyKind k) {
  switch (k) {
    case EnemyKind::Tank: return {2.6f, 1.8f, 3.8f};
    case EnemyKind::Soldier: return {0.9f, 2, 0.9f};
    case EnemyKind::Post: return {3, 2.4f, 3};
  }
  return Vec3(2);
}

// An enemy with hit points, a bar over it and its death effect.
DamageManagerTank* make_receiver(World& w, SceneObject* obj, int hp, const Vec3& size, float bar_height,
                                 const BattleHud& hud, SceneObject* effect) {
  obj->set_tag(tags::Enemy);
  auto* col = obj->add_component<BoxCollider>();
  col->size = size;
  col->center = {0, size.y * 0.5f, 0};
  auto* r = obj->add_component<DamageManagerTank>();
  r->HP = hp;
  r->Effect = effect;
  SceneObject* bar = w.create_object(obj->name() + " Bar", hud.enemy_bars);
  auto* s = bar->add_component<Slider>();
  s->interactable = false;
  s->raycast_target = false;
  s->max_value = static_cast<float>(hp);
  s->set_value(static_cast<float>(hp));
  s->fill_color = {0.85f, 0.2f, 0.15f, 1};
  s->handle_color = {0, 0, 0, 0};  // a bar, not a control
  s->size = {0, 0};
  auto* follow = bar->add_component<HealthBarFollow>();
  follow->target = obj;
  follow->height = bar_height;
  r->sd = s;
  r->EnemyHalfDie.push_back(Ref<SoundSource>(sound(w, "HalfDie", "alarm", obj, 0.5f)));
  r->EnemyHalfDie[0]->spatial_blend = 1;
  return r;
}

// The enemies' missile: flies straight, hurts the player's tank on contact ("newBullet"), and is
// invisible to sight rays so it never blocks its own post's view.
SceneObject* enemy_missile_template(World& w) {
  SceneObject* m = w.create_template("EnemyMissile");
  m->set_tag(tags::newBullet);
  m->set_layer(kIgnoreRaycastLayer);
  m->add_component<RigidBody>()->use_gravity = false;
  m->add_component<SphereCollider>()->radius = 0.35f;
  auto* mover = m->add_component<MoverBulletTank>();
  // About 60 m of flight: the posts hold a zone, and a tank can fight them from beyond it.
  mover->Speed = mover->SpeedMax = 26;
  mover->Lifetime = 2;
  m->add_component<DamageTankF>();
  ModelBuilder mb(w);
  SceneObject* body = mb.part(m, "Body", "capsule", {0, 0, 0}, {0.3f, 0.5f, 0.3f}, ModelBuilder::solid({0.9f, 0.35f, 0.15f, 1}), {90, 0, 0});
  body->get_component<MeshRenderer>()->cast_shadows = false;
  auto* trail = m->add_component<TrailRenderer>();
  trail->time = 0.35f;
  trail->width = 0.35f;
  trail->start_color = {1, 0.75f, 0.35f, 0.9f};
  trail->end_color = {0.5f, 0.5f, 0.5f, 0};
  auto* launch = m->add_component<SoundSource>();
  launch->clip = find_audio_clip("missile_launch");
  launch->play_on_activate = true;
  launch->spatial_blend = 1;
  launch->volume = 0.5f;
  return m;
}

// A soldier's poses on "pa": at ease until the tank comes in range, the rifle raised to the
// shoulder with a kick at each shot while it is (1), lowered again once it has gone (2).
void add_soldier_poses(SceneObject* soldier) {
  SceneObject* rifle = soldier->find_child("Rifle");
  if (!rifle) return;
  const Vec3 low = rifle->transform().local_position();
  const Vec4 at_ease(low, 0), raised(low.x, low.y + 0.3f, low.z + 0.15f, 0), kick(low.x, low.y + 0.34f, low.z + 0.02f, 0);
  auto clip = [&](const char* name, float length, bool loop, std::vector<AnimationKey> position,
                  std::vector<AnimationKey> angles) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    c->tracks.push_back({"Rifle", TrackProperty::Position, std::move(position)});
    c->tracks.push_back({"Rifle", TrackProperty::EulerAngles, std::move(angles)});
    return c;
  };
  const Vec4 down(25, 0, 0, 0), level(0);
  rifle->transform().set_local_euler_angles(Vec3(down));
  auto* a = soldier->add_component<AnimationController>();
  a->add_state("AtEase", nullptr);  // the rifle held low, as built
  // Aiming, with the recoil of the shot that leaves every two seconds.
  a->add_state("Aim", clip("Aim", 2, true, {{0, raised}, {1.9f, raised}, {1.95f, kick}, {2, raised}},
                           {{0, level}, {1.9f, level}, {1.95f, Vec4(-8, 0, 0, 0)}, {2, level}}));
  a->add_state("Lower", clip("Lower", 0.4f, false, {{0, raised}, {0.4f, at_ease}}, {{0, level}, {0.4f, down}}));
  for (const char* from : {"AtEase", "Lower"}) a->add_transition(from, "Aim", {{anim_params::pa, ConditionOp::Equal, 1}});
  a->add_transition("Aim", "Lower", {{anim_params::pa, ConditionOp::Equal, 2}});
  a->add_transition("Lower", "AtEase", {}, 1);
}

// What makes an enemy fire back: the missile post its name selects, with the sight ray under it
// that switches the post on while it sees the tank; soldiers fire at a tank inside their range.
void arm_enemy_post(World& w, SceneObject* enemy, EnemyKind kind, float muzzle_height, float muzzle_ahead,
                    SceneObject* missile, const Array<Ref<SceneObject>>& tanks) {
  if (kind == EnemyKind::Soldier) {
    // The rifle's muzzle, at shoulder height on the right; it aims itself at the tank.
    SceneObject* muzzle = w.create_object("LaunchPoint", enemy);
    muzzle->transform().set_local_position({0.3f, muzzle_height, muzzle_ahead});
    add_soldier_poses(enemy);
    auto* soldier = enemy->add_component<Soldiers>();
    soldier->target = tanks;
    soldier->rocketposition = muzzle;
    soldier->MissileFire = missile;
    auto* range = enemy->add_component<SphereCollider>();
    range->radius = 38;
    range->is_trigger = true;
    return;
  }
  const PostMember* member = post_member_for_parent(enemy->name());
  if (!member) return;  // a name outside the table has no post
  // The post turns and looks from a gun mount at muzzle height, so its look starts clear of the
  // ground; the hull stays as placed.
  SceneObject* gun = w.create_object("GunMount", enemy);
  gun->transform().set_local_position({0, muzzle_height, 0});
  SceneObject* muzzle = w.create_object("LaunchPoint", gun);
  muzzle->transform().set_local_position({0, 0, muzzle_ahead});
  auto* post = static_cast<EnemyPost*>(gun->add_component(member->type().create()));
  post->target = tanks;
  post->rocketposition = muzzle;
  post->MissileFire = missile;
  post->set_enabled(false);  // the sight ray switches it on
  SceneObject* eye = w.create_object("SightRay", enemy);
  eye->transform().set_local_position({0, muzzle_height, 0});
  auto* ray = eye->add_component<RayCastEnemy>();
  ray->Lev1Enemy = gun;
  ray->target = tanks;
}

void place_on_ground(SceneObject* o, const BattleGround& g, Vec2 xz, float yaw) {
  o->transform().set_position({xz.x, g.height_at(xz.x, xz.y), xz.y});
  o->transform().set_euler_angles({0, yaw, 0});
}

}  // namespace

BattleOptions& battle_options() {
  static BattleOptions options;
  return options;
}

namespace {

// What the steps of the battle's build share: the level, the objects one step makes and a later
// one wires, and the manager that ends up holding references to most of them.
struct BattleBuild {
  BattleBuild(World& world, const LevelLayout& layout, int stored, int level_index)
      : w(world), L(layout), stored_level(stored), level(level_index) {}
  World& w;
  const LevelLayout& L;
  int stored_level;  // as the store holds it (any value)
  int level;         // the level played: the stored one held in 0..10
  // The manager and the interface.
  SceneObject* gm_obj = nullptr;
  GameManager* gm = nullptr;
  BattleHud hud;
  // Cameras: the main one, the paused-world one and the minimap's.
  SceneObject* cam_obj = nullptr;
  SceneObject* pwl = nullptr;
  SceneObject* map_obj = nullptr;
  Quat spawn_rot{1, 0, 0, 0};
  // The level's ground and spawn point.
  BattleGround ground;
  Vec3 spawn{0};
  // Weapons, and the enemies and bases that fire back once the tanks exist.
  weapon_templates::WeaponTemplates weapons;
  SceneObject* effect = nullptr;
  struct Armed {
    SceneObject* enemy;
    EnemyKind kind;
    float muzzle_height;
    float muzzle_ahead;  // clear of the enemy's own collider
  };
  std::vector<Armed> armed;
  // The tank the player drives.
  int tank = 0;
  SceneObject* chosen = nullptr;
};

// Manager first, so the interface's buttons can bind to it; it starts when the intro hands the
// battle over.
void add_manager_and_hud(BattleBuild& b) {
  b.gm_obj = b.w.create_object("GameManager");
  b.gm = b.gm_obj->add_component<GameManager>();
  b.gm_obj->add_component<AutoPause>();
  b.gm_obj->add_component<BattleStats>()->par_seconds = b.L.par_time;
  b.gm_obj->set_active(false);
  b.hud = build_battle_hud(b.w, b.gm_obj, b.stored_level);
  b.gm_obj->add_component<BattleFeedback>()->enemy_bars = b.hud.enemy_bars;
  auto* keys = b.gm_obj->add_component<DesktopControls>();
  keys->fire_button = b.hud.fire_button;
  keys->switch_button = b.hud.switch_button;
  keys->help_overlay = b.hud.help_overlay;
}

void add_sun_and_cameras(BattleBuild& b) {
  World& w = b.w;
  SceneObject* sun = w.create_object("Sun");
  sun->transform().set_euler_angles({52, 35, 0});
  auto* light = sun->add_component<Light>();
  light->light_type = LightType::Directional;
  light->intensity = 1.1f;
  light->color = b.L.theme == LevelTheme::Desert ? Color{1, 0.95f, 0.85f, 1} : Color{1, 0.98f, 0.92f, 1};

  b.cam_obj = w.create_object("Main Camera");
  b.cam_obj->set_tag(tags::MainCamera);
  auto* cam = b.cam_obj->add_component<Camera>();
  cam->field_of_view = 55;
  cam->far_clip = 400;
  b.spawn_rot = quat_from_euler({0, b.L.spawn_yaw, 0});
  b.pwl = w.create_object("cameraPWL");
  auto* pwl_cam = b.pwl->add_component<Camera>();
  pwl_cam->depth = 5;
  pwl_cam->use_sky_color = false;
  pwl_cam->clear_color = {0.05f, 0.07f, 0.1f, 1};
  pwl_cam->culling_mask = 0;
  b.pwl->set_active(false);
  b.map_obj = w.create_object("MiniMapCamera");
  auto* map_cam = b.map_obj->add_component<Camera>();
  map_cam->target = Texture::render_target(256, 256, "minimap");
  map_cam->field_of_view = 60;
  map_cam->depth = -1;
  // Beyond the level's ground the map shows dark earth, not a band of sky.
  map_cam->use_sky_color = false;
  map_cam->clear_color = {0.16f, 0.19f, 0.12f, 1};
  b.map_obj->transform().set_euler_angles({90, 0, 0});
  b.hud.minimap->texture = map_cam->target;
  b.gm_obj->get_component<BattleFeedback>()->map_camera = map_cam;
}

// Environments: the current level's is built; the others are kept as empty groups. Then the
// spawn points, and the cameras placed behind the spawn.
void add_ground_and_spawns(BattleBuild& b) {
  World& w = b.w;
  SceneObject* levels = w.create_object("Levels");
  for (int i = 0; i < progress::kLevelCount; ++i) {
    std::string name = "Level" + std::to_string(i + 1);
    if (i == b.level) {
      b.ground = build_battle_ground(w, b.L, name);
      b.ground.root->set_parent(levels, false);
      b.gm->Levels.push_back(Ref<SceneObject>(b.ground.root));
    } else {
      b.gm->Levels.push_back(Ref<SceneObject>(empty(w, name, levels, false)));
    }
  }
  SceneObject* spawns = w.create_object("Spawnpoints");
  const Vec3& at = b.L.spawn_position;
  b.spawn = {at.x, b.ground.height_at(at.x, at.z) + 0.2f, at.z};
  for (int i = 0; i < progress::kLevelCount; ++i) {
    SceneObject* s = empty(w, "Spawn" + std::to_string(i + 1), spawns, true);
    if (i == b.level) s->transform().set_position_and_rotation(b.spawn, b.spawn_rot);
    b.gm->Spawnpoint.push_back(Ref<SceneObject>(s));
  }
  b.cam_obj->transform().set_position(b.spawn + b.spawn_rot * Vec3(0, 7, -13));
  b.cam_obj->transform().look_at(b.spawn + b.spawn_rot * Vec3(0, 1.5f, 12));
  b.map_obj->transform().set_position(b.spawn + Vec3(0, 90, 0));
}

// Health-box spots (entry i for stored level i) and the template.
void add_health_boxes(BattleBuild& b) {
  SceneObject* spots = b.w.create_object("HealthBoxSpots");
  const Vec2& box = b.L.health_box;
  for (int i = 0; i < GameManager::kHealthBoxSpotCount; ++i) {
    SceneObject* s = empty(b.w, "BoxSpot" + std::to_string(i), spots, true);
    if (i == b.level) s->transform().set_position({box.x, b.ground.height_at(box.x, box.y), box.y});
    b.gm->EnemyObj.push_back(Ref<SceneObject>(s));
  }
  b.gm->Healthbox.push_back(Ref<SceneObject>(health_box_template(b.w)));
}

// The weapons: templates, the pool and finder, and the death effect enemies leave.
void add_weapons(BattleBuild& b) {
  b.weapons = weapon_templates::build(b.w);
  weapon_templates::build_weapon_system(b.w);
  b.effect = b.weapons.TankDeathEffect.get();
  if (SceneObject* flash = b.weapons.MuzzleFlash.get()) add_flash_sprite(b.w, *flash);
}

// The level's enemies, each with hit points, a bar and the death effect.
void add_enemies(BattleBuild& b) {
  ModelBuilder mb(b.w);
  SceneObject* enemies = b.w.create_object("Enemies", b.ground.root);
  for (size_t i = 0; i < b.L.enemies.size(); ++i) {
    const EnemyPlacement& e = b.L.enemies[i];
    WreckShape wreck;
    SceneObject* o = enemy_model(mb, e, static_cast<int>(i), wreck);
    b.gm_obj->get_component<BattleFeedback>()->describe(o, wreck);
    o->set_parent(enemies, false);
    place_on_ground(o, b.ground, e.position, e.yaw);
    Vec3 size = collider_size(e.kind);
    make_receiver(b.w, o, e.hp, size, size.y + 1.2f, b.hud, b.effect);
    b.gm_obj->get_component<BattleStats>()->watch(o, kill_kind(wreck.kind));
    b.armed.push_back({o, e.kind, e.kind == EnemyKind::Soldier ? 1.15f : size.y * 0.75f, size.z * 0.5f + 1.2f});
  }
}

// The two bases of this level's kill-table row; the other rows' bases are empty stand-ins.
void add_bases(BattleBuild& b) {
  constexpr int kBaseHp = 800;
  ModelBuilder mb(b.w);
  const GameManager::KillRow* row = GameManager::kill_row(b.level);
  SceneObject* bases = b.w.create_object("Bases", b.ground.root);
  for (int i = 0; i < GameManager::kBaseSlotCount; ++i) {
    bool mine = row && (i == row->deactivate || i == row->activate);
    if (!mine) {
      b.gm->BaseEnemy.push_back(Ref<SceneObject>(empty(b.w, "Base" + std::to_string(i), bases, false)));
      continue;
    }
    const BasePlacement& placed = b.L.bases[i == row->deactivate ? 0 : 1];
    SceneObject* o = mb.base(placed.name, {0.55f, 0.5f, 0.42f, 1});
    o->set_parent(bases, false);
    place_on_ground(o, b.ground, placed.position, 180);
    make_receiver(b.w, o, kBaseHp, {8.5f, 5, 8.5f}, 8, b.hud, b.effect);
    b.gm_obj->get_component<BattleStats>()->watch(o, KillKind::Base);
    b.gm_obj->get_component<BattleFeedback>()->describe(o, {WreckKind::Base, {0.55f, 0.5f, 0.42f, 1}});
    b.armed.push_back({o, EnemyKind::Post, 3.5f, 5.6f});
    o->set_active(i == row->deactivate);
    b.gm->BaseEnemy.push_back(Ref<SceneObject>(o));
  }
}

// A player tank's health: its bar, the low-health alarm and the explosion it leaves.
void add_tank_health(BattleBuild& b, SceneObject* t, const TankModel& model) {
  auto* ph = t->add_component<PlayerHealth>();
  ph->CurrentHealth = model.health;
  ph->PlayerSlider = b.hud.health_bar;
  ph->HealthLowSound = &sound(b.w, "HealthLow", "alarm", t, 0.6f)->object();
  ph->HealthLowSound->get_component<SoundSource>()->loop = true;
  ph->HealthLowSound->get_component<SoundSource>()->play_on_activate = true;
  ph->HealthLowSound->set_active(false);
  SceneObject* boom = b.w.clone(*b.effect, t);
  boom->set_name("TankExplosion");
  boom->set_active(false);
  ph->DestroyParticles.push_back(Ref<SceneObject>(boom));
  ph->obj1.push_back(Ref<SceneObject>(t));
  ph->JoyStatic = b.hud.joystick;
  ph->FireBtn = b.hud.fire_button;
}

// A player tank's driving: speed, turn rate, the engine and track loops, the pickup sound.
void add_tank_mover(BattleBuild& b, SceneObject* t, const TankModel& model) {
  auto* mover = t->add_component<TankMover>();
  mover->Speed = model.speed;
  mover->TurnSpeed = model.turn_rate;
  mover->TankIdleSound = &sound(b.w, "IdleSound", "engine_hum", t, 0.35f)->object();
  mover->TankChainSound = &sound(b.w, "TrackSound", "track_rattle", t, 0.45f)->object();
  for (SceneObject* s : {mover->TankIdleSound.get(), mover->TankChainSound.get()}) {
    auto* src = s->get_component<SoundSource>();
    src->loop = true;
    src->play_on_activate = true;
    src->spatial_blend = 0.6f;
  }
  // Start-up switches the track sound off; made off, it never plays for the first frame.
  mover->TankChainSound->set_active(false);
  mover->HealthPickupSound = sound(b.w, "PickupSound", "reload", t);
}

// A looping clip of one transform track, and a controller that plays it.
AnimationController* looping_look(SceneObject* o, const char* name, TrackProperty prop, float length,
                                  std::vector<AnimationKey> keys) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = true;
  clip->tracks.push_back({"", prop, std::move(keys)});
  auto* a = o->add_component<AnimationController>();
  a->add_state(name, clip);
  auto* settle = o->add_component<SettleToRest>();
  settle->rest_position = o->transform().local_position();
  settle->rest_rotation = o->transform().local_rotation();
  return a;
}

// A controller with two poses switched by an integer parameter: `off` plays at 0, `on` at 1, each
// once, then the pose holds in a state with nothing to play.
AnimationController* switched_look(SceneObject* o, const char* parameter, AnimationClipPtr off, AnimationClipPtr on) {
  auto* a = o->add_component<AnimationController>();
  a->add_state("Rest", nullptr);
  a->add_state("Off", std::move(off));
  a->add_state("On", std::move(on));
  a->add_state("Held", nullptr);
  a->default_state = "Rest";
  const AnimationCondition is_on{parameter, ConditionOp::Equal, 1}, is_off{parameter, ConditionOp::Equal, 0};
  for (const char* from : {"Rest", "Off"}) a->add_transition(from, "On", {is_on});
  for (const char* from : {"Held", "On"}) a->add_transition(from, "Off", {is_off});
  a->add_transition("Off", "Rest", {}, 1);
  a->add_transition("On", "Held", {}, 1);
  return a;
}

AnimationClipPtr pose_clip(const char* name, const std::string& path, TrackProperty prop, Vec4 from, Vec4 to, float length) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->tracks.push_back({path, prop, {{0, from}, {length, to}}});
  return clip;
}

// The dust behind a tank's tracks: the ground's colour, thinning as it spreads.
ParticleSettings track_dust(LevelTheme theme) {
  const Color ground = theme == LevelTheme::Desert ? Color{0.72f, 0.62f, 0.45f, 0.5f} : Color{0.5f, 0.45f, 0.38f, 0.45f};
  return ParticleSettings{.rate = 7, .lifetime = 1.1f, .speed = 1.2f, .spread_angle = 35,
                          .start_size = 0.5f, .end_size = 1.6f, .start_color = ground, .end_color = {0.6f, 0.56f, 0.5f, 0},
                          .max_particles = 10, .texture = nullptr};
}

// The green sparkle of a health refill: one burst and a short stream, once.
const ParticleSettings kRefillSparkle{
    .duration = 0.8f, .looping = false, .rate = 25, .burst = 30,
    .lifetime = 1, .speed = 3, .spread_angle = 40,
    .start_size = 0.35f, .end_size = 0.05f, .start_color = {0.4f, 1, 0.45f, 1}, .end_color = {0.9f, 1, 0.9f, 0},
    .max_particles = 60, .texture = nullptr,
};

// What the steps of a player tank's look share. The parts are in the driving lists either way;
// what moves them (spinners, animators, dust) is for the eye, and the headless game goes without.
struct TankLookBuild {
  BattleBuild& b;
  World& w;
  SceneObject* t;
  TankMover* mover;
  ModelBuilder& mb;
  bool watched;
};

// Road wheels outside the tracks, each turned so the spinner's axis is its axle (Tyres).
void add_tank_wheels(TankLookBuild& k, int index) {
  World& w = k.w;
  const Vec3 axle = *rotate::axis_for_tank(index);
  MaterialPtr rubber = ModelBuilder::solid({0.09f, 0.09f, 0.09f, 1});
  for (float side : {-1.f, 1.f}) {
    for (int i = 0; i < 3; ++i) {
      SceneObject* wheel = w.create_object("Wheel", k.t);
      wheel->transform().set_local_position({side * 1.52f, 0.36f, -1.15f + 1.15f * static_cast<float>(i)});
      // The wheel object's own `axle` axis points sideways.
      wheel->transform().set_local_euler_angles(axle == kUp ? Vec3(0, 0, -90) : axle == kForward ? Vec3(0, 90, 0) : Vec3(0));
      k.mb.part(wheel, "Rim", "cylinder", {0, 0, 0}, {0.62f, 0.12f, 0.62f}, rubber,
                axle == kUp ? Vec3(0) : axle == kForward ? Vec3(90, 0, 0) : Vec3(0, 0, 90));
      k.mb.part(wheel, "Spoke", "box", {0, 0, 0}, axle == kUp ? Vec3(0.5f, 0.14f, 0.08f) : axle == kForward ? Vec3(0.5f, 0.08f, 0.14f) : Vec3(0.14f, 0.5f, 0.08f),
                ModelBuilder::solid({0.35f, 0.35f, 0.33f, 1}));
      if (k.watched) {
        auto* spin = wheel->add_component<rotate>();
        spin->turnSpeed = 300;
        spin->set_enabled(false);
      }
      k.mover->Tyres.push_back(Ref<SceneObject>(wheel));
    }
  }
}

// On the turret: a hatch that opens while driving (CapUp), an antenna that sways (Anim1) and the
// gun's recoil (OneTankShoot).
void add_turret_looks(TankLookBuild& k, SceneObject* turret) {
  World& w = k.w;
  SceneObject* hatch = w.create_object("Hatch", turret);
  hatch->transform().set_local_position({0.35f, 0.45f, -0.35f});
  k.mb.part(hatch, "Lid", "cylinder", {0, 0.03f, 0.22f}, {0.5f, 0.06f, 0.5f}, ModelBuilder::solid({0.2f, 0.2f, 0.2f, 1}));
  if (k.watched)
    switched_look(hatch, anim_params::tankUP, pose_clip("Closed", "", TrackProperty::EulerAngles, Vec4(-70, 0, 0, 0), Vec4(0), 0.3f),
                  pose_clip("Open", "", TrackProperty::EulerAngles, Vec4(0), Vec4(-70, 0, 0, 0), 0.3f));
  k.mover->CapUp.push_back(Ref<SceneObject>(hatch));
  SceneObject* antenna = w.create_object("Antenna", turret);
  antenna->transform().set_local_position({-0.5f, 0.4f, -0.5f});
  k.mb.part(antenna, "Whip", "cylinder", {0, 0.8f, 0}, {0.04f, 1.6f, 0.04f}, ModelBuilder::solid({0.15f, 0.15f, 0.15f, 1}));
  if (k.watched)
    looping_look(antenna, "Sway", TrackProperty::EulerAngles, 0.8f,
                 {{0, Vec4(0)}, {0.2f, Vec4(-9, 0, 3, 0)}, {0.6f, Vec4(6, 0, -2, 0)}, {0.8f, Vec4(0)}})
        ->set_enabled(false);
  k.mover->Anim1.push_back(Ref<SceneObject>(antenna));
  if (SceneObject* barrel = turret->find_child("Barrel")) {
    Vec3 p = barrel->transform().local_position();
    Vec4 rest(p, 0), back(p.x, p.y, p.z - 0.35f, 0);
    if (k.watched) looping_look(barrel, "Recoil", TrackProperty::Position, 0.4f, {{0, rest}, {0.04f, back}, {0.25f, rest}, {0.4f, rest}});
    k.mover->OneTankShoot.push_back(Ref<SceneObject>(barrel));
  }
}

// A bounce of the hull while driving (OneTankWalk).
void add_hull_bounce(TankLookBuild& k) {
  SceneObject* hull = k.t->find_child("Hull");
  if (!hull) return;
  Vec3 p = hull->transform().local_position();
  if (k.watched) looping_look(hull, "Bounce", TrackProperty::Position, 0.3f,
                              {{0, Vec4(p, 0)}, {0.15f, Vec4(p.x, p.y + 0.04f, p.z, 0)}, {0.3f, Vec4(p, 0)}});
  k.mover->OneTankWalk.push_back(Ref<SceneObject>(hull));
}

// Dust behind both tracks, switched by one animator (TyreSmoke).
void add_track_dust(TankLookBuild& k) {
  World& w = k.w;
  SceneObject* smoke = w.create_object("TyreSmoke", k.t);
  smoke->transform().set_local_position({0, 0.2f, -1.9f});
  smoke->transform().set_local_euler_angles({-20, 180, 0});
  auto still = std::make_shared<AnimationClip>(), dusty = std::make_shared<AnimationClip>();
  still->name = "Still";
  dusty->name = "Dusty";
  still->length = dusty->length = 0.1f;
  for (float side : {-1.f, 1.f}) {
    const char* name = side < 0 ? "DustLeft" : "DustRight";
    SceneObject* dust = w.create_object(name, smoke);
    dust->transform().set_local_position({side * 1.25f, 0, 0});
    dust->set_active(false);
    still->tracks.push_back({name, TrackProperty::Active, {{0, Vec4(0)}}});
    dusty->tracks.push_back({name, TrackProperty::Active, {{0, Vec4(1, 0, 0, 0)}}});
    if (k.watched) dust->add_component<ParticleSystem>()->settings() = track_dust(k.b.L.theme);
  }
  if (k.watched) switched_look(smoke, anim_params::TSmoke4, still, dusty);
  k.mover->TyreSmoke.push_back(Ref<SceneObject>(smoke));
}

// The refill sparkle (HealthIncreaseParticles), hidden again after its burst.
void add_refill_sparkle(TankLookBuild& k) {
  SceneObject* refill = k.w.create_object("HealthUp", k.t);
  refill->transform().set_local_position({0, 0.5f, 0});
  refill->transform().set_local_euler_angles({-90, 0, 0});
  refill->add_component<HideAfter>()->seconds = 1.6f;
  refill->set_active(false);
  k.mover->HealthIncreaseParticles.push_back(Ref<SceneObject>(refill));
  if (k.watched) refill->add_component<ParticleSystem>()->settings() = kRefillSparkle;
}

// A player tank's driving and firing look: wheels that spin, the turret's hatch, antenna and
// recoil, the hull's bounce, dust behind the tracks and the refill sparkle.
void add_tank_looks(BattleBuild& b, SceneObject* t, int index) {
  ModelBuilder mb(b.w);
  TankLookBuild k{b, b.w, t, t->get_component<TankMover>(), mb, battle_is_watched(b.w)};
  add_tank_wheels(k, index);
  if (SceneObject* turret = t->find_child("Turret")) add_turret_looks(k, turret);
  add_hull_bounce(k);
  add_track_dust(k);
  add_refill_sparkle(k);
}

// The garage's tanks, inactive; the manager shows the chosen one at the spawn point.
void add_player_tanks(BattleBuild& b) {
  ModelBuilder mb(b.w);
  SceneObject* players = b.w.create_object("Players");
  for (int i = 0; i < static_cast<int>(kTankModels.size()); ++i) {
    const TankModel& model = kTankModels[i];
    SceneObject* t = mb.player_tank(std::string("Player ") + model.name, i);
    shape_tank_model(*t, i);
    t->set_parent(players, false);
    t->set_tag(tags::Player);
    auto* body = t->add_component<RigidBody>();
    body->mass = model.mass;
    body->freeze_rotation_x = body->freeze_rotation_z = true;
    body->angular_drag = 2;
    auto* col = t->add_component<BoxCollider>();
    col->size = {2.6f, 1.6f, 3.8f};
    col->center = {0, 0.8f, 0};
    add_tank_health(b, t, model);
    add_tank_mover(b, t, model);
    add_tank_looks(b, t, i);
    weapon_templates::arm_tank(b.w, b.weapons, *t, i);
    if (SceneObject* turret = t->find_child("Turret")) {
      auto* look = turret->add_component<MouseLookTank>();
      look->axes = MouseLookTank::MouseXAndY;  // yaw from the drag; no pitch (sensitivityY 0)
    }
    t->set_active(false);
    b.gm->Players.push_back(Ref<SceneObject>(t));
  }
}

// Posts, sight rays and soldiers aim at the tank the player drives (entry countingR), at each
// tank's turret, the middle of its body, rather than at its tracks. Their own missile flies
// straight on the layer sight rays ignore, so a missile in the air never blocks a post's view.
void arm_enemies(BattleBuild& b) {
  SceneObject* missile = enemy_missile_template(b.w);
  Array<Ref<SceneObject>> aim_points;
  for (long long i = 0; i < static_cast<long long>(b.gm->Players.size()); ++i) {
    SceneObject* t = b.gm->Players[i].get();
    SceneObject* turret = t->find_child("Turret");
    aim_points.push_back(Ref<SceneObject>(turret ? turret : t));
  }
  for (const BattleBuild::Armed& a : b.armed)
    arm_enemy_post(b.w, a.enemy, a.kind, a.muzzle_height, a.muzzle_ahead, missile, aim_points);
}

// The follow camera and the minimap on the chosen tank. The rig, after the follower, swings the
// follower's offset behind the turret and keeps the camera clear of what is in the way.
void follow_chosen_tank(BattleBuild& b) {
  b.tank = progress::nearest_tank(TankSelection::countingR).value;
  // The next start offers this tank again (CONTINUE and the garage); a custom battle stores
  // nothing of the player's.
  if (!custom_battle()) keep_tank(b.w, b.tank);
  b.chosen = b.gm->Players[b.tank].get();
  weapon_templates::add_camera_shaker(*b.cam_obj);
  auto* follow = b.cam_obj->add_component<CameraFollowerTank>();
  follow->Target = b.chosen;
  follow->Offset = b.spawn_rot * Vec3(0, 7, -13);
  b.cam_obj->add_component<CameraRig>();
  b.map_obj->add_component<MapCam>()->target = b.chosen;
}

// The controls: the joystick's press and release switch the driving look, the fire button
// fires on press and ends the firing look on release, the switch button changes weapon. Every
// tank is bound; only the active one answers.
void bind_controls(BattleBuild& b) {
  auto bind_to = [&](std::vector<UiBinding>& list, const char* handler) {
    for (long long i = 0; i < static_cast<long long>(b.gm->Players.size()); ++i)
      list.push_back(UiBinding{b.gm->Players[i], "TankMover", handler, "", false});
  };
  auto* joy = b.hud.joystick->get_component<Joystick>();
  bind_to(joy->on_press, "RotateEnabled");
  bind_to(joy->on_release, "RotateDisable");
  // FIRE fires for as long as it is held (or, with ToggleFire, from one press to the next).
  auto* fire = b.hud.fire_button->get_component<Button>();
  auto* hold = b.hud.fire_button->add_component<HoldFire>();
  bind_to(hold->fire, "FireFun");
  bind_to(hold->stop, "fireup");
  fire->on_down.push_back(UiBinding{b.hud.fire_button, "HoldFire", "Press", "", false});
  fire->on_up.push_back(UiBinding{b.hud.fire_button, "HoldFire", "Release", "", false});
  bind_to(b.hud.switch_button->get_component<Button>()->on_click, "FireFun2");
  // The player's control settings reach the controls from the hand-over on.
  auto* applied = b.gm_obj->add_component<PlayerSettings>();
  applied->controls = b.gm_obj->get_component<DesktopControls>();
  applied->camera = b.cam_obj->get_component<CameraRig>();
  applied->joystick = joy;
  // The touch controls show for touch only; the controls card speaks of the device in use.
  auto* view = b.gm_obj->add_component<DeviceControlsView>();
  for (SceneObject* o : {b.hud.joystick, b.hud.fire_button, b.hud.fire_lock, b.hud.switch_button})
    view->touch_controls.push_back(Ref<SceneObject>(o));
  for (size_t i = 0; i < settings::kCardLines; ++i)
    if (SceneObject* line = b.hud.help_overlay->find_child("ControlsHelpLine" + std::to_string(i)))
      view->card_lines.push_back(Ref<Label>(line->get_component<Label>()));
  b.gm_obj->add_component<PadRumble>();
  // The bot has an object of its own: it sees the intro as a player does.
  if (battle_options().autoplay) b.w.create_object("Autoplay")->add_component<AutoplayBot>();
  b.hud.health_bar->max_value = static_cast<float>(kTankModels[b.tank].health);
  b.hud.health_bar->set_value(b.hud.health_bar->max_value);
}

// The rest of the manager's references: the interface's panels and labels, and the sounds.
void wire_manager_and_audio(BattleBuild& b) {
  GameManager* gm = b.gm;
  const BattleHud& hud = b.hud;
  gm->gamePlayEnvf = hud.gameplay;
  gm->cameraPWL = b.pwl;
  gm->PlayerImages = hud.avatars;
  gm->FlagImages = hud.flags;
  gm->WinPanel = hud.win_panel;
  gm->LoosePanel = hud.fail_panel;
  gm->PausePanel = hud.pause_panel;
  SceneObject* audio = b.w.create_object("Audio");
  auto* music = sound(b.w, "Music", "music", audio, 0.45f);
  music->bus = AudioBus::Music;
  music->loop = true;
  music->play_on_activate = true;
  music->object().set_active(false);
  gm->PlaySound = &music->object();
  gm->DieSound = sound(b.w, "DieSound", "kill_blast", audio);
  BattleStings::add_to(b.w, *audio, &music->object());
  gm->NormalClick = sound(b.w, "NormalClick", "click", audio);
  gm->NormalClick->bus = AudioBus::Interface;
  gm->Image1 = hud.kill_images;
  gm->PlayerName = hud.player_name;
  gm->KillCount.push_back(Ref<Label>(hud.win_kills));
  gm->KillPrice.push_back(Ref<Label>(hud.win_cash));
  gm->showlevelnumber = hud.level;
}

// The level's intro, last: it switches the manager on when it hands over.
void add_intro(BattleBuild& b) {
  IntroInputs in;
  in.level = b.level;
  in.layout = &b.L;
  in.hud = &b.hud;
  in.ground = &b.ground;
  in.manager = b.gm_obj;
  in.spawn = b.spawn;
  in.spawn_rot = b.spawn_rot;
  for (size_t i = 0; i < b.L.enemies.size() && i < b.armed.size(); ++i) in.enemies.push_back(b.armed[i].enemy);
  if (const GameManager::KillRow* row = GameManager::kill_row(b.level)) in.first_base = b.gm->BaseEnemy[row->deactivate].get();
  // A level of its own has no intro; the editor's play-test starts at once.
  in.skip = battle_options().skip_intro || b.L.level == 0 || PlayTest::running;
  add_level_intro(b.w, in);
}

}  // namespace

void build_battle_scene(World& w) {
  // The one read of the stored level for the build: the steps and the interface ask BattleBuild.
  begin_battle_scene();
  const int stored = stored_level(prefs(w));
  const int level = progress::nearest_level(stored).value;
  std::string error;
  auto layout = battle_layout(level + 1, error);
  if (!layout) return refuse_level(w, error);
  const LevelLayout& L = *layout;
  apply_theme_look(w, L.theme);
  BattleBuild b(w, L, stored, level);
  add_manager_and_hud(b);
  add_sun_and_cameras(b);
  add_ground_and_spawns(b);
  add_health_boxes(b);
  add_weapons(b);
  add_enemies(b);
  add_bases(b);
  add_player_tanks(b);
  arm_enemies(b);
  follow_chosen_tank(b);
  bind_controls(b);
  wire_manager_and_audio(b);
  add_intro(b);
  add_battle_decor(w);
  add_ad_visibility(w, battle_ad_rows());
  add_battle_analytics(w, *b.gm_obj, level);
  log_info("battle: level ", level + 1, " (", theme_name(L.theme), "), ", L.enemies.size(), " enemies");
}

}  // namespace tf
