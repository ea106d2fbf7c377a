// The follow camera's rig: behind the turret (or the hull), drawn in before walls and leaves,
// never inside a collider, and in a window fading what stands between it and the tank.
#include <cmath>
#include <memory>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/raycast.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/world.h"
#include "game/player/camera_follower_tank.h"
#include "game/player/camera_rig.h"

namespace tf::testing {
namespace {

// A tank (a box on the ground, its turret a child) followed by a camera with the rig, over a
// wide floor.
class Rig : public EngineWorld {
 protected:
  // Headless with the null renderer, or with a renderer that says it is drawn.
  explicit Rig(bool drawn = false) : EngineWorld(drawn ? modules::Physics : modules::Physics | modules::Render), drawn_world(drawn) {}
  void SetUp() override {
    EngineWorld::SetUp();
    if (drawn_world) render = world->add_module<RenderModule>(std::make_unique<SeenRenderModule>());
    SceneObject* floor = world->create_object("Floor");
    auto* ground = floor->add_component<BoxCollider>();
    ground->size = {400, 1, 400};
    ground->center = {0, -0.5f, 0};
    tank = world->create_object("Tank");
    tank->transform().set_euler_angles({0, 30, 0});
    auto* hull = tank->add_component<BoxCollider>();
    hull->size = {2.6f, 1.6f, 3.8f};
    hull->center = {0, 0.8f, 0};
    turret = world->create_object("Turret", tank);
    turret->transform().set_local_position({0, 1.1f, -0.2f});
    camera = world->create_object("Camera");
    camera->add_component<Camera>();
    follow = camera->add_component<CameraFollowerTank>();
    follow->Target = tank;
    rig = camera->add_component<CameraRig>();
  }
  // Where the boom ends with nothing in the way, for a heading of `yaw` degrees.
  Vec3 boom_end(float yaw) const { return tank->transform().position() + quat_from_euler({0, yaw, 0}) * rig->Boom; }
  Vec3 eye() const { return camera->transform().position(); }
  bool inside_a_collider() const { return !overlap_sphere(*world, eye(), 0.02f, kAllLayers, TriggerHits::Ignore).empty(); }
  SceneObject* wall(const Vec3& at, const Vec3& size) {
    SceneObject* o = world->create_object("Wall");
    o->transform().set_position(at);
    o->add_component<BoxCollider>()->size = size;
    return o;
  }

  const bool drawn_world;
  SceneObject *tank = nullptr, *turret = nullptr, *camera = nullptr;
  CameraFollowerTank* follow = nullptr;
  CameraRig* rig = nullptr;
};

struct HeadingCase {
  const char* name;
  float turret_yaw;  // local, on a hull turned 30 degrees
  bool follow_hull;
  float heading;     // the world yaw the camera ends up behind
};

class RigHeading : public Rig, public ::testing::WithParamInterface<HeadingCase> {};

// With nothing in the way the camera settles at the boom's end behind the heading, and looks
// along it, down over the tank.
TEST_P(RigHeading, SettlesBehindTheHeadingLookingAlongIt) {
  const HeadingCase& c = GetParam();
  rig->FollowHull = c.follow_hull;
  step();
  turret->transform().set_local_euler_angles({0, c.turret_yaw, 0});
  step_seconds(4);
  EXPECT_LT(glm::length(eye() - boom_end(c.heading)), 0.02f);
  const Vec3 f = camera->transform().forward();
  EXPECT_NEAR(wrap_degrees(std::atan2(f.x, f.z) * 57.29578f - c.heading), 0, 0.5f);
  EXPECT_LT(f.y, -0.1f) << "it looks down over the tank";
  EXPECT_NEAR(rig->reach(), 1, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, RigHeading,
                         ::testing::Values(HeadingCase{"TurretAhead", 0, false, 30}, HeadingCase{"TurretRight", 90, false, 120},
                                           HeadingCase{"TurretBack", 180, false, 210},
                                           HeadingCase{"HullWhateverTheTurret", 90, true, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wall behind the tank: while the turret sweeps round, the camera comes in before the wall and
// is inside no collider (the wall, the floor, the tank) on any frame.
TEST_F(Rig, NeverInsideAColliderWhileTheTurretSweepsPastAWall) {
  wall(tank->transform().position() + quat_from_euler({0, 30, 0}) * Vec3(0, 3, -7), {12, 6, 1});
  step();
  for (int frame = 0; frame < 600; ++frame) {
    turret->transform().set_local_euler_angles({0, frame * 1.2f, 0});
    step();
    ASSERT_FALSE(inside_a_collider()) << "frame " << frame << " at " << eye().x << "," << eye().y << "," << eye().z;
  }
  // Back behind the wall: drawn in, on the tank's side of the wall's face 6.5 m back.
  turret->transform().set_local_euler_angles({0, 0, 0});
  step_seconds(3);
  EXPECT_LT(rig->reach(), 0.6f);
  const Vec3 back = quat_from_euler({0, 30, 0}) * Vec3(0, 0, -1);
  EXPECT_LT(glm::dot(eye() - tank->transform().position(), back), 6.5f);
}

// The camera keeps out of leaves at the boom's end, coming in before them; leaves round the
// tank itself are seen through rather than run from.
TEST_F(Rig, ComesInBeforeLeavesButNotForLeavesOverTheTank) {
  SceneObject* crown = world->create_object("Crown");
  auto* leaves = crown->add_component<FoliageVolume>();
  leaves->centers = {boom_end(30), tank->transform().position() + Vec3(0, 2.5f, 0)};
  leaves->radii = {2.5f, 3.f};
  step_seconds(4);
  EXPECT_GT(glm::length(eye() - leaves->centers[0]), 2.5f);
  EXPECT_LT(rig->reach(), 0.9f);
  EXPECT_GT(rig->reach(), 0.5f) << "the leaves round the tank hold nothing back";
}

// In a window, what stands between the camera and the tank fades to see-through and comes back
// once it is out of the way; what stands aside and the tank's own parts stay solid.
class RigInAWindow : public Rig {
 protected:
  RigInAWindow() : Rig(true) {}
  MeshRenderer* prop(const char* name, const Vec3& at, SceneObject* parent = nullptr) {
    SceneObject* o = world->create_object(name, parent);
    o->transform().set_position(at);
    auto* r = o->add_component<MeshRenderer>();
    r->mesh = shared_mesh("sphere");
    o->transform().set_local_scale(Vec3(3));
    return r;
  }
};

TEST_F(RigInAWindow, FadesWhatStandsBetweenAndNothingElse) {
  step_seconds(3);
  const Vec3 mid = (eye() + tank->transform().position() + Vec3(0, 1.5f, 0)) * 0.5f;
  MeshRenderer* between = prop("Between", mid);
  MeshRenderer* aside = prop("Aside", mid + quat_from_euler({0, 30, 0}) * Vec3(8, 0, 0));
  MeshRenderer* own = prop("Own", tank->transform().position() + Vec3(0, 1, 0), tank);
  step_seconds(1);
  EXPECT_FLOAT_EQ(between->see_through, rig->FadeTo);
  EXPECT_FLOAT_EQ(aside->see_through, 0);
  EXPECT_FLOAT_EQ(own->see_through, 0);
  between->transform().set_position(mid + Vec3(0, 30, 0));
  step_seconds(1);
  EXPECT_FLOAT_EQ(between->see_through, 0);
}

// While another camera fills the screen over the rig's (an intro's), nothing is faded for the
// rig's view: what it faded comes back, and fades again once its picture is on the screen.
TEST_F(RigInAWindow, FadesNothingWhileAnotherCameraFillsTheScreen) {
  step_seconds(3);
  const Vec3 mid = (eye() + tank->transform().position() + Vec3(0, 1.5f, 0)) * 0.5f;
  MeshRenderer* between = prop("Between", mid);
  step_seconds(1);
  ASSERT_FLOAT_EQ(between->see_through, rig->FadeTo);
  auto* intro = world->create_object("IntroCamera")->add_component<Camera>();
  intro->depth = camera->get_component<Camera>()->depth + 1;
  step_seconds(1);
  EXPECT_FLOAT_EQ(between->see_through, 0);
  intro->object().set_active(false);
  step_seconds(1);
  EXPECT_FLOAT_EQ(between->see_through, rig->FadeTo);
}

// Headless nothing fades, and the camera goes exactly where it goes in a window.
TEST_F(Rig, PlacesTheCameraAsAWindowedRunDoesAndFadesNothing) {
  auto run = [](World& w, SceneObject* tank, SceneObject* turret, SceneObject* cam) {
    std::vector<Vec3> path;
    for (int frame = 0; frame < 240; ++frame) {
      turret->transform().set_local_euler_angles({0, frame * 1.5f, 0});
      tank->transform().set_position({frame * 0.05f, 0, 0});
      w.run_frame(1.0 / 60);
      path.push_back(cam->transform().position());
    }
    return path;
  };
  MeshRenderer* blocker = world->create_object("Blocker")->add_component<MeshRenderer>();
  blocker->mesh = shared_mesh("sphere");
  blocker->transform().set_position(boom_end(30) * 0.5f);
  blocker->transform().set_local_scale(Vec3(4));
  const std::vector<Vec3> headless = run(*world, tank, turret, camera);
  EXPECT_FLOAT_EQ(blocker->see_through, 0);

  // The same scene in a world that says it is drawn.
  World seen;
  seen.add_module(std::make_unique<PhysicsModule>());
  seen.add_module<RenderModule>(std::make_unique<SeenRenderModule>());
  SceneObject* floor = seen.create_object("Floor");
  auto* ground = floor->add_component<BoxCollider>();
  ground->size = {400, 1, 400};
  ground->center = {0, -0.5f, 0};
  SceneObject* t = seen.create_object("Tank");
  t->transform().set_euler_angles({0, 30, 0});
  auto* hull = t->add_component<BoxCollider>();
  hull->size = {2.6f, 1.6f, 3.8f};
  hull->center = {0, 0.8f, 0};
  SceneObject* tt = seen.create_object("Turret", t);
  tt->transform().set_local_position({0, 1.1f, -0.2f});
  SceneObject* cam = seen.create_object("Camera");
  cam->add_component<CameraFollowerTank>()->Target = t;
  cam->add_component<CameraRig>();
  EXPECT_EQ(run(seen, t, tt, cam), headless);
}

}  // namespace
}  // namespace tf::testing
