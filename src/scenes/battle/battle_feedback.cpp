#include "scenes/battle/battle_feedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/physics/box_collider.h"
#include "engine/platform/ad_services.h"
#include "engine/render/animation_controller.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"
#include "engine/render/render_module.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/cinematics/camera_manager.h"
#include "engine/audio/sound_source.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "scenes/battle/health_bar_follow.h"
#include "scenes/content/models.h"

namespace tf {

namespace {

// One camera's projection, worked out once per drawing: points to screen pixels (origin
// bottom-left, z the view depth) and to canvas units (origin top-left).
struct Projector {
  explicit Projector(const Camera& cam)
      : view_proj(cam.projection_matrix() * cam.view_matrix()), size(cam.pixel_size()), origin(cam.pixel_origin()),
        eye(cam.transform().position()), forward(cam.transform().forward()), near_clip(cam.near_clip) {}
  Vec2 screen(const Vec3& p) const {
    Vec4 clip = view_proj * Vec4(p, 1);
    float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    return {origin.x + (clip.x / w * 0.5f + 0.5f) * size.x, origin.y + (clip.y / w * 0.5f + 0.5f) * size.y};
  }
  bool in_front(const Vec3& p) const { return glm::dot(p - eye, forward) > near_clip; }
  // In canvas units; false for a point behind the camera.
  bool canvas(const Screen& scr, const Vec3& p, Vec2& out) const {
    Vec2 s = screen(p);
    out = scr.to_virtual({s.x, static_cast<float>(scr.height) - s.y});
    return in_front(p);
  }
  Mat4 view_proj;
  Vec2 size, origin;
  Vec3 eye, forward;
  float near_clip;
};

// The camera's flat right and forward, to turn world points into directions on the screen.
struct FlatBasis {
  explicit FlatBasis(const Camera& cam) {
    const Transform& eye = cam.transform();
    const Quat q = eye.rotation();
    Vec3 r = q * kRight, f = q * kForward;
    r.y = f.y = 0;
    right = safe_normalize(r);
    forward = safe_normalize(f);
    origin = eye.position();
  }
  // The direction to a world point in canvas axes (x right, y down).
  Vec2 direction(const Vec3& p) const {
    Vec3 d = p - origin;
    Vec2 v{glm::dot(d, right), -glm::dot(d, forward)};
    float len = glm::length(v);
    return len > 1e-4f ? v / len : Vec2(0, -1);
  }
  Vec3 right, forward, origin;
};

// Where a ray from the centre of r along dir leaves r, pulled in by `inset`.
Vec2 edge_point(const UiRect& r, Vec2 dir, float inset) {
  Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  float hx = r.w * 0.5f - inset, hy = r.h * 0.5f - inset;
  float tx = std::fabs(dir.x) > 1e-4f ? hx / std::fabs(dir.x) : 1e9f;
  float ty = std::fabs(dir.y) > 1e-4f ? hy / std::fabs(dir.y) : 1e9f;
  return c + dir * std::min(tx, ty);
}

// An arrow tip on the screen's edge that falls inside `box` moves back along its ray from the
// middle of `screen` to where that ray enters the box.
Vec2 clear_of(const UiRect& box, const UiRect& screen, Vec2 dir, Vec2 tip) {
  if (box.w <= 0 || !box.contains(tip)) return tip;
  const Vec2 c = screen.center();
  float enter = 0;
  for (int a = 0; a < 2; ++a) {
    float d = dir[a], lo = a == 0 ? box.x : box.y, hi = lo + (a == 0 ? box.w : box.h);
    if (std::fabs(d) < 1e-5f) continue;
    float t0 = (lo - c[a]) / d, t1 = (hi - c[a]) / d;
    enter = std::max(enter, std::min(t0, t1));
  }
  return c + dir * std::max(0.f, enter - 4);
}

// The tip moves in past every box it falls in (each move can land it in another), so the arrow
// head, whose barbs reach `reach` to either side, sits clear of all of them.
Vec2 clear_of_all(const std::vector<UiRect>& boxes, float reach, const UiRect& screen, Vec2 dir, Vec2 tip) {
  for (size_t pass = 0; pass <= boxes.size(); ++pass) {
    bool moved = false;
    for (const UiRect& b : boxes) {
      UiRect wide{b.x - reach, b.y - reach, b.w + 2 * reach, b.h + 2 * reach};
      Vec2 in = clear_of(wide, screen, dir, tip);
      moved = moved || in != tip;
      tip = in;
    }
    if (!moved) break;
  }
  return tip;
}

bool in_any(const std::vector<UiRect>& boxes, Vec2 p) {
  for (const UiRect& b : boxes)
    if (b.contains(p)) return true;
  return false;
}

const Color kEnemyRed{1, 0.28f, 0.2f, 0.95f};

}  // namespace

// ---------------------------------------------------------------- effects placed in the world

namespace {

// Dark smoke rising from a wreck; `scale` sizes the column and thickens it.
ParticleSettings wreck_smoke(float scale) {
  return {.rate = 5 * scale, .lifetime = 3.5f, .speed = 1.6f, .spread_angle = 14, .start_size = 1.2f * scale,
          .end_size = 3.8f * scale, .start_color = {0.16f, 0.15f, 0.14f, 0.7f}, .end_color = {0.3f, 0.3f, 0.3f, 0},
          .max_particles = 20};
}

// Low flames at a wreck's foot; `scale` sizes them and feeds them.
ParticleSettings wreck_fire(float scale) {
  return {.rate = 16 * scale, .lifetime = 0.7f, .speed = 2.2f, .spread_angle = 18, .start_size = 1.3f * scale,
          .end_size = 0.3f, .start_color = {1, 0.62f, 0.18f, 0.95f}, .end_color = {0.6f, 0.15f, 0.05f, 0},
          .max_particles = 16, .additive = true};
}

// A column of dark smoke over a wreck, and low flames at its foot when `fire` is set.
void add_smoke(World& w, SceneObject* wreck, float height, float scale, bool fire) {
  SceneObject* smoke = w.create_object("Smoke", wreck);
  smoke->transform().set_local_position({0, height, 0});
  smoke->transform().set_local_euler_angles({-90, 0, 0});
  smoke->add_component<ParticleSystem>()->settings() = wreck_smoke(scale);
  if (!fire) return;
  SceneObject* flames = w.create_object("Fire", wreck);
  flames->transform().set_local_position({0, height * 0.6f, 0});
  flames->transform().set_local_euler_angles({-90, 0, 0});
  flames->add_component<ParticleSystem>()->settings() = wreck_fire(scale);
  auto* glow = flames->add_component<Light>();
  glow->light_type = LightType::Point;
  glow->color = {1, 0.55f, 0.2f, 1};
  glow->intensity = 1.6f;
  glow->range = 7;
}

// The muzzle's bright sprite: two quick, nearly still flares.
const ParticleSettings kFlashSprite{.duration = 0.1f, .looping = false, .rate = 0, .burst = 2, .lifetime = 0.07f,
                                    .lifetime_spread = 0, .speed = 0.5f, .spread_angle = 5, .start_size = 1.5f,
                                    .end_size = 0.7f, .start_color = {1, 0.93f, 0.65f, 1},
                                    .end_color = {1, 0.55f, 0.15f, 0}, .max_particles = 4};

}  // namespace

SceneObject* make_wreck(World& w, const Vec3& position, const Quat& rotation, const Vec3& size, const WreckShape& shape) {
  ModelBuilder mb(w);
  SceneObject* wreck = nullptr;
  switch (shape.kind) {
    case WreckKind::Tank:
      // The model burns on its own when a window shows it.
      wreck = mb.wreck("Wreck", nullptr, shape.body);
      break;
    case WreckKind::Post:
      wreck = mb.toppled_post("Wreck", shape.body);
      if (RenderModule::drawn(w)) add_smoke(w, wreck, size.y * 0.6f, 1, true);
      break;
    case WreckKind::Base:
      wreck = mb.rubble("Wreck", {size.x * 0.95f, size.y * 0.3f, size.z * 0.95f});
      if (RenderModule::drawn(w)) add_smoke(w, wreck, size.y * 0.35f, 1.6f, true);
      break;
    case WreckKind::Aircraft:
      wreck = mb.rubble("Wreck", {size.x * 1.3f, 0.7f, size.z * 1.7f});
      if (RenderModule::drawn(w)) add_smoke(w, wreck, 0.8f, 1.2f, true);
      break;
    case WreckKind::Soldier:
      // What is left where a soldier fell: a scorch and a little debris, a wisp of smoke.
      wreck = mb.rubble("Wreck", {1.2f, 0.22f, 1.2f});
      mb.part(wreck, "Scorch", "cylinder", {0, 0.02f, 0}, {2.4f, 0.03f, 2.4f}, ModelBuilder::solid({0.06f, 0.05f, 0.045f, 1}));
      if (RenderModule::drawn(w)) add_smoke(w, wreck, 0.3f, 0.45f, false);
      break;
  }
  if (!wreck) wreck = mb.rubble("Wreck", size);  // a kind this code does not know: a heap
  // It stays until the battle ends: what was fought over stays on the field.
  wreck->transform().set_position_and_rotation(position, rotation);
  return wreck;
}

bool battle_is_watched(World& w) {
  if (RenderModule::drawn(w)) return true;
  UiModule* ui = UiModule::of(w);
  return ui && ui->backend().shows_widgets();
}

void add_flash_sprite(World& w, SceneObject& muzzle) {
  // Pooled clones of the template play it at every shot: without a window nobody sees it.
  if (!RenderModule::drawn(w) || muzzle.find_child("FlashSprite")) return;
  SceneObject* sprite = w.create_object("FlashSprite", &muzzle);
  sprite->add_component<ParticleSystem>()->settings() = kFlashSprite;
}

// ---------------------------------------------------------------- the watcher

TF_COMPONENT_TYPE(BattleFeedback) {
  t.field("enemy_bars", &BattleFeedback::enemy_bars);
  t.field("map_camera", &BattleFeedback::map_camera);
}

void BattleFeedback::on_create() { instance = this; }

double BattleFeedback::battle_seconds() const { return time().time - started_; }

SceneObject* BattleFeedback::player_tank() {
  GameManager* gm = GameManager::instace.get();
  if (!gm || !gm->Players.has(gm->tank())) return nullptr;
  return gm->Players[gm->tank()].get();
}

bool BattleFeedback::on_field(const Enemy& e) { return !e.dead && e.shown; }

void BattleFeedback::describe(SceneObject* enemy, const WreckShape& shape) {
  if (enemy) described_.emplace_back(Ref<SceneObject>(enemy), shape);
}

void BattleFeedback::on_first_frame() {
  started_ = time().time;
  enemies_.clear();
  // Cues and wrecks are for the eye: the headless game runs without them.
  watched_ = battle_is_watched(world());
  if (!watched_) {
    set_enabled(false);
    return;
  }
  if (SceneObject* bars = enemy_bars.get()) {
    for (SceneObject* bar : bars->children()) {
      auto* follow = bar->get_component<HealthBarFollow>();
      SceneObject* target = follow ? follow->target.get() : nullptr;
      auto* receiver = target ? target->get_component<DamageManagerTank>() : nullptr;
      if (!receiver) continue;
      Enemy e;
      e.object = target;
      e.receiver = receiver;
      e.last_hp = receiver->HP;
      e.position = target->transform().position();
      e.shown = target->active_in_hierarchy();
      if (auto* box = target->get_component<BoxCollider>()) e.size = box->size;
      for (const auto& [object, shape] : described_)
        if (object.get() == target) e.shape = shape;
      enemies_.push_back(e);
    }
  }
  if (PlayerHealth* ph = PlayerHealth::instance.get()) last_health_ = ph->CurrentHealth;
}

void BattleFeedback::on_frame() {
  const float dt = time().delta_time;
  hit_left_ = std::max(0.f, hit_left_ - dt);
  damage_left_ = std::max(0.f, damage_left_ - dt);
  watch_enemies();
  watch_player();
}

void BattleFeedback::watch_enemies() {
  const bool refresh = --frames_to_refresh_ <= 0;
  if (refresh) frames_to_refresh_ = 12;
  for (Enemy& e : enemies_) {
    if (e.dead) continue;
    SceneObject* o = e.object.get();
    DamageManagerTank* r = e.receiver.get();
    if (!o || !r) {
      e.dead = true;  // gone without our seeing it die (a scene change)
      continue;
    }
    if (refresh) {
      e.shown = o->active_in_hierarchy() && !o->is_destroy_marked();
      if (e.shown) e.position = o->transform().position();
    }
    if (r->HP < e.last_hp) {
      hit_left_ = kHitMarkerSeconds;
      ++hits_;
    }
    e.last_hp = r->HP;
    if (r->HP <= 0 || o->is_destroy_marked()) {
      e.dead = true;
      e.shown = false;
      make_wreck(world(), o->transform().position(), o->transform().rotation(), e.size, e.shape);
      e.position = o->transform().position();
      ++wrecks_;
    }
  }
}

void BattleFeedback::watch_player() {
  PlayerHealth* ph = PlayerHealth::instance.get();
  if (!ph) return;
  int now = ph->CurrentHealth;
  if (last_health_ >= 0 && now < last_health_) {
    damage_left_ = kDamageCueSeconds;
    if (SceneObject* tank = player_tank()) note_shooter(tank->transform().position(), ph->last_hit_by());
  }
  last_health_ = now;
}

// True when `part` is `whole` or lies inside it (a post's member fires for the post).
static bool is_within(const SceneObject* part, const SceneObject* whole) {
  for (; part; part = part->parent())
    if (part == whole) return true;
  return false;
}

// The enemy that fired the hit when the shot named it; otherwise the nearest enemy on the field,
// the likeliest shooter.
void BattleFeedback::note_shooter(const Vec3& at, const SceneObject* fired_by) {
  const Enemy* from = nullptr;
  float best = 1e30f;
  for (const Enemy& e : enemies_) {
    SceneObject* o = e.object.get();
    if (o && fired_by && is_within(fired_by, o)) {
      from = &e;
      break;
    }
    if (!on_field(e)) continue;
    Vec3 d = e.position - at;
    d.y = 0;
    float l = glm::length(d);
    if (l < best && l > 1e-3f) {
      best = l;
      from = &e;
    }
  }
  if (!from) return;
  Vec3 d = from->position - at;
  d.y = 0;
  if (glm::length(d) > 1e-3f) damage_from_ = glm::normalize(d);
  shooter_ = from->shape.kind;
  shooter_known_ = true;
}

// ---------------------------------------------------------------- drawing

std::array<Vec2, 4> chevron_points(Vec2 tip, Vec2 dir, float size) {
  const Vec2 side{-dir.y, dir.x};
  const Vec2 back = tip - dir * size;
  return {tip, back + side * (size * 0.62f), tip - dir * (size * 0.6f), back - side * (size * 0.62f)};
}

void draw_chevron(const UiPainter& p, Vec2 tip, Vec2 dir, float size, const Color& color) {
  const std::array<Vec2, 4> pts = chevron_points(tip, dir, size);
  p.polygon(pts, color, {0.03f, 0.03f, 0.04f, 0.9f * color.a}, std::max(1.5f, size * 0.09f));
}

TF_COMPONENT_TYPE(BattleCuesView) {
  t.inherit<Widget>();
  t.field("minimap", &BattleCuesView::minimap);
  t.field("health", &BattleCuesView::health);
  t.field("keep_clear", &BattleCuesView::keep_clear);
}

TF_COMPONENT_TYPE(RadioCaptions) { t.inherit<Widget>(); }

namespace {
// What each of the intro's three chatter sources says, in order.
constexpr const char* kChatterLines[] = {
    "COMMAND:  Armour, you are cleared to the start line. Keep this channel open.",
    "SCOUT:  Contacts ahead, dug in along the road. Marking them for you now.",
    "COMMAND:  All units, weapons free. Good hunting.",
};
}  // namespace

std::string_view RadioCaptions::current_line() {
  if (!looked_) {
    looked_ = true;
    if (auto* cm = world().find_component<CameraManager>(true))
      for (const Ref<SoundSource>* s : {&cm->RadioChatter1, &cm->RadioChatter2, &cm->RadioChatter3})
        sources_.push_back(*s);
  }
  // A line that starts shows for long enough to be read, even past its short burst of sound.
  const double now = time().time;
  for (long long i = 0; i < static_cast<long long>(sources_.size()) && i < 3; ++i)
    if (SoundSource* s = sources_[i].get(); s && s->is_playing() && shown_ != i) {
      shown_ = static_cast<int>(i);
      until_ = now + kReadSeconds;
    }
  if (shown_ < 0 || now > until_ || captions_.get(world()) == 0) return {};
  return kChatterLines[shown_];
}

void RadioCaptions::draw(const UiPainter& p) {
  const std::string_view line = current_line();
  if (line.empty()) return;
  const UiRect r = rect();
  p.fill(r, {0.02f, 0.03f, 0.04f, 0.78f}, 8);
  p.fill({r.x, r.y, p.u(4), r.h}, {0.93f, 0.58f, 0.13f, 1}, 0);
  p.text({r.x + p.u(18), r.y, r.w - p.u(30), r.h}, line, 24, {1, 0.96f, 0.86f, 1}, TextAlign::MiddleLeft);
}

void draw_diamond(const UiPainter& p, Vec2 c, float r, const Color& fill) {
  const Vec2 pts[] = {c + Vec2(0, -r), c + Vec2(r, 0), c + Vec2(0, r), c + Vec2(-r, 0)};
  p.polygon(pts, fill, {1, 1, 1, fill.a}, 2);
  p.circle(c, r * 0.3f, {0.03f, 0.03f, 0.04f, fill.a}, true);
}

void draw_ticks(const UiPainter& p, const UiRect& bar, int count) {
  for (int i = 1; i < count; ++i) {
    const float x = bar.x + bar.w * static_cast<float>(i) / static_cast<float>(count);
    p.fill({x - 0.75f, bar.y, 1.5f, bar.h}, {0.02f, 0.02f, 0.03f, 0.85f});
  }
}

void BattleCuesView::draw(const UiPainter& p) {
  World& w = world();
  const UiRect r = rect();
  const bool safe = safe_.get(w) != 0;
  damage_.safe = markers_.safe = map_.safe = safe;
  damage_.draw(w, r, p);
  clear_boxes_.clear();
  for (const Ref<Widget>& k : keep_clear)
    if (Widget* piece = k.get(); piece && piece->is_active_and_enabled() && piece->object().active_in_hierarchy())
      clear_boxes_.push_back(piece->rect());
  markers_.draw(w, r, p, clear_boxes_);
  hit_.draw(w, r, p);
  if (Widget* map = minimap.get()) {
    if (map->is_active_and_enabled()) {
      UiRect m = map->rect();
      map_.draw(w, m, p);
      // The map's frame.
      const Color edge{0.05f, 0.07f, 0.1f, 1};
      p.fill({m.x - 5, m.y - 5, m.w + 10, 5}, edge);
      p.fill({m.x - 5, m.y + m.h, m.w + 10, 5}, edge);
      p.fill({m.x - 5, m.y, 5, m.h}, edge);
      p.fill({m.x + m.w, m.y, 5, m.h}, edge);
    }
  }
  if (Slider* s = health.get())
    if (s->is_active_and_enabled()) draw_health(p, *s, safe);
  // The reminder of the controls, bottom left.
  p.text({r.x + 20, r.y + r.h - 28, 220, 24}, "F1/H: controls", 17, {1, 1, 1, 0.55f}, TextAlign::MiddleLeft);
}

// The player's health as a plain bar with its number, over the health slider (which stays
// underneath, drawn clear, for what reads and writes it).
void BattleCuesView::draw_health(const UiPainter& p, const Slider& s, bool safe) {
  UiRect r = s.rect();
  float f = std::clamp(s.normalized(), 0.f, 1.f);
  p.fill(r, {0.04f, 0.05f, 0.06f, 0.85f}, 5);
  UiRect in{r.x + 3, r.y + 3, (r.w - 6) * f, r.h - 6};
  // Green when healthy, amber below half, red below a quarter; colour-blind-safe, blue, amber
  // and orange, with tenths marked and the low part striped.
  Color c = f > 0.5f ? Color{0.3f, 0.82f, 0.32f, 1} : f > 0.25f ? Color{0.95f, 0.7f, 0.15f, 1} : Color{0.92f, 0.2f, 0.15f, 1};
  if (safe) c = f > 0.5f ? Color{0.25f, 0.6f, 1, 1} : f > 0.25f ? Color{1, 0.8f, 0.25f, 1} : kSafeEnemy;
  if (in.w > 0) p.fill(in, c, 3);
  if (safe && in.w > 0) {
    if (f <= 0.25f)
      for (float x = in.x + 4; x < in.x + in.w; x += 9) p.fill({x, in.y, 3, in.h}, {0.02f, 0.02f, 0.03f, 0.55f});
    draw_ticks(p, {r.x + 3, r.y + 3, r.w - 6, r.h - 6}, 10);
  }
  int value = static_cast<int>(std::lround(s.value)), max = static_cast<int>(std::lround(s.max_value));
  if (value != health_shown_ || max != health_max_shown_) {
    health_shown_ = value;
    health_max_shown_ = max;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d / %d", value, max);
    health_text_.assign(buf);
  }
  p.text(r, health_text_, r.h * 0.78f, {1, 1, 1, 1}, TextAlign::MiddleCenter);
}

void HitMarkerView::draw(World& world, const UiRect&, const UiPainter& p) {
  BattleFeedback* fb = BattleFeedback::instance.get();
  if (!fb || fb->hit_marker() <= 0) return;
  Camera* cam = Camera::main(world);
  WeaponLauncherTank* w = nullptr;
  if (SceneObject* tank = BattleFeedback::player_tank())
    if (auto* c = tank->get_component<WeaponControllerTank>()) w = c->GetCurrentWeapon();
  Vec2 at;
  if (!cam || !w || !Projector(*cam).canvas(world.screen(), w->AimPoint, at)) return;
  float a = std::min(1.f, fb->hit_marker() * 1.6f);
  float r0 = 16, r1 = 34;
  for (Vec2 d : {Vec2(1, 1), Vec2(-1, 1), Vec2(1, -1), Vec2(-1, -1)}) {
    Vec2 u = d * 0.7071f;
    for (int i = 0; i <= 6; ++i) {
      Vec2 q = at + u * (r0 + (r1 - r0) * static_cast<float>(i) / 6);
      p.circle(q, 4.2f, {0.1f, 0, 0, 0.6f * a}, true);
      p.circle(q, 2.8f, {1, 0.95f, 0.85f, a}, true);
    }
  }
}

void DamageCueView::draw(World& world, const UiRect& r, const UiPainter& p) {
  BattleFeedback* fb = BattleFeedback::instance.get();
  if (!fb || fb->damage_cue() <= 0) return;
  float a = fb->damage_cue();
  // Edges: bands fading inward.
  constexpr int kBands = 6;
  for (int i = 0; i < kBands; ++i) {
    float t = static_cast<float>(i) / kBands;
    float b = 10 + 10 * static_cast<float>(i);
    Color c{0.85f, 0.05f, 0.03f, 0.42f * a * (1 - t)};
    p.fill({r.x, r.y, r.w, b}, c);
    p.fill({r.x, r.y + r.h - b, r.w, b}, c);
    p.fill({r.x, r.y + b, b, r.h - 2 * b}, c);
    p.fill({r.x + r.w - b, r.y + b, b, r.h - 2 * b}, c);
  }
  // The cue: a chevron on a ring round the middle of the screen, toward the shooter.
  Camera* cam = Camera::main(world);
  SceneObject* tank = BattleFeedback::player_tank();
  if (!cam || !tank) return;
  Vec2 dir = FlatBasis(*cam).direction(tank->transform().position() + fb->damage_from() * 10.f);
  Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  if (safe) {
    // Two chevrons, white edged: a shape no marker of an enemy has.
    draw_chevron(p, centre + dir * 230.f, dir, 40, {1, 1, 1, 0.9f * a});
    draw_chevron(p, centre + dir * 206.f, dir, 40, {kSafeEnemy.r, kSafeEnemy.g, kSafeEnemy.b, 0.9f * a});
    return;
  }
  draw_chevron(p, centre + dir * 230.f, dir, 46, {1, 0.15f, 0.1f, 0.9f * a});
}

void EnemyMarkersView::draw(World& world, const UiRect& r, const UiPainter& p, const std::vector<UiRect>& keep_clear) {
  BattleFeedback* fb = BattleFeedback::instance.get();
  Camera* cam = fb ? Camera::main(world) : nullptr;
  SceneObject* tank = BattleFeedback::player_tank();
  if (!cam || !tank) return;
  const Projector view(*cam);
  const FlatBasis flat(*cam);
  const Screen& scr = world.screen();
  off_.clear();
  const Vec3 at = tank->transform().position();
  for (const BattleFeedback::Enemy& e : fb->enemies()) {
    if (!BattleFeedback::on_field(e)) continue;
    const Vec3& pos = e.position;
    Vec2 s;
    bool front = view.canvas(scr, pos + Vec3(0, e.size.y + 2.6f, 0), s);
    bool inside = front && s.x > r.x + 20 && s.x < r.x + r.w - 20 && s.y > r.y + 20 && s.y < r.y + r.h - 20;
    if (inside) {
      // A red dot above the enemy's bar, unless an interface piece stands over the enemy.
      if (in_any(keep_clear, s + Vec2(0, 8))) continue;
      if (safe) draw_diamond(p, s + Vec2(0, 2), 9, kSafeEnemy);
      else p.circle(s + Vec2(0, 8), 5, kEnemyRed, true);
    } else {
      off_.push_back({glm::distance(at, pos), flat.direction(pos)});
    }
  }
  std::sort(off_.begin(), off_.end(), [](const Off& a, const Off& b) { return a.distance < b.distance; });
  // The banner in the top-left corner covers the edge there, and the interface's pieces stand on
  // the edges: arrows stop short of each.
  boxes_.assign(keep_clear.begin(), keep_clear.end());
  if (UiModule* ui = UiModule::of(world)) {
    VisibleAd ad;
    ad.position = AdScreenPosition::TopLeft;
    UiRect px = ad_screen_rect(scr, ad);
    float k = ui->canvas_scale();
    boxes_.push_back({px.x / k, px.y / k, px.w / k, px.h / k});
  }
  for (int i = 0; i < static_cast<int>(off_.size()) && i < max_arrows; ++i) {
    // The nearest is the largest and fully opaque.
    const float size = i == 0 ? 38.f : 30.f;
    Vec2 tip = clear_of_all(boxes_, size * 0.65f, r, off_[i].direction, edge_point(r, off_[i].direction, 14));
    float fade = i == 0 ? 1.f : 0.75f;
    const Color& hue = safe ? kSafeEnemy : kEnemyRed;
    draw_chevron(p, tip, off_[i].direction, size, {hue.r, hue.g, hue.b, fade});
    // Colour-blind-safe: a hole in the arrow, where the friendly one has none.
    if (safe) p.circle(tip - off_[i].direction * (size * 0.45f), size * 0.12f, {0.03f, 0.03f, 0.04f, fade}, true);
  }
}

void MiniMapOverlay::draw(World&, const UiRect& r, const UiPainter& p) {
  BattleFeedback* fb = BattleFeedback::instance.get();
  Camera* map = fb ? fb->map_camera.get() : nullptr;
  SceneObject* tank = BattleFeedback::player_tank();
  if (!map || !tank || !map->target) return;
  const float tw = static_cast<float>(map->target->width()), th = static_cast<float>(map->target->height());
  // A world point on the map image (target pixels, y up, to the widget's rectangle).
  // Seen from straight above, the map is an affine picture of the ground: three projected
  // points give it, and each dot is then a few multiplications.
  const Projector view(*map);
  const Transform& t = tank->transform();
  const Vec3 here = t.position();
  auto to_rect = [&](Vec2 s) { return Vec2{r.x + s.x / tw * r.w, r.y + (1 - s.y / th) * r.h}; };
  const Vec2 o = to_rect(view.screen(here));
  const Vec2 ex = to_rect(view.screen(here + Vec3(1, 0, 0))) - o, ez = to_rect(view.screen(here + Vec3(0, 0, 1))) - o;
  auto on_map = [&](const Vec3& wp) { return o + ex * (wp.x - here.x) + ez * (wp.z - here.z); };
  auto inside = [&](Vec2 v) { return v.x > r.x + 3 && v.x < r.x + r.w - 3 && v.y > r.y + 3 && v.y < r.y + r.h - 3; };
  for (const BattleFeedback::Enemy& e : fb->enemies()) {
    if (!BattleFeedback::on_field(e)) continue;
    Vec2 d = on_map(e.position);
    if (inside(d)) {
      if (safe) {
        p.fill({d.x - 5.5f, d.y - 5.5f, 11, 11}, {1, 1, 1, 1});
        p.fill({d.x - 3.5f, d.y - 3.5f, 7, 7}, kSafeEnemy);
      } else {
        p.circle(d, 4.5f, kEnemyRed, true);
      }
    } else {
      // Beyond the map's reach: a smaller dot on its rim, toward the enemy.
      Vec2 mid{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      Vec2 dir = d - mid;
      float l = glm::length(dir);
      if (l < 1e-3f) continue;
      Vec2 rim = edge_point(r, dir / l, 6);
      if (safe) p.fill({rim.x - 3.5f, rim.y - 3.5f, 7, 7}, {kSafeEnemy.r, kSafeEnemy.g, kSafeEnemy.b, 0.85f});
      else p.circle(rim, 3.5f, {kEnemyRed.r, kEnemyRed.g, kEnemyRed.b, 0.75f}, true);
    }
  }
  Vec2 c = o;
  Vec2 ahead = on_map(here + t.forward() * 10.f) - c;
  float len = glm::length(ahead);
  Vec2 dir = len > 1e-4f ? ahead / len : Vec2(0, -1);
  // The player's arrow: an arrow head centred on the tank, pointing where it drives.
  draw_chevron(p, c + dir * 11.f, dir, 22, {0.3f, 0.95f, 1, 1});
}

}  // namespace tf

namespace tf {

TF_COMPONENT_TYPE(SettleToRest) {
  t.field("rest_position", &SettleToRest::rest_position);
  t.field("rate", &SettleToRest::rate);
}

void SettleToRest::on_frame() {
  if (!animator_) animator_ = get_component<AnimationController>();
  AnimationController* animator = animator_.get();
  if (animator && animator->enabled()) {
    settled_ = false;
    return;
  }
  if (settled_) return;
  Transform& tr = transform();
  float k = 1 - std::exp(-rate * time().delta_time);
  Vec3 p = glm::mix(tr.local_position(), rest_position, k);
  Quat q = glm::slerp(tr.local_rotation(), rest_rotation, k);
  // Close enough: put it exactly at rest and stop until the look runs again.
  if (glm::length(p - rest_position) < 1e-3f && std::abs(glm::dot(q, rest_rotation)) > 0.99999f) {
    p = rest_position;
    q = rest_rotation;
    settled_ = true;
  }
  tr.set_local_position(p);
  tr.set_local_rotation(q);
}

TF_COMPONENT_TYPE(HideAfter) {
  t.field("seconds", &HideAfter::seconds);
  t.handler("Hide", &HideAfter::Hide);
}

void HideAfter::on_activate() {
  cancel_calls("Hide");
  call_later("Hide", seconds);
}

void HideAfter::Hide() { object().set_active(false); }

}  // namespace tf
