#include "scenes/battle/battle_intro.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/render/animation_controller.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/battle/game_manager.h"
#include "game/cinematics/camera_manager.h"
#include "game/cinematics/intro_table.h"
#include "game/content/game_textures.h"
#include "game/player/player_settings.h"
#include "game/presentation/autotype.h"
#include "game/presentation/fps_counter_tank.h"
#include "game/presentation/rotationobj.h"
#include "scenes/common/battle_environment.h"
#include "scenes/battle/battle_hud.h"
#include "scenes/common/level_data.h"
#include "scenes/content/models.h"

namespace tf {

namespace {

// Moves a widget by its object's local position (x right, y down, canvas units), so an
// animation controller's position track can slide interface pieces in and out.
class SlideWidget : public Component {
  TF_COMPONENT(SlideWidget)
 public:
  // Where the widget sits when the local position is zero. Slide clips are therefore written as
  // offsets, and one that ends at zero ends in place.
  Vec2 rest{0};
  void on_frame() override {
    if (auto* w = get_component<Widget>()) {
      // The widget's position is overwritten every frame, so other code that wants to move it has
      // to change `rest` or the object's local position instead.
      Vec3 p = transform().local_position();
      w->position = rest + Vec2(p.x, p.y);
    }
  }
};

// The black flash: opaque when switched on, then fading out; it takes every touch while on.
class BlackoutFade : public Component {
  TF_COMPONENT(BlackoutFade)
 public:
  // Time from opaque to clear. apply() divides by it, so it must stay above zero.
  float fade_seconds = 0.9f;
  void on_activate() override {
    // Each activation restarts the fade. Applying at once keeps the alpha left from an earlier
    // fade from being used until the next frame.
    shown_at_ = time().time;
    apply();
  }
  void on_frame() override { apply(); }

 private:
  void apply() {
    if (auto* img = get_component<Image>()) {
      // With the default 0.9 s, alpha is 0.5 after 0.45 s and is held at 0 from 0.9 s on. The
      // object itself is not switched off here, so a clear image still counts as on.
      float t = static_cast<float>(time().time - shown_at_);
      img->color.a = clampf(1 - t / fade_seconds, 0, 1);
    }
  }
  double shown_at_ = 0;
};

// Shown only while the intro runs: the stand-in of the player's tank at the start line.
class IntroOnly : public Component {
  TF_COMPONENT(IntroOnly)
 public:
  Ref<CameraManager> intro;
  void on_frame() override {
    if (!intro || intro->handed_over()) object().set_active(false);
  }
};

// Keeps the battle's interface out of the intro: at start-up every widget under its roots (the
// gameplay group, the bars over enemies) is switched off but for the pieces the intro's own
// controllers slide in, and at the hand-over all of them come back.
class HudCurtain : public Component {
  TF_COMPONENT(HudCurtain)
 public:
  Ref<CameraManager> intro;
  // Switches off the widgets of `root` and below, but for those under `sliding` and those hidden
  // already (the battle shows them when it needs them).
  void close(SceneObject* root, const std::vector<SceneObject*>& sliding) {
    if (!root || !root->active_self() || std::find(sliding.begin(), sliding.end(), root) != sliding.end()) return;
    for (const auto& c : root->components()) {
      auto* w = dynamic_cast<Widget*>(c.get());
      if (!w || !w->enabled()) continue;
      w->set_enabled(false);
      hidden_.push_back(Ref<Widget>(w));
    }
    for (SceneObject* child : root->children()) close(child, sliding);
  }
  void on_frame() override {
    if (intro && !intro->handed_over()) return;
    for (const Ref<Widget>& w : hidden_)
      if (Widget* widget = w.get()) widget->set_enabled(true);
    hidden_.clear();
    set_enabled(false);
  }

 private:
  std::vector<Ref<Widget>> hidden_;
};

}  // namespace

TF_COMPONENT_TYPE(SlideWidget) { t.field("rest", &SlideWidget::rest); }
TF_COMPONENT_TYPE(HudCurtain) { t.field("intro", &HudCurtain::intro); }
TF_COMPONENT_TYPE(BlackoutFade) { t.field("fade_seconds", &BlackoutFade::fade_seconds); }
TF_COMPONENT_TYPE(IntroOnly) { t.field("intro", &IntroOnly::intro); }

namespace {

// Working state passed through the builders below. It holds references to the world and the
// inputs, so it must not outlive the add_level_intro call that makes it.
struct Intro {
  World& w;
  const IntroInputs& in;
  CameraManager* cm = nullptr;
  SceneObject* root = nullptr;    // LevelsCM entry of this level
  SceneObject* canvas = nullptr;  // the intro's interface, above the battle's
  // Mean position of the enemies, or a point ahead of the spawn if there are none. Shots and intro
  // groups are laid out along the line from the spawn to here.
  Vec3 enemy_centre{0};
};

// The second component of `xz` is the world's z; the height comes from the ground at that point,
// raised by `above`.
Vec3 on_ground(const BattleGround& g, Vec2 xz, float above = 0) { return {xz.x, g.height_at(xz.x, xz.y) + above, xz.y}; }

// A straight two-key move. `from` and `to` are local positions, which for interface pieces means
// offsets from the resting place.
AnimationClipPtr slide_clip(const std::string& name, Vec3 from, Vec3 to, float seconds) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = seconds;
  clip->tracks.push_back({"", TrackProperty::Position, {{0, Vec4(from, 0)}, {seconds, Vec4(to, 0)}}});
  return clip;
}

// A widget that an animation controller slides from `offset` to where it was placed.
SlideWidget* make_slider(SceneObject* o, Vec2 offset) {
  auto* s = o->add_component<SlideWidget>();
  // The resting place is read from the widget, so it must be placed before this call. A second
  // call on the same widget would take the shifted position as its rest.
  if (auto* w = o->get_component<Widget>()) s->rest = w->position;
  o->transform().set_local_position({offset.x, offset.y, 0});
  // Applies the offset now, so the widget is off its place before its first frame update.
  s->on_frame();
  return s;
}

// A camera shot: the camera flies through `path`, keeping `look` in the middle of the picture.
SceneObject* make_shot(Intro& I, const std::string& name, const std::vector<Vec3>& path, const std::vector<Vec3>& look,
                       float seconds) {
  SceneObject* o = I.w.create_object(name, I.root);
  auto* cam = o->add_component<Camera>();
  cam->depth = 3;  // over the battle's camera while the shot is on
  cam->field_of_view = 50;
  cam->far_clip = 450;
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = seconds;
  AnimationTrack pos{"", TrackProperty::Position, {}}, rot{"", TrackProperty::EulerAngles, {}};
  float last_yaw = 0;
  // `path` needs at least two points, because the key times divide by its size less one, and
  // `look` needs a target for each of them.
  for (size_t i = 0; i < path.size(); ++i) {
    // Keys are spread evenly: five points over 10 s fall at 0, 2.5, 5, 7.5 and 10.
    float t = seconds * static_cast<float>(i) / static_cast<float>(path.size() - 1);
    Vec3 e = quat_to_euler(look_rotation(safe_normalize(look[i] - path[i])));
    // Blend the short way round.
    if (i > 0) e.y = last_yaw + wrap_degrees(e.y - last_yaw);
    // Pitch is made signed as well: a slight tilt given as 350 becomes -10, and the blend does not
    // swing almost all the way round.
    e.x = wrap_degrees(e.x);
    // The unwrapped yaw is kept, not the raw one. After 170, a raw -170 becomes 190, a turn of 20
    // degrees instead of 340, and the next key is measured from 190.
    last_yaw = e.y;
    pos.keys.push_back({t, Vec4(path[i], 0)});
    rot.keys.push_back({t, Vec4(e, 0)});
  }
  clip->tracks = {pos, rot};
  auto* anim = o->add_component<AnimationController>();
  anim->add_state("Fly", clip);
  // Start in the pose of the first key, so the camera does not depend on the controller's first
  // update to be in the right place.
  o->transform().set_position(path.front());
  o->transform().set_euler_angles(Vec3(rot.keys.front().value));
  // Off until its turn, since an active shot would draw over the battle's camera.
  o->set_active(false);
  return o;
}

// The shots of a level: an overview from the start line, passes over the enemies, the base, and
// the descent onto the player's tank, which ends where the battle's camera takes over.
void add_shots(Intro& I, Array<Ref<SceneObject>>& shots, int count) {
  // The order of the shots is their index in the manager's array. `count` must be at least 3 for
  // the fixed shots; with 6, shot 0 is the overview, 1 to 3 are passes, 4 is the base and 5 the
  // descent.
  const BattleGround& g = *I.in.ground;
  const Vec3 spawn = I.in.spawn;
  const Quat rot = I.in.spawn_rot;
  const Vec3 E = I.enemy_centre;
  constexpr float kShot = 10;  // longer than any step, so a shot never stops mid-way
  auto lerp3 = [](const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; };
  std::vector<Vec3> path, look;
  // Makes a shot from the points gathered so far and empties both lists for the next one, so each
  // block must add to `path` and `look` in pairs before calling it.
  auto build = [&](const std::string& name) {
    shots.push_back(Ref<SceneObject>(make_shot(I, name, path, look, kShot)));
    path.clear();
    look.clear();
  };
  std::string base = "Shot" + std::to_string(I.in.level + 1) + "_";
  // 0: high over the start line, flying towards the enemy.
  for (int k = 0; k < 5; ++k) {
    // From 45 up and 40 behind the start to 60% of the way to the enemies. The look target moves
    // from halfway to their centre, so it ends ahead of the camera.
    float t = k / 4.f;
    path.push_back(lerp3(spawn + rot * Vec3(0, 45, -40), lerp3(spawn, E, 0.6f) + Vec3(0, 32, 0), t));
    look.push_back(lerp3(lerp3(spawn, E, 0.5f), E, t));
  }
  build(base + "0");
  // 1 .. count-3: round the enemies, a part of them each.
  const auto& enemies = I.in.enemies;
  int passes = count - 3;
  for (int p = 0; p < passes; ++p) {
    Vec3 c = E;
    if (!enemies.empty()) {
      // Splits the enemies into consecutive runs: 7 over 3 passes gives 0-1, 2-3 and 4-6. The
      // `from + 1` keeps a run from being empty when there are fewer enemies than passes; 2 over 3
      // gives enemy 0 twice, then enemy 1. The average below thus never divides by zero.
      size_t from = enemies.size() * static_cast<size_t>(p) / static_cast<size_t>(passes);
      size_t to = std::max(from + 1, enemies.size() * static_cast<size_t>(p + 1) / static_cast<size_t>(passes));
      Vec3 sum{0};
      for (size_t i = from; i < to && i < enemies.size(); ++i) sum += enemies[i]->transform().position();
      c = sum / static_cast<float>(std::min(to, enemies.size()) - from);
    }
    // Each pass sweeps 60 degrees in four steps and starts 70 further round than the last: 40 to
    // 100, then 110 to 170, so the passes differ in view.
    float a0 = 40.f + 70.f * static_cast<float>(p);
    for (int k = 0; k < 5; ++k) {
      float a = glm::radians(a0 + 15.f * static_cast<float>(k));
      Vec3 at = c + Vec3(std::sin(a) * 34, 0, std::cos(a) * 34);
      // Measured from the higher of the ground under the camera and the group's centre, so each
      // point clears a hill it stands over and still looks down on a group on high ground.
      path.push_back({at.x, std::max(g.height_at(at.x, at.z), c.y) + 15, at.z});
      look.push_back(c + Vec3(0, 1, 0));
    }
    build(base + std::to_string(p + 1));
  }
  // count-2: low round the enemy base.
  Vec2 b = I.in.layout->bases[0].position;
  Vec3 bc = on_ground(g, b, 3);
  for (int k = 0; k < 5; ++k) {
    // An arc of 72 degrees, from 200 to 272, at a radius of 30.
    float a = glm::radians(200.f + 18.f * static_cast<float>(k));
    Vec3 at = bc + Vec3(std::sin(a) * 30, 0, std::cos(a) * 30);
    path.push_back({at.x, std::max(g.height_at(at.x, at.z), bc.y) + 9, at.z});
    look.push_back(bc);
  }
  build(base + std::to_string(count - 2));
  // count-1: down onto the player's tank, ending where the battle's camera sits.
  for (int k = 0; k < 5; ++k) {
    float t = k / 4.f;
    // The smoothing curve turns t = 0.25 into about 0.16 and 0.75 into about 0.84, so the camera
    // eases out of the start and into the end. The last offset, 7 up and 13 behind, has to match
    // the battle camera's or the hand-over will jump.
    path.push_back(lerp3(spawn + rot * Vec3(14, 26, 30), spawn + rot * Vec3(0, 7, -13), t * t * (3 - 2 * t)));
    look.push_back(spawn + rot * Vec3(0, 1.5f, 12 * t));
  }
  build(base + std::to_string(count - 1));
}

// An intro enemy group: a few models rolling slowly across the field while the shots play.
SceneObject* add_group(Intro& I, int index, int groups) {
  ModelBuilder mb(I.w);
  const BattleGround& g = *I.in.ground;
  Vec3 spawn = I.in.spawn;
  // Spaces the groups between 45% and 85% of the way to the enemies; two groups get exactly those
  // ends. The max keeps a single group from dividing by zero and puts it at 45%.
  float t = 0.45f + 0.4f * static_cast<float>(index) / static_cast<float>(std::max(1, groups - 1));
  Vec3 at = spawn + (I.enemy_centre - spawn) * t;
  // Crossing with the up axis gives a level direction at right angles to the line of advance. Even
  // groups stand 18 to one side of that line, odd ones to the other.
  Vec3 across = safe_normalize(glm::cross(I.enemy_centre - spawn, Vec3(0, 1, 0)));
  at += across * (index % 2 == 0 ? 18.f : -18.f);
  SceneObject* grp = I.w.create_object("IntroGroup" + std::to_string(index + 1), I.root);
  static const Color kColors[] = {{0.45f, 0.18f, 0.14f, 1}, {0.35f, 0.33f, 0.3f, 1}};
  for (int k = 0; k < 3; ++k) {
    // The three models stand at -6, 0 and 6 along the line, with the middle one 4 nearer the
    // start, which makes a shallow wedge.
    Vec3 off = across * (static_cast<float>(k) * 6.f - 6.f) + safe_normalize(spawn - at) * (k % 2 ? 4.f : 0.f);
    SceneObject* m = index % 2 == 0 ? mb.tank("IntroTank" + std::to_string(k), kColors[k % 2])
                                    : mb.soldier("IntroSoldier" + std::to_string(k), {0.35f, 0.3f, 0.2f, 1});
    m->set_parent(grp, false);
    Vec3 p = at + off;
    m->transform().set_local_position({off.x, g.height_at(p.x, p.z) - at.y, off.z});
    // Only the direction matters here, so the facing is right although the group itself has not
    // been moved to its place yet.
    m->transform().look_at(m->transform().position() + across);
  }
  // The group rolls along its line for the length of the longest intro.
  Vec3 start{at.x, g.height_at(at.x, at.z), at.z};
  auto* anim = grp->add_component<AnimationController>();
  // 18 units in 30 s is a crawl of 0.6 units a second. The height stays that of the starting
  // point, whatever the ground does along the way.
  anim->add_state("Roll", slide_clip("Roll", start, start + across * 18.f, 30));
  grp->transform().set_position(start);
  grp->set_active(false);
  return grp;
}

// Accepts a null base and does nothing. The parts are placed in the base's own space, so they
// follow its position and turn.
void add_radar(World& w, SceneObject* base) {
  if (!base) return;
  ModelBuilder mb(w);
  SceneObject* mast = mb.part(base, "RadarMast", "cylinder", {2.5f, 5.6f, -2.5f}, {0.25f, 1.2f, 0.25f},
                              ModelBuilder::solid({0.3f, 0.32f, 0.3f, 1}));
  // The dish hangs from a pivot on the mast's axis; spinning the pivot turns the plate about the
  // mast.
  SceneObject* dish = w.create_object("RadarDish", base);
  dish->transform().set_local_position({2.5f, 6.9f, -2.5f});
  mb.part(dish, "Dish", "box", {0, 0, 0}, {2.4f, 1.1f, 0.15f}, ModelBuilder::solid({0.7f, 0.72f, 0.7f, 1}));
  auto* spin = dish->add_component<Rotationobj>();
  spin->speed = 60;
  spin->axis = Rotationobj::Y;
  (void)mast;
}

// The level's shots, intro groups, the dummy base and the stand-in tank, under its LevelsCM root.
void add_level_content(Intro& I) {
  CameraManager& cm = *I.cm;
  // The inputs count levels from 0, the intro table and the manager's fields from 1. The level
  // must have a table entry, as the result is dereferenced unchecked.
  int n = I.in.level + 1;
  const intro::Level& level = *intro::level(n);
  // Indexed by the zero-based level, so the entries must stay in level order.
  static const std::array<Array<Ref<SceneObject>> CameraManager::*, intro::kLevels> kShots = {
      &CameraManager::Lev1CameraAnim, &CameraManager::Lev2CameraAnim,  &CameraManager::Lev3CameraAnim,
      &CameraManager::Lev4CameraAnim, &CameraManager::Lev5CameraAnim,  &CameraManager::Lev6CameraAnim,
      &CameraManager::Lev7CameraAnim, &CameraManager::Lev8CameraAnim,  &CameraManager::Lev9CameraAnim,
      &CameraManager::Lev10CameraAnim, &CameraManager::Lev11CameraAnim};
  add_shots(I, cm.*kShots[I.in.level], level.shots);
  ModelBuilder mb(I.w);
  SceneObject* dummy = mb.base("DummyBase", {0.55f, 0.5f, 0.42f, 1});
  dummy->set_parent(I.root, false);
  dummy->transform().set_position(on_ground(*I.in.ground, I.in.layout->bases[0].position));
  dummy->transform().set_euler_angles({0, 180, 0});
  add_radar(I.w, dummy);
  // The real base gets the same radar as the dummy, so that detail does not change when one takes
  // the other's place.
  add_radar(I.w, I.in.first_base);
  // Enough groups for the larger of the table's two counts.
  int groups = std::max(level.groups_on, level.groups_off);
  // The first level has single fields of its own for groups and bases; the later ones take arrays,
  // filled below with one dummy, one real base and all the groups.
  if (n == 1) {
    cm.Lev1Enemy1Par = add_group(I, 0, 2);
    cm.Lev1Enemy2Par = add_group(I, 1, 2);
    cm.EnemyBase1Dummy = dummy;
    cm.EnemyBase2Original = I.in.first_base;
  } else {
    Array<Ref<SceneObject>> par, dummies, reals;
    for (int i = 0; i < groups; ++i) par.push_back(Ref<SceneObject>(add_group(I, i, groups)));
    dummies.push_back(Ref<SceneObject>(dummy));
    reals.push_back(Ref<SceneObject>(I.in.first_base));
    auto assign = [&](Array<Ref<SceneObject>>& d, Array<Ref<SceneObject>>& r, Array<Ref<SceneObject>>& p) {
      d = dummies;
      r = reals;
      p = par;
    };
    switch (n) {
      case 2: assign(cm.Lev2EnemyBaseDummy, cm.Lev2EnemyBaseOriginal, cm.Lev2EnemyPar); break;
      case 3: assign(cm.Lev3EnemyBaseDummy, cm.Lev3EnemyBaseOriginal, cm.Lev3EnemyPar); break;
      case 4: assign(cm.Lev4EnemyBaseDummy, cm.Lev4EnemyBaseOriginal, cm.Lev4EnemyPar); break;
      case 5: assign(cm.Lev5EnemyBaseDummy, cm.Lev5EnemyBaseOriginal, cm.Lev5EnemyPar); break;
      case 6: assign(cm.Lev6EnemyBaseDummy, cm.Lev6EnemyBaseOriginal, cm.Lev6EnemyPar); break;
      case 7: assign(cm.Lev7EnemyBaseDummy, cm.Lev7EnemyBaseOriginal, cm.Lev7EnemyPar); break;
      case 8: assign(cm.Lev8EnemyBaseDummy, cm.Lev8EnemyBaseOriginal, cm.Lev8EnemyPar); break;
      case 9: assign(cm.Lev9EnemyBaseDummy, cm.Lev9EnemyBaseOriginal, cm.Lev9EnemyPar); break;
      case 10: assign(cm.Lev10EnemyBaseDummy, cm.Lev10EnemyBaseOriginal, cm.Lev10EnemyPar); break;
      default: assign(cm.Lev11EnemyBaseDummy, cm.Lev11EnemyBaseOriginal, cm.Lev11EnemyPar); break;
    }
  }
  SceneObject* stand_in = mb.player_tank("PlayerStandIn", 0);
  stand_in->set_parent(I.root, false);
  // The descent shot is built around this same pose, so the two must be moved together.
  stand_in->transform().set_position_and_rotation(I.in.spawn, I.in.spawn_rot);
  stand_in->add_component<IntroOnly>()->intro = I.cm;
}

// Creates an object under `parent` with a W on it and places it. W must offer place() with an
// anchor, an offset and a size.
template <typename W>
W* widget(World& w, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  W* c = w.create_object(name, parent)->add_component<W>();
  c->place(anchor, offset, size);
  return c;
}

// The two cinematic bars; "panmov" 1 slides them in, 2 out.
void add_bars(Intro& I) {
  for (int i = 0; i < 2; ++i) {
    bool top = i == 0;
    Image* bar = widget<Image>(I.w, I.canvas, top ? "PanMovTop" : "PanMovBottom", {0.5f, top ? 0.f : 1.f},
                               {0, top ? 40.f : -40.f}, {2400, 80});
    bar->color = {0, 0, 0, 1};
    bar->raycast_target = false;
    // The top bar is 80 high with its centre at 40, so it covers the first 80 units. Shifted by
    // -90, its lower edge lies at -10, just off the screen; the bottom bar mirrors this.
    Vec2 away{0, top ? -90.f : 90.f};
    make_slider(&bar->object(), away);
    auto* anim = bar->object().add_component<AnimationController>();
    // A state without a clip leaves the bar at its hidden offset until "panmov" changes.
    anim->add_state("Idle", nullptr);
    anim->add_state("In", slide_clip("In", Vec3(away, 0), Vec3(0), 0.7f));
    anim->add_state("Out", slide_clip("Out", Vec3(0), Vec3(away, 0), 0.7f));
    anim->add_transition("*", "In", {{"panmov", ConditionOp::Equal, 1}});
    anim->add_transition("*", "Out", {{"panmov", ConditionOp::Equal, 2}});
    I.cm->PanMovPanel.push_back(Ref<SceneObject>(&bar->object()));
  }
}

const char* place_name(LevelTheme theme) {
  switch (theme) {
    case LevelTheme::Jungle: return "the jungle";
    case LevelTheme::City: return "the city";
    case LevelTheme::Desert: return "the desert";
  }
  return "the front";
}

std::string first_caption(const IntroInputs& in) {
  // One order for each level. If kLevels grows without a new line here, the extra entries are null
  // pointers, which must not reach the string being joined below.
  static const char* kOrders[intro::kLevels] = {
      "Tank, you are at the start line. Move up and clear the road.",
      "Enemy armour dug in ahead. Break through to their base.",
      "They hold the streets. Watch the corners and keep moving.",
      "Posts cover every crossing. Take them out one by one.",
      "Heat and dust: they will see you first. Strike fast.",
      "Their main line is ahead. Hit it hard, hit it first.",
      "Reinforcements are coming in. Do not let them dig in.",
      "The city is theirs for now. Take it back block by block.",
      "Open sand, no cover. Use the dunes and keep firing.",
      "This is their last depot. Leave nothing standing.",
      "Final push, commander. Everything they have is out there.",
  };
  // The clamp protects only the lookup of the order; the level number in the text is printed as
  // given.
  int i = std::clamp(in.level, 0, intro::kLevels - 1);
  return "Level " + std::to_string(in.level + 1) + ", " + place_name(in.layout->theme) + ". " + kOrders[i];
}

std::string second_caption(const IntroInputs& in) {
  int tanks = 0, posts = 0, soldiers = 0;
  // Whatever is neither a tank nor a post is counted as a soldier, so a new enemy kind would need
  // a branch of its own.
  for (const EnemyPlacement& e : in.layout->enemies) {
    if (e.kind == EnemyKind::Tank) ++tanks;
    else if (e.kind == EnemyKind::Post) ++posts;
    else ++soldiers;
  }
  // The row may be null, in which case the caption speaks of 0 kills.
  const GameManager::KillRow* row = GameManager::kill_row(in.level);
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return "Intel: " + count(tanks, "tank", "tanks") + ", " + count(posts, "post", "posts") + ", " +
         count(soldiers, "soldier", "soldiers") + " and their base. " +
         std::to_string(row ? row->win_count : 0) + " kills take the sector. Good hunting.";
}

// A caption typed letter by letter when it comes on.
SceneObject* add_caption(Intro& I, const std::string& name, const std::string& text, float y) {
  Label* l = widget<Label>(I.w, I.canvas, name, {0.5f, 1}, {70, y}, {900, 44});
  l->font_size = 28;
  l->alignment = TextAlign::MiddleLeft;
  l->color = {1, 0.96f, 0.82f, 1};
  auto* typer = l->object().add_component<Autotype>();
  typer->p1 = l;
  typer->obj = text;
  typer->letterPause = 0.03f;
  typer->sound = find_audio_clip("click");
  auto* tick = l->object().add_component<SoundSource>();
  tick->volume = 0.2f;
  // The typing tick is the interface's: the interface switch and volume govern it.
  tick->bus = AudioBus::Interface;
  l->object().set_active(false);
  return &l->object();
}

// The radio operator: her portrait beside the captions.
SceneObject* add_girl(Intro& I) {
  // Above the bottom bar (80 high), as the captions beside it.
  Image* frame = widget<Image>(I.w, I.canvas, "Girl", {0.5f, 1}, {-470, -160}, {120, 120});
  frame->color = {0.05f, 0.07f, 0.1f, 0.8f};
  frame->raycast_target = false;
  Image* face = widget<Image>(I.w, &frame->object(), "GirlPortrait", {0.5f, 0.5f}, {0, -8}, {96, 96});
  face->texture = avatar_texture(I.w, 3);
  face->raycast_target = false;
  Label* call = widget<Label>(I.w, &frame->object(), "GirlCallSign", {0.5f, 1}, {0, -10}, {120, 22});
  call->text = "RADIO OPS";
  call->font_size = 16;
  return &frame->object();
}

void add_interface(Intro& I) {
  World& w = I.w;
  CameraManager& cm = *I.cm;
  I.canvas = w.create_object("IntroCanvas");
  auto* c = I.canvas->add_component<Canvas>();
  c->stretch();
  c->sort_order = 10;  // over the battle's interface
  add_bars(I);
  // Both layers take every touch, so nothing under them (the battle's controls) can be pressed.
  Panel* block = w.create_object("NotTouchPanel", I.canvas)->add_component<Panel>();
  block->color = {0, 0, 0, 0};
  cm.NotTouchPanel = &block->object();
  Image* black = widget<Image>(w, I.canvas, "BlackoutImage", {0.5f, 0.5f}, {0, 0}, {0, 0});
  black->stretch();
  black->color = {0, 0, 0, 1};
  black->object().add_component<BlackoutFade>();
  cm.BlackoutImage = &black->object();
  cm.Girl = add_girl(I);
  cm.Lev1TankText = add_caption(I, "Lev1TankText", first_caption(I.in), -190);
  cm.Lev1ArmyText = add_caption(I, "Lev1ArmyText", second_caption(I.in), -140);
  // The skip buttons sit above both layers, inside the top bar, left of where the pause button comes
  // at the hand-over (a skip stays up to 30 s, past the hand-over); only the level's own is shown.
  for (int i = 0; i < intro::kLevels; ++i) {
    Button* b = widget<Button>(w, I.canvas, "SkipBtn" + std::to_string(i + 1), {1, 0}, {-215, 40}, {190, 64});
    b->text = "SKIP  >>";
    b->font_size = 28;
    b->normal_color = {0.1f, 0.12f, 0.14f, 0.8f};
    b->click_sound.clear();  // the intro's own click plays instead
    b->bind(&cm.object(), "Skip" + std::to_string(i + 1) + "Fn", "CameraManager");
    b->bind(&cm.object(), "NormalClick1Fn", "CameraManager");
    b->object().set_active(false);
    cm.SkipBtn.push_back(Ref<SceneObject>(&b->object()));
  }
}

// The battle's five controls start off screen; their controllers slide them in at the hand-over.
// The rest of the interface waits behind the curtain.
void add_hud_slides(Intro& I) {
  const BattleHud& hud = *I.in.hud;
  CameraManager& cm = *I.cm;
  struct Piece {
    SceneObject* o;
    Ref<SceneObject> CameraManager::*field;
    Vec2 away;
  };
  const Piece pieces[] = {{hud.joystick, &CameraManager::Lev1Joystick, {-420, 0}},
                          {hud.fire_button, &CameraManager::Lev1Fire, {420, 0}},
                          {hud.minimap ? &hud.minimap->object() : nullptr, &CameraManager::MiniMapHide, {420, 0}},
                          {hud.health_bar ? &hud.health_bar->object() : nullptr, &CameraManager::HealthBarHide, {0, -240}},
                          {hud.pause_button, &CameraManager::PauseBtnHide, {0, -240}}};
  for (const Piece& p : pieces) {
    if (!p.o) continue;
    make_slider(p.o, p.away);
    auto* anim = p.o->add_component<AnimationController>();
    anim->add_state("SlideIn", slide_clip("SlideIn", Vec3(p.away, 0), Vec3(0), 0.6f));
    anim->set_enabled(false);
    cm.*p.field = p.o;
  }
  std::vector<SceneObject*> sliding;
  for (const Piece& p : pieces) sliding.push_back(p.o);
  auto* curtain = cm.object().add_component<HudCurtain>();
  curtain->intro = I.cm;
  curtain->close(hud.gameplay, sliding);
  curtain->close(hud.enemy_bars, sliding);
  // The frame-rate label, for the settings to show.
  Label* fps = widget<Label>(I.w, hud.canvas, "FPSLabel", {0, 1}, {70, -16}, {140, 24});
  fps->font_size = 16;
  fps->object().add_component<FPSCounterTank>()->m_Text = fps;
  fps->object().set_active(false);
  if (auto* shown_by = I.in.manager ? I.in.manager->get_component<PlayerSettings>() : nullptr)
    shown_by->fps_label = &fps->object();
}

void add_sounds(Intro& I) {
  CameraManager& cm = *I.cm;
  SceneObject* audio = I.w.create_object("IntroAudio");
  auto source = [&](const char* name, const char* clip, float volume, float pitch) {
    auto* s = I.w.create_object(name, audio)->add_component<SoundSource>();
    s->clip = find_audio_clip(clip);
    s->volume = volume;
    s->pitch = pitch;
    return s;
  };
  cm.RadioChatter1 = source("RadioChatter1", "radio_chatter", 0.7f, 1);
  cm.RadioChatter2 = source("RadioChatter2", "radio_chatter", 0.65f, 0.9f);
  cm.RadioChatter3 = source("RadioChatter3", "radio_chatter", 0.65f, 1.1f);
  cm.Rojer = source("Rojer", "radio_roger", 0.8f, 1);
  cm.NormalClick1 = source("NormalClick1", "intro_click", 0.8f, 1);
  cm.NormalClick1->bus = AudioBus::Interface;
}

}  // namespace

CameraManager* add_level_intro(World& w, const IntroInputs& in) {
  Intro I{w, in};
  SceneObject* o = w.create_object("CameraManager");
  I.cm = o->add_component<CameraManager>();
  I.cm->Lev1Gamemanager = in.manager;
  I.cm->skip_at_start = in.skip;
  Vec3 sum{0};
  for (SceneObject* e : in.enemies) sum += e->transform().position();
  I.enemy_centre = in.enemies.empty() ? in.spawn + in.spawn_rot * Vec3(0, 0, 60)
                                      : sum / static_cast<float>(in.enemies.size());
  SceneObject* roots = w.create_object("LevelsCM");
  for (int i = 0; i < intro::kLevels; ++i) {
    SceneObject* r = w.create_object("LevelCM" + std::to_string(i + 1), roots);
    r->set_active(i == in.level);
    if (i == in.level) I.root = r;
    I.cm->LevelsCM.push_back(Ref<SceneObject>(r));
  }
  add_level_content(I);
  add_interface(I);
  // The kill flash waits for the battle (its manager hides it at start, which is after the intro).
  for (long long i = 0; i < static_cast<long long>(in.hud->kill_images.size()); ++i)
    if (SceneObject* k = in.hud->kill_images[i].get()) k->set_active(false);
  add_hud_slides(I);
  add_sounds(I);
  return I.cm;
}

}  // namespace tf
