// Turret look from the drag axes, the follow camera, the mini-map camera and texture, spinners.
#include <memory>

#include "common/engine_world.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "game/menus/tank_selection.h"
#include "game/player/camera_follower_tank.h"
#include "game/player/map_cam.h"
#include "game/player/mouse_look_tank.h"
#include "game/player/spinners.h"
#include "game/weapons/camera_effects.h"
#include "game/weapons/camera_shaker_tank.h"

namespace tf::testing {
namespace {

// True when two rotations turn everything the same way.
bool same_rotation(const Quat& a, const Quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

// Holds one turret with a MouseLookTank in a world with input, and drives it by drags. Tests set
// the sensitivity and then step once, so start-up is over before the first drag arrives.
class Look : public EngineWorld {
 protected:
  Look() : EngineWorld(modules::Input) {}
  void SetUp() override {
    EngineWorld::SetUp();
    turret = world->create_object("Turret");
    look = turret->add_component<MouseLookTank>();
  }
  // One frame with a console drag of virtual pixels (x right, y down).
  void drag(float dx, float dy) {
    // Ten virtual pixels make one axis unit, and the vertical sign flips: drag(20, -50) reads as
    // Mouse X 2 and Mouse Y 5.
    input->push_drag({dx, dy});
    step();
  }
  SceneObject* turret = nullptr;
  MouseLookTank* look = nullptr;
};

// The cases run at a vertical sensitivity of 2. A drag of 100 pixels is 10 axis units and 20
// degrees; 400 asks for 80 and is held at 60; -1000 asks for -200 and is held at -60.
struct PitchCase {
  const char* name;
  float drag_up;  // virtual pixels, up positive
  float pitch;    // expected rotationY
};

class PitchClamp : public Look, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(PitchClamp, PitchStaysWithinItsLimits) {
  const PitchCase& c = GetParam();
  look->sensitivityY = 2;
  step();
  drag(0, -c.drag_up);  // "Mouse Y" = drag up x 0.1
  EXPECT_NEAR(look->pitch(), c.pitch, 1e-4f);
  // Looking up is a negative turn about x, so the rotation carries the pitch with its sign
  // reversed.
  EXPECT_TRUE(same_rotation(turret->transform().local_rotation(), quat_from_euler({-c.pitch, 0, 0})));
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchClamp,
                         ::testing::Values(PitchCase{"Within", 100, 20}, PitchCase{"PastTheTop", 400, 60},
                                           PitchCase{"PastTheBottom", -1000, -60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Look, PitchHeldAtSixtyComesBackAtOnceOnTheWayDown) {
  look->sensitivityY = 1;
  step();
  // The limit has to apply to the stored pitch, not just to the rotation made from it. Had 200
  // been kept, the next drag would bring it to 190 and the turret would still stand at 60.
  drag(0, -2000);  // +200 degrees asked
  EXPECT_FLOAT_EQ(look->pitch(), 60);
  drag(0, 100);  // -10
  EXPECT_FLOAT_EQ(look->pitch(), 50);
}

TEST_F(Look, BothAxesTurnAndPitchWhileEitherSingleAxisOnlyPitches) {
  look->sensitivityY = 1;
  turret->transform().set_local_euler_angles({0, 30, 0});
  step();
  drag(20, -50);  // Mouse X 2, Mouse Y 5
  // Yaw starts at 30 and gains 2 units times a horizontal sensitivity of 15, giving 60; the pitch
  // is 5.
  EXPECT_TRUE(same_rotation(turret->transform().local_rotation(), quat_from_euler({-5, 30 + 2 * 15, 0})));
  // Even the MouseX mode leaves the yaw at 60 and pitches instead. Each of the two drags adds 5,
  // which with the first makes the 15 checked below.
  for (auto axes : {MouseLookTank::MouseX, MouseLookTank::MouseY}) {
    look->axes = axes;
    drag(20, -50);
    EXPECT_NEAR(turret->transform().local_euler_angles().y, 60, 1e-3f);
  }
  EXPECT_FLOAT_EQ(look->pitch(), 15);
}

TEST_F(Look, FreezesItsBodysRotationAtStartUp) {
  world->add_module(std::make_unique<PhysicsModule>());
  SceneObject* barrel = world->create_object("Barrel");
  // The body and the look component go on in one batch, body first, and the freeze flags are read
  // only after a step.
  world->begin_batch();
  auto* body = barrel->add_component<RigidBody>();
  barrel->add_component<MouseLookTank>();
  world->end_batch();
  step();
  EXPECT_TRUE(body->freeze_rotation_x && body->freeze_rotation_y && body->freeze_rotation_z);
}

// ---- follow camera

struct FollowCase {
  // The share is ten times the frame time, capped at 1: 1/60 s closes a sixth of the gap and 0.1 s
  // all of it. At 0.25 s the product would be 2.5, and the cap keeps the camera from overshooting.
  const char* name;
  double frame;
  float share;  // of the gap closed in one frame
};

class Follow : public HeadlessWorld, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Follow, ClosesAShareOfTheGapThatGrowsWithTheFrameTime) {
  const FollowCase& c = GetParam();
  frame_seconds = c.frame;
  SceneObject* tank = world->create_object("Tank");
  tank->transform().set_position({10, 0, 0});
  auto* follower = world->create_object("Camera")->add_component<CameraFollowerTank>();
  follower->Target = tank;
  follower->Offset = {0, 5, -10};
  step();
  // The goal is the tank's position plus the offset. The camera starts at the origin, so after one
  // frame its position is simply the goal times the share.
  const Vec3 goal{10, 5, -10};
  EXPECT_NEAR(glm::length(follower->transform().position() - goal * c.share), 0.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Follow,
                         ::testing::Values(FollowCase{"SixtyFps", 1.0 / 60, 10.f / 60},
                                           FollowCase{"ThirtyFps", 1.0 / 30, 10.f / 30},
                                           FollowCase{"TenthSnaps", 0.1, 1}, FollowCase{"SlowerSnaps", 0.25, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FollowCamera, CarriesAFifthOfTheCurrentShakeEveryFrame) {
  World world;
  SceneObject* tank = world.create_object("Tank");
  auto* follower = world.create_object("Camera")->add_component<CameraFollowerTank>();
  follower->Target = tank;
  // A shaker held at one offset: disabled, so its own frame does not move the offset on.
  auto* shaker = world.create_object("Shaker")->add_component<CameraShakerTank>();
  // Runs start-up first, so the values set below come after anything start-up may set.
  world.run_frame(1.0 / 60);
  shaker->set_enabled(false);
  CameraEffects::Shaker = shaker;
  shaker->ShakeMagnitude = {1, 2, -3};
  follower->transform().set_position({0, 0, 0});
  world.run_frame(1.0 / 60);
  // The expected values take the origin as the follow goal, where the camera already stands, so
  // this frame adds only a fifth of (1, 2, -3).
  EXPECT_NEAR(glm::length(follower->transform().position() - Vec3(0.2f, 0.4f, -0.6f)), 0.f, 1e-5f);
  world.run_frame(1.0 / 60);  // the smoothing pulls back 1/6 of the way, the shake adds again
  // Works out to about (0.367, 0.733, -1.1): five sixths of the previous shift plus a new one.
  const Vec3 expected = Vec3(0.2f, 0.4f, -0.6f) * (1 - 1.f / 6) + Vec3(0.2f, 0.4f, -0.6f);
  EXPECT_NEAR(glm::length(follower->transform().position() - expected), 0.f, 1e-5f);
  // The pointer is static and outlives this test's world, so it must not go on naming the shaker.
  CameraEffects::Shaker = nullptr;
}

TEST(FollowCamera, WithoutATargetNothingMoves) {
  World world;
  SceneObject* cam = world.create_object("Camera");
  cam->transform().set_position({1, 2, 3});
  cam->add_component<CameraFollowerTank>()->Offset = {5, 5, 5};
  // A frame of 0.1 s would snap the camera all the way to a target, so even a wrongly assumed goal
  // would show at once.
  world.run_frame(0.1);
  EXPECT_EQ(cam->transform().position(), Vec3(1, 2, 3));
}

// ---- mini-map

TEST(MiniMap, FollowsTheTargetOverTheGroundAtItsOwnHeightAndDrawsIntoTheHudImage) {
  World world;
  SceneObject* tank = world.create_object("Tank");
  SceneObject* map = world.create_object("MapCamera");
  map->transform().set_position({0, 80, 0});
  auto* cam = map->add_component<Camera>();
  map->add_component<MapCam>()->target = tank;
  auto* image = world.create_object("MiniMap")->add_component<Image>();
  // Camera and image must end up with the very same texture, a render target 128 wide, or the map
  // would be drawn where the HUD does not look.
  attach_minimap(*cam, *image, 128);
  tank->transform().set_position({12, 3, -7});
  world.run_frame(1.0 / 60);
  // x and z come from the tank, while y stays at the camera's 80; the tank's own height of 3 plays
  // no part.
  EXPECT_EQ(map->transform().position(), Vec3(12, 80, -7));
  ASSERT_TRUE(cam->target);
  EXPECT_TRUE(cam->target->is_render_target());
  EXPECT_EQ(cam->target, image->texture);
  EXPECT_EQ(cam->target->width(), 128);
}

// ---- spinners

struct WheelCase {
  int tank;
  Vec3 axis;  // zero: no turn
};

// The selected tank is read from a static, so TearDown puts it back to 0 for the tests that
// follow.
class WheelSpinner : public HeadlessWorld, public ::testing::WithParamInterface<WheelCase> {
  void TearDown() override {
    HeadlessWorld::TearDown();
    TankSelection::countingR = 0;
  }
};

TEST_P(WheelSpinner, TurnsAboutTheAxisTheSelectedTankNeeds) {
  const WheelCase& c = GetParam();
  TankSelection::countingR = c.tank;
  frame_seconds = 0.1;
  SceneObject* wheel = world->create_object("Wheel");
  wheel->add_component<rotate>();  // 150 degrees per second
  step();
  // 150 degrees per second over 0.1 s is 15 degrees. A zero axis cannot describe a rotation, so
  // those cases expect the identity.
  const Quat expected = c.axis == Vec3(0) ? quat_identity() : glm::angleAxis(glm::radians(15.f), c.axis);
  EXPECT_TRUE(same_rotation(wheel->transform().local_rotation(), expected));
}

// Tanks 6 and 7 need axes of their own, while 0, 5 and 9 share the right axis. The values 10 and
// -1 lie just outside the ten tanks and turn nothing.
INSTANTIATE_TEST_SUITE_P(Tanks, WheelSpinner,
                         ::testing::Values(WheelCase{0, kRight}, WheelCase{5, kRight}, WheelCase{6, kUp},
                                           WheelCase{7, kForward}, WheelCase{9, kRight}, WheelCase{10, Vec3(0)},
                                           WheelCase{-1, Vec3(0)}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in a case
                           // name, so the minus sign has to be spelled out.
                           return info.param.tank < 0 ? std::string("minus1") : std::to_string(info.param.tank);
                         });

TEST(Spinners, FrameTimeSpinnersFollowTimeAndTowersTurnOneDegreeAFrame) {
  World world;
  SceneObject* dish = world.create_object("Dish");
  dish->add_component<rotate1>()->turnSpeed = 90;
  SceneObject* radar = world.create_object("Radar");
  radar->add_component<rotateEnemy>()->turnSpeed = 90;
  SceneObject* tower = world.create_object("Tower");
  tower->add_component<TowerRotation>();
  SceneObject* tower1 = world.create_object("Tower1");
  tower1->add_component<TowerRotation1>();
  // One second in 60 frames: the timed spinners reach 90 degrees, while the towers gain one per
  // frame and reach 60.
  for (int i = 0; i < 60; ++i) world.run_frame(1.0 / 60);
  EXPECT_TRUE(same_rotation(dish->transform().rotation(), glm::angleAxis(glm::radians(90.f), kRight)));
  EXPECT_TRUE(same_rotation(radar->transform().rotation(), glm::angleAxis(glm::radians(90.f), kForward)));
  EXPECT_TRUE(same_rotation(tower->transform().rotation(), glm::angleAxis(glm::radians(60.f), kForward)));
  EXPECT_TRUE(same_rotation(tower1->transform().rotation(), glm::angleAxis(glm::radians(60.f), kRight)));
  // Only 30 frames this time, so the tower goes from 60 to 90; a turn based on time would have
  // reached 120.
  for (int i = 0; i < 30; ++i) world.run_frame(1.0 / 30);  // another second at half the frame rate
  EXPECT_TRUE(same_rotation(tower->transform().rotation(), glm::angleAxis(glm::radians(90.f), kForward)));
}

}  // namespace
}  // namespace tf::testing
