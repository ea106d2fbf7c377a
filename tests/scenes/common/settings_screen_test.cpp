// The settings screen on its own: each kind of row writes what the player sets (clamped, stored,
// applied), the interface switches silence their volume rows, keys rebind with a conflict that
// names the other action and a swap, escape and reset, and the screen opens over and returns to
// the panel it came from.
#include <string>

#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/core/identifiers.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"
#include "scenes/common/menu_style.h"
#include "scenes/common/settings_screen.h"

namespace tf::testing {
namespace {

using settings::Action;
using settings::Setting;

class SettingsScreenTest : public EngineWorld {
 protected:
  SettingsScreenTest() : EngineWorld(modules::Input | modules::Ui | modules::Audio | modules::Console) {}
  void SetUp() override {
    EngineWorld::SetUp();
    SceneObject* canvas = world->create_object("Canvas");
    canvas->add_component<Canvas>();
    panel = world->create_object("Panel", canvas);
    screen = build_settings_screen(*world, canvas, panel, {});
    screen->Open();
    step();
  }
  void press(const std::string& name) {
    run("press name:" + name);
    step();
  }
  void tap_key(const std::string& key) {
    run("key " + key + " down");
    step();
    run("key " + key + " up");
    step();
  }
  Label* label(const std::string& name) { return world->find(name)->get_component<Label>(); }
  SceneObject* panel = nullptr;
  SettingsScreen* screen = nullptr;
};

TEST_F(SettingsScreenTest, EachKindOfRowWritesTheSettingAtOnce) {
  // A slider: dragged, and stepped by its arrows, within the setting's range.
  screen->ShowPage(static_cast<int>(settings::Page::Controls));
  step();
  world->find("LookSensitivitySlider")->get_component<Slider>()->set_value(250);
  EXPECT_EQ(settings::get(*world, Setting::LookSensitivity), 250);
  for (int i = 0; i < 10; ++i) press("LookSensitivityMore");
  EXPECT_EQ(settings::get(*world, Setting::LookSensitivity), 300) << "the arrows stop at the top of the range";
  EXPECT_EQ(label("LookSensitivityValue")->text, "300%");
  // A switch turns over; a choice takes the value of the button pressed.
  press("InvertLookSwitch");
  EXPECT_EQ(settings::get(*world, Setting::InvertLook), 1);
  press("InvertLookSwitch");
  EXPECT_EQ(settings::get(*world, Setting::InvertLook), 0);
  screen->ShowPage(static_cast<int>(settings::Page::Graphics));
  step();
  press("FpsCapChoice2");
  EXPECT_EQ(settings::get(*world, Setting::FpsCap), 60);
  press("QualityChoice0");
  EXPECT_EQ(settings::get(*world, Setting::Quality), 0);
  // The interface scale reaches the canvas as it is set.
  screen->ShowPage(static_cast<int>(settings::Page::Accessibility));
  step();
  world->find("UiScaleSlider")->get_component<Slider>()->set_value(150);
  EXPECT_FLOAT_EQ(ui->ui_scale(), 1.5f);
}

TEST_F(SettingsScreenTest, TheInterfaceSwitchesKeepTheirKeysAndSilenceTheirVolumes) {
  press("SwitchSoundSwitch");
  EXPECT_EQ(prefs(*world).get_int(keys::Sound), 1);
  step();
  EXPECT_EQ(label("MusicVolumeValue")->text, "OFF");
  EXPECT_FALSE(world->find("MusicVolumeSlider")->get_component<Slider>()->interactable);
  EXPECT_EQ(label("InterfaceVolumeValue")->text, "100%") << "the other switch is still on";
  press("SwitchSoundSwitch");
  EXPECT_EQ(prefs(*world).get_int(keys::Sound), 0);
  // A value the menu does not write (neither 0 nor 1) reads as on, and is kept until pressed.
  prefs(*world).set_int(keys::Click, 7);
  step();
  EXPECT_EQ(label("InterfaceVolumeValue")->text, "100%");
  press("SwitchClickSwitch");
  EXPECT_EQ(prefs(*world).get_int(keys::Click), 1);
  // Reset: every volume full, both switches on.
  world->find("InterfaceVolumeSlider")->get_component<Slider>()->set_value(20);
  press("SettingsResetButton");
  EXPECT_EQ(settings::get(*world, Setting::InterfaceVolume), 100);
  EXPECT_EQ(prefs(*world).get_int(keys::Click), 0);
}

TEST_F(SettingsScreenTest, AKeyIsBoundAndAKeyInUseOffersASwap) {
  screen->ShowPage(static_cast<int>(settings::Page::Keys));
  step();
  // A free key.
  press("KeyTurretLeftSlot1");
  EXPECT_TRUE(screen->capturing());
  EXPECT_EQ(world->find("KeyTurretLeftSlot1")->get_component<MenuButton>()->text, "PRESS...");
  tap_key("k");
  EXPECT_FALSE(screen->capturing());
  EXPECT_EQ(settings::bindings(*world, Action::TurretLeft)[1], "k");
  // A key another action has: nothing changes until the player swaps.
  const auto fire_before = settings::bindings(*world, Action::Fire);
  press("KeyFireSlot0");
  tap_key("w");
  EXPECT_NE(screen->conflict_message().find("Drive forward"), std::string::npos) << screen->conflict_message();
  EXPECT_TRUE(screen->conflict->active_self());
  EXPECT_EQ(settings::bindings(*world, Action::Fire), fire_before);
  press("SwapButton");
  EXPECT_EQ(settings::bindings(*world, Action::Fire)[0], "w");
  EXPECT_EQ(settings::bindings(*world, Action::DriveForward)[0], fire_before[0]) << "the other action takes the old key";
  EXPECT_FALSE(screen->conflict->active_self());
  // A mouse button is read as it goes down (here: the left one, which Fire has), and its click
  // reaches no button under the pointer.
  press("KeyPauseSlot0");
  const Vec2 at = world->find("KeyPauseSlot0")->get_component<Widget>()->rect().center();
  // As the window gives a mouse button: the key "mouse0" and the pointer, together.
  const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
  run("key mouse0 down");
  run("pointer " + where + " down");
  step();
  run("key mouse0 up");
  run("pointer " + where + " up");
  step(2);
  EXPECT_NE(screen->conflict_message().find("Left mouse is used by Fire"), std::string::npos)
      << screen->conflict_message();
  EXPECT_FALSE(screen->capturing()) << "the click did not start another capture";
  press("CancelButton");
  EXPECT_EQ(settings::bindings(*world, Action::Pause)[0], "escape");
  EXPECT_EQ(settings::bindings(*world, Action::Fire)[1], "mouse0");
  // Escape drops a capture and binds nothing.
  press("KeyPauseSlot1");
  tap_key("escape");
  EXPECT_FALSE(screen->capturing());
  EXPECT_EQ(settings::bindings(*world, Action::Pause)[1], "p");
  // Reset puts every action back.
  press("SettingsResetButton");
  for (const settings::ActionInfo& a : settings::all_actions())
    EXPECT_EQ(settings::bindings(*world, a.id)[0], a.defaults[0]) << a.label;
}

TEST_F(SettingsScreenTest, OpensOverItsPanelAndGoesBackToIt) {
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(screen->object().active_self());
  press("SettingsBackButton");
  EXPECT_TRUE(panel->active_self());
  EXPECT_FALSE(screen->object().active_self());
  // Escape goes back too.
  screen->Open();
  step();
  tap_key("escape");
  EXPECT_TRUE(panel->active_self());
  EXPECT_FALSE(screen->object().active_self());
}

TEST_F(SettingsScreenTest, TheGamepadPageShowsOnlyWithAController) {
  step();
  EXPECT_FALSE(screen->tabs[static_cast<long long>(settings::Page::Gamepad)]->object().active_self());
  screen->ShowPage(static_cast<int>(settings::Page::Gamepad));
  EXPECT_EQ(screen->page, 0) << "no gamepad page without a controller";
  screen->show_gamepad = true;
  step();
  press("TabGAMEPAD");
  EXPECT_EQ(screen->page, static_cast<int>(settings::Page::Gamepad));
  press("VibrationSwitch");
  EXPECT_EQ(settings::get(*world, Setting::Vibration), 0);
}

}  // namespace
}  // namespace tf::testing
