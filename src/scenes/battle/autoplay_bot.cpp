#include "scenes/battle/autoplay_bot.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/raycast.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/widget.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/cinematics/camera_manager.h"
#include "game/core/identifiers.h"
#include "game/player/mouse_look_tank.h"

namespace tf {

TF_COMPONENT_TYPE(AutoplayBot) { t.field("progress_every", &AutoplayBot::progress_every); }

namespace {

constexpr int kFireFinger = 7;
constexpr float kGunRange = 85;  // metres the bot shoots from

// Signed yaw in degrees from `from` to `to` on the ground plane (positive: to the right).
float yaw_between(const Vec3& from, const Vec3& to) {
  float a = std::atan2(from.x, from.z), b = std::atan2(to.x, to.z);
  return wrap_degrees((b - a) * 57.29578f);
}

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

uint64_t fnv(uint64_t h, const void* data, size_t n) {
  auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

void AutoplayBot::on_first_frame() {
  finished_ = false;
  started_ = time().time;
  next_progress_ = started_ + progress_every;
  log_info("autoplay: playing");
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

void AutoplayBot::print(const Outcome& o) {
  std::printf("result: %s level=%d tank=%d kills=%d time=%.1f cash=%d hash=%016" PRIx64 "\n", o.result, o.level,
              o.tank, o.kills, o.time, o.cash, o.hash);
  std::fflush(stdout);
  finished_ = true;
}

int AutoplayBot::report_timeout(World& world) {
  if (finished_) return 0;
  print(outcome(world, "timeout"));
  return 3;
}

SceneObject* AutoplayBot::pick_target(SceneObject* tank) {
  Vec3 at = tank->transform().position();
  // Hurt: a health box first, when there is one.
  double now = time().time;
  SceneObject* best = nullptr;
  PlayerHealth* ph = PlayerHealth::instance.get();
  if (ph && ph->CurrentHealth < 260) {
    // A box it could not reach in time is set aside like an enemy.
    SceneObject* box = world().find_with_tag(tags::Healthbox);
    if (box && !(box == set_aside_.get() && now < set_aside_until_)) best = box;
  }
  float best_d = best ? -1e9f : 1e9f;
  world().find_all_with_tag(tags::Enemy, enemies_);
  // Twice a second: the nearest enemy in range with a clear line of fire, chosen before the
  // ones behind houses and dunes.
  if (now >= next_sight_check_) {
    next_sight_check_ = now + 0.5;
    SceneObject* seen = nullptr;
    float seen_d = kGunRange;
    for (SceneObject* e : enemies_) {
      float d = flat_distance(at, e->transform().position());
      if (d < seen_d && in_line_of_fire(tank, e)) {
        seen = e;
        seen_d = d;
      }
    }
    in_sight_ = seen;
  }
  for (SceneObject* e : enemies_) {
    float d = flat_distance(at, e->transform().position());
    if (e == in_sight_.get()) d -= 1000;
    if (e == set_aside_.get() && now < set_aside_until_) d += 3000;  // last choice for now, seen or not
    if (d < best_d) {
      best_d = d;
      best = e;
    }
  }
  if (best != chased_.get()) {
    chased_ = best;
    chased_since_ = now;
  } else if (best && now - chased_since_ > 45) {
    set_aside_ = best;
    set_aside_until_ = now + 30;
    chased_since_ = now;
  }
  return best;
}

void AutoplayBot::drive(SceneObject* tank, const Vec3& goal, bool keep_distance) {
  InputModule* input = InputModule::of(world());
  if (!input) return;
  Transform& t = tank->transform();
  Vec3 at = t.position();
  float dist = flat_distance(at, goal);
  float turn = yaw_between(t.forward(), goal - at);
  // Something solid ahead (not an enemy we mean to hit): go round it, keeping to one side.
  Ray ahead{at + Vec3(0, 1.2f, 0), safe_normalize(Vec3(t.forward().x, 0, t.forward().z))};
  RaycastHit hit;
  // A wall is steep; a slope of the ground ahead is not an obstacle.
  bool blocked = raycast(world(), ahead, hit, 9.f) && hit.object && hit.normal.y < 0.6f &&
                 hit.object->tag() != tags::Healthbox && !(keep_distance && hit.object->tag() == tags::Enemy);
  if (blocked) avoid_ = avoid_ != 0 ? avoid_ : (turn >= 0 ? 1.f : -1.f);
  else if (std::fabs(turn) < 20) avoid_ = 0;
  // Stuck against something: back off and turn.
  if (flat_distance(at, last_position_) < 0.01f) ++stuck_frames_;
  else stuck_frames_ = 0;
  last_position_ = at;
  float h = clampf(turn / 35.f, -1, 1);
  float v = std::fabs(turn) < 70 ? 1.f : 0.25f;
  // Fight from beyond the enemy missiles' reach, inside the guns' range.
  if (keep_distance && dist < 62) v = dist < 50 ? -0.6f : 0;
  if (avoid_ != 0) {
    h = avoid_;
    v = 0.5f;
  }
  if (stuck_frames_ > 40) {
    v = -1;
    h = avoid_ != 0 ? -avoid_ : 1;
    if (stuck_frames_ > 90) stuck_frames_ = 0;
  }
  input->set_console_stick({h, v});
}

void AutoplayBot::tap_button(const char* name) {
  InputModule* input = InputModule::of(world());
  SceneObject* button = world().find(name);
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  if (!input || !w || !button->active_in_hierarchy()) return;
  Vec2 screen = input->virtual_to_screen(w->rect().center());
  input->push_touch(kFireFinger, screen, TouchPhase::Began);
  finger_down_ = 2;
}

void AutoplayBot::skip_intro_when_due() {
  constexpr int kSkipFinger = 8;
  InputModule* input = InputModule::of(world());
  CameraManager* intro = world().find_component<CameraManager>();
  if (!input || !intro) return;
  SceneObject* button = intro->visible_skip_button();
  Widget* w = button ? button->get_component<Widget>() : nullptr;
  if (skip_finger_down_ > 0 && --skip_finger_down_ == 0) {
    input->push_touch(kSkipFinger, w ? input->virtual_to_screen(w->rect().center()) : Vec2(0), TouchPhase::Ended);
    return;
  }
  if (!intro->intro_running() || !w) return;
  if (skip_at_ < 0) skip_at_ = time().time + world().random().range(0.5f, 3.f);
  if (time().time < skip_at_ || skip_finger_down_ > 0) return;
  // A press and a release on the button a frame apart, as a finger does.
  input->push_touch(kSkipFinger, input->virtual_to_screen(w->rect().center()), TouchPhase::Began);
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
  Vec3 goal = target->transform().position() + Vec3(0, 1, 0);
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

void AutoplayBot::aim_and_fire(SceneObject* tank, SceneObject* target, bool in_sight) {
  InputModule* input = InputModule::of(world());
  MouseLookTank* look = turret(tank);
  if (!input || !look) return;
  Transform& turret = look->transform();
  Vec3 at = turret.position();
  Vec3 goal = target->transform().position() + Vec3(0, 1, 0);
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
  input->push_drag({drag, 0});
  last_drag_ = drag;
  last_turret_yaw_ = yaw;
  // Fire when on target, in range and nothing solid in between.
  float dist = flat_distance(at, goal);
  if (!in_sight || std::fabs(err) > 4 || dist > kGunRange || time().time < next_shot_) return;
  tap_button("FireButton");
  next_shot_ = time().time + 0.45;
}

void AutoplayBot::on_frame() {
  if (finished_) return;
  InputModule* input = InputModule::of(world());
  if (input && finger_down_ > 0 && --finger_down_ == 0) {
    SceneObject* button = world().find("FireButton");
    Widget* w = button ? button->get_component<Widget>() : nullptr;
    Vec2 screen = w ? input->virtual_to_screen(w->rect().center()) : Vec2(0);
    input->push_touch(kFireFinger, screen, TouchPhase::Ended);
  }
  skip_intro_when_due();
  GameManager* gm = GameManager::instace.get();
  if (!gm) return;
  if (gm->WinPanel && gm->WinPanel->active_self()) {
    print(outcome(world(), "win"));
    application(world()).quit(0);
    return;
  }
  if (gm->LoosePanel && gm->LoosePanel->active_self()) {
    print(outcome(world(), "loss"));
    application(world()).quit(0);
    return;
  }
  if (GameManager::PauseBool) return;
  SceneObject* tank = gm->Players.has(gm->tank()) ? gm->Players[gm->tank()].get() : nullptr;
  if (!tank || !tank->active_in_hierarchy()) return;
  SceneObject* target = pick_target(tank);
  if (time().time >= next_progress_) {
    next_progress_ += progress_every;
    PlayerHealth* ph = PlayerHealth::instance.get();
    log_info("autoplay: t=", static_cast<int>(time().time - started_), "s kills=", GameManager::counterDM,
             " health=", ph ? ph->CurrentHealth : 0, " target=", target ? target->name() : std::string("none"));
  }
  if (!target) {
    if (input) input->set_console_stick({0, 0});
    return;
  }
  bool enemy = target->tag() == tags::Enemy;
  // Hold off at a distance only with a clear line of fire; a target behind a house is closed in on.
  bool in_sight = enemy && in_line_of_fire(tank, target);
  drive(tank, target->transform().position(), in_sight);
  if (enemy) aim_and_fire(tank, target, in_sight);
}

}  // namespace tf
