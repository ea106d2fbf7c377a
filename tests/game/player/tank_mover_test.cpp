// The player's tank: driving from the joystick, the firing and driving looks and their delays,
// the fire-button lock, and the health box.
#include <cmath>
#include <memory>

#include "common/engine_world.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/sound_source.h"
#include "engine/backends/null/audio_null.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animation_controller.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "game/player/fire_loading_code_f.h"
#include "game/player/joybutton.h"
#include "game/player/spinners.h"
#include "game/player/tank_mover.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"

namespace tf::testing {
namespace {

// Shared fixture for the tank tests. SetUp does not build the tank: each test calls make_tank()
// first, then usually one step() so that start-up has run before it sets input or presses a
// button. Until make_tank() is called, stick, tank and mover are null.
class TankScene : public EngineWorld {
 protected:
  explicit TankScene(unsigned wanted = 0) : EngineWorld(wanted) {}

  SceneObject* animated(const std::string& name) {
    SceneObject* o = world->create_object(name);
    o->add_component<AnimationController>();
    return o;
  }
  // Meant for objects built by animated(). The result is dereferenced unchecked throughout the
  // tests, so an object with no AnimationController must not be passed in.
  static AnimationController* anim(const Ref<SceneObject>& o) { return o->get_component<AnimationController>(); }

  // A tank with one of every driving and firing part, and the joystick.
  TankMover* make_tank() {
    // All parts are created and wired to the mover inside one batch, so each list and sound
    // reference is filled before the first step() runs start-up.
    world->begin_batch();
    stick = world->create_object("Joystick")->add_component<Joystick>();
    tank = world->create_object("PlayerTank");
    tank->set_tag(tags::Player);
    mover = tank->add_component<TankMover>();
    SceneObject* tyre = world->create_object("Tyre", tank);
    // The spinner starts disabled, so finding it enabled after RotateEnabled() can only be the
    // work of that call.
    tyre->add_component<rotate>()->set_enabled(false);
    mover->Tyres.push_back(Ref<SceneObject>(tyre));
    mover->CapUp.push_back(Ref<SceneObject>(animated("Hatch")));
    mover->Anim1.push_back(Ref<SceneObject>(animated("Antenna")));
    mover->OneTankWalk.push_back(Ref<SceneObject>(animated("Tracks")));
    mover->OneTankShoot.push_back(Ref<SceneObject>(animated("Barrel")));
    mover->TyreSmoke.push_back(Ref<SceneObject>(animated("Smoke")));
    mover->TankChainSound = world->create_object("ChainSound");
    mover->TankIdleSound = world->create_object("IdleSound");
    // The sounds start the opposite way round from the idle look: chain left as created, idle off.
    // Start-up has to switch both for the start-up test to pass.
    mover->TankIdleSound->set_active(false);
    world->end_batch();
    return mover;
  }

  Joystick* stick = nullptr;
  SceneObject* tank = nullptr;
  TankMover* mover = nullptr;
};

// ---- driving

struct DriveCase {
  const char* name;
  float h, v, seconds, speed, turn_speed;
  // Measured on world z, because the tank starts unrotated. Expected value is speed * v * seconds,
  // e.g. 6 * -0.5 * 2 = -6 for the half-back case.
  float forward_distance;  // along the starting forward axis
  // Signed: deflection to the right gives a positive angle. Expected value is turn_speed * h *
  // seconds, e.g. 60 * -1 * 1.5 = -90.
  float turned;            // degrees about y
};

class Driving : public TankScene, public ::testing::WithParamInterface<DriveCase> {};

// The stick is deflected only after the start-up frame, and the start position is read after it
// too, so exactly c.seconds of driving is measured.
TEST_P(Driving, MovesAlongItsForwardAxisAndTurnsByDeflectionAndTime) {
  const DriveCase& c = GetParam();
  make_tank();
  mover->Speed = c.speed;
  mover->TurnSpeed = c.turn_speed;
  frame_seconds = 0.02;
  step();  // start-up
  stick->horizontal = c.h;
  stick->vertical = c.v;
  const Vec3 start = tank->transform().position();
  step_seconds(c.seconds);
  const Vec3 moved = tank->transform().position() - start;
  // The 2% margin absorbs a frame more or less: at speed 7 one 0.02 s frame covers 0.14 units, and
  // the margin is 0.1401. The constant part keeps the check usable when the expected distance is
  // 0.
  EXPECT_NEAR(moved.z, c.forward_distance, 0.02f * std::abs(c.forward_distance) + 1e-4f);
  EXPECT_NEAR(std::abs(moved.y), 0.f, 1e-4f);
  float yaw = tank->transform().euler_angles().y;
  // Maps a left turn reported as 270 back to -90, so that it can be compared with the signed
  // expectation.
  if (yaw > 180) yaw -= 360;
  // Much tighter than the distance check: for -90 degrees the margin is about 0.09, while one
  // frame at 60 degrees a second turns 1.2. A single extra or lost frame fails here.
  EXPECT_NEAR(yaw, c.turned, 1e-3f + 1e-3f * std::abs(c.turned));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Driving,
    ::testing::Values(DriveCase{"FullForwardOneSecond", 0, 1, 1, 7, 0.02f, 7, 0},
                      DriveCase{"HalfBackTwoSeconds", 0, -0.5f, 2, 6, 0.02f, -6, 0},
                      DriveCase{"DefaultTurnRateIsTiny", 1, 0, 1, 7, 0.02f, 0, 0.02f},
                      DriveCase{"SceneTurnRateLeft", -1, 0, 1.5f, 7, 60, 0, -90},
                      DriveCase{"Still", 0, 0, 1, 7, 60, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In one second the tank covers 10 units while turning 90 degrees, so the arc's radius is 10 /
// 1.571 = 6.37 and it ends near x = 6.37, z = 6.37. Moving along the starting axis instead would
// end at x = 0, z = 10. The 0.1 margin equals one frame of travel.
TEST_F(TankScene, TurningWhileDrivingFollowsTheNewForwardAxis) {
  make_tank();
  mover->Speed = 10;
  mover->TurnSpeed = 90;
  frame_seconds = 0.01;
  step();
  stick->horizontal = 1;
  stick->vertical = 1;
  step_seconds(1);  // a quarter circle of radius 10 / (pi/2)
  const float r = 10 / (glm::pi<float>() / 2);
  EXPECT_NEAR(tank->transform().position().x, r, 0.1f);
  EXPECT_NEAR(tank->transform().position().z, r, 0.1f);
}

TEST_F(TankScene, StartUpFindsTheJoystickAndSetsTheIdleLook) {
  make_tank();
  world->create_object("Held")->add_component<joybutton>();
  step();
  EXPECT_EQ(mover->joystick.get(), stick);
  // No WeaponControllerTank exists in this scene, so the mover's reference stays empty and both
  // fire handlers must cope with that.
  EXPECT_TRUE(mover->weapon.empty());
  EXPECT_FALSE(mover->TankChainSound->active_self());
  EXPECT_TRUE(mover->TankIdleSound->active_self());
  EXPECT_FALSE(anim(mover->OneTankWalk[0])->enabled());
  EXPECT_FALSE(anim(mover->OneTankShoot[0])->enabled());
  // Without a weapon controller the buttons do nothing but the firing look.
  mover->FireFun();
  mover->FireFun2();
  // This text begins the message that the next test expects after a shot with a controller
  // present, so its absence shows that the weapon branch was not entered.
  EXPECT_FALSE(log_has("weapon var checkinggg"));
  EXPECT_TRUE(anim(mover->OneTankShoot[0])->enabled());
}

TEST_F(TankScene, FireAndSwitchButtonsReachTheWeaponControllerInTheTank) {
  make_tank();
  world->begin_batch();
  SceneObject* turret = world->create_object("Turret", tank);
  // The controller sits on a child of the tank, not on the tank itself, so the mover has to search
  // its children to find it.
  auto* controller = turret->add_component<WeaponControllerTank>();
  auto* gun = world->create_object("Gun", turret)->add_component<WeaponLauncherTank>();
  auto* rockets = world->create_object("Rockets", turret)->add_component<WeaponLauncherTank>();
  world->end_batch();
  step_seconds(1);  // past the launchers' first fire-rate period
  EXPECT_EQ(mover->weapon.get(), controller);
  const int full = gun->Ammo;
  mover->FireFun();
  EXPECT_EQ(gun->Ammo, full - 1);
  EXPECT_TRUE(log_has("weapon var checkinggg fffff....."));
  EXPECT_TRUE(anim(mover->OneTankShoot[0])->enabled());
  mover->FireFun2();
  EXPECT_EQ(controller->CurrentWeapon, 1);
  step();
  mover->FireFun();
  // The rockets are compared with the gun's starting ammo because both launchers keep the same
  // default. The gun staying at full - 1 shows that the second shot went to the selected launcher
  // alone.
  EXPECT_EQ(rockets->Ammo, full - 1);
  EXPECT_EQ(gun->Ammo, full - 1);
}

// ---- looks and their delays

TEST_F(TankScene, FiringLookStopsPointEightSecondsAfterTheReleaseEvenIfFiredAgain) {
  make_tank();
  step();
  AnimationController* barrel = anim(mover->OneTankShoot[0]);
  mover->FireFun();
  EXPECT_TRUE(barrel->enabled());
  // The release starts the 0.8 s delay. The checks then fall at 0.4 s, 0.75 s (still on) and 0.85
  // s (off). Had the second shot restarted or cancelled the delay, the barrel would still be
  // animating at the last check.
  mover->fireup();
  step_seconds(0.4);
  mover->FireFun();  // within the 0.8 s: the pending stop still comes
  EXPECT_TRUE(barrel->enabled());
  step_seconds(0.35);
  EXPECT_TRUE(barrel->enabled());
  step_seconds(0.1);
  EXPECT_FALSE(barrel->enabled());
}

TEST_F(TankScene, DrivingLookSwitchesAnimatorsSpinnersAndSoundsAndTheTracksRunOnHalfASecond) {
  make_tank();
  step();
  rotate* spinner = mover->Tyres[0]->get_component<rotate>();
  mover->RotateEnabled();
  EXPECT_EQ(anim(mover->TyreSmoke[0])->get_integer(anim_params::TSmoke4), 1);
  EXPECT_EQ(anim(mover->CapUp[0])->get_integer(anim_params::tankUP), 1);
  EXPECT_TRUE(spinner->enabled());
  EXPECT_TRUE(anim(mover->OneTankWalk[0])->enabled());
  EXPECT_TRUE(anim(mover->Anim1[0])->enabled());
  EXPECT_TRUE(mover->TankChainSound->active_self());
  EXPECT_FALSE(mover->TankIdleSound->active_self());

  // Everything switches back at once except the OneTankWalk animators, which stop half a second
  // later. That stop is pending from here and is checked 0.55 s after this call.
  mover->RotateDisable();
  EXPECT_EQ(anim(mover->TyreSmoke[0])->get_integer(anim_params::TSmoke4), 0);
  EXPECT_EQ(anim(mover->CapUp[0])->get_integer(anim_params::tankUP), 0);
  EXPECT_FALSE(spinner->enabled());
  EXPECT_FALSE(anim(mover->Anim1[0])->enabled());
  EXPECT_TRUE(anim(mover->OneTankWalk[0])->enabled());  // runs on
  EXPECT_FALSE(mover->TankChainSound->active_self());
  EXPECT_TRUE(mover->TankIdleSound->active_self());
  step_seconds(0.25);
  mover->RotateEnabled();  // back on within the half second: the pending stop still comes
  step_seconds(0.3);
  EXPECT_FALSE(anim(mover->OneTankWalk[0])->enabled());
  // Anim1 has no delayed stop, so the second RotateEnabled() keeps it on while the tracks have
  // been switched off by the earlier pending stop.
  EXPECT_TRUE(anim(mover->Anim1[0])->enabled());
}

// ---- fire-button lock

TEST_F(TankScene, TheLockDisablesTheFireButtonUntilTheOverlayReleasesIt) {
  world->begin_batch();
  SceneObject* fire = world->create_object("FireButton");
  Button* button = fire->add_component<Button>();
  SceneObject* overlay = world->create_object("Overlay");
  SceneObject* overlay_new = world->create_object("OverlayNew");
  overlay->set_active(false);
  overlay_new->set_active(false);
  // A lock created first and left alone: the release acts on the last one created.
  world->create_object("OldLock")->add_component<FireLoadingCodeF>();
  auto* lock = world->create_object("Lock")->add_component<FireLoadingCodeF>();
  // Despite its name, showLoadingImg holds the fire button's object. The two fields below hold the
  // overlays, which are shown while the button is locked.
  lock->showLoadingImg = fire;
  lock->showLoadingImgfff = overlay;
  lock->showLoadingImgfffNew = overlay_new;
  // The release component is given no reference to the lock; it reaches it through the static
  // FireLoadingCodeF::instance.
  auto* release = world->create_object("OverlayEnd")->add_component<FiringResumeWorkF>();
  world->end_batch();
  EXPECT_EQ(FireLoadingCodeF::instance.get(), lock);

  lock->showLoadingFireF();
  // Locking clears two separate flags, the component's enabled state and interactable, and the
  // release must restore both.
  EXPECT_FALSE(button->enabled());
  EXPECT_FALSE(button->interactable);
  EXPECT_FALSE(button->click());
  EXPECT_TRUE(overlay->active_self());
  EXPECT_TRUE(overlay_new->active_self());
  step_seconds(5);  // nothing here times the lock
  EXPECT_FALSE(button->interactable);

  release->showLoadingFireFinishf();
  EXPECT_TRUE(button->enabled());
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(overlay->active_self());
  EXPECT_FALSE(overlay_new->active_self());
}

// ---- health box

class HealthBox : public TankScene, public ::testing::WithParamInterface<int> {
 protected:
  // Physics is needed for the trigger contact with the box, Audio for counting the pickup sound.
  HealthBox() : TankScene(modules::Physics | modules::Audio) {}
  void SetUp() override {
    TankScene::SetUp();
    frame_seconds = 0.02;
  }
};

TEST_P(HealthBox, RefillsToTheBarsMaximumOnlyBelowFiveHundred) {
  const int health_before = GetParam();
  make_tank();
  world->begin_batch();
  tank->add_component<RigidBody>()->is_kinematic = true;
  auto* pickup_zone = tank->add_component<BoxCollider>();
  // The trigger is on the tank and the box keeps an ordinary collider, so the contact is handled
  // from the tank's side.
  pickup_zone->is_trigger = true;
  pickup_zone->size = {3, 2, 4};
  auto* health = tank->add_component<PlayerHealth>();
  health->CurrentHealth = health_before;
  auto* bar = world->create_object("HealthBar")->add_component<Slider>();
  // With 612.9 the expected health is 612; rounding would give 613 and fail the test.
  bar->max_value = 612.9f;  // the refill truncates the maximum
  bar->value = float(health_before);
  health->PlayerSlider = bar;
  health->JoyStatic = world->create_object("JoyStatic");
  health->FireBtn = world->create_object("FireBtn");
  SceneObject* sparkle = world->create_object("Refill");
  sparkle->set_active(false);
  mover->HealthIncreaseParticles.push_back(Ref<SceneObject>(sparkle));
  auto* sound = world->create_object("PickupSound")->add_component<SoundSource>();
  sound->clip = find_audio_clip("click");
  mover->HealthPickupSound = sound;
  world->end_batch();
  step();

  // The box is created after the start-up frame and left at the default position, as the tank is,
  // so the two overlap immediately.
  SceneObject* box = world->create_object("HealthBox");
  box->set_tag(tags::Healthbox);
  box->add_component<BoxCollider>();
  // A picked-up box is destroyed, which leaves the raw pointer dangling. The Ref turns empty
  // instead, so it can still be asked afterwards.
  Ref<SceneObject> box_ref = box;
  audio->clear_played();
  step(3);

  // The limit is fixed at 500 and does not depend on the bar: 499 refills, 500 does not, and 600
  // stays as it is although the bar reaches 612.
  const bool refilled = health_before < 500;
  EXPECT_EQ(health->CurrentHealth, refilled ? 612 : health_before);
  EXPECT_EQ(bar->value, refilled ? 612.f : float(health_before));
  EXPECT_EQ(box_ref.empty(), refilled);
  EXPECT_EQ(sparkle->active_self(), refilled);
  EXPECT_EQ(log_has("hi"), refilled);
  EXPECT_EQ(audio->played_count(), refilled ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Health, HealthBox, ::testing::Values(500, 450, 499, 600),
                         [](const auto& info) { return std::to_string(info.param); });

// This is a TEST_F on a parameterised fixture, used for its modules and frame time. It has no
// parameter, so GetParam() must not be called here.
TEST_F(HealthBox, OtherCollidersAndAMissingPlayerHealthLeaveTheBoxAlone) {
  make_tank();
  world->begin_batch();
  tank->add_component<RigidBody>()->is_kinematic = true;
  tank->add_component<BoxCollider>()->is_trigger = true;
  world->end_batch();
  step();
  SceneObject* box = world->create_object("HealthBox");
  box->set_tag(tags::Healthbox);
  box->add_component<BoxCollider>();
  SceneObject* rock = world->create_object("Rock");
  rock->add_component<BoxCollider>();
  Ref<SceneObject> box_ref = box, rock_ref = rock;
  step(3);
  EXPECT_FALSE(box_ref.empty());
  EXPECT_FALSE(rock_ref.empty());
  // Touching a health box on a tank with no PlayerHealth must pass quietly, not just leave the box
  // in place.
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace tf::testing
