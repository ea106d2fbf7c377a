#pragma once
// The autoplay bot: plays the battle through the same inputs a player uses (the joystick, the
// turret drag axes, the fire and switch buttons). It seeks the nearest enemy, turns the turret
// onto it, fires when the aim is on and the line of fire is clear, steers around obstacles and
// goes for a health box when hurt. It prints progress lines and, at the end,
//   result: win|loss|timeout level=N tank=T kills=K time=S cash=C hash=H
// where H hashes the outcome and the tank's final state (the same for the same seed).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/raycast.h"
#include "engine/scene/component.h"

namespace tf {

class MouseLookTank;

class AutoplayBot : public Component {
  TF_COMPONENT(AutoplayBot)
 public:
  // Seconds of game time between progress lines.
  float progress_every = 10;

  void on_first_frame() override;
  void on_frame() override;

  // The result line for a battle that ran out of time; returns the exit code (3).
  static int report_timeout(World& world);
  // True once a result line has been printed.
  static bool finished() { return finished_; }
  // Forgets a printed result (a new run or a test).
  static void reset_statics() { finished_ = false; }

 private:
  struct Outcome {
    const char* result;
    int level, tank, kills, cash;
    double time;
    uint64_t hash;
  };
  static Outcome outcome(World& world, const char* result);
  static void print(const Outcome& o);
  SceneObject* pick_target(SceneObject* tank);
  void drive(SceneObject* tank, const Vec3& goal, bool keep_distance);
  MouseLookTank* turret(SceneObject* tank);
  // True when nothing but the target stands between the turret and it.
  bool in_line_of_fire(SceneObject* tank, SceneObject* target);
  void aim_and_fire(SceneObject* tank, SceneObject* target, bool in_sight);
  void tap_button(const char* object_name);
  // Watches the level's intro for a short, seeded while, then presses its skip button.
  void skip_intro_when_due();

  static inline bool finished_ = false;
  double started_ = 0;
  double next_progress_ = 0;
  double next_shot_ = 0;
  float last_drag_ = 0;
  float last_turret_yaw_ = 0;
  float drag_gain_ = 0;  // degrees of turret yaw per unit of drag, measured as we go
  int stuck_frames_ = 0;
  Vec3 last_position_{0};
  float avoid_ = 0;  // steering bias while going round an obstacle
  int finger_down_ = 0;
  std::vector<SceneObject*> enemies_;  // reused each frame
  std::vector<RaycastHit> sight_hits_;  // reused each frame
  // A target chased this long without a kill is set aside for a while, in case it cannot be
  // reached or hit from where the bot keeps ending up.
  Ref<SceneObject> chased_;
  double chased_since_ = 0;
  Ref<SceneObject> set_aside_;
  double set_aside_until_ = 0;
  Ref<MouseLookTank> look_;
  double skip_at_ = -1;  // game time the bot presses skip at (-1: not chosen yet)
  int skip_finger_down_ = 0;
  Ref<SceneObject> in_sight_;  // the nearest enemy in range with a clear line of fire
  double next_sight_check_ = 0;
};

}  // namespace tf
