/*
 * Builds the 3D set behind the menu and hands back its camera, turntable and showcase tanks.
 * build_menu_backdrop sets the render look, then puts up the hangar, the main stage with one tank,
 * two more tanks on the apron, the garage bay and last the camera. The camera moves and turret
 * scans are sampled into keyframe clips once, at build time, and played by animation controllers;
 * the camera's picks its clip from the CamPos parameter. The garage bay's turntable is left empty
 * here, for the garage builder to fill.
 */
#include "scenes/main_menu/menu_backdrop.h"

#include <cmath>
#include <string>

#include "engine/render/animation_controller.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/content/models.h"
#include "game/content/game_textures.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/core/tank_models.h"
#include "scenes/main_menu/menu_widgets.h"

namespace tf {

namespace {

// A camera placement as an eye point and the point it looks at. The two must differ, since the
// view direction is their difference.
struct Pose {
  Vec3 position;
  Vec3 target;
};

// The stage seen from the front left, so the tanks stand right of the menu's button column.
constexpr Pose kStageView{{-10.5f, 5.6f, -15.5f}, {-3.4f, 1.2f, 1.5f}};
// The garage bay seen close, its tank left of the stats card.
constexpr Pose kGarageView{{kGarageBayX - 4.6f, 4.4f, -11.8f}, {kGarageBayX + 2.9f, 1.1f, 0}};

Vec3 euler_of(const Pose& p) { return quat_to_euler(look_rotation(p.target - p.position)); }

// Degrees moved to the nearest turn of `from`, so a blend never spins the long way round.
Vec3 near_angles(Vec3 to, const Vec3& from) {
  // Works on each axis by itself. From 170 to -170 the difference is -340, so 360 is added and the
  // blend runs 170 to 190, a 20 degree turn instead of 340. The result may therefore lie outside
  // -180 to 180.
  for (int i = 0; i < 3; ++i) {
    while (to[i] - from[i] > 180) to[i] -= 360;
    while (to[i] - from[i] < -180) to[i] += 360;
  }
  return to;
}

// A clip that eases the camera from one pose to another (smoothstep sampled into keys).
AnimationClipPtr move_clip(const std::string& name, const Pose& from, const Pose& to, float seconds) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = seconds;
  AnimationTrack pos{"", TrackProperty::Position, {}};
  AnimationTrack rot{"", TrackProperty::EulerAngles, {}};
  Vec3 e0 = euler_of(from), e1 = near_angles(euler_of(to), e0);
  // Sixteen steps need seventeen keys: the loop includes both ends, so the clip starts and stops
  // exactly on the two poses.
  constexpr int kKeys = 16;
  for (int k = 0; k <= kKeys; ++k) {
    float u = static_cast<float>(k) / kKeys;
    // The share of the way covered at time share u: 0.25 gives about 0.16, 0.5 gives 0.5. The
    // slope is zero at both ends, so the camera neither jerks off nor stops dead. Position and
    // angles use the same s and stay in step.
    float s = u * u * (3 - 2 * u);
    pos.keys.push_back({u * seconds, Vec4(glm::mix(from.position, to.position, s), 0)});
    rot.keys.push_back({u * seconds, Vec4(glm::mix(e0, e1, s), 0)});
  }
  clip->tracks = {pos, rot};
  return clip;
}

// The resting stage view breathes a little: a slow sideways sway.
AnimationClipPtr idle_clip(const Pose& p) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "StageIdle";
  clip->length = 16;
  clip->loop = true;
  AnimationTrack pos{"", TrackProperty::Position, {}};
  AnimationTrack rot{"", TrackProperty::EulerAngles, {}};
  Vec3 e = euler_of(p);
  // One key per second over one full sine turn. The sine is zero at both ends, so the loop closes
  // without a jump, and the clip begins on the pose itself, where the ToStage move ends.
  for (int k = 0; k <= 16; ++k) {
    float u = static_cast<float>(k) / 16;
    float s = std::sin(u * 6.2831853f);
    pos.keys.push_back({u * 16, Vec4(p.position + Vec3(0.5f * s, 0.12f * s, 0), 0)});
    // The yaw swings with the opposite sign to the sideways shift: at 4 seconds the camera is 0.5
    // along x and turned by -1.2 degrees.
    rot.keys.push_back({u * 16, Vec4(e + Vec3(0, -1.2f * s, 0), 0)});
  }
  clip->tracks = {pos, rot};
  return clip;
}

SceneObject* build_camera(World& w) {
  SceneObject* cam = w.create_object("MainCamera1");
  cam->set_tag(tags::MainCamera);
  auto* c = cam->add_component<Camera>();
  c->field_of_view = 42;
  c->far_clip = 300;
  // The position comes first because look_at works out the rotation from it. This pose is also the
  // first key of the idle clip.
  cam->transform().set_position(kStageView.position);
  cam->transform().look_at(kStageView.target);
  auto* anim = cam->add_component<AnimationController>();
  anim->add_state("Stage", idle_clip(kStageView));
  // Both moves use the same two poses in opposite order, so a change to either view constant
  // carries into the clips without further edits.
  anim->add_state("ToGarage", move_clip("ToGarage", kStageView, kGarageView, 1.3f));
  anim->add_state("ToStage", move_clip("ToStage", kGarageView, kStageView, 1.3f));
  anim->add_state("BackAtStage", idle_clip(kStageView));
  anim->default_state = "Stage";
  // Named sources: once back at the stage the camera rests there while "CamPos" stays 2.
  for (const char* from : {"Stage", "ToStage", "BackAtStage"})
    anim->add_transition(from, "ToGarage", {{anim_params::CamPos, ConditionOp::Equal, 1}});
  // ToGarage is also where the camera rests at the garage: its only way out is CamPos turning 2.
  anim->add_transition("ToGarage", "ToStage", {{anim_params::CamPos, ConditionOp::Equal, 2}});
  // Carries no CamPos condition, so the move back runs on into the idle sway by itself.
  anim->add_transition("ToStage", "BackAtStage", {}, 1.0f);
  return cam;
}

void set_look(World& w) {
  RenderModule* render = RenderModule::of(w);
  // Without a render module the look is skipped, and the rest of the backdrop is still built.
  if (!render) return;
  RenderSettings& s = render->settings;
  s.sky_color = {0.13f, 0.16f, 0.22f, 1};
  // The fog is close to the sky in colour and ends at 120, well inside the camera's far clip of
  // 300, so distant ground fades out before it could be cut off.
  s.fog = true;
  s.fog_color = {0.16f, 0.17f, 0.21f, 1};
  s.fog_start = 30;
  s.fog_end = 120;
  s.ambient = {0.40f, 0.40f, 0.44f, 1};
  s.shadow_distance = 40;
}

// A material that shows its full colour whatever the lighting. It lights nothing around it, which
// is why floodlight adds a Light of its own.
MaterialPtr glow(Color c) {
  auto m = make_material(c);
  m->emissive = c;
  m->unlit = true;
  return m;
}

void floodlight(World& w, ModelBuilder& mb, SceneObject* parent, Vec3 at, Vec3 aim) {
  SceneObject* mast = w.create_object("Floodlight", parent);
  mast->transform().set_position(at);
  mb.part(mast, "Pole", "cylinder", {0, 3.5f, 0}, {0.25f, 3.5f, 0.25f}, ModelBuilder::solid({0.2f, 0.21f, 0.23f, 1}));
  SceneObject* head = mb.part(mast, "Lamp", "box", {0, 7.1f, 0}, {0.9f, 0.35f, 0.35f}, glow({1, 0.8f, 0.5f, 1}));
  // The aim turns only the lamp's box. The light under it is a point light and shines in all
  // directions, so aiming does not change what is lit.
  head->transform().look_at(aim);
  SceneObject* bulb = w.create_object("Light", mast);
  bulb->transform().set_local_position({0, 6.6f, 0});
  auto* l = bulb->add_component<Light>();
  l->light_type = LightType::Point;
  l->color = {1, 0.86f, 0.66f, 1};
  l->intensity = 2.2f;
  l->range = 20;
}

// A round stage: a dark plinth, a lit rim and a lighter deck.
SceneObject* stage(World& w, ModelBuilder& mb, const std::string& name, Vec3 at, float radius, Color rim) {
  SceneObject* s = w.create_object(name);
  s->transform().set_position(at);
  // The widths are diameters, hence radius * 2: a radius of 5.2 gives a deck 10.4 across, a rim of
  // 10.55 and a plinth of 11. Each layer is narrower and set higher than the one below, which
  // leaves the glowing rim visible as a thin ring.
  mb.part(s, "Plinth", "cylinder", {0, 0.2f, 0}, {radius * 2 + 0.6f, 0.2f, radius * 2 + 0.6f},
          ModelBuilder::solid({0.12f, 0.13f, 0.15f, 1}));
  mb.part(s, "Rim", "cylinder", {0, 0.43f, 0}, {radius * 2 + 0.15f, 0.04f, radius * 2 + 0.15f}, glow(rim));
  mb.part(s, "Deck", "cylinder", {0, 0.46f, 0}, {radius * 2, 0.04f, radius * 2},
          make_material({0.58f, 0.6f, 0.62f, 1}, asphalt_texture()));
  return s;
}

void hangar(World& w, ModelBuilder& mb, SceneObject* root) {
  auto floor = make_material({0.55f, 0.56f, 0.58f, 1}, asphalt_texture());
  floor->texture_scale = {24, 24};
  mb.part(root, "Apron", "plane", {kGarageBayX * 0.5f, 0, 10}, {140, 1, 100}, floor);
  // The hangar wall behind both bays, with ribs and a warning stripe.
  Color wall{0.27f, 0.29f, 0.27f, 1};
  // Centred halfway between the main stage at x 0 and the bay at kGarageBayX, so one wall serves
  // both views.
  mb.part(root, "BackWall", "box", {kGarageBayX * 0.5f, 6, 16}, {110, 12, 1}, ModelBuilder::solid(wall));
  mb.part(root, "Stripe", "box", {kGarageBayX * 0.5f, 1.2f, 15.4f}, {110, 0.5f, 0.2f}, glow({0.85f, 0.6f, 0.12f, 1}));
  for (int i = -5; i <= 9; ++i)
    mb.part(root, "Rib" + std::to_string(i + 5), "box", {i * 6.f, 6, 15.2f}, {0.6f, 12, 0.8f},
            ModelBuilder::solid({0.2f, 0.21f, 0.2f, 1}));
  mb.part(root, "Door", "box", {kGarageBayX + 1, 4.5f, 15.3f}, {16, 9, 0.3f}, ModelBuilder::solid({0.33f, 0.35f, 0.3f, 1}));
  // Crates, drums and sandbags along the wall.
  auto crate = ModelBuilder::solid({0.45f, 0.36f, 0.22f, 1});
  auto drum = ModelBuilder::solid({0.34f, 0.36f, 0.2f, 1});
  auto red = ModelBuilder::solid({0.55f, 0.16f, 0.1f, 1});
  // The crates are 1.6 on a side and centred on their positions, so 0.8 stands on the ground and
  // the third, at 2.4, rests on the first two.
  const Vec3 crates[] = {{-14, 0.8f, 11}, {-12.2f, 0.8f, 11.6f}, {-13.2f, 2.4f, 11.3f}, {12, 0.8f, 12}, {19, 0.8f, 11}};
  for (size_t i = 0; i < std::size(crates); ++i)
    mb.part(root, "Crate" + std::to_string(i), "box", crates[i], Vec3(1.6f), crate, {0, 12.f * static_cast<float>(i), 0});
  const Vec3 drums[] = {{9, 0.7f, 12.5f}, {9.9f, 0.7f, 13.2f}, {8.3f, 0.7f, 13.4f}, {-17, 0.7f, 8}, {-16.2f, 0.7f, 9}};
  // The remainder test paints drums 1 and 4 red and leaves the other three green.
  for (size_t i = 0; i < std::size(drums); ++i)
    mb.part(root, "Drum" + std::to_string(i), "cylinder", drums[i], {0.9f, 0.7f, 0.9f}, i % 3 == 1 ? red : drum);
  // Capsules stand upright by default; the 90 degree roll lays them end to end along x, from -7.5
  // to 0.
  for (int i = 0; i < 7; ++i)
    mb.part(root, "Sandbag" + std::to_string(i), "capsule", {-7.5f + i * 1.25f, 0.3f, 9.5f}, {0.6f, 0.6f, 0.6f},
            ModelBuilder::solid({0.5f, 0.45f, 0.33f, 1}), {0, 0, 90});
  floodlight(w, mb, root, {-12, 0, 4}, {0, 0, 0});
  floodlight(w, mb, root, {8, 0, 6}, {0, 0, 0});
}

// A showcase tank whose turret scans slowly from side to side.
SceneObject* showcase_tank(World& w, ModelBuilder& mb, SceneObject* parent, int model, Vec3 at, float yaw, float phase) {
  // The index is not checked, so the caller must pass a valid entry of kTankModels.
  const TankModel& m = kTankModels[static_cast<size_t>(model)];
  SceneObject* t = mb.player_tank(std::string("Showcase ") + m.name, model, parent);
  shape_tank_model(*t, model);
  t->transform().set_local_position(at);
  t->transform().set_local_euler_angles({0, yaw, 0});
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Scan";
  clip->length = 10;
  clip->loop = true;
  // The track drives the child named Turret, so the hull keeps the yaw set above.
  AnimationTrack turret{"Turret", TrackProperty::EulerAngles, {}};
  for (int k = 0; k <= 20; ++k) {
    float u = static_cast<float>(k) / 20;
    // Swings 26 degrees either way. The phase, in radians, shifts the start, so tanks given
    // different phases do not scan in unison: phase 2 begins near 23.6 degrees. A full turn of the
    // sine brings the last key back to the first for the loop.
    turret.keys.push_back({u * 10, Vec4(0, 26 * std::sin(u * 6.2831853f + phase), 0, 0)});
  }
  clip->tracks = {turret};
  auto* anim = t->add_component<AnimationController>();
  anim->add_state("Scan", clip);
  (void)w;
  return t;
}

}  // namespace

MenuBackdrop build_menu_backdrop(World& w) {
  MenuBackdrop b;
  set_look(w);
  ModelBuilder mb(w);
  SceneObject* world_root = w.create_object("Backdrop");
  SceneObject* sun = w.create_object("Sun");
  sun->transform().set_euler_angles({48, 28, 0});
  auto* light = sun->add_component<Light>();
  light->light_type = LightType::Directional;
  light->intensity = 1.05f;
  light->color = {0.9f, 0.9f, 1, 1};
  hangar(w, mb, world_root);

  SceneObject* main_stage = stage(w, mb, "Stage", {0, 0, 0}, 5.2f, {0.95f, 0.62f, 0.16f, 1});
  main_stage->set_parent(world_root, true);
  // Only this tank stands on the stage, raised 0.48 to the deck; the next two hang on the backdrop
  // root and stand on the apron at height 0.
  b.showcase.push_back(Ref<SceneObject>(showcase_tank(w, mb, main_stage, 9, {0, 0.48f, 0}, 205, 0)));
  b.showcase.push_back(Ref<SceneObject>(showcase_tank(w, mb, world_root, 3, {9.5f, 0, 3.5f}, 235, 2)));
  b.showcase.push_back(Ref<SceneObject>(showcase_tank(w, mb, world_root, 6, {4.5f, 0, 10.5f}, 200, 4)));
  // The key light on the stage, warm, from the camera's side.
  SceneObject* key = w.create_object("StageLight", world_root);
  key->transform().set_position({-4, 7, -6});
  auto* kl = key->add_component<Light>();
  kl->color = {1, 0.9f, 0.75f, 1};
  kl->intensity = 2.6f;
  kl->range = 22;

  SceneObject* bay = stage(w, mb, "GarageBay", {kGarageBayX, 0, 0}, 4.6f, {0.35f, 0.75f, 1, 1});
  bay->set_parent(world_root, true);
  // Must stay a direct child of the bay: the garage hangs its lights on the turntable's parent, so
  // that they stand still while the tanks turn.
  b.turntable = w.create_object("Turntable", bay);
  b.turntable->transform().set_local_position({0, 0.48f, 0});
  b.turntable->add_component<Turntable>()->speed = 14;
  b.camera = build_camera(w);
  return b;
}

}  // namespace tf
