// The editor's view and input: the ground as the battle builds it, a model and a ring for every
// placement, the camera (from above or orbiting), and the pointer and keys turned into changes.
#include <cmath>
#include <cstdio>

#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "engine/ui/gui.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_module.h"
#include "scenes/common/menu_style.h"
#include "scenes/content/models.h"
#include "scenes/editor/editor_controller.h"

namespace tf {

namespace {

using Kind = LevelObject::Kind;

// Radius in metres of the range ring drawn round soldiers. It is only drawn here, so changing it
// alters the picture and not the level.
constexpr float kSoldierRange = 38;  // a soldier's trigger volume, as the battle gives it
constexpr Color kRingColor{1, 1, 1, 0.6f}, kSelectedColor{1, 0.84f, 0.2f, 1}, kProblemColor{1, 0.22f, 0.18f, 1};

// The index is used unchecked for enemies and props, so the object must come from the layout
// passed in. Small props are raised to 1 m so their ring stays visible.
float object_radius(const LevelLayout& L, LevelObject o) {
  const auto i = static_cast<size_t>(o.index);
  switch (o.kind) {
    case Kind::Spawn: return kSpawnRadius;
    case Kind::HealthBox: return 1.2f;
    case Kind::Enemy: return placement_radius(L.enemies[i].kind);
    case Kind::Base: return kBaseRadius;
    case Kind::Prop: return std::max(1.f, prop_radius(L.props[i]));
    case Kind::Level: break;
  }
  return 1;
}

// A circle of `radius` round `at`, a little above the ground.
void ring_points(LineRenderer& ring, const BattleGround& g, Vec2 at, float radius) {
  ring.points.clear();
  // Large circles need more segments to look round: at radius 38, 72 steps give chords of about
  // 3.3 m, where 32 would give about 7.5 m.
  const int n = radius > 10 ? 72 : 32;
  // Runs to n inclusive, so the last point falls on the first and closes the ring: 33 points for
  // 32 segments.
  for (int k = 0; k <= n; ++k) {
    float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
    float x = at.x + radius * std::cos(a), z = at.y + radius * std::sin(a);
    // Height is read at each point and not once at the centre, so the ring follows a slope instead
    // of cutting into it.
    ring.points.push_back({x, g.height_at(x, z) + 0.4f, z});
  }
}

// The model that shows a placement (props are the ground's own).
SceneObject* marker_model(ModelBuilder& mb, const LevelLayout& L, LevelObject o, SceneObject* parent) {
  const auto i = static_cast<size_t>(o.index);
  switch (o.kind) {
    case Kind::Spawn: return mb.player_tank("Spawn", 0, parent);
    case Kind::HealthBox:
      return mb.part(parent, "HealthBox", "cube", {0, 0.6f, 0}, Vec3(1.2f), ModelBuilder::solid({0.2f, 0.8f, 0.3f, 1}));
    case Kind::Base: return mb.base("Base" + std::to_string(i), {0.55f, 0.5f, 0.42f, 1}, parent);
    case Kind::Enemy: {
      const EnemyPlacement& e = L.enemies[i];
      if (e.kind == EnemyKind::Tank) return mb.tank(e.name, {0.45f, 0.18f, 0.14f, 1}, parent);
      if (e.kind == EnemyKind::Soldier) return mb.soldier(e.name, {0.35f, 0.3f, 0.2f, 1}, parent);
      // For an enemy that is neither tank nor soldier the name picks the model, so a renamed one
      // changes shape at the next rebuild of the markers.
      if (e.name == "Airplane" || e.name == "Jet") return mb.aircraft(e.name, {0.5f, 0.52f, 0.55f, 1}, parent);
      return mb.post(e.name, {0.4f, 0.38f, 0.3f, 1}, parent);
    }
    case Kind::Prop:
    case Kind::Level: break;
  }
  // Null is a normal result: place_markers() then moves only the ring.
  return nullptr;
}

float marker_yaw(const LevelLayout& L, LevelObject o) {
  const auto i = static_cast<size_t>(o.index);
  if (o.kind == Kind::Spawn) return L.spawn_yaw;
  if (o.kind == Kind::Enemy) return L.enemies[i].yaw;
  // A base has no yaw in the document, so its model gets this fixed heading.
  if (o.kind == Kind::Base) return 180;
  return 0;
}

LineRenderer* add_ring(World& w, SceneObject* parent, const char* name, float width) {
  auto* ring = w.create_object(name, parent)->add_component<LineRenderer>();
  ring->width = width;
  return ring;
}

}  // namespace

// The terrain and props, rebuilt when the level's ground or props change; the markers always.
void EditorController::rebuild_world() {
  const LevelLayout& L = session().document->layout();
  char key[128];
  std::snprintf(key, sizeof key, "%d %d %g %g %d", static_cast<int>(L.theme), L.terrain_seed, L.terrain_height, L.terrain_size,
                L.river ? 1 : 0);
  std::string props_text;
  // Position and yaw of every prop join the key, so a prop moved, turned, added or removed asks
  // for new ground, while edits to enemies leave the terrain alone.
  for (const PropPlacement& p : L.props) props_text += std::to_string(p.position.x) + "," + std::to_string(p.position.y) + "," + std::to_string(p.yaw) + ";";
  const std::string wanted = key + props_text;
  if (wanted != ground_key_) {
    if (ground_.root) world().destroy(ground_.root);
    apply_theme_look(world(), L.theme);
    // Seen from high above, the battle's fog would hide the ground: it starts past the map.
    if (RenderModule* r = RenderModule::of(world())) r->settings.fog_start = 500, r->settings.fog_end = 1800;
    // Must come before rebuild_markers(), which reads marker and ring heights from ground_.
    ground_ = build_battle_ground(world(), L, "EditorGround");
    ground_key_ = wanted;
  }
  rebuild_markers();
  changed();
}

// Marks hold list indices and pointers to objects under markers_, so they are thrown away together
// and made anew. Call this after anything that adds, removes or reorders objects; place_markers()
// is enough when they only moved or the selection changed.
void EditorController::rebuild_markers() {
  if (markers_) world().destroy(markers_);
  markers_ = world().create_object("EditorMarkers");
  marks_.clear();
  const LevelLayout& L = session().document->layout();
  ModelBuilder mb(world());
  for (const LevelObject& o : session().document->objects()) {
    Mark m{o, marker_model(mb, L, o, markers_), add_ring(world(), markers_, "Ring", 0.35f), nullptr};
    // Only soldiers get the second ring; for other marks range stays null and place_markers()
    // skips it.
    if (o.kind == Kind::Enemy && L.enemies[static_cast<size_t>(o.index)].kind == EnemyKind::Soldier)
      m.range = add_ring(world(), markers_, "TriggerRange", 0.2f);
    marks_.push_back(m);
  }
  place_markers();
}

// Every marker where the document has its object, its ring coloured by selection and checks.
void EditorController::place_markers() {
  const LevelDocument& d = *session().document;
  const LevelLayout& L = d.layout();
  // Fetched once for the whole pass, because each call of problems() runs the level checks again.
  const auto problems = d.problems();
  for (Mark& m : marks_) {
    const Vec2 at = d.position(m.object);
    if (m.model) {
      m.model->transform().set_position({at.x, ground_.height_at(at.x, at.y), at.y});
      m.model->transform().set_euler_angles({0, marker_yaw(L, m.object), 0});
    }
    bool broken = false;
    // Problems of the level as a whole match no mark, since objects() never lists the Level kind.
    for (const LevelProblem& p : problems) broken = broken || (p.object == m.object.kind && p.index == m.object.index);
    // A problem's red wins over the selection's yellow. The extra width below is shared by both,
    // so a selected broken object looks the same as an unselected one.
    m.ring->color = broken ? kProblemColor : d.selected(m.object) ? kSelectedColor : kRingColor;
    // Wide enough to see at any zoom.
    const float width = std::max(0.25f, session().view_size * 0.0025f);
    // With view_size 400 a plain ring is 1 wide and a selected one 2.2; below view_size 100 the
    // floor of 0.25 takes over.
    m.ring->width = broken || d.selected(m.object) ? width * 2.2f : width;
    ring_points(*m.ring, ground_, at, object_radius(L, m.object) + 0.6f);
    if (m.range) {
      m.range->color = {1, 0.6f, 0.3f, 0.45f};
      ring_points(*m.range, ground_, at, kSoldierRange);
    }
  }
}

void EditorController::place_camera() {
  Camera* cam = Camera::main(world());
  if (!cam) return;
  const EditorSession& s = session();
  const float half = s.view_size * 0.5f;
  // The distance at which view_size metres at height 0 fill the picture from bottom to top when
  // seen from straight above. With a 60 degree field of view and view_size 200 it is 100 /
  // tan(30), about 173 m.
  const float distance = half / std::tan(glm::radians(cam->field_of_view * 0.5f));
  Transform& t = cam->transform();
  if (s.top_down) {
    t.set_position({s.view_center.x, distance, s.view_center.y});
    t.set_euler_angles({90, 0, 0});
    return;
  }
  const float pitch = 42, yaw = s.orbit_yaw;
  const Vec3 center{s.view_center.x, 0, s.view_center.y};
  // Unit vector from the centre towards the camera, matching the angles set below so that the
  // centre stays mid-picture. At yaw 0 it is about (0, 0.67, -0.74): the camera stands on the -z
  // side and looks towards +z.
  const Vec3 back{-std::sin(glm::radians(yaw)) * std::cos(glm::radians(pitch)), std::sin(glm::radians(pitch)),
                  -std::cos(glm::radians(yaw)) * std::cos(glm::radians(pitch))};
  t.set_position(center + back * distance * 0.9f);
  t.set_euler_angles({pitch, yaw, 0});
}

// Where a screen point meets the ground: the ray meets the height it finds, a few times over.
bool EditorController::ground_point(Vec2 screen, Vec2& out) const {
  Camera* cam = Camera::main(const_cast<World&>(world()));
  if (!cam) return false;
  Ray ray = cam->screen_point_to_ray(screen);
  // A level or rising ray never comes down to the ground, and the division below needs a y well
  // away from zero.
  if (ray.direction.y > -1e-3f) return false;
  float h = 0;
  Vec3 p{0};
  // Each pass cuts the ray with a level plane at the last height, then reads the ground there. On
  // flat ground at height 5 the first pass lands at height 0 and reads 5, the second lands at 5,
  // and the rest change nothing. On slopes the result is an approximation.
  for (int k = 0; k < 4; ++k) {
    p = ray.point_at((h - ray.origin.y) / ray.direction.y);
    h = ground_.height_at(p.x, p.z);
  }
  out = {p.x, p.z};
  return true;
}

// The camera moves last, so the pointer is matched against the camera as the previous frame left
// it, and this frame's pan, zoom and turn still show at once.
void EditorController::on_frame() {
  if (!session().document) return;
  handle_keys();
  handle_pointer();
  place_camera();
}

void EditorController::handle_keys() {
  InputModule* in = InputModule::of(world());
  UiModule* ui = UiModule::of(world());
  if (!in || (ui && ui->focus())) return;  // typing a name
  EditorSession& s = session();
  // Panning scales with the zoom: a move of length 1 crosses 0.8 of view_size per second. Unscaled
  // time keeps the editor's speed independent of the game's time scale.
  const float pan = s.view_size * 0.8f * world().time().unscaled_delta_time;
  Vec2 move = in->move_vector();
  if (!s.top_down) {
    float a = glm::radians(s.orbit_yaw);
    // Turns the input into the orbiting camera's directions. At yaw 90, forward (0, 1) becomes (1,
    // 0), the +x the camera then faces.
    move = {move.x * std::cos(a) + move.y * std::sin(a), -move.x * std::sin(a) + move.y * std::cos(a)};
  }
  s.view_center += move * pan;
  if (in->key("q")) s.orbit_yaw -= 60 * world().time().unscaled_delta_time;
  if (in->key("e")) s.orbit_yaw += 60 * world().time().unscaled_delta_time;
  // Zoom changes by a share of the current size, so it feels equally fast near and far; view_size
  // stays within 40 to 1200 here and below.
  if (in->key("=") || in->key("page down")) s.view_size = std::max(40.f, s.view_size * (1 - world().time().unscaled_delta_time));
  if (in->key("-") || in->key("page up")) s.view_size = std::min(1200.f, s.view_size * (1 + world().time().unscaled_delta_time));
  const bool ctrl = in->key("left ctrl") || in->key("right ctrl");
  if (ctrl && in->key_down("z")) Undo();
  if (ctrl && in->key_down("y")) Redo();
  if (ctrl && in->key_down("d")) Duplicate();
  if (in->key_down("delete") || in->key_down("backspace")) Delete();
  if (in->key_down("r")) Rotate();
  if (in->key_down("escape")) Tool("");
}

void EditorController::handle_pointer() {
  InputModule* in = InputModule::of(world());
  UiModule* ui = UiModule::of(world());
  if (!in) return;
  LevelDocument& d = *session().document;
  const Vec2 screen = in->pointer_position();
  Vec2 at{0};
  const bool on_ground = ground_point(screen, at);
  if (in->pointer_down()) {
    // A press that the interface blocks must not also place or pick something on the ground behind
    // it.
    bool blocked = false;
    if (ui) ui->hit_test(ui->screen_to_canvas(screen), &blocked);
    if (blocked || !on_ground) return;
    place_or_pick(at, in->key("left shift") || in->key("right shift"));
    return;
  }
  if (dragging_ && in->pointer_held() && on_ground) {
    const float grid = session().grid ? 2.f : 0.f;
    Vec2 delta = at - drag_last_;
    // Snaps the step and not the position, so a group keeps its spacing and its offset from the
    // grid. With a 2 m grid, 0.9 m of travel gives 0 and 1.2 m gives 2.
    if (grid > 0) delta = snap_to_grid(delta, grid);
    if (glm::length(delta) > 0) {
      // drag_moved_ is false for the first step, which opens an undo step, and true for the rest,
      // which join it. The grid is 0 because delta is already snapped.
      d.move_selected(delta, drag_moved_, 0);
      // Advances by what was applied, not to the pointer, so the unused remainder counts towards
      // the next step.
      drag_last_ += delta;
      drag_moved_ = true;
      place_markers();
      changed();
    }
  }
  // Does not ask for on_ground, so a drag also ends when the button is released over the sky.
  if (dragging_ && !in->pointer_held()) {
    dragging_ = false;
    if (drag_moved_) rebuild_world();  // the props stand where they were dropped
  }
}

// A click on the ground: the tool's new object there, or the object under it picked (Shift adds
// to the selection) and a drag begun.
void EditorController::place_or_pick(Vec2 at, bool add) {
  LevelDocument& d = *session().document;
  const Vec2 spot = session().grid ? snap_to_grid(at, 2) : at;
  // True means the click was used up by the tool, so nothing is picked and no drag begins.
  if (place_from_palette(tool_, spot)) {
    rebuild_world();
    return;
  }
  LevelObject o;
  // The reach grows with the zoom so objects stay easy to hit: 8 m at view_size 400, never under 3
  // m.
  const float reach = std::max(3.f, session().view_size * 0.02f);
  if (!d.pick(at, reach, o)) {
    // Shift on empty ground keeps the selection, so a near miss does not lose a group.
    if (!add) d.clear_selection();
    place_markers();
    changed();
    return;
  }
  // A plain click on an object already selected leaves the selection whole, so the group can be
  // dragged by any member.
  if (!(d.selected(o) && !add)) d.select(o, add);
  // False when Shift has just dropped the object from the selection; no drag starts then.
  dragging_ = d.selected(o);
  drag_moved_ = false;
  drag_last_ = at;
  place_markers();
  changed();
}

void EditorController::on_gui() {
  if (!session().document) return;
  Camera* cam = Camera::main(world());
  if (!cam) return;
  const LevelDocument& d = *session().document;
  // Each check's words at its object, in red, and the selected objects' names.
  for (const LevelProblem& p : d.problems()) {
    // These concern the level as a whole and have no spot on the ground to stand at.
    if (p.object == Kind::Level) continue;
    const Vec2 at = d.position({p.object, p.index});
    Vec3 s = cam->world_to_screen_point({at.x, ground_.height_at(at.x, at.y) + 3, at.y});
    // Behind the camera, where the projected point would be misleading.
    if (s.z <= 0) continue;
    const Vec2 px = cam->pixel_size();
    // Screen points count y from the bottom and the label's rectangle from the top, hence the
    // flip. The box is 440 wide, so 220 to the left centres it.
    const UiRect at_px{s.x - 220, px.y - s.y - 44, 440, 26};
    // A dark copy, shifted by 1.5 pixels and drawn first, keeps the red words readable on any
    // ground.
    gui::label(world(), {at_px.x + 1.5f, at_px.y + 1.5f, at_px.w, at_px.h}, p.what, 17, {0, 0, 0, 0.85f}, TextAlign::MiddleCenter);
    gui::label(world(), at_px, p.what, 17, kProblemColor, TextAlign::MiddleCenter);
  }
}

}  // namespace tf
