#pragma once
// The autoplay bot: plays the battle through the same inputs a player uses (the joystick, the
// turret drag axes, the fire and switch buttons). It commits to one enemy at a time and keeps it
// until it is killed or has taken no damage for a long while (then it is set aside for a time);
// it picks the loadout's weapon that can hurt that enemy from where the tank stands (guided
// missiles and chain rays reach up and down a dune, a level gun only what is level with it),
// closes in until that weapon's shot lands, fires as fast as the weapon allows, steers around
// obstacles and goes for a health box when hurt. It prints progress lines and, at the end,
//   result: win|loss|timeout level=N tank=T kills=K time=S cash=C hash=H
// where H hashes the outcome and the tank's final state (the same for the same seed).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_statics.h"
#include "engine/physics/raycast.h"
#include "engine/scene/component.h"
#include "game/replay/replay_file.h"

namespace tf {

class CameraManager;
class GameManager;
class InputModule;
class MouseLookTank;
class WeaponControllerTank;
class WeaponLauncherTank;

class AutoplayBot : public Component {
  TF_COMPONENT(AutoplayBot)
 public:
  // Seconds of game time between progress lines.
  float progress_every = 10;
  // Seconds a committed target may go without taking damage before it is set aside.
  float give_up_after = 40;
  // Seconds a target stays set aside.
  float set_aside_for = 45;

  void on_first_frame() override;
  void on_frame() override;

  // The result line for a battle that ran out of time; returns the exit code (3).
  static int report_timeout(World& world);
  // The hash a replay keeps of built-in level `level` (1..11): its file's bytes (0: unreadable).
  static uint64_t builtin_level_hash(int level);
  // True once a result line has been printed.
  static bool finished() { return finished_; }
  // Forgets a printed result (a new run or a test).
  static void reset_statics() { finished_ = false; }

  // How a launcher's shot reaches a target.
  enum class Reach {
    Level,   // straight along the barrel, which stays level: hits what is level with the gun
    Guided,  // homing missiles: anything it can lock on to
    Aimed,   // chain rays: aimed at each target in front, up or down
  };
  // What the bot knows of one launcher of its loadout.
  struct Weapon {
    Ref<WeaponLauncherTank> launcher;
    Reach reach = Reach::Level;
    float damage = 0;         // per shot
    float splash = 0;         // radius of an explosion's damage, 0 for none
    float period = 1;         // seconds between shots
    float range = 85;         // metres the bot shoots from
  };
  // The launchers of `controller` as the bot sees them.
  static std::vector<Weapon> read_loadout(const WeaponControllerTank& controller);

 private:
  struct Outcome {
    const char* result;
    int level, tank, kills, cash;
    double time;
    uint64_t hash;
  };
  struct SetAside {
    Ref<SceneObject> target;
    double until;
  };
  static Outcome outcome(World& world, const char* result);
  // Prints the result line and ends the battle's replay; returns the run's exit code.
  static int print(const Outcome& o);
  // Prints the result once the battle's win or loss panel is up; true then.
  bool report_end(GameManager* gm);
  // The recording written, or the playback checked against it; returns the exit code.
  static int end_replay(const Outcome& o, const std::string& line);
  // Keeps the battle's starting cash in the recording, or restores it for a playback.
  void start_cash();
  // The bot's decisions for this frame.
  void think();
  // A recorded frame's controls pushed as the bot pushed them.
  void play_frame();
  void apply(InputModule& input, const replay::Controls& c);
  Vec2 button_point(InputModule& input, const char* name);
  Vec2 skip_point(InputModule& input);
  // The bot's inputs, each kept in this frame's controls for the replay.
  void stick(InputModule& input, Vec2 v);
  void push_drag(InputModule& input, Vec2 v);
  void touch(InputModule& input, uint32_t bit, int finger, Vec2 at, bool down);
  SceneObject* pick_target(SceneObject* tank);
  SceneObject* choose_enemy(SceneObject* tank);
  void commit(SceneObject* target);
  bool keep_commitment(SceneObject* target);
  bool is_set_aside(const SceneObject* o) const;
  void set_aside(SceneObject* o);
  // Steers towards `goal`, or stands still with `stop`.
  void drive(SceneObject* tank, const Vec3& goal, bool stop);
  bool blocked_ahead(SceneObject* tank, bool hold_off);
  // Drives to a spot the enemy can be hit from, out of the other enemies' reach, and holds it.
  void fight_position(SceneObject* tank, SceneObject* enemy);
  // The best such spot around `target` (on the ground), from what the tank knows now.
  Vec3 plan_spot(SceneObject* tank, SceneObject* target);
  // Damage per second of the loadout's best weapon whose shot lands on `target` from a tank
  // standing at `ground`; 0 when none does.
  float shot_value_from(SceneObject* tank, const Vec3& ground, SceneObject* target);
  bool ground_at(const Vec3& xz, Vec3& ground);
  static float threat_reach(const SceneObject* enemy);
  // The number of armed enemies but `except` whose fire reaches `p`.
  int danger_at(const Vec3& p, const SceneObject* except) const;
  void update_threats();
  MouseLookTank* turret(SceneObject* tank);
  WeaponControllerTank* weapons(SceneObject* tank);
  // Where a level shot from the gun towards `target` would end: true when it would hurt it.
  bool level_shot_lands(SceneObject* tank, const Weapon& w, SceneObject* target);
  // True when nothing but the target stands on the straight line from the turret to it.
  bool in_line_of_fire(SceneObject* tank, SceneObject* target);
  // True when weapon `w` can hurt `target` from where the tank stands.
  bool can_hurt(SceneObject* tank, const Weapon& w, SceneObject* target);
  // The loadout's best weapon for `target` right now, or -1 when none can hurt it from here.
  int best_weapon(SceneObject* tank, SceneObject* target);
  // True when weapon `weapon` has fired at the committed target for a while without hurting it.
  bool failing(size_t weapon) const;
  void aim_and_fire(SceneObject* tank, SceneObject* target, int weapon);
  void tap_button(const char* object_name, int finger, uint32_t bit, int& down_frames);
  void release_fingers();
  // Watches the level's intro for a short, seeded while, then presses its skip button.
  void skip_intro_when_due();

  static inline bool finished_ = false;
  double started_ = 0;
  double next_progress_ = 0;
  double next_tap_ = 0;
  float last_drag_ = 0;
  float last_turret_yaw_ = 0;
  float drag_gain_ = 0;  // degrees of turret yaw per unit of drag, measured as we go
  Vec3 last_position_{0};
  double next_stuck_check_ = 0;
  double reverse_until_ = 0;
  float last_v_ = 0;
  float orbit_side_ = 1;  // which way to turn when backing off an obstacle
  double blind_since_ = 0;  // since when the tank stands at its spot without a shot
  float avoid_ = 0;  // steering bias while going round an obstacle
  int fire_down_ = 0;    // frames until the fire finger lifts
  int switch_down_ = 0;  // frames until the switch finger lifts
  replay::Controls controls_;  // this frame's, as recorded
  replay::Controls played_;    // the last frame's, as played back
  std::vector<SceneObject*> enemies_;  // reused each frame
  std::vector<RaycastHit> sight_hits_;  // reused each frame
  std::vector<Weapon> loadout_;
  Ref<WeaponControllerTank> controller_;
  Ref<MouseLookTank> look_;
  // The committed target, when it last lost health, and its health then.
  Ref<SceneObject> chased_;
  double progress_at_ = 0;
  int chased_hp_ = 0;
  std::vector<SetAside> set_aside_;
  struct Threat {
    Ref<SceneObject> enemy;
    float reach;
  };
  std::vector<Threat> threats_;
  Ref<SceneObject> planned_for_;
  Vec3 spot_{0};
  double next_plan_ = 0;
  std::vector<int> misses_;  // shots per weapon since the target last lost health
  std::vector<Vec3> tried_;  // spots that gave no shot, for this target
  float gun_height_ = 1.4f;  // the gun above the tank's origin
  Ref<SceneObject> box_set_aside_;
  double box_set_aside_until_ = 0;
  double box_since_ = 0;
  int weapon_ = -1;  // the weapon chosen for the target, -1 for none
  double next_weapon_check_ = 0;
  bool can_hurt_ = false;  // the chosen weapon hurts the target from here
  double skip_at_ = -1;  // game time the bot presses skip at (-1: not chosen yet)
  int skip_finger_down_ = 0;
  // The battle's intro, looked up once; the watch ends at the hand-over (once a battle) or
  // when the battle has no intro.
  Ref<CameraManager> intro_;
  bool intro_watched_ = false;
};

[[maybe_unused]] static const bool kBotStaticsRegistered = ClassStatics::add_entry(
    {"AutoplayBot::finished_", StaticsLife::Scene, [] { AutoplayBot::reset_statics(); }, [] { return !AutoplayBot::finished(); }});

}  // namespace tf
