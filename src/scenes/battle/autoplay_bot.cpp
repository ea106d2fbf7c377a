#include "scenes/battle/autoplay_bot.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/raycast.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/widget.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/cinematics/camera_manager.h"
#include "game/core/identifiers.h"
#include "game/enemies/ray_cast_enemy.h"
#include "game/enemies/soldiers.h"
#include "game/player/mouse_look_tank.h"
#include "game/replay/recorder.h"
#include "scenes/common/level_data.h"
#include "game/weapons/chain_damage_tank.h"
#include "game/weapons/damage_tank.h"
#include "game/weapons/ray_shoot_tank.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf {

TF_COMPONENT_TYPE(AutoplayBot) {
  t.field("progress_every", &AutoplayBot::progress_every);
  t.field("give_up_after", &AutoplayBot::give_up_after);
  t.field("set_aside_for", &AutoplayBot::set_aside_for);
}

namespace {

constexpr int kFireFinger = 7;
constexpr int kSwitchFinger = 8;
constexpr int kSkipFinger = 8;
// The buttons' bits in a replay's controls.
// A held button's bit stays set while the finger is down; the stick and drag bits mark the frames
// the bot set the stick or dragged the turret (the stick holds between them).
constexpr uint32_t kFireBit = 1, kSwitchBit = 2, kSkipBit = 4, kStickBit = 8, kDragBit = 16;
constexpr float kGunRange = 85;     // metres a level gun is fired from
constexpr float kGuidedRange = 110;  // inside the missiles' own lock range
constexpr float kPostReach = 57;     // how far a post's missile flies, and a little more
constexpr float kSoldierReach = 41;  // a soldier fires at a tank inside its range

// Signed yaw in degrees from `from` to `to` on the ground plane (positive: to the right).
float yaw_between(const Vec3& from, const Vec3& to) {
  float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  return wrap_degrees((b - a) * 57.29578f);
}

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The health of an enemy's receiver, or 0 when it has none.
int health_of(const SceneObject* o) {
  const DamageManagerTank* r = o ? o->get_component<DamageManagerTank>() : nullptr;
  return r ? r->HP : 0;
}

// Half the width of what a shot must hit (its box collider), at least a soldier's.
float half_width(const SceneObject* o) {
  const BoxCollider* box = o ? o->get_component<BoxCollider>() : nullptr;
  return box ? std::max(0.45f, 0.5f * std::min(box->size.x, box->size.z)) : 0.45f;
}

// The middle of what a shot must hit.
Vec3 aim_point(const SceneObject* o) {
  const BoxCollider* box = o->get_component<BoxCollider>();
  return o->transform().position() + Vec3(0, box ? box->center.y : 1.f, 0);
}

bool alive_enemy(const SceneObject* o) {
  return o && o->active_in_hierarchy() && !o->is_destroy_marked() && o->tag() == tags::Enemy && health_of(o) > 0;
}

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

void AutoplayBot::on_first_frame() {
  finished_ = false;
  replay::begin_recording();
  start_cash();
  started_ = time().time;
  next_progress_ = started_ + progress_every;
  sight_hits_.reserve(64);  // a ray through a crowded field, without growing mid-battle
  log_notice("autoplay: playing");
}

AutoplayBot::Outcome AutoplayBot::outcome(World& world, const char* result) {
  Outcome o{result, 0, 0, GameManager::counterDM, prefs(world).get_int(keys::KillPrice), 0, 0};
  GameManager* gm = GameManager::instace.get();
  o.level = gm ? gm->level() + 1 : 0;
  o.tank = gm ? gm->tank() + 1 : 0;
  AutoplayBot* bot = world.find_component<AutoplayBot>(true);
  o.time = world.time().time - (bot ? bot->started_ : 0);
  // The outcome and the tank's final state, rounded so the hash reads the same on every run.
  uint64_t h = 1469598103934665603ull;
  h = fnv(h, result, std::char_traits<char>::length(result));
  int64_t fields[] = {o.level, o.tank, o.kills, o.cash, static_cast<int64_t>(std::llround(o.time * 1000))};
  h = fnv(h, fields, sizeof fields);
  if (gm) {
    if (SceneObject* tank = gm->Players.has(gm->tank()) ? gm->Players[gm->tank()].get() : nullptr) {
      Vec3 p = tank->transform().position();
      int64_t pos[] = {std::llround(p.x * 100), std::llround(p.y * 100), std::llround(p.z * 100)};
      h = fnv(h, pos, sizeof pos);
    }
  }
  if (PlayerHealth* ph = PlayerHealth::instance.get()) {
    int64_t health = ph->CurrentHealth;
    h = fnv(h, &health, sizeof health);
  }
  o.hash = h;
  return o;
}

int AutoplayBot::print(const Outcome& o) {
  // A credit the store could not take yet (its file busy past the busy timeout) is kept pending
  // and already counted in the cash: the line says so (the replay keeps the line without it).
  GameManager* gm = GameManager::instace.get();
  const char* pending = gm && prefs(gm->world()).pending(keys::KillPrice) ? " (pending)" : "";
  char line[256];
  std::snprintf(line, sizeof line, "result: %s level=%d tank=%d kills=%d time=%.1f cash=%d hash=%016" PRIx64,
                o.result, o.level, o.tank, o.kills, o.time, o.cash, o.hash);
  std::printf("result: %s level=%d tank=%d kills=%d time=%.1f cash=%d%s hash=%016" PRIx64 "\n", o.result, o.level,
              o.tank, o.kills, o.time, o.cash, pending, o.hash);
  std::fflush(stdout);
  finished_ = true;
  return end_replay(o, line);
}

int AutoplayBot::end_replay(const Outcome& o, const std::string& line) {
  replay::Session& s = replay::session();
  if (s.playing) {
    if (line == s.playback.result) return 0;
    std::printf("replay: the playback ended differently from the recording (%s)\n", s.playback.result.c_str());
    std::fflush(stdout);
    return 1;
  }
  std::string error;
  // A level file of the player's own has its hash from the command line; a built-in one is read.
  uint64_t own = s.own_level_hash;
  std::string file =
      replay::finish_recording(own ? 0 : o.level, o.tank - 1, own ? own : builtin_level_hash(o.level), line, error);
  if (!file.empty()) log_notice("replay: written to ", file);
  if (!error.empty()) log_warning("replay: ", error);
  return 0;
}

void AutoplayBot::start_cash() {
  // The result line counts the cash, so a playback starts with the cash the recording had (it
  // plays in a folder of its own, never in the player's).
  replay::Session& s = replay::session();
  PrefStore& store = prefs(world());
  if (s.playing) {
    for (const auto& [name, value] : s.playback.header.settings)
      if (name == "cash") store.write_all({{keys::KillPrice, value}});
  } else if (s.recording_on) {
    s.recording.header.settings.emplace_back("cash", store.get_int(keys::KillPrice));
  }
}

uint64_t AutoplayBot::builtin_level_hash(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "/level%02d.json", level);
  return replay::hash_file(levels_folder() + name);
}

int AutoplayBot::report_timeout(World& world) {
  if (finished_) return 0;
  return print(outcome(world, "timeout")) != 0 ? 1 : 3;
}

std::vector<AutoplayBot::Weapon> AutoplayBot::read_loadout(const WeaponControllerTank& controller) {
  std::vector<Weapon> list;
  for (const Ref<WeaponLauncherTank>& ref : controller.WeaponLists) {
    WeaponLauncherTank* l = ref.get();
    SceneObject* shot = l ? l->Missile.get() : nullptr;
    Weapon w;
    w.launcher = l;
    if (l) w.period = 2 * std::max(l->FireRate, 1.f / 60);  // a shot opens the gate two periods later
    if (!shot) {
      list.push_back(w);
      continue;
    }
    if (const auto* chain = shot->get_component<ChainDamageTank>()) {
      w.reach = Reach::Aimed;
      const SceneObject* link = chain->ChainObject.get();
      const auto* ray = link ? link->get_component<RayShootTank>() : nullptr;
      w.damage = ray ? static_cast<float>(ray->Damage) : 0;
      w.range = std::min(static_cast<float>(chain->Distance), static_cast<float>(ray ? ray->Range : 0)) * 0.9f;
    } else if (const auto* ray = shot->get_component<RayShootTank>()) {
      w.damage = static_cast<float>(ray->Damage);
      w.range = std::min(static_cast<float>(ray->Range), kGunRange);
    } else if (const auto* shell = shot->get_component<DamageTank>()) {
      w.damage = static_cast<float>(shell->Damage);
      w.splash = shell->Explosive ? shell->DamageRadius : 0;
      w.reach = l->Seeker ? Reach::Guided : Reach::Level;
      w.range = l->Seeker ? std::min(kGuidedRange, l->DistanceLock) : kGunRange;
    }
    w.damage *= static_cast<float>(std::max(1, l->NumBullet));
    list.push_back(w);
  }
  return list;
}

WeaponControllerTank* AutoplayBot::weapons(SceneObject* tank) {
  if (!controller_) {
    controller_ = tank->get_component<WeaponControllerTank>();
    if (controller_) loadout_ = read_loadout(*controller_);
  }
  return controller_.get();
}

bool AutoplayBot::is_set_aside(const SceneObject* o) const {
  double now = time().time;
  for (const SetAside& s : set_aside_)
    if (s.target.get() == o && now < s.until) return true;
  return false;
}

void AutoplayBot::set_aside(SceneObject* o) {
  double until = time().time + set_aside_for;
  for (SetAside& s : set_aside_)
    if (s.target.get() == o || !s.target) {
      s = {Ref<SceneObject>(o), until};
      return;
    }
  set_aside_.push_back({Ref<SceneObject>(o), until});
}

void AutoplayBot::commit(SceneObject* target) {
  chased_ = target;
  progress_at_ = time().time;
  chased_hp_ = health_of(target);
  misses_.assign(loadout_.size(), 0);
  weapon_ = -1;
  next_weapon_check_ = 0;
}

bool AutoplayBot::keep_commitment(SceneObject* target) {
  if (!alive_enemy(target)) return false;
  int hp = health_of(target);
  if (hp < chased_hp_) {
    chased_hp_ = hp;
    progress_at_ = time().time;
    misses_.assign(loadout_.size(), 0);
  }
  // Proven out of reach for now: it took no damage for a long while.
  if (time().time - progress_at_ <= give_up_after) return true;
  set_aside(target);
  return false;
}

SceneObject* AutoplayBot::choose_enemy(SceneObject* tank) {
  Vec3 at = tank->transform().position();
  weapons(tank);
  world().find_all_with_tag(tags::Enemy, enemies_);
  SceneObject* best = nullptr;
  float best_score = 1e9f;
  for (SceneObject* e : enemies_) {
    if (!alive_enemy(e)) continue;
    float score = flat_distance(at, e->transform().position());
    // One the loadout can hurt from here comes first; one set aside last.
    for (const Weapon& w : loadout_)
      if (w.launcher && can_hurt(tank, w, e)) {
        score -= 1000;
        break;
      }
    if (is_set_aside(e)) score += 3000;
    if (score < best_score) {
      best_score = score;
      best = e;
    }
  }
  return best;
}

SceneObject* AutoplayBot::pick_target(SceneObject* tank) {
  SceneObject* enemy = chased_.get();
  if (!enemy || !keep_commitment(enemy)) {
    enemy = choose_enemy(tank);
    commit(enemy);
  }
  // Hurt: a health box first, when there is one it has not failed to reach.
  double now = time().time;
  PlayerHealth* ph = PlayerHealth::instance.get();
  SceneObject* box = world().find_with_tag(tags::Healthbox);
  if (!ph || ph->CurrentHealth >= 260 || !box || (box == box_set_aside_.get() && now < box_set_aside_until_)) {
    box_since_ = now;
    return enemy;
  }
  if (now - box_since_ > 30) {
    box_set_aside_ = box;
    box_set_aside_until_ = now + 30;
  }
  return box;
}

bool AutoplayBot::blocked_ahead(SceneObject* tank, bool hold_off) {
  Transform& t = tank->transform();
  Vec3 fwd = safe_normalize(Vec3(t.forward().x, 0, t.forward().z));
  Vec3 side{fwd.z, 0, -fwd.x};
  // Three rays, the middle and both edges of the hull: a trunk between them stops the tank too.
  for (float offset : {0.f, -1.3f, 1.3f}) {
    RaycastHit hit;
    Ray ahead{t.position() + Vec3(0, 1.0f, 0) + side * offset, fwd};
    // A wall is steep; a slope of the ground ahead is not an obstacle.
    if (raycast(world(), ahead, hit, 7.f) && hit.object && hit.normal.y < 0.6f && hit.object->tag() != tags::Healthbox &&
        !(hold_off && hit.object->tag() == tags::Enemy))
      return true;
  }
  return false;
}

float AutoplayBot::threat_reach(const SceneObject* e) {
  // Soldiers fire inside their range; posts and armed tanks as far as their missiles fly.
  if (e->get_component<Soldiers>()) return kSoldierReach;
  return e->get_component_in_children<RayCastEnemy>() ? kPostReach : 0.f;
}

int AutoplayBot::danger_at(const Vec3& p, const SceneObject* except) const {
  int n = 0;
  for (const Threat& t : threats_) {
    const SceneObject* o = t.enemy.get();
    if (o && o != except && alive_enemy(o) && flat_distance(p, o->transform().position()) < t.reach) ++n;
  }
  return n;
}

bool AutoplayBot::ground_at(const Vec3& xz, Vec3& ground) {
  RaycastHit hit;
  // Open ground only: not a roof, a rock or a river bank too steep to stand on.
  if (!raycast(world(), Ray{{xz.x, 80, xz.z}, {0, -1, 0}}, hit, 200.f) || !hit.object) return false;
  if (!hit.object->get_component<MeshCollider>() || hit.normal.y < 0.8f) return false;
  ground = hit.point;
  return true;
}

float AutoplayBot::shot_value_from(SceneObject* tank, const Vec3& ground, SceneObject* target) {
  PhysicsModule* physics = world().module<PhysicsModule>();
  if (!physics) return 1;
  Vec3 goal = aim_point(target);
  auto part_of = [](SceneObject* o, SceneObject* whole) { return o == whole || o->is_child_of(whole); };
  float best = 0;
  for (size_t i = 0; i < loadout_.size(); ++i) {
    const Weapon& w = loadout_[i];
    if (!w.launcher || w.damage <= 0 || w.damage / w.period <= best || failing(i)) continue;
    Vec3 from = ground + Vec3(0, gun_height_, 0);
    if (flat_distance(from, goal) > w.range) continue;
    Vec3 dir = w.reach == Reach::Level ? Vec3(goal.x - from.x, 0, goal.z - from.z) : goal - from;
    dir = safe_normalize(dir);
    physics->raycast_all(Ray{from, dir}, glm::distance(from, goal) + 3, kDefaultRaycastLayers, TriggerHits::Ignore,
                         sight_hits_);
    for (const RaycastHit& hit : sight_hits_) {
      if (!hit.object || part_of(hit.object, tank)) continue;
      bool lands = part_of(hit.object, target) || (w.splash > 0 && glm::distance(hit.point, goal) < w.splash * 0.7f);
      if (lands) best = w.damage / w.period;
      break;
    }
  }
  return best;
}

Vec3 AutoplayBot::plan_spot(SceneObject* tank, SceneObject* target) {
  Vec3 at = tank->transform().position(), goal = target->transform().position();
  Vec3 away{at.x - goal.x, 0, at.z - goal.z};
  away = glm::length(away) > 1 ? glm::normalize(away) : Vec3(0, 0, -1);
  // Beyond the missiles' reach first; closer in once no spot out there gave a shot.
  bool close_in = time().time - progress_at_ > give_up_after * 0.4f;
  const float far_radii[] = {60, 68, 76}, near_radii[] = {30, 40, 50};
  const float angles[] = {0, 25, -25, 50, -50, 75, -75, 100, -100, 130, -130, 180};
  Vec3 best = goal;
  float best_score = 1e9f;
  for (float r : close_in ? near_radii : far_radii)
    for (float a : angles) {
      Vec3 c = goal + quat_from_euler({0, a, 0}) * away * r, ground;
      if (!ground_at(c, ground)) continue;
      float value = shot_value_from(tank, ground, target);
      float score = flat_distance(at, c) + 400.f * static_cast<float>(danger_at(c, target)) +
                    (value > 0 ? -value : 300.f);
      for (const Vec3& t : tried_)
        if (flat_distance(t, c) < 10) score += 250;
      if (score < best_score) {
        best_score = score;
        best = ground;
      }
    }
  return best;
}

void AutoplayBot::update_threats() {
  threats_.clear();
  world().find_all_with_tag(tags::Enemy, enemies_);
  for (SceneObject* e : enemies_)
    if (float reach = threat_reach(e); reach > 0) threats_.push_back({Ref<SceneObject>(e), reach});
}

void AutoplayBot::drive(SceneObject* tank, const Vec3& goal, bool stop) {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  Transform& t = tank->transform();
  Vec3 at = t.position();
  double now = time().time;
  float dist = flat_distance(at, goal);
  float turn = yaw_between(t.forward(), goal - at);
  if (!stop && blocked_ahead(tank, false)) avoid_ = avoid_ != 0 ? avoid_ : (turn >= 0 ? 1.f : -1.f);
  else if (std::fabs(turn) < 20) avoid_ = 0;
  float h = clampf(turn / 35.f, -1, 1);
  float v = std::fabs(turn) < 70 ? clampf(dist / 6, 0.35f, 1) : 0.25f;
  if (stop) h = v = 0;
  if (avoid_ != 0 && !stop) {
    h = avoid_;
    v = 0.5f;
  }
  // Pressed against something while meaning to drive (it may slide a little along it): back
  // off and turn away for a moment.
  if (now >= next_stuck_check_) {
    bool meant_to_move = std::fabs(last_v_) >= 0.5f;
    if (meant_to_move && flat_distance(at, last_position_) < 1.f) {
      reverse_until_ = now + 1.2;
      orbit_side_ = -orbit_side_;
    }
    last_position_ = at;
    next_stuck_check_ = now + 1.5;
  }
  if (now < reverse_until_) {
    v = -1;
    h = avoid_ != 0 ? -avoid_ : orbit_side_;
  }
  last_v_ = now < reverse_until_ ? 0 : v;
  stick(*input, {h, v});
}

void AutoplayBot::fight_position(SceneObject* tank, SceneObject* enemy) {
  Vec3 at = tank->transform().position();
  double now = time().time;
  if (WeaponControllerTank* c = weapons(tank); c && c->GetCurrentWeapon())
    gun_height_ = c->GetCurrentWeapon()->transform().position().y - at.y;
  if (enemy != planned_for_.get() || now >= next_plan_) {
    if (enemy != planned_for_.get()) tried_.clear();
    update_threats();
    spot_ = plan_spot(tank, enemy);
    planned_for_ = enemy;
    next_plan_ = now + 2;
  }
  bool at_spot = flat_distance(at, spot_) < 4;
  // A shot lands from here and nothing else reaches us: stay and fire.
  bool hold = can_hurt_ && (at_spot || danger_at(at, enemy) == 0);
  if (at_spot && !can_hurt_) {
    // The spot gave no shot after all (the guess is made from the ground, before the tank is there).
    if (now - blind_since_ > 2.5) {
      tried_.push_back(spot_);
      next_plan_ = 0;
      blind_since_ = now;
    }
  } else {
    blind_since_ = now;
  }
  drive(tank, hold || at_spot ? at : spot_, hold || at_spot);
}

void AutoplayBot::tap_button(const char* name, int finger, uint32_t bit, int& down_frames) {
  InputModule* input = InputModule::of(world());
  SceneObject* button = world().find(name);
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  if (!input || !w || !button->active_in_hierarchy() || down_frames != 0) return;
  touch(*input, bit, finger, input->virtual_to_screen(w->rect().center()), true);
  down_frames = 2;
}

void AutoplayBot::release_fingers() {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  // A finger is down for two frames, then up for one before it may tap again: a lift and a new
  // touch of the same finger in one frame would read as one long press.
  auto lift = [&](const char* name, int finger, uint32_t bit, int& down_frames) {
    if (down_frames < 0) ++down_frames;
    if (down_frames <= 0 || --down_frames > 0) return;
    down_frames = -1;
    SceneObject* button = world().find(name);
    Widget* w = button ? button->get_component<Widget>() : nullptr;
    Vec2 screen = w ? input->virtual_to_screen(w->rect().center()) : Vec2(0);
    touch(*input, bit, finger, screen, false);
  };
  lift("FireButton", kFireFinger, kFireBit, fire_down_);
  lift("SwitchButton", kSwitchFinger, kSwitchBit, switch_down_);
}

void AutoplayBot::skip_intro_when_due() {
  if (intro_watched_) return;
  InputModule* input = InputModule::of(world());
  if (!intro_) intro_ = world().find_component<CameraManager>();
  CameraManager* intro = intro_.get();
  if (!input || !intro) {
    intro_watched_ = true;
    return;
  }
  if (intro->handed_over() && skip_finger_down_ == 0) {
    intro_watched_ = true;
    return;
  }
  SceneObject* button = intro->visible_skip_button();
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  if (skip_finger_down_ > 0 && --skip_finger_down_ == 0) {
    touch(*input, kSkipBit, kSkipFinger, w ? input->virtual_to_screen(w->rect().center()) : Vec2(0), false);
    return;
  }
  if (!intro->intro_running() || !w) return;
  if (skip_at_ < 0) skip_at_ = time().time + world().random().range(0.5f, 3.f);
  if (time().time < skip_at_ || skip_finger_down_ > 0) return;
  // A press and a release on the button a frame apart, as a finger does.
  touch(*input, kSkipBit, kSkipFinger, input->virtual_to_screen(w->rect().center()), true);
  skip_finger_down_ = 2;
}

MouseLookTank* AutoplayBot::turret(SceneObject* tank) {
  if (!look_) look_ = tank->get_component_in_children<MouseLookTank>();  // one tank per battle
  return look_.get();
}

bool AutoplayBot::in_line_of_fire(SceneObject* tank, SceneObject* target) {
  PhysicsModule* physics = world().module<PhysicsModule>();
  if (!physics) return true;
  MouseLookTank* look = turret(tank);
  Vec3 from = look ? look->transform().position() : tank->transform().position() + Vec3(0, 1.5f, 0);
  Vec3 goal = aim_point(target);
  float dist = glm::distance(from, goal);
  Vec3 dir = safe_normalize(goal - from);
  if (dir == Vec3(0)) return true;
  physics->raycast_all(Ray{from, dir}, dist + 2, kDefaultRaycastLayers, TriggerHits::Ignore, sight_hits_);
  // Enemies and houses share the level's root object: what counts is the target's own hierarchy.
  auto part_of = [](SceneObject* o, SceneObject* whole) { return o == whole || o->is_child_of(whole); };
  for (const RaycastHit& hit : sight_hits_) {
    if (!hit.object || part_of(hit.object, tank)) continue;
    return part_of(hit.object, target);
  }
  return true;
}

bool AutoplayBot::level_shot_lands(SceneObject* tank, const Weapon& w, SceneObject* target) {
  PhysicsModule* physics = world().module<PhysicsModule>();
  WeaponLauncherTank* l = w.launcher.get();
  if (!physics || !l) return true;
  // The barrel turns about the turret and stays level: the shot leaves at the gun's height.
  Vec3 pivot = turret(tank) ? look_->transform().position() : tank->transform().position();
  Vec3 from{pivot.x, l->transform().position().y, pivot.z};
  Vec3 goal = aim_point(target);
  Vec3 dir = safe_normalize(Vec3(goal.x - from.x, 0, goal.z - from.z));
  float dist = flat_distance(from, goal);
  if (dir == Vec3(0)) return true;
  physics->raycast_all(Ray{from, dir}, dist + 3, kDefaultRaycastLayers, TriggerHits::Ignore, sight_hits_);
  auto part_of = [](SceneObject* o, SceneObject* whole) { return o == whole || o->is_child_of(whole); };
  for (const RaycastHit& hit : sight_hits_) {
    if (!hit.object || part_of(hit.object, tank)) continue;
    if (part_of(hit.object, target)) return true;
    // An explosion close enough to the target hurts it too.
    return w.splash > 0 && glm::distance(hit.point, goal) < w.splash * 0.7f;
  }
  return false;  // over its head, or under its feet
}

bool AutoplayBot::can_hurt(SceneObject* tank, const Weapon& w, SceneObject* target) {
  if (!w.launcher || w.damage <= 0) return false;
  Vec3 from = tank->transform().position();
  if (glm::distance(from, target->transform().position()) > w.range) return false;
  if (w.reach == Reach::Level) return level_shot_lands(tank, w, target);
  return in_line_of_fire(tank, target);
}

bool AutoplayBot::failing(size_t weapon) const {
  if (weapon >= misses_.size() || weapon >= loadout_.size()) return false;
  // Shots that should land but leave the target whole (a missile into a dune, a chain link
  // stopped short): after a few seconds' worth, that weapon is no use against this target.
  float limit = std::max(4.f, 5.f / loadout_[weapon].period);
  return static_cast<float>(misses_[weapon]) >= limit;
}

int AutoplayBot::best_weapon(SceneObject* tank, SceneObject* target) {
  WeaponControllerTank* controller = weapons(tank);
  if (!controller) return -1;
  float dist = flat_distance(tank->transform().position(), target->transform().position());
  float width = half_width(target);
  int best = -1;
  float best_score = 0;
  for (size_t i = 0; i < loadout_.size(); ++i) {
    const Weapon& w = loadout_[i];
    WeaponLauncherTank* l = w.launcher.get();
    if (!l || failing(i) || !can_hurt(tank, w, target)) continue;
    float score = w.damage / w.period;
    // A spreading gun lands only part of its shots on a narrow target far away.
    if (w.reach == Reach::Level) score *= std::min(1.f, width / std::max(0.01f, l->Spread * 0.01f * dist));
    if (l->Reloading || (!l->InfinityAmmo && l->Ammo <= 0)) score *= 0.1f;
    if (static_cast<int>(i) == controller->CurrentWeapon) score *= 1.25f;  // switching costs shots
    if (score > best_score) {
      best_score = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void AutoplayBot::aim_and_fire(SceneObject* tank, SceneObject* target, int weapon) {
  InputModule* input = InputModule::of(world());
  MouseLookTank* look = turret(tank);
  WeaponControllerTank* controller = weapons(tank);
  if (!input || !look || !controller) return;
  Transform& turret = look->transform();
  Vec3 at = turret.position();
  Vec3 goal = aim_point(target);
  float err = yaw_between(turret.forward(), goal - at);
  // Learn how far one unit of drag turns the turret on the hull (its local yaw, which the hull's
  // own turning does not disturb), then close half the error each frame.
  float yaw = turret.local_euler_angles().y;
  if (std::fabs(last_drag_) > 0.5f) {
    float moved = wrap_degrees(yaw - last_turret_yaw_);
    float g = moved / last_drag_;
    if (std::fabs(moved) > 0.01f && g > 0) drag_gain_ = drag_gain_ > 0 ? 0.7f * drag_gain_ + 0.3f * g : g;
  }
  float gain = drag_gain_ > 1e-3f ? drag_gain_ : 1.f;
  float drag = clampf(err * 0.5f / gain, -60, 60);
  push_drag(*input, {drag, 0});
  last_drag_ = drag;
  last_turret_yaw_ = yaw;
  if (weapon < 0 || !can_hurt_) return;
  if (controller->CurrentWeapon != weapon) {
    tap_button("SwitchButton", kSwitchFinger, kSwitchBit, switch_down_);
    return;
  }
  const Weapon& w = loadout_[static_cast<size_t>(weapon)];
  WeaponLauncherTank* l = w.launcher.get();
  float dist = flat_distance(at, goal);
  // On target: the shot's sideways miss stays inside the target's half width.
  float tolerance = clampf(std::atan2(half_width(target), std::max(dist, 1.f)) * 57.29578f, 1.5f, 6.f);
  bool ready = w.reach == Reach::Guided ? (l && l->locked_target() != nullptr && std::fabs(err) < 25)
                                         : std::fabs(err) <= tolerance;
  if (!ready || time().time < next_tap_) return;
  tap_button("FireButton", kFireFinger, kFireBit, fire_down_);
  next_tap_ = time().time + w.period + 0.02;
  if (static_cast<size_t>(weapon) < misses_.size()) ++misses_[static_cast<size_t>(weapon)];
}

void AutoplayBot::on_frame() {
  if (finished_) return;
  // Drags add up within a frame and the stick and drag marks are per frame; the stick's value
  // and the held buttons carry over.
  controls_.turn_x = controls_.turn_y = 0;
  controls_.buttons &= kFireBit | kSwitchBit | kSkipBit;
  float dt = time().delta_time;
  if (replay::session().playing) {
    play_frame();
  } else {
    think();
  }
  if (!replay::session().playing) replay::record({dt, controls_});
}

bool AutoplayBot::report_end(GameManager* gm) {
  const char* result = gm->WinPanel && gm->WinPanel->active_self()     ? "win"
                       : gm->LoosePanel && gm->LoosePanel->active_self() ? "loss"
                                                                         : nullptr;
  if (!result) return false;
  int code = print(outcome(world(), result));
  application(world()).quit(code);
  return true;
}

Vec2 AutoplayBot::button_point(InputModule& input, const char* name) {
  SceneObject* button = world().find(name);
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  return w ? input.virtual_to_screen(w->rect().center()) : Vec2(0);
}

Vec2 AutoplayBot::skip_point(InputModule& input) {
  CameraManager* intro = intro_.get();
  SceneObject* button = intro ? intro->visible_skip_button() : nullptr;
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  return w ? input.virtual_to_screen(w->rect().center()) : Vec2(0);
}

void AutoplayBot::play_frame() {
  InputModule* input = InputModule::of(world());
  const replay::Frame* frame = replay::next_frame();
  // Muted while playing back: it runs only to make the one seeded draw the recorded battle made,
  // so the world's random numbers stay in step.
  skip_intro_when_due();
  if (input && frame) apply(*input, frame->controls);
  GameManager* gm = GameManager::instace.get();
  if (gm) report_end(gm);
}

void AutoplayBot::apply(InputModule& input, const replay::Controls& c) {
  const uint32_t was = played_.buttons, now = c.buttons;
  auto up = [&](uint32_t bit) { return (was & bit) && !(now & bit); };
  auto down = [&](uint32_t bit) { return !(was & bit) && (now & bit); };
  // In the order the bot pushes them: lifts, the intro's skip, the drag, then new presses.
  if (up(kFireBit)) input.push_touch(kFireFinger, button_point(input, "FireButton"), TouchPhase::Ended);
  if (up(kSwitchBit)) input.push_touch(kSwitchFinger, button_point(input, "SwitchButton"), TouchPhase::Ended);
  if (up(kSkipBit)) input.push_touch(kSkipFinger, skip_point(input), TouchPhase::Ended);
  if (down(kSkipBit)) input.push_touch(kSkipFinger, skip_point(input), TouchPhase::Began);
  if (now & kDragBit) input.push_drag({c.turn_x, c.turn_y});
  if (down(kSwitchBit)) input.push_touch(kSwitchFinger, button_point(input, "SwitchButton"), TouchPhase::Began);
  if (down(kFireBit)) input.push_touch(kFireFinger, button_point(input, "FireButton"), TouchPhase::Began);
  if (now & kStickBit) input.set_console_stick({c.joy_x, c.joy_y});
  played_ = c;
  played_.buttons &= kFireBit | kSwitchBit | kSkipBit;
}

void AutoplayBot::stick(InputModule& input, Vec2 v) {
  input.set_console_stick(v);
  controls_.joy_x = v.x;
  controls_.joy_y = v.y;
  controls_.buttons |= kStickBit;
}

void AutoplayBot::push_drag(InputModule& input, Vec2 v) {
  input.push_drag(v);
  controls_.turn_x += v.x;
  controls_.turn_y += v.y;
  controls_.buttons |= kDragBit;
}

void AutoplayBot::touch(InputModule& input, uint32_t bit, int finger, Vec2 at, bool down) {
  if (replay::session().playing) return;  // the recorded frames press the buttons
  input.push_touch(finger, at, down ? TouchPhase::Began : TouchPhase::Ended);
  controls_.buttons = down ? controls_.buttons | bit : controls_.buttons & ~bit;
}

void AutoplayBot::think() {
  release_fingers();
  skip_intro_when_due();
  GameManager* gm = GameManager::instace.get();
  if (!gm || report_end(gm) || GameManager::PauseBool) return;
  SceneObject* tank = gm->Players.has(gm->tank()) ? gm->Players[gm->tank()].get() : nullptr;
  if (!tank || !tank->active_in_hierarchy()) return;
  InputModule* input = InputModule::of(world());
  SceneObject* target = pick_target(tank);
  SceneObject* enemy = chased_.get();
  double now = time().time;
  if (enemy && now >= next_weapon_check_) {
    next_weapon_check_ = now + 0.25;
    weapon_ = best_weapon(tank, enemy);
    can_hurt_ = weapon_ >= 0;
  }
  if (now >= next_progress_) {
    next_progress_ += progress_every;
    PlayerHealth* ph = PlayerHealth::instance.get();
    Vec3 p = tank->transform().position();
    WeaponLauncherTank* l = weapon_ >= 0 ? loadout_[static_cast<size_t>(weapon_)].launcher.get() : nullptr;
    log_notice("autoplay: t=", static_cast<int>(now - started_), "s kills=", GameManager::counterDM,
             " health=", ph ? ph->CurrentHealth : 0, " target=", target ? target->name() : std::string("none"),
             " at=", static_cast<int>(target ? flat_distance(p, target->transform().position()) : 0),
             "m weapon=", l ? l->object().name() : std::string("none"));
  }
  if (!target) {
    if (input) stick(*input, {0, 0});
    return;
  }
  if (target != enemy) {
    drive(tank, target->transform().position(), false);
  } else {
    fight_position(tank, enemy);
  }
  if (enemy) aim_and_fire(tank, enemy, weapon_);
}

}  // namespace tf
