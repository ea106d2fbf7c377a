// The player's settings and key bindings in the preference store: defaults, ranges, tampered
// values, restarts, reset, conflicts and swaps, and what they reach in the engine.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "common/test_dir.h"
#include "engine/core/class_statics.h"
#include "engine/prefs/prefs.h"
#include "game/core/identifiers.h"
#include "game/settings/control_hints.h"
#include "game/settings/key_bindings.h"
#include "game/settings/settings.h"

namespace tf::testing {
namespace {

using settings::Action;
using settings::Setting;

// Gives the tests the world's preference store, so they can write values behind the settings'
// back, and a count of the warnings about one key.
class SettingsTest : public HeadlessWorld {
 protected:
  PrefStore& store() { return prefs(*world); }
  size_t warnings_naming(const std::string& key) {
    size_t n = 0;
    // The quotes are part of the search, so a key is not found inside a longer one. Lines logged
    // before the last mark_log do not count.
    for (const LogLine& l : log_lines())
      if (l.level == LogLevel::Warning && l.text.find("\"" + key + "\"") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(SettingsTest, AFreshStoreReadsEveryDefaultAndTheTableIsWhole) {
  auto all = settings::all();
  ASSERT_EQ(all.size(), static_cast<size_t>(Setting::Count));
  for (size_t i = 0; i < all.size(); ++i) {
    const settings::SettingInfo& s = all[i];
    // Each row sits at the index of its own id, so the table can be indexed by the enum; a setting
    // added to one must go in the same place in the other.
    EXPECT_EQ(static_cast<size_t>(s.id), i) << s.key;
    EXPECT_LE(s.min, s.fallback) << s.key;
    EXPECT_GE(s.max, s.fallback) << s.key;
    EXPECT_EQ(settings::get(*world, s.id), s.fallback) << s.key;
  }
  // The volumes the issue names, each 0..100 and 100 when missing.
  for (const char* key : {"MasterVolume", "MusicVolume", "EffectsVolume", "InterfaceVolume"}) {
    // Stays false when no row has the key, so a renamed volume fails here as well as one with
    // another range.
    bool found = false;
    for (const auto& s : all)
      if (std::string(s.key) == key) found = s.min == 0 && s.max == 100 && s.fallback == 100;
    EXPECT_TRUE(found) << key;
  }
  // A missing key is the normal state of a new store and must not be reported like a tampered
  // value.
  EXPECT_EQ(log_count(LogLevel::Warning), 0u);
}

// A value outside its range, a number where none belongs and text read the default with one
// warning naming the key, until the key is written again.
TEST_F(SettingsTest, TamperedValuesReadTheDefaultWithOneWarning) {
  struct Case {
    Setting id;
    int stored;
  } cases[] = {{Setting::MasterVolume, 250}, {Setting::MusicVolume, -1}, {Setting::UiScale, 99},
               {Setting::FpsCap, 45},        {Setting::Captions, 2},    {Setting::LookSensitivity, 0}};
  for (const Case& c : cases) {
    const auto& info = settings::info(c.id);
    // Written straight to the store, because settings::set would refuse these values. Most lie
    // outside their range, such as 250 for a volume of 0..100, but 45 falls between the frame rate
    // steps 30 and 60, so a range check alone would let it through.
    store().set_int(info.key, c.stored);
    mark_log();
    EXPECT_EQ(settings::get(*world, c.id), info.fallback) << info.key;
    // The second read must give the default again without a second warning; settings may be read
    // every frame.
    EXPECT_EQ(settings::get(*world, c.id), info.fallback) << info.key;
    EXPECT_EQ(warnings_naming(info.key), 1u) << info.key;
  }
  store().set_string("EffectsVolume", "loud");
  mark_log();
  EXPECT_EQ(settings::get(*world, Setting::EffectsVolume), 100);
  EXPECT_EQ(settings::get(*world, Setting::EffectsVolume), 100);
  EXPECT_EQ(warnings_naming("EffectsVolume"), 1u);
  // Written again through the setting, then tampered again: a new warning.
  EXPECT_TRUE(settings::set(*world, Setting::MasterVolume, 40));
  EXPECT_EQ(settings::get(*world, Setting::MasterVolume), 40);
  // The accepted write of 40 has ended the earlier complaint about this key, so this bad value is
  // reported afresh. mark_log leaves the first warning out of the count.
  store().set_int("MasterVolume", 250);
  mark_log();
  EXPECT_EQ(settings::get(*world, Setting::MasterVolume), 100);
  EXPECT_EQ(warnings_naming("MasterVolume"), 1u);
}

TEST_F(SettingsTest, SetRefusesValuesOutsideTheRangeAndCountsChanges) {
  uint64_t v = settings::version();
  EXPECT_FALSE(settings::set(*world, Setting::UiScale, 250));
  EXPECT_FALSE(settings::set(*world, Setting::FpsCap, 50));
  // A refused value leaves no trace: the key is still missing from the store and the version has
  // not moved, so code watching the version sees no change.
  EXPECT_EQ(store().kind("UiScale"), PrefStore::Kind::Missing);
  EXPECT_EQ(settings::version(), v);
  EXPECT_TRUE(settings::set(*world, Setting::FpsCap, 144));
  EXPECT_GT(settings::version(), v);
  // Steps go to the neighbouring choice and stop at the ends instead of wrapping: 60 goes up to
  // 120 or down to 30, while 144 stays at 144 and 0 at 0.
  EXPECT_EQ(settings::fps_cap_step(144, 1), 144);
  EXPECT_EQ(settings::fps_cap_step(60, 1), 120);
  EXPECT_EQ(settings::fps_cap_step(60, -1), 30);
  EXPECT_EQ(settings::fps_cap_step(0, -1), 0);
}

TEST_F(SettingsTest, EverySettingAndBindingSurvivesARestart) {
  TestDir dir;
  {
    auto file = PrefStore::open(dir.str());
    world->add_module(std::make_unique<PrefsModule>(std::move(file)));
    for (const auto& s : settings::all()) {
      // Picks the end of the range that is not the default, so a value lost on the way cannot pass
      // for a saved one. A volume with default 100 is stored as 0.
      int other = s.fallback == s.max ? s.min : s.max;
      ASSERT_TRUE(settings::set(*world, s.id, other)) << s.key;
    }
    ASSERT_TRUE(settings::bind(*world, Action::Fire, 0, "f", false));
    world->shutdown();
  }
  world = std::make_unique<World>();
  // Statics with process life outlast a world. They are reset to stand for a new process, so that
  // nothing remembered from the first run can answer in place of the file.
  ClassStatics::reset(StaticsLife::Process);
  world->add_module(std::make_unique<PrefsModule>(PrefStore::open(dir.str())));
  for (const auto& s : settings::all()) {
    int other = s.fallback == s.max ? s.min : s.max;
    EXPECT_EQ(settings::get(*world, s.id), other) << s.key;
  }
  // Only slot 0 was bound, so the second input is still the default. The extra parentheses keep
  // the macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(settings::bindings(*world, Action::Fire), (std::array<std::string, 2>{"f", "mouse0"}));
}

TEST_F(SettingsTest, ResetBringsBackTheDefaultsAndLeavesTheBindings) {
  settings::set(*world, Setting::MasterVolume, 10);
  settings::set(*world, Setting::ToggleFire, 1);
  settings::bind(*world, Action::Pause, 1, "m", false);
  store().set_int(keys::Sound, 1);
  // Covers the settings table only. Bindings have their own reset below, and the sound switch
  // shares the store but belongs to neither.
  settings::reset_all(*world);
  for (const auto& s : settings::all()) EXPECT_EQ(settings::get(*world, s.id), s.fallback) << s.key;
  EXPECT_EQ(settings::bindings(*world, Action::Pause)[1], "m");
  EXPECT_EQ(store().get_int(keys::Sound), 1) << "the Part's switches are not settings";
  settings::reset_bindings(*world);
  EXPECT_EQ(settings::bindings(*world, Action::Pause), (std::array<std::string, 2>{"escape", "p"}));
}

TEST_F(SettingsTest, ABoundKeyIsRefusedUnlessSwappedAndASwapGivesTheOldKeyBack) {
  EXPECT_EQ(settings::action_using(*world, "space", Action::DriveForward), Action::Fire);
  // Without the swap flag a key in use is refused, and both actions keep what they had.
  EXPECT_FALSE(settings::bind(*world, Action::DriveForward, 0, "space", false));
  EXPECT_EQ(settings::bindings(*world, Action::DriveForward)[0], "w");
  EXPECT_EQ(settings::bindings(*world, Action::Fire)[0], "space");

  // With the flag, Fire gets the key that DriveForward gives up, in the slot where space was: w
  // goes to Fire's slot 0 and neither action loses an input.
  EXPECT_TRUE(settings::bind(*world, Action::DriveForward, 0, "space", true));
  EXPECT_EQ(settings::bindings(*world, Action::DriveForward), (std::array<std::string, 2>{"space", "up"}));
  EXPECT_EQ(settings::bindings(*world, Action::Fire), (std::array<std::string, 2>{"w", "mouse0"}));
  // Both slots are kept as one text under the action's key, with a comma between them.
  EXPECT_EQ(store().get_string("Bind.Fire"), "w,mouse0");

  // The action's own other slot: the two trade places.
  EXPECT_TRUE(settings::bind(*world, Action::DriveForward, 1, "space", false));
  EXPECT_EQ(settings::bindings(*world, Action::DriveForward), (std::array<std::string, 2>{"up", "space"}));
  // The intro's skip shares keys with the battle without a conflict; unknown inputs are refused.
  EXPECT_EQ(settings::action_using(*world, "return", Action::Fire), std::nullopt);
  // Fire has held w since the swap, yet this succeeds without the swap flag.
  EXPECT_TRUE(settings::bind(*world, Action::SkipIntro, 0, "w", false));
  // The swap flag is set in these three calls, so each refusal comes from the input or the slot
  // and not from a conflict. Slots are 0 and 1, so 2 is out of range.
  EXPECT_FALSE(settings::bind(*world, Action::Help, 0, "not a key", true));
  EXPECT_FALSE(settings::bind(*world, Action::Help, 0, ",", true));
  EXPECT_FALSE(settings::bind(*world, Action::Help, 2, "k", true));
  // A slot can be cleared; the other input stays first.
  EXPECT_TRUE(settings::bind(*world, Action::Help, 0, "", false));
  // The remaining input moves up, so an action with one input has it in slot 0 and an empty text
  // in slot 1. binding_text then leaves the empty slot out.
  EXPECT_EQ(settings::bindings(*world, Action::Help), (std::array<std::string, 2>{"h", ""}));
  EXPECT_EQ(settings::binding_text(*world, Action::Help), "H");
  EXPECT_EQ(settings::binding_text(*world, Action::DriveForward), "Up arrow / Space");
}

TEST_F(SettingsTest, TamperedBindingsReadTheDefaultsWithOneWarning) {
  // The same input twice, an unknown name, three inputs and an unknown mouse button. One bad part
  // discards the whole text: w and a are valid keys, but the default pair is returned rather than
  // a mix.
  for (const char* bad : {"w,w", "rocket", "a,b,c", "mouse9"}) {
    store().set_string("Bind.Fire", bad);
    mark_log();
    EXPECT_EQ(settings::bindings(*world, Action::Fire), (std::array<std::string, 2>{"space", "mouse0"})) << bad;
    // Read again only to show that the warning is not repeated.
    settings::bindings(*world, Action::Fire);
    EXPECT_EQ(warnings_naming("Bind.Fire"), 1u) << bad;
  }
  store().set_int("Bind.Pause", 3);
  mark_log();
  EXPECT_EQ(settings::bindings(*world, Action::Pause)[0], "escape");
  EXPECT_EQ(warnings_naming("Bind.Pause"), 1u);
}

class SettingsEngineTest : public EngineWorld {
 protected:
  PrefStore& store() { return prefs(*world); }
};

// The volumes reach the buses at once; a switch at off wins over a volume, and a value other
// than 0 or 1 leaves the switch as it was.
TEST_F(SettingsEngineTest, VolumesAndSwitchesReachTheBuses) {
  settings::set(*world, Setting::MasterVolume, 80);
  settings::set(*world, Setting::MusicVolume, 40);
  settings::set(*world, Setting::EffectsVolume, 0);
  settings::set(*world, Setting::InterfaceVolume, 55);
  settings::refresh_engine_settings(*world);
  // Percentages become factors of 0..1. The master volume is kept apart and not multiplied into
  // the buses: music reads 0.4, not 0.8 * 0.4 = 0.32.
  EXPECT_FLOAT_EQ(audio->master_volume(), 0.8f);
  EXPECT_FLOAT_EQ(audio->bus_volume(AudioBus::Music), 0.4f);
  EXPECT_FLOAT_EQ(audio->bus_volume(AudioBus::Effects), 0);
  EXPECT_FLOAT_EQ(audio->bus_volume(AudioBus::Interface), 0.55f);
  // For these stored switches 1 means off and 0 means on. Sound governs the music bus and Click
  // the interface bus; effects follow neither, and a volume of 0 does not count as switched off.
  store().set_int(keys::Sound, 1);
  store().set_int(keys::Click, 1);
  settings::refresh_engine_settings(*world);
  EXPECT_FALSE(audio->bus_on(AudioBus::Music));
  EXPECT_FALSE(audio->bus_on(AudioBus::Interface));
  EXPECT_TRUE(audio->bus_on(AudioBus::Effects));
  store().set_int(keys::Sound, 7);
  store().set_int(keys::Click, 0);
  settings::refresh_engine_settings(*world);
  EXPECT_FALSE(audio->bus_on(AudioBus::Music)) << "7 changes nothing";
  EXPECT_TRUE(audio->bus_on(AudioBus::Interface));
}

// The stored preset is what a run draws at, unless the command line fixed it for the run; a
// device of 2048 MB or less draws at low whatever is stored.
TEST_F(SettingsEngineTest, TheStoredQualityAppliesUnlessTheRunFixedIt) {
  // Asked of the device the test runs on, so the expected preset is right on small devices too.
  const bool small = settings::small_device(*world);
  settings::set(*world, Setting::Quality, 2);
  settings::apply_engine_settings(*world);
  EXPECT_EQ(render->quality(), small ? Quality::Low : Quality::High);
  settings::RunOverrides run;
  // Marks the quality as fixed for this run, so the refresh below must leave the renderer alone
  // although the stored preset goes from 2 (high) to 0 (low).
  run.quality = true;
  settings::set_run_overrides(run);
  settings::set(*world, Setting::Quality, 0);
  settings::refresh_engine_settings(*world);
  EXPECT_EQ(render->quality(), small ? Quality::Low : Quality::High) << "--quality holds for the run";
  EXPECT_EQ(settings::get(*world, Setting::Quality), 0) << "and the stored preset is kept";
  // The overrides are not tied to a world, so they are cleared here or they would carry over into
  // later tests.
  settings::set_run_overrides({});
}

TEST_F(SettingsEngineTest, HintsNameTheDeviceInUseWithTheBindings) {
  EXPECT_EQ(settings::hint_device(*world), InputDevice::Mouse);
  EXPECT_EQ(settings::loading_tip(*world).find("Drag"), std::string::npos);
  settings::bind(*world, Action::Fire, 0, "f", false);
  auto card = settings::controls_card(*world, InputDevice::Mouse);
  // The card is built from the current bindings: slot 0 shows the new F and slot 1 the untouched
  // default.
  EXPECT_NE(card[2].find("hold F / Left mouse"), std::string::npos) << card[2];
  EXPECT_NE(card[0].find("W S A D or the arrow keys"), std::string::npos) << card[0];
  input->push_touch(3, {900, 300}, TouchPhase::Began);
  // Pushed input takes effect when a frame runs, so the hints are read after the step. The device
  // used last wins: touch here, then the gamepad once its button is pushed.
  step();
  EXPECT_EQ(settings::hint_device(*world), InputDevice::Touch);
  EXPECT_NE(settings::loading_tip(*world).find("Drag on the right half"), std::string::npos);
  input->push_button("NextItem", true);
  step();
  EXPECT_EQ(settings::hint_device(*world), InputDevice::Gamepad);
  EXPECT_NE(settings::controls_card(*world, InputDevice::Gamepad)[2].find("trigger"), std::string::npos);
}

}  // namespace
}  // namespace tf::testing
