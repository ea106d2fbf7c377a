#pragma once
// What the battle shows back to the player beside the Parts' own effects: the hit marker on the
// crosshair when a shot hurts an enemy, red screen edges and a cue toward the shooter when the
// tank is hit, markers over enemies in view and arrows at the screen edge toward the nearest
// ones out of it, the mini-map's player arrow and enemy dots, the burning wreck a kill leaves,
// and the flash sprite at the muzzle.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/class_statics.h"
#include "scenes/common/setting_watch.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/ui/widget.h"

namespace tf {

class World;
class Camera;
class DamageManagerTank;
class AnimationController;
class Slider;
class SoundSource;

// True while someone sees the battle: a window, or a headless world that keeps its frames (the
// tests'). The headless game keeps none, and leaves out what only the eye would take in.
bool battle_is_watched(World& world);

// What an enemy leaves when it dies, by what it was.
enum class WreckKind { Tank, Post, Base, Soldier, Aircraft };
struct WreckShape {
  WreckKind kind = WreckKind::Tank;
  Color body{0.35f, 0.33f, 0.3f, 1};  // a tank's body colour picks its design, as the live model's
};

// The wreck a kill leaves, named "Wreck": a tank's burnt-out hulk of the tank that died, a post
// knocked over, rubble where a base or an aircraft came down, a scorch and debris where a soldier
// fell; darkened, smoking and (tanks) burning when a window shows it, kept until the battle ends.
// `size` is the enemy's collider. The one place its look is made.
SceneObject* make_wreck(World& world, const Vec3& position, const Quat& rotation, const Vec3& size,
                        const WreckShape& shape = {});

// A bright flash sprite on a muzzle-flash template (one large, very short particle); only when a
// window shows it.
void add_flash_sprite(World& world, SceneObject& muzzle_template);

// Watches the enemies and the player's health and keeps the cues' timers. One per battle, on the
// manager's object; the cue widgets read it.
class BattleFeedback : public Component {
  TF_COMPONENT(BattleFeedback)
 public:
  // Parent of the bars over enemies: each bar's follower names an enemy.
  Ref<SceneObject> enemy_bars;
  // The mini-map's camera.
  Ref<Camera> map_camera;

  static inline Ref<BattleFeedback> instance;

  // Seconds the hit marker and the damage cue stay up.
  static constexpr float kHitMarkerSeconds = 0.35f;
  static constexpr float kDamageCueSeconds = 0.8f;

  // What `enemy` leaves when it dies (a tank's hulk unless said otherwise). Call while building.
  void describe(SceneObject* enemy, const WreckShape& shape);

  struct Enemy {
    Ref<SceneObject> object;
    Ref<DamageManagerTank> receiver;
    WreckShape shape;
    Vec3 size{2};
    Vec3 position{0};  // refreshed a few times a second: enemies hold their ground
    int last_hp = 0;
    bool dead = false;
    bool shown = false;  // alive and active, as of the last refresh
  };
  const std::vector<Enemy>& enemies() const { return enemies_; }

  // 1 when it just happened, falling to 0.
  float hit_marker() const { return hit_left_ / kHitMarkerSeconds; }
  float damage_cue() const { return damage_left_ / kDamageCueSeconds; }
  // World direction (flat) from the tank toward where the last hit most likely came from.
  Vec3 damage_from() const { return damage_from_; }
  int hits_seen() const { return hits_; }
  // What the likeliest shooter of the last hit was; false before any hit with an enemy on the
  // field.
  bool last_hit_by(WreckKind& kind) const {
    kind = shooter_;
    return shooter_known_;
  }
  // Seconds of game time since the battle started.
  double battle_seconds() const;
  int wrecks_made() const { return wrecks_; }
  // The tank the player drives (nullptr before the battle starts).
  static SceneObject* player_tank();
  // True for an enemy that is alive and on the field.
  static bool on_field(const Enemy& e);

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  void watch_enemies();
  void watch_player();
  std::vector<Enemy> enemies_;
  std::vector<std::pair<Ref<SceneObject>, WreckShape>> described_;
  bool watched_ = true;
  float hit_left_ = 0, damage_left_ = 0;
  Vec3 damage_from_{0, 0, 1};
  void note_shooter(const Vec3& at, const SceneObject* fired_by);
  WreckKind shooter_ = WreckKind::Tank;
  bool shooter_known_ = false;
  int last_health_ = -1;
  int hits_ = 0, wrecks_ = 0;
  double started_ = 0;
  int frames_to_refresh_ = 0;
};

// The cues drawn over the battle, each in the area it is given.
// The hit marker: four ticks round the crosshair.
struct HitMarkerView {
  void draw(World& world, const UiRect& area, const UiPainter& p);
};

// Red screen edges and a chevron toward the shooter.
struct DamageCueView {
  bool safe = false;  // colour-blind-safe: a double chevron
  void draw(World& world, const UiRect& area, const UiPainter& p);
};

// Markers over enemies in view, arrows at the edge toward the nearest ones out of view; neither
// is drawn over the boxes it is told to keep clear of (an arrow moves in along its ray instead).
struct EnemyMarkersView {
  // Arrows for at most this many enemies out of view, nearest first.
  int max_arrows = 3;
  // Colour-blind-safe: outlined diamonds over enemies and arrows with a hole, in a hue apart
  // from the friendly arrow's.
  bool safe = false;
  void draw(World& world, const UiRect& area, const UiPainter& p, const std::vector<UiRect>& keep_clear);

 private:
  struct Off {
    float distance;
    Vec2 direction;
  };
  std::vector<Off> off_;       // reused
  std::vector<UiRect> boxes_;  // reused
};

// The player's arrow and the enemies' dots over the mini-map.
struct MiniMapOverlay {
  bool safe = false;  // colour-blind-safe: enemies as outlined squares, not dots
  void draw(World& world, const UiRect& area, const UiPainter& p);
};

// One widget over the whole screen draws every cue: the damage cue, the enemy markers and
// arrows, the hit marker and, over the mini-map's rectangle, its arrow and dots.
class BattleCuesView : public Widget {
  TF_COMPONENT(BattleCuesView)
 public:
  // The mini-map image the overlay and its frame go on.
  Ref<Widget> minimap;
  // The health slider whose value and maximum show as a bar with the number.
  Ref<Slider> health;
  // The interface pieces the enemy markers and arrows keep off (while they show).
  Array<Ref<Widget>> keep_clear;
  void draw(const UiPainter& p) override;

 private:
  DamageCueView damage_;
  EnemyMarkersView markers_;
  HitMarkerView hit_;
  MiniMapOverlay map_;
  std::vector<UiRect> clear_boxes_;  // reused
  std::string health_text_;
  int health_shown_ = -1, health_max_shown_ = -1;
  SettingWatch safe_{settings::Setting::ColourBlindMarkers};
  void draw_health(const UiPainter& p, const Slider& s, bool safe);
};

// The colour-blind-safe markers: the enemies' hue (apart from the friendly arrow's cyan on
// every kind of colour sight) and a shape for each that does not need colour to read.
inline constexpr Color kSafeEnemy{1, 0.55f, 0.05f, 1};
// An outlined diamond (an enemy in view) centred at `c`, `r` from middle to tip.
void draw_diamond(const UiPainter& p, Vec2 c, float r, const Color& fill);
// Dark ticks across a bar each tenth of its length, so that its fill reads without its hue.
void draw_ticks(const UiPainter& p, const UiRect& bar, int count);

// Captions for the radio chatter the level's intro plays (the player's captions setting, on by
// default): while one of the intro's chatter sources plays, its line shows in a strip at the top
// of the screen, below the intro's top bar. It finds the sources on the intro controller when it
// is first drawn, so it costs nothing in a battle no one watches.
class RadioCaptions : public Widget {
  TF_COMPONENT(RadioCaptions)
 public:
  RadioCaptions() { raycast_target = false; }
  // Seconds a line stays up from when its chatter starts.
  static constexpr double kReadSeconds = 4.5;
  // The line to show now: empty while no chatter has started in the last kReadSeconds or
  // captions are off.
  std::string_view current_line();
  void draw(const UiPainter& p) override;

 private:
  Array<Ref<SoundSource>> sources_;
  bool looked_ = false;
  int shown_ = -1;  // the source whose line shows
  double until_ = 0;
  SettingWatch captions_{settings::Setting::Captions};
};

// The points of an arrow head pointing along `dir` (unit, canvas axes), tip first, `size` long
// from the tip to the ends of its barbs: tip, one barb, the notch, the other barb.
std::array<Vec2, 4> chevron_points(Vec2 tip, Vec2 dir, float size);
// That arrow head, filled with `color` and outlined dark so it reads on sky and ground.
void draw_chevron(const UiPainter& p, Vec2 tip, Vec2 dir, float size, const Color& color);

}  // namespace tf

namespace tf {

// Eases its object back to a rest pose while the animation controller on it is disabled, so a
// looping look (a recoil, a bounce, a sway) switched off half-way does not freeze mid-move.
class SettleToRest : public Component {
  TF_COMPONENT(SettleToRest)
 public:
  Vec3 rest_position{0};
  Quat rest_rotation{1, 0, 0, 0};
  // Fraction of the way back covered per second (1/e time constant).
  float rate = 12;
  void on_frame() override;

 private:
  Ref<AnimationController> animator_;
  bool settled_ = false;
};

// Deactivates its object `seconds` after each activation (a one-shot effect such as the refill
// sparkle, which is activated again for the next refill).
class HideAfter : public Component {
  TF_COMPONENT(HideAfter)
 public:
  float seconds = 1.5f;
  void on_activate() override;
  void Hide();
};

TF_CLASS_STATIC(Scene, BattleFeedback::instance, {});

}  // namespace tf
