/*
 * Drives the main menu through its own handlers and checks the panels, markers, switches, stored
 * preferences, ad requests, log and battle count that result. What the menu reads at start-up is
 * written to the store first; build() then creates the menu, handlers are called directly, and
 * step() or step_seconds() lets per-frame and delayed work happen. Some state outlives a single
 * menu: the store, the class-wide TankSelection::countingR and MainMenu::PlayerCount, and the
 * counter battles_built. Loops that rebuild the menu therefore set these again before relying on
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_module.h"
#include "engine/backends/null/audio_null.h"
#include "engine/services/application.h"
#include "game/menus/rate_notice.h"
#include "game/menus/tank_selection.h"
#include "menu_fixture.h"

namespace tf::testing {

class MainMenuTest : public MenuFixture {};

TEST_F(MainMenuTest, FreshStartShowsTheProfileAndOpensOnlyLevelZero) {
  // The scale belongs to the world and not to the menu, so without a reset at the menu's start-up
  // the world would stay frozen at 0.
  world->set_time_scale(0);  // left a battle from its pause panel
  build();
  EXPECT_EQ(world->time().time_scale, 1);
  EXPECT_TRUE(on(menu->PlayerSelectionPanel));
  EXPECT_FALSE(on(menu->MainMenuPanel));
  EXPECT_EQ(menu->PN->text, "");
  EXPECT_TRUE(menu->SoundBool);
  for (long long i = 0; i < 3; ++i) EXPECT_TRUE(menu->PlayerTanks[i]->get_component<AnimationController>()->enabled());
  // Built from the store at start-up, while no level panel is open.
  EXPECT_FALSE(on(menu->JungleLevelSelection));
  // Lock state shows in three places per level: the button's interactable flag, the level text and
  // the animation bar. They must agree, so all eleven levels are checked on all three.
  for (long long k = 0; k < 11; ++k) {
    EXPECT_EQ(interactable(k), k == 0) << k;
    EXPECT_EQ(on(menu->LevelText[k]), k == 0) << k;
    EXPECT_EQ(on(menu->AnimationBar[k]), k == 0) << k;
  }
  EXPECT_TRUE(on(menu->MusicOnBtn));
  EXPECT_TRUE(on(menu->Music));
  EXPECT_TRUE(on(menu->SoundOnBtn));
}

// "Sound" drives the music faces and the music object; "Click" the sound faces and the four
// interface sources (not Purchase). Values other than 0 and 1 change nothing.
TEST_F(MainMenuTest, AdsAskedAtStartUpSettingsAndExit) {
  build();
  using V = std::vector<std::string>;
  EXPECT_EQ(ads->calls, (V{"initMainMenuADs", "ShowBanner 2", "HideRectBanner"}));
  // Emptied so that the second comparison holds only what the four handlers ask for and not the
  // start-up requests. Both comparisons are on whole vectors, so an extra, missing or reordered
  // request fails.
  ads->calls.clear();
  menu->SettingFn();
  menu->SettingBack();
  menu->ExitFn();
  menu->No();
  EXPECT_EQ(ads->calls, (V{"ShowRectBanner 4", "ShowInterstitialAd2", "HideRectBanner", "ShowRectBanner 4",
                           "showInterstitialThanVantor", "HideRectBanner"}));
  EXPECT_TRUE(log_has("soundboolTrue"));
  EXPECT_TRUE(log_has("soundboolfalse"));
}

// The stored value is inverted from what the key names suggest: 1 is off and 0 is on. The rows
// share one menu and depend on their order, because a value other than 0 and 1 must leave the
// state of the row before it. Sound 7 follows 1 and stays off, while Sound -1 follows 0 and stays
// on. Click 2 and 99 work the same way.
TEST_F(MainMenuTest, SwitchTable) {
  build();
  struct Case {
    const char* key;
    int value;
    bool on_face, off_face;
  } cases[] = {{keys::Sound, 1, false, true}, {keys::Sound, 7, false, true}, {keys::Sound, 0, true, false},
               {keys::Sound, -1, true, false}, {keys::Click, 1, false, true}, {keys::Click, 2, false, true},
               {keys::Click, 0, true, false}, {keys::Click, 99, true, false}};
  for (const Case& c : cases) {
    // The value goes straight into the store without a handler, so only the menu's own per-frame
    // reading can bring it to the faces and sources.
    store().set_int(c.key, c.value);
    step();
    // Wrapped in std::string because comparing two const char pointers would compare addresses,
    // not text.
    bool music = std::string(c.key) == keys::Sound;
    EXPECT_EQ(on(music ? menu->MusicOnBtn : menu->SoundOnBtn), c.on_face) << c.key << " " << c.value;
    EXPECT_EQ(on(music ? menu->MusicOffBtn : menu->SoundOffBtn), c.off_face) << c.key << " " << c.value;
    if (music) {
      EXPECT_EQ(on(menu->Music), c.on_face);
    } else {
      for (auto* s : {&menu->NormalClick, &menu->BackClick, &menu->Opening, &menu->Closing})
        EXPECT_EQ((*s)->enabled(), c.on_face) << c.value;
      EXPECT_TRUE(menu->Purchase->enabled());
    }
  }
  // After SettingBack the switches are not re-applied until the settings panel opens again.
  menu->SettingBack();
  // Music is on here, since the last Sound row kept it on. The press stores the new value, but
  // with the settings panel closed the frame leaves the music object alone; SettingFn below starts
  // the re-applying again.
  menu->MusicOffFn();
  step();
  EXPECT_TRUE(on(menu->Music));
  menu->SettingFn();
  step();
  EXPECT_FALSE(on(menu->Music));
  EXPECT_TRUE(on(menu->MusicOffBtn));
}

// Level k is open exactly when k == 0 or "UnlockLevels" >= k, whatever the store holds.
TEST_F(MainMenuTest, LevelRefreshFollowsTheStore) {
  // The values cover the middle and both ends: 5 opens levels 0 to 5, 10 opens all eleven, 99 does
  // no more than that, and 0 and -3 leave only level 0 open.
  for (int stored : {0, 5, 10, -3, 99}) {
    store().set_int(keys::UnlockLevels, stored);
    build();
    menu->JungleLevelSelectionFn();
    step();
    for (long long k = 0; k < 11; ++k) {
      bool open = k == 0 || stored >= k;
      EXPECT_EQ(interactable(k), open) << "stored " << stored << " level " << k;
      EXPECT_EQ(on(menu->LevelText[k]), open) << "stored " << stored << " level " << k;
      EXPECT_EQ(on(menu->AnimationBar[k]), open) << "stored " << stored << " level " << k;
    }
    // The old menu has to go before the next build, or two menus would act on the same world. The
    // step gives the destruction a frame to complete.
    world->destroy(&menu->object());
    step();
  }
}

TEST_F(MainMenuTest, LevelRefreshRunsEachFrameOnlyWhileTheJunglePanelIsOpen) {
  build();
  // Written after build, so the levels set at start-up are out of date and only a refresh can open
  // level 3. The city panel must not cause one; the jungle panel must, and it stops at level 3.
  store().set_int(keys::UnlockLevels, 3);
  menu->CityLevelSelectionFn();
  step();
  EXPECT_FALSE(interactable(3));
  menu->JungleLevelSelectionFn();
  step();
  EXPECT_TRUE(interactable(3));
  EXPECT_FALSE(interactable(4));
}

TEST_F(MainMenuTest, ShortParallelArraysAreSkippedWithOneWarningEach) {
  store().set_int(keys::UnlockLevels, 11);
  // Eleven levels get only six level texts and four animation bars. With everything unlocked, the
  // refresh wants entries up to 10 in both arrays and must step over the absent ones while still
  // switching the last ones present, text 5 and bar 3.
  build(11, 10, 6, 4);
  menu->JungleLevelSelectionFn();
  step(5);
  // Two warnings after five frames of refreshing: one per short array, not one per frame or per
  // absent entry.
  EXPECT_EQ(log_count(LogLevel::Warning), 2u);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  EXPECT_TRUE(interactable(10));
  EXPECT_TRUE(on(menu->LevelText[5]));
  EXPECT_TRUE(on(menu->AnimationBar[3]));
}

// Each handler touches exactly the objects it lists. Every object starts on (then off); the
// listed ones must end as given and every other keeps its start.
TEST_F(MainMenuTest, PanelHandlersTouchOnlyTheirPanels) {
  build();
  MainMenu& m = *menu;
  // Holds the address of the menu's own reference, so an effect is matched to a panel by identity
  // in the loop below.
  struct Effect {
    Ref<SceneObject>* panel;
    bool on;
  };
  struct Case {
    const char* handler;
    std::vector<Effect> effects;
  };
  auto* Main = &m.MainMenuPanel;
  auto* Garage = &m.TankSelectionPanel;
  auto* Mode = &m.ModeSelection;
  auto *J = &m.JungleLevelSelection, *C = &m.CityLevelSelection, *D = &m.DesertLevelSelection;
  const std::vector<Case> cases = {
      {"PlayFn", {{Main, false}, {Garage, true}}},
      {"TankSelectionBack", {{Garage, false}, {Main, true}}},
      {"ModeSelectionFn", {{Mode, true}, {Garage, false}}},
      {"ModeSelectionBack", {{Mode, false}, {Garage, true}}},
      {"JungleLevelSelectionFn", {{Mode, false}, {J, true}, {C, false}, {D, false}}},
      {"CityLevelSelectionFn", {{Mode, false}, {J, false}, {C, true}, {D, false}}},
      {"DesertLevelSelectionFn", {{Mode, false}, {J, false}, {C, false}, {D, true}}},
      {"AllLevelSelectionBack", {{Mode, true}, {J, false}, {C, false}, {D, false}, {&m.ShowSelectTankBtn, false}}},
      {"SelectTankSelectionFn", {{Garage, true}, {Mode, false}, {J, false}, {C, false}, {D, false}}},
      {"ShowSelectTankBtnFn", {{&m.ShowSelectTankBtn, true}}},
      {"loadingfn", {{Garage, false}, {&m.LoadingPanel, true}}},
      {"BackFn", {{Main, true}}},
      {"SettingFn", {{&m.SettingPanel, true}, {Main, false}}},
      {"SettingBack", {{&m.SettingPanel, false}, {Main, true}}},
      {"CoinPanelFn", {{&m.CoinsPanel, true}}},
      {"CoinPanelBackFn", {{&m.CoinsPanel, false}}},
      {"ShopPanelFn", {{&m.ShopPanel, true}}},
      {"ShopPanelBackFn", {{&m.ShopPanel, false}}},
      {"FpsPanelFn", {{&m.FpsPanel, true}}},
      {"MegaLitePanelFn", {{&m.MegaLitePanel, true}}},
      {"ExitFn", {{&m.ExitPanel, true}, {Main, false}}},
      {"No", {{Main, true}, {&m.ExitPanel, false}}},
      {"ShowPlayerSelectionPanel", {{&m.PlayerSelectionPanel, true}, {Main, false}}},
      {"OkFn", {{&m.PlayerSelectionPanel, false}, {Main, true}}},
  };
  // The panels that are watched. One left out of this list goes unnoticed when a handler changes
  // it by mistake, so a new panel belongs here as well as in the cases.
  std::vector<Ref<SceneObject>*> all = {Main, Garage, Mode, J, C, D, &m.SettingPanel, &m.LoadingPanel,
                                        &m.ShowSelectTankBtn, &m.ExitPanel, &m.CoinsPanel, &m.ShopPanel,
                                        &m.PlayerSelectionPanel, &m.FpsPanel, &m.MegaLitePanel};
  for (const Case& c : cases) {
    // Both starts are needed. From on, only switching off can be seen; from off, only switching
    // on. PlayFn started from off shows that the garage is opened, and started from on that the
    // main panel is closed.
    for (bool start : {true, false}) {
      for (auto* p : all) (*p)->set_active(start);
      // Called by name, so this also proves that the name is registered in the menu's handler
      // table. No frame runs before the check: the effect has to be immediate.
      ASSERT_TRUE(m.call_handler(c.handler)) << c.handler;
      for (auto* p : all) {
        bool expected = start;
        for (const Effect& e : c.effects)
          if (e.panel == p) expected = e.on;
        EXPECT_EQ((*p)->active_self(), expected) << c.handler << " on " << (*p)->name() << " (start " << start << ")";
      }
    }
  }
}

TEST_F(MainMenuTest, GarageMovesTheCameraAndStopsTheShowcase) {
  build();
  menu->PlayFn();
  // Position 1 is the garage view and 2 the main menu view. The showcase animations of the three
  // tanks run only outside the garage, so both change together on the way in and on the way back.
  EXPECT_EQ(camera_position(), 1);
  for (long long i = 0; i < 3; ++i) EXPECT_FALSE(menu->PlayerTanks[i]->get_component<AnimationController>()->enabled());
  menu->TankSelectionBack();
  EXPECT_EQ(camera_position(), 2);
  for (long long i = 0; i < 3; ++i) EXPECT_TRUE(menu->PlayerTanks[i]->get_component<AnimationController>()->enabled());
}

// The loading panel at 0.1 s, the battle at 1.5 s, and one battle however often it is pressed.
TEST_F(MainMenuTest, LevelStartShowsLoadingThenLoadsOneBattle) {
  build();
  // Opened by hand so that its closing can be seen when the loading panel appears.
  menu->TankSelectionPanel->set_active(true);
  menu->SetLevels(4);
  EXPECT_EQ(store().get_int(keys::CurrentLevels), 4);
  EXPECT_TRUE(on(menu->ShowSelectTankBtn));
  // Three presses in a row: the first starts the level and the other two must be ignored.
  // ContinueFn would otherwise replace the chosen level 4 with the highest unlocked one.
  menu->SelectLevelFn();
  menu->SelectLevelFn();
  menu->ContinueFn();
  EXPECT_EQ(store().get_int(keys::CurrentLevels), 4) << "Continue does nothing once a level is starting";
  // The steps add up from the press: 0.05 s is before the loading panel, 0.15 s after it, 1.35 s
  // before the battle, 1.55 s after it. The last 2 s would reveal a second battle from the
  // repeated press.
  step_seconds(0.05);
  EXPECT_FALSE(on(menu->LoadingPanel));
  step_seconds(0.1);
  EXPECT_TRUE(on(menu->LoadingPanel));
  EXPECT_FALSE(on(menu->TankSelectionPanel));
  EXPECT_FALSE(menu->CloseTopPanel()) << "nothing closes while the battle loads";
  step_seconds(1.2);
  EXPECT_EQ(battles_built, 0);
  step_seconds(0.2);
  EXPECT_EQ(battles_built, 1);
  step_seconds(2);
  EXPECT_EQ(battles_built, 1);
  // The repeated presses must not ask for the advertisement again either.
  EXPECT_EQ(std::count(ads->calls.begin(), ads->calls.end(), "ShowInterstitialAd2"), 1);
}

TEST_F(MainMenuTest, OnlyAnOwnedTankGoesIntoBattle) {
  struct Case {
    // What the garage left on display, whether its purchase key is set, and the tank that must go
    // into battle. Tank 4 without its key falls back to tank 0, which needs no purchase.
    int shown, owned_key, taken;
  } cases[] = {{4, 0, 0}, {4, 1, 4}, {0, 0, 0}, {9, 1, 9}};
  for (const Case& c : cases) {
    // Position p is bought under entry p - 1, so tank 4 uses entry 3. Position 0 has no entry of
    // its own; the index is held at 0 there to stay inside the array, and the value written is 0.
    store().set_int(keys::TankPurchase[static_cast<size_t>(c.shown == 0 ? 0 : c.shown - 1)], c.owned_key);
    build();
    // Set after build, so a start-up that changes the position cannot disturb the case.
    TankSelection::countingR = c.shown;  // left on display when the garage was closed
    menu->ContinueFn();
    EXPECT_EQ(TankSelection::countingR, c.taken) << c.shown;
    world->destroy(&menu->object());
    step();
  }
}

TEST_F(MainMenuTest, ContinueStartsTheHighestUnlockedLevel) {
  // Stored value and level started. Levels run from 0 to 10, so 11 and 99 are brought down to 10
  // and -3 up to 0; 6 is taken as it is.
  for (auto [stored, level] : {std::pair{6, 6}, {11, 10}, {99, 10}, {-3, 0}}) {
    store().set_int(keys::UnlockLevels, stored);
    // The counter runs on across battles, so it is cleared to make each round expect exactly one.
    battles_built = 0;
    build();
    menu->ContinueFn();
    EXPECT_EQ(store().get_int(keys::CurrentLevels), level) << stored;
    step_seconds(1.6);
    EXPECT_EQ(battles_built, 1) << stored;
  }
}

// The main panel or the profile first; avatar and flag marked in their three sets each, only
// for stored indices 0..9; PlayerCount follows the avatar.
TEST_F(MainMenuTest, ProfileRestoreAndMarkerRule) {
  struct Case {
    int confirmed, avatar, flag;
    // Reading two rows: {1, 4, 0} opens the main panel with avatar 4 and flag 0 marked. {1, 10, 3}
    // has an avatar just past the last index 9, so the avatar sets stay as the scene had them
    // while flag 3 is still marked. Avatar and flag are judged separately.
    int marked_avatar, marked_flag;  // -1: the scene's markers untouched (all on)
  } cases[] = {{0, 0, 0, 0, 0}, {1, 4, 0, 4, 0}, {1, 10, 3, -1, 3}, {0, -1, 12, -1, -1}, {1, 9, 9, 9, 9}};
  for (const Case& c : cases) {
    store().write_all({{keys::PlayerSelectionPanelCheck, c.confirmed}, {keys::PlayerSet, c.avatar},
                       {keys::FlagSet, c.flag}, {keys::playerName, "Ada"}});
    // A leftover from an earlier menu. A start-up that skipped the assignment for a bad avatar
    // index would leave 7 here, where 0 is expected.
    MainMenu::PlayerCount = 7;
    mark_log();
    build();
    EXPECT_EQ(on(menu->MainMenuPanel), c.confirmed == 1);
    EXPECT_EQ(on(menu->PlayerSelectionPanel), c.confirmed != 1);
    EXPECT_EQ(menu->PN->text, "Ada");
    EXPECT_EQ(menu->Ip->text, "") << "the input field is not filled";
    EXPECT_EQ(MainMenu::PlayerCount, c.marked_avatar < 0 ? 0 : c.marked_avatar);
    // All three avatar sets must show the same single mark. With nothing marked, all ten entries
    // are expected on, which proves that the range check comes before any entry is switched off.
    for (auto* set : {&menu->NoOfGlow, &menu->MainNoOfPlayer, &menu->NoOfPlayersMain})
      for (long long i = 0; i < 10; ++i)
        EXPECT_EQ(on((*set)[i]), c.marked_avatar < 0 || i == c.marked_avatar) << c.avatar << " entry " << i;
    for (auto* set : {&menu->NoOfFlags, &menu->MainNoOfFlags, &menu->MainNoOfFlagsMain})
      for (long long i = 0; i < 10; ++i)
        EXPECT_EQ(on((*set)[i]), c.marked_flag < 0 || i == c.marked_flag) << c.flag << " entry " << i;
    EXPECT_EQ(log_count(LogLevel::Info) + log_count(LogLevel::Warning), 0u) << "the restore logs nothing";
    world->destroy(&menu->object());
    step();
  }
}

// Cancel on a profile opened to edit it puts back the name, avatar and flag stored when it opened,
// whatever was picked and stored since; Escape there is Cancel. On the first launch there is no
// Cancel: the profile must be filled, and Escape confirms it.
TEST_F(MainMenuTest, ProfileCancelPutsBackWhatWasStored) {
  store().write_all({{keys::PlayerSelectionPanelCheck, 1}, {keys::PlayerSet, 4}, {keys::FlagSet, 2}, {keys::playerName, "Ada"}});
  build();
  menu->CancelProfileButton = make("CancelProfileButton");
  // The second pass needs no setup of its own: Cancel in the first has already put the stored
  // profile back, so Escape starts from the same values.
  for (bool by_escape : {false, true}) {
    menu->ShowPlayerSelectionPanel();
    EXPECT_TRUE(on(menu->CancelProfileButton));
    EXPECT_EQ(menu->Ip->text, "Ada") << "the field opens on the stored name";
    menu->Ip->text = "Bob";
    menu->SetPlayerFn();
    // Handler names count from 1 and indices from 0: player8SelectionFn marks entry 7, and
    // PlayerSetFn(7) stores the same avatar. Marking alone would leave nothing in the store for
    // Cancel to undo.
    menu->player8SelectionFn();
    menu->PlayerSetFn(7);
    menu->CountaryFlag1SelectionFn();
    menu->FlagSetFn(0);
    ASSERT_EQ(store().get_string(keys::playerName), "Bob");
    if (by_escape) EXPECT_TRUE(menu->CloseTopPanel());
    else menu->CancelProfileFn();
    EXPECT_EQ(store().get_string(keys::playerName), "Ada") << by_escape;
    EXPECT_EQ(store().get_int(keys::PlayerSet), 4);
    EXPECT_EQ(store().get_int(keys::FlagSet), 2);
    EXPECT_EQ(menu->PN->text, "Ada");
    EXPECT_EQ(menu->Ip->text, "Ada");
    EXPECT_TRUE(on(menu->NoOfGlow[4]));
    EXPECT_FALSE(on(menu->NoOfGlow[7]));
    EXPECT_TRUE(on(menu->MainNoOfFlags[2]));
    EXPECT_FALSE(on(menu->PlayerSelectionPanel));
    EXPECT_TRUE(on(menu->MainMenuPanel));
  }
  // OK keeps the edit.
  menu->ShowPlayerSelectionPanel();
  // OK ends the edit and with it the values kept for Cancel. If they survived, the late Cancel
  // below would bring back avatar 4 in place of 5.
  menu->PlayerSetFn(5);
  menu->OkFn();
  menu->CancelProfileFn();
  EXPECT_EQ(store().get_int(keys::PlayerSet), 5) << "a Cancel after OK undoes nothing";
}

TEST_F(MainMenuTest, FirstLaunchProfileHasNoCancel) {
  // The last argument holds back the first frame, so the Cancel button can be attached before the
  // menu starts. Start-up is then what hides it; attached later, it would miss that.
  build(11, 10, -1, -1, false);
  menu->CancelProfileButton = make("CancelProfileButton");
  step();
  EXPECT_FALSE(on(menu->CancelProfileButton));
  EXPECT_TRUE(on(menu->PlayerSelectionPanel));
  menu->PlayerSetFn(3);
  menu->CancelProfileFn();
  EXPECT_TRUE(on(menu->PlayerSelectionPanel)) << "the first profile must be filled";
  // The refused Cancel must not undo the pick either, so avatar 3 stays stored.
  EXPECT_EQ(store().get_int(keys::PlayerSet), 3);
  EXPECT_TRUE(menu->CloseTopPanel());
  EXPECT_TRUE(on(menu->MainMenuPanel));
  EXPECT_EQ(store().get_int(keys::PlayerSelectionPanelCheck), 1) << "Escape on the first profile confirms it";
}

TEST_F(MainMenuTest, MarkingAndStoringAreSeparate) {
  store().write_all({{keys::PlayerSet, 1}, {keys::FlagSet, 1}});
  build();
  // Marks entry 2, and the flag handler below marks entry 7, but the store keeps avatar 1 until
  // PlayerSetFn is called. A caller that wants a choice to last needs both calls.
  menu->player3SelectionFn();
  menu->CountaryFlag8SelectionFn();
  EXPECT_TRUE(on(menu->NoOfGlow[2]));
  EXPECT_FALSE(on(menu->NoOfGlow[1]));
  EXPECT_TRUE(on(menu->MainNoOfFlagsMain[7]));
  EXPECT_EQ(store().get_int(keys::PlayerSet), 1);
  menu->PlayerSetFn(2);
  menu->FlagSetFn(7);
  EXPECT_EQ(store().get_int(keys::PlayerSet), 2);
  EXPECT_EQ(store().get_int(keys::FlagSet), 7);
}

TEST_F(MainMenuTest, ShortMarkerSetsMarkWhatTheyHaveWithOneWarningEach) {
  store().set_int(keys::PlayerSet, 3);
  // The marker sets get six entries in place of ten, so valid choices can lie beyond their end.
  build(11, 6);
  EXPECT_TRUE(on(menu->NoOfGlow[3]));
  EXPECT_FALSE(on(menu->NoOfGlow[5]));
  // Avatar entry 8 does not exist here. The old mark at 3 must still go out, so a choice past the
  // end leaves the short set with no mark at all.
  menu->player9SelectionFn();
  menu->CountaryFlag2SelectionFn();
  EXPECT_FALSE(on(menu->NoOfGlow[3]));
  // Three avatar sets and three flag sets give six warnings in total, although both groups were
  // marked at start-up and again by the handlers.
  EXPECT_EQ(log_count(LogLevel::Warning), 6u);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// What the player types is outside input: stored cleaned, shown as plain text, never logged.
TEST_F(MainMenuTest, NameEntryEdgeCases) {
  build();
  struct Case {
    // Spaces are trimmed at the ends, control characters dropped and the length cut to 16. The
    // limit counts characters and not bytes: the accented name has 15 characters in 18 bytes and
    // is kept whole. The control-character literal is split after its hex escapes because a
    // following B or D would be read as another hex digit.
    std::string typed, stored;
  } cases[] = {
      {"", ""},
      {"     ", ""},
      {"  Ada  ", "Ada"},
      {std::string(40, 'x'), std::string(16, 'x')},
      {"Zo\xC3\xAB \xC3\x85lander-\xC3\x98st", "Zo\xC3\xAB \xC3\x85lander-\xC3\x98st"},
      {"A\x01" "B\nC\x7F" "D\tE", "ABCDE"},
      {"%s%n%x", "%s%n%x"},
  };
  for (const Case& c : cases) {
    // Moves the log's starting point, so the search below looks only at what this name caused.
    mark_log();
    menu->Ip->text = c.typed;  // as typed, before any limit of the field
    menu->SetPlayerFn();
    EXPECT_EQ(store().get_string(keys::playerName), c.stored);
    EXPECT_EQ(menu->PN->text, c.stored);
    EXPECT_EQ(menu->Ip->text, c.stored);
    // The empty string would be found in any text, so searching the log for it would say nothing.
    if (!c.stored.empty()) {
      EXPECT_FALSE(log_has(c.stored)) << "the name is never logged";
    }
  }
  // A name of spaces on the label counts as empty when the panel is confirmed.
  menu->PN->text = "   ";
  // OkFn judges the label, not the input field. That is why the label is set here, and why the
  // name typed further down without SetPlayerFn leaves the stored one unchanged.
  menu->OkFn();
  EXPECT_EQ(store().get_string(keys::playerName), "Player");
  EXPECT_EQ(menu->PN->text, "Player");
  EXPECT_EQ(store().get_int(keys::PlayerSelectionPanelCheck), 1);
  // A typed name never applied with SetPlayerFn does not count.
  menu->Ip->text = "Bea";
  menu->OkFn();
  EXPECT_EQ(store().get_string(keys::playerName), "Player");
}

TEST_F(MainMenuTest, EscapeClosesTheTopPanelThenAsksToQuit) {
  // With the profile already confirmed, the menu opens on the main panel; otherwise the first
  // Escape would go to the profile.
  store().set_int(keys::PlayerSelectionPanelCheck, 1);
  build();
  menu->SettingFn();
  // The coins panel opens over the settings panel without closing it, so two panels are open and
  // the order of closing matters: coins first, then settings.
  menu->CoinPanelFn();
  EXPECT_TRUE(menu->CloseTopPanel());
  EXPECT_FALSE(on(menu->CoinsPanel));
  EXPECT_TRUE(on(menu->SettingPanel));
  EXPECT_TRUE(menu->CloseTopPanel());
  EXPECT_TRUE(on(menu->MainMenuPanel));
  EXPECT_TRUE(menu->CloseTopPanel());
  EXPECT_TRUE(on(menu->ExitPanel));
  // On the main panel Escape opens the quit question, and on the question it means No. Repeated
  // presses therefore switch between the two and never quit by themselves.
  EXPECT_TRUE(menu->CloseTopPanel());
  EXPECT_FALSE(on(menu->ExitPanel));
  EXPECT_TRUE(on(menu->MainMenuPanel));
  // Deep in the flow each press steps back once: level panel, mode, garage, main.
  menu->PlayFn();
  menu->ModeSelectionFn();
  menu->DesertLevelSelectionFn();
  menu->CloseTopPanel();
  EXPECT_TRUE(on(menu->ModeSelection));
  menu->CloseTopPanel();
  EXPECT_TRUE(on(menu->TankSelectionPanel));
  menu->CloseTopPanel();
  EXPECT_TRUE(on(menu->MainMenuPanel));
  // The last step back has to go through the garage's own way out, which also returns the camera;
  // hiding the panel alone would leave it at 1.
  EXPECT_EQ(camera_position(), 2);
}

TEST_F(MainMenuTest, RateLinkOpensOnlySafeLinks) {
  build();
  menu->rateuslink("https://tankfront.example.org/rate");
  menu->rateuslink("javascript:alert(1)");
  // An https scheme is not enough: this link is refused for the shell characters after it. Only
  // the first of the three links is recorded as opened.
  menu->rateuslink("https://x.org/$(rm -rf ~)");
  ASSERT_EQ(application(*world).opened_links().size(), 1u);
  EXPECT_EQ(application(*world).opened_links()[0], "https://tankfront.example.org/rate");
}

// RATE US has a notice of its own, saying what became of the page; the link's handler itself
// still reports nothing. The notice stays four seconds from the last press.
TEST_F(MainMenuTest, RateNoticeSaysWhatBecameOfThePage) {
  build();
  auto* rn = make("RateNotice")->add_component<RateNotice>();
  rn->notice = make("Notice");
  rn->notice->set_active(false);
  rn->text = make("Text")->add_component<Label>();
  struct Case {
    const char* link;
    const char* notice;
  } cases[] = {
      {"https://tankfront.example.org/rate", "No browser in a run without a window"},
      {"javascript:alert(1)", "The rating page could not be opened"},
  };
  for (const Case& c : cases) {
    // The order matters: the link is tried first, then Show words the notice from what became of
    // that attempt. The accepted link still reports that there is no browser, because this run has
    // no window.
    menu->rateuslink(c.link);
    rn->Show();
    EXPECT_TRUE(on(rn->notice)) << c.link;
    EXPECT_EQ(rn->text->text, c.notice) << c.link;
  }
  // Counting from the second press, the notice is still on after 3 s and gone after 4.2 s. Counted
  // from the earlier press, the first of these checks would come at 6 s, so it passes only if the
  // time starts anew.
  step_seconds(3);
  rn->Show();
  step_seconds(3);
  EXPECT_TRUE(on(rn->notice)) << "a second press shows it four seconds more";
  step_seconds(1.2f);
  EXPECT_FALSE(on(rn->notice));
}

TEST_F(MainMenuTest, MissingReferencesMakeHandlersDoNothing) {
  SceneObject* host = make("Bare");
  auto* bare = host->add_component<MainMenu>();
  // The first frame runs the menu's start-up with none of its references set, before any handler
  // is tried.
  step();
  // Walks the menu's own handler table, so a handler added later is covered without a change here.
  // Those that take an argument are skipped, and SetLevels is called by hand below.
  for (const auto& h : bare->type().handlers()) {
    if (h.arg != ArgKind::None) continue;
    EXPECT_TRUE(bare->call_handler(h.name)) << h.name;
  }
  bare->SetLevels(3);
  // Long enough for the delays of 0.1 s and 1.5 s to run out, so delayed work also meets the empty
  // references.
  step_seconds(2);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace tf::testing

namespace tf::testing {

// The switch's four sounds play on the interface bus (Purchase stays an effect, outside the
// switch), and a switch pressed in the menu closes or opens its bus in the same frame.
TEST_F(MainMenuTest, TheSwitchesReachTheAudioBusesAtOnce) {
  // Added before build so that the audio module is already in the world when the menu starts and
  // applies its switches.
  auto* audio = world->add_module(std::make_unique<AudioModule>(std::make_unique<NullAudio>()));
  build();
  for (const Ref<SoundSource>* s : {&menu->NormalClick, &menu->BackClick, &menu->Opening, &menu->Closing})
    EXPECT_EQ((*s)->bus, AudioBus::Interface) << (*s)->object().name();
  EXPECT_EQ(menu->Purchase->bus, AudioBus::Effects);
  // No step() between a press and its check: a bus that followed only at the next frame would fail
  // here.
  menu->MusicOffFn();
  EXPECT_FALSE(audio->bus_on(AudioBus::Music));
  menu->SoundOffFn();
  EXPECT_FALSE(audio->bus_on(AudioBus::Interface));
  menu->MusicOnFN();
  menu->SoundOnFN();
  EXPECT_TRUE(audio->bus_on(AudioBus::Music));
  EXPECT_TRUE(audio->bus_on(AudioBus::Interface));
}

}  // namespace tf::testing
