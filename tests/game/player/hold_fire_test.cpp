// Holding fire in a real battle: every fire input (a key, the mouse button, a touch on FIRE, a
// gamepad trigger) fires at the weapon's own rate until it is let go, and nothing after; the
// toggle setting; the touch controls drawn for touch only; the player's control settings.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/label.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/menus/kept_tank.h"
#include "game/menus/tank_selection.h"
#include "game/player/camera_rig.h"
#include "game/player/desktop_controls.h"
#include "game/player/device_controls_view.h"
#include "game/player/hold_fire.h"
#include "game/settings/control_hints.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

// Picks the call `hold()` makes on the input module. A mouse button counts as a Key, since it is
// pushed by name ("mouse0") just as a keyboard key is.
enum class Via { Key, Touch, Button };
struct FireInput {
  const char* name;
  Via via;
  // GoogleTest finds this by argument-dependent lookup and prints the input's name when a case
  // fails, instead of the raw bytes of the struct.
  friend void PrintTo(const FireInput& in, std::ostream* os) { *os << in.name; }
};

class HeldFire : public EngineWorld {
 protected:
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
    // These options are not held by the world, so the value would outlast this test; `TearDown`
    // puts it back.
    battle_options().skip_intro = true;
    prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
  }
  void TearDown() override {
    battle_options().skip_intro = false;
    EngineWorld::TearDown();
  }
  // Called by each test rather than from `SetUp`, so that a test can first write the settings,
  // prefs or tank choice that the battle reads as it loads. `tank` and `fire` are null until it
  // has run.
  void start_battle() {
    world->set_time_scale(1);
    ASSERT_TRUE(world->load_scene_now(scenes::kBattleIndex));
    step(30);
    GameManager* gm = GameManager::instace.get();
    ASSERT_NE(gm, nullptr);
    tank = gm->Players[gm->tank()].get();
    fire = world->find("FireButton");
    ASSERT_NE(fire, nullptr);
  }
  WeaponLauncherTank* cannon() { return tank->get_component<WeaponControllerTank>()->GetCurrentWeapon(); }
  // Sends one edge, down or up, and the input stays held until the opposite call. Nothing reacts
  // before the next `step()`. A touch needs `start_battle()` first, because its position comes
  // from the fire button.
  void hold(const FireInput& in, bool down) {
    switch (in.via) {
      case Via::Key: input->push_key(in.name, down); break;
      case Via::Button: input->push_button(in.name, down); break;
      case Via::Touch: {
        // The button's rect is in the UI's virtual units while touches arrive in screen units,
        // hence the conversion. Both phases use finger 4, so the Ended closes the touch that
        // Began.
        Vec2 at = input->virtual_to_screen(fire->get_component<Button>()->rect().center());
        input->push_touch(4, at, down ? TouchPhase::Began : TouchPhase::Ended);
        break;
      }
    }
  }
  SceneObject* tank = nullptr;
  SceneObject* fire = nullptr;
};

class HoldEachInput : public HeldFire, public ::testing::WithParamInterface<FireInput> {};

TEST_P(HoldEachInput, FiresAtTheWeaponsRateUntilReleased) {
  start_battle();
  WeaponLauncherTank* gun = cannon();
  // Shots are counted by the drop in `Ammo`, which tells nothing for a weapon that never runs
  // down.
  ASSERT_FALSE(gun->InfinityAmmo);
  const int ammo = gun->Ammo;
  hold(GetParam(), true);
  step_seconds(3);
  // One shot at the press, then one each time the weapon lets one go (two of its periods).
  const int expected = 1 + static_cast<int>(3.0 / (2.0 * gun->FireRate + 1.0 / 60));
  // With a `FireRate` of 0.5, 3 / (1 + 1/60) is 2.95, cut to 2, so `expected` is 3 and either 2 or
  // 3 shots pass. The slack of one covers a shot that falls just past the end of the three
  // seconds.
  EXPECT_GE(ammo - gun->Ammo, expected - 1);
  EXPECT_LE(ammo - gun->Ammo, expected);
  EXPECT_LE(gun->Ammo, 6);
  hold(GetParam(), false);
  // The release is taken in by this frame before the count is read, so the two seconds that follow
  // must add nothing.
  step();
  const int left = gun->Ammo;
  step_seconds(2);
  EXPECT_EQ(gun->Ammo, left) << "no shot after the release";
}

// The names serve twice: as the key or button pushed, and as the test's suffix, which must be
// letters, digits or underscores. For the touch the name is only a label, as `hold()` does not
// read it.
INSTANTIATE_TEST_SUITE_P(Inputs, HoldEachInput,
                         ::testing::Values(FireInput{"space", Via::Key}, FireInput{"mouse0", Via::Key},
                                           FireInput{"FIRE", Via::Touch}, FireInput{"RightTrigger", Via::Button}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeldFire, ToggleFireStartsWithOnePressAndStopsWithTheNext) {
  settings::set(*world, settings::Setting::ToggleFire, 1);
  start_battle();
  WeaponLauncherTank* gun = cannon();
  const int ammo = gun->Ammo;
  const FireInput space{"space", Via::Key};
  hold(space, true);
  step();
  hold(space, false);
  step_seconds(2);
  // The press alone accounts for one shot; a second can only come from fire that stayed on with
  // the key up.
  EXPECT_GE(ammo - gun->Ammo, 2) << "still firing after the key went up";
  hold(space, true);
  step();
  hold(space, false);
  step();
  const int left = gun->Ammo;
  step_seconds(2);
  EXPECT_EQ(gun->Ammo, left);
}

TEST_F(HeldFire, ARebindingWorksAtOnce) {
  start_battle();
  WeaponLauncherTank* gun = cannon();
  const int ammo = gun->Ammo;
  // Slot 0 of Fire now holds "f" in the running battle, with no reload between the binding and the
  // presses below.
  ASSERT_TRUE(settings::bind(*world, settings::Action::Fire, 0, "f", false));
  input->push_key("space", true);
  step(3);
  input->push_key("space", false);
  EXPECT_EQ(gun->Ammo, ammo) << "Space is no longer bound";
  input->push_key("f", true);
  step();
  input->push_key("f", false);
  step();
  // One shot in all since `ammo` was read: the three frames of Space added none, and a tap of "f"
  // held for one frame added one.
  EXPECT_EQ(gun->Ammo, ammo - 1);
  // Drive keys reach the joystick through the input module.
  ASSERT_TRUE(settings::bind(*world, settings::Action::DriveForward, 0, "i", false));
  input->push_key("i", true);
  step(2);
  EXPECT_GT(world->find_component<Joystick>()->vertical, 0.5f);
  input->push_key("i", false);
  step();
}

// The on-screen controls are drawn only while the last input came from touch; they stay active
// and take the next touch, which brings them back.
TEST_F(HeldFire, TouchControlsAreDrawnForTouchOnly) {
  start_battle();
  auto* view = world->find_component<DeviceControlsView>();
  ASSERT_NE(view, nullptr);
  Button* button = fire->get_component<Button>();
  // A key tap makes the keyboard the last device used, which hides the touch controls.
  input->push_key("w", true);
  step();
  input->push_key("w", false);
  step();
  EXPECT_FALSE(button->drawn);
  EXPECT_FALSE(world->find_component<Joystick>()->drawn);
  // Hiding clears `drawn` alone. Were the object made inactive instead, it could not take the
  // touch that follows.
  EXPECT_TRUE(fire->active_in_hierarchy());
  const int ammo = cannon()->Ammo;
  hold({"FIRE", Via::Touch}, true);
  step();
  EXPECT_EQ(cannon()->Ammo, ammo - 1) << "the hidden button takes the touch";
  EXPECT_TRUE(button->drawn);
  hold({"FIRE", Via::Touch}, false);
  step();
  // A pad button hides the controls again, and the card's text follows the same change of device.
  input->push_button("NextItem", true);
  step();
  EXPECT_FALSE(button->drawn);
  // The size is asserted first so that a short card ends the test here rather than being indexed
  // out of range below.
  ASSERT_EQ(view->card_lines.size(), settings::kCardLines);
  EXPECT_NE(view->card_lines[3]->text.find("shoulder"), std::string::npos) << "the card speaks of the pad";
}

// Covers both ways a setting arrives: those written before the battle are in force once it has
// started, and those changed while it runs take effect within a frame.
TEST_F(HeldFire, ControlSettingsReachTheCameraAndTheJoystick) {
  settings::set(*world, settings::Setting::CameraFollowsHull, 1);
  settings::set(*world, settings::Setting::JoystickDeadZone, 30);
  start_battle();
  EXPECT_TRUE(world->find_component<CameraRig>()->FollowHull);
  // The setting is in hundredths: 30 becomes a dead zone of 0.3.
  EXPECT_FLOAT_EQ(world->find_component<Joystick>()->dead_zone, 0.3f);
  settings::set(*world, settings::Setting::InvertLook, 1);
  step();
  EXPECT_TRUE(input->invert_look_y());
  settings::set(*world, settings::Setting::CameraFollowsHull, 0);
  settings::set(*world, settings::Setting::ShowFps, 1);
  step();
  EXPECT_FALSE(world->find_component<CameraRig>()->FollowHull);
  EXPECT_NE(world->find("FPSLabel"), nullptr) << "the frame-rate label shows";
}

// A floating joystick is centred where the thumb lands: landing off its centre does not drive,
// a drag from there does.
TEST_F(HeldFire, AFloatingJoystickCentresWhereTheThumbLands) {
  settings::set(*world, settings::Setting::FloatingJoystick, 1);
  start_battle();
  auto* stick = world->find_component<Joystick>();
  ASSERT_TRUE(stick->floating);
  // 0.35 of the width lies inside the half width of 0.5: on a stick 200 wide the thumb lands 70
  // right of the centre, with the edge at 100. A stick with a fixed centre would read that as a
  // push to the right.
  Vec2 land = stick->rect().center() + Vec2(stick->size.x * 0.35f, 0);
  ASSERT_TRUE(stick->rect().contains(land));
  input->push_touch(5, input->virtual_to_screen(land), TouchPhase::Began);
  step();
  EXPECT_FLOAT_EQ(stick->horizontal, 0);
  // Up is negative y in virtual units, so a drag of one full radius upwards from the landing point
  // gives nearly full `vertical` and no sideways part.
  input->push_touch(5, input->virtual_to_screen(land + Vec2(0, -stick->radius)), TouchPhase::Moved);
  step();
  EXPECT_GT(stick->vertical, 0.9f);
  EXPECT_NEAR(stick->horizontal, 0, 0.05f);
  input->push_touch(5, input->virtual_to_screen(land), TouchPhase::Ended);
  step();
}

// Hits taken and kills shake a pad that can, while the Vibration setting is on.
TEST_F(HeldFire, HitsAndKillsShakeThePadWhileVibrationIsOn) {
  // The rumble count lives on the null backend. A cast to a reference throws if the backend is of
  // another type, so the test cannot go on with a wrong one.
  auto& pad = dynamic_cast<NullInput&>(input->backend());
  pad.set_gamepad(true);
  start_battle();
  PlayerHealth* health = PlayerHealth::instance.get();
  ASSERT_NE(health, nullptr);
  health->CurrentHealth -= 50;
  // The hit and the kill each get a frame of their own, so each makes its own rumble and the
  // running total comes to 2.
  step();
  ++GameManager::counterDM;
  step();
  EXPECT_EQ(pad.rumbles(), 2);
  health->CurrentHealth += 100;  // a refill is no hit
  step();
  EXPECT_EQ(pad.rumbles(), 2);
  settings::set(*world, settings::Setting::Vibration, 0);
  // The same loss of 50 that shook the pad before, now with the setting off, so the total stays at
  // 2.
  health->CurrentHealth -= 50;
  step();
  EXPECT_EQ(pad.rumbles(), 2);
}

TEST_F(HeldFire, TheBattleKeepsItsTankForTheNextStart) {
  // The purchase flag at index 2 goes with choice 3 on the next line; both are set before the
  // battle loads.
  prefs(*world).set_int(keys::TankPurchase[2], 1);
  TankSelection::countingR = 3;
  start_battle();
  // Checks the stored value itself, then what `kept_tank()` makes of it.
  EXPECT_EQ(prefs(*world).get_int(kLastTankKey), 3);
  EXPECT_EQ(kept_tank(*world), 3);
}

}  // namespace
}  // namespace tf::testing
