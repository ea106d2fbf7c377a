/*
 * Drives the main menu as a set of panels that button handlers, declared by name near the top,
 * switch on and off. Start-up picks the first panel from the stored profile; frames then copy the
 * stored sound switches and level progress onto the widgets and listen for the back key. Level,
 * profile and sound choices go straight to the preference store, and the widgets are drawn again
 * from it. The way into battle saves a level, checks that the selected tank is owned, then
 * schedules two delayed calls that show the loading panel and change the scene.
 */
#include "game/menus/main_menu.h"

#include <algorithm>

#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animation_controller.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/ads/ad_calls.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/core/progress_steps.h"
#include "game/menus/kept_tank.h"
#include "game/menus/player_name.h"
#include "game/menus/purchase_confirm.h"
#include "game/menus/tank_selection.h"
#include "game/settings/settings.h"

namespace tf {

namespace {

// The panels the handlers show and hide.
void declare_panels(TypeBuilder<MainMenu>& t) {
  t.field("MainMenuPanel", &MainMenu::MainMenuPanel);
  t.field("ModeSelection", &MainMenu::ModeSelection);
  t.field("JungleLevelSelection", &MainMenu::JungleLevelSelection);
  t.field("CityLevelSelection", &MainMenu::CityLevelSelection);
  t.field("DesertLevelSelection", &MainMenu::DesertLevelSelection);
  t.field("SettingPanel", &MainMenu::SettingPanel);
  t.field("TankSelectionPanel", &MainMenu::TankSelectionPanel);
  t.field("LoadingPanel", &MainMenu::LoadingPanel);
  t.field("ShowSelectTankBtn", &MainMenu::ShowSelectTankBtn);
  t.field("ExitPanel", &MainMenu::ExitPanel);
  t.field("CoinsPanel", &MainMenu::CoinsPanel);
  t.field("ShopPanel", &MainMenu::ShopPanel);
}

// The camera, the sound switches, the later panels, the level list, the profile's widgets and the menu's sounds.
void declare_widgets(TypeBuilder<MainMenu>& t) {
  t.field("MainCamera1", &MainMenu::MainCamera1);
  t.field("SoundOnBtn", &MainMenu::SoundOnBtn);
  t.field("SoundOffBtn", &MainMenu::SoundOffBtn);
  t.field("MusicOffBtn", &MainMenu::MusicOffBtn);
  t.field("MusicOnBtn", &MainMenu::MusicOnBtn);
  t.field("Sound", &MainMenu::Sound);
  t.field("Music", &MainMenu::Music);
  t.field("PlayerSelectionPanel", &MainMenu::PlayerSelectionPanel);
  t.field("CancelProfileButton", &MainMenu::CancelProfileButton);
  t.field("FpsPanel", &MainMenu::FpsPanel);
  t.field("MegaLitePanel", &MainMenu::MegaLitePanel);
  t.field("MenuLevels", &MainMenu::MenuLevels);
  t.field("LevelText", &MainMenu::LevelText);
  t.field("PlayerTanks", &MainMenu::PlayerTanks);
  t.field("AnimationBar", &MainMenu::AnimationBar);
  t.field("NoOfPlayers", &MainMenu::NoOfPlayers);
  t.field("NoOfGlow", &MainMenu::NoOfGlow);
  t.field("NoOfFlags", &MainMenu::NoOfFlags);
  t.field("MainNoOfPlayer", &MainMenu::MainNoOfPlayer);
  t.field("MainNoOfFlags", &MainMenu::MainNoOfFlags);
  t.field("NoOfPlayersMain", &MainMenu::NoOfPlayersMain);
  t.field("MainNoOfFlagsMain", &MainMenu::MainNoOfFlagsMain);
  t.field("SoundBool", &MainMenu::SoundBool);
  t.field("DummyNameBool", &MainMenu::DummyNameBool);
  t.field("Ip", &MainMenu::Ip);
  t.field("Ip2", &MainMenu::Ip2);
  t.field("PN", &MainMenu::PN);
  t.field("DummyPName", &MainMenu::DummyPName);
  // Static, so the avatar number belongs to the class and outlives any one menu;
  // show_stored_profile resets it before reading the store.
  t.static_field("PlayerCount", &MainMenu::PlayerCount);
  t.field("NormalClick", &MainMenu::NormalClick);
  t.field("BackClick", &MainMenu::BackClick);
  t.field("Opening", &MainMenu::Opening);
  t.field("Closing", &MainMenu::Closing);
  t.field("Purchase", &MainMenu::Purchase);
}

// The handlers that move between panels, pick levels, set the sound and open the side panels.
void declare_panel_handlers(TypeBuilder<MainMenu>& t) {
  t.handler("PlayFn", &MainMenu::PlayFn);
  t.handler("TankSelectionBack", &MainMenu::TankSelectionBack);
  t.handler("CameraTankSelection1", &MainMenu::CameraTankSelection1);
  t.handler("CameraTankSelection2", &MainMenu::CameraTankSelection2);
  t.handler("ModeSelectionFn", &MainMenu::ModeSelectionFn);
  t.handler("ModeSelectionBack", &MainMenu::ModeSelectionBack);
  t.handler("JungleLevelSelectionFn", &MainMenu::JungleLevelSelectionFn);
  t.handler("CityLevelSelectionFn", &MainMenu::CityLevelSelectionFn);
  t.handler("DesertLevelSelectionFn", &MainMenu::DesertLevelSelectionFn);
  t.handler("AllLevelSelectionBack", &MainMenu::AllLevelSelectionBack);
  t.handler("SelectTankSelectionFn", &MainMenu::SelectTankSelectionFn);
  t.handler("SetLevels", &MainMenu::SetLevels);
  t.handler("ShowSelectTankBtnFn", &MainMenu::ShowSelectTankBtnFn);
  t.handler("SelectLevelFn", &MainMenu::SelectLevelFn);
  // SelectLevelFn schedules this handler and SceneLoad by these strings, so a name changed here
  // must change there too.
  t.handler("loadingfn", &MainMenu::loadingfn);
  t.handler("SceneLoad", &MainMenu::SceneLoad);
  t.handler("ContinueFn", &MainMenu::ContinueFn);
  t.handler("BackFn", &MainMenu::BackFn);
  t.handler("SettingFn", &MainMenu::SettingFn);
  t.handler("SettingBack", &MainMenu::SettingBack);
  t.handler("MusicOnFN", &MainMenu::MusicOnFN);
  t.handler("MusicOffFn", &MainMenu::MusicOffFn);
  t.handler("SoundOnFN", &MainMenu::SoundOnFN);
  t.handler("SoundOffFn", &MainMenu::SoundOffFn);
  t.handler("MusicFn", &MainMenu::MusicFn);
  t.handler("SoundFn", &MainMenu::SoundFn);
  t.handler("UnlockLevelsMethod", &MainMenu::UnlockLevelsMethod);
  t.handler("CoinPanelFn", &MainMenu::CoinPanelFn);
  t.handler("CoinPanelBackFn", &MainMenu::CoinPanelBackFn);
  t.handler("ShopPanelFn", &MainMenu::ShopPanelFn);
  t.handler("ShopPanelBackFn", &MainMenu::ShopPanelBackFn);
  t.handler("FpsPanelFn", &MainMenu::FpsPanelFn);
  t.handler("MegaLitePanelFn", &MainMenu::MegaLitePanelFn);
}

// Exit and rating, the click sounds, the profile's avatar and flag choice, closing the top panel.
void declare_profile_handlers(TypeBuilder<MainMenu>& t) {
  t.handler("ExitFn", &MainMenu::ExitFn);
  t.handler("No", &MainMenu::No);
  t.handler("Yes", &MainMenu::Yes);
  t.handler("rateuslink", &MainMenu::rateuslink);
  t.handler("NormalClickFn", &MainMenu::NormalClickFn);
  t.handler("BackClickFn", &MainMenu::BackClickFn);
  t.handler("OpeningFn", &MainMenu::OpeningFn);
  t.handler("ClosingFn", &MainMenu::ClosingFn);
  t.handler("PurchaseFn", &MainMenu::PurchaseFn);
  t.handler("ShowPlayerSelectionPanel", &MainMenu::ShowPlayerSelectionPanel);
  t.handler("SetPlayerFn", &MainMenu::SetPlayerFn);
  t.handler("PlayerSetFn", &MainMenu::PlayerSetFn);
  t.handler("FlagSetFn", &MainMenu::FlagSetFn);
  t.handler("OkFn", &MainMenu::OkFn);
  t.handler("CancelProfileFn", &MainMenu::CancelProfileFn);
  t.handler("MarkAvatar", &MainMenu::MarkAvatar);
  t.handler("MarkFlag", &MainMenu::MarkFlag);
  t.handler("CloseTopPanelFn", &MainMenu::CloseTopPanelFn);
  // The twenty selection handlers.
  t.handler("player1SelectionFn", &MainMenu::player1SelectionFn);
  t.handler("player2SelectionFn", &MainMenu::player2SelectionFn);
  t.handler("player3SelectionFn", &MainMenu::player3SelectionFn);
  t.handler("player4SelectionFn", &MainMenu::player4SelectionFn);
  t.handler("player5SelectionFn", &MainMenu::player5SelectionFn);
  t.handler("player6SelectionFn", &MainMenu::player6SelectionFn);
  t.handler("player7SelectionFn", &MainMenu::player7SelectionFn);
  t.handler("player8SelectionFn", &MainMenu::player8SelectionFn);
  t.handler("player9SelectionFn", &MainMenu::player9SelectionFn);
  t.handler("player10SelectionFn", &MainMenu::player10SelectionFn);
  t.handler("CountaryFlag1SelectionFn", &MainMenu::CountaryFlag1SelectionFn);
  t.handler("CountaryFlag2SelectionFn", &MainMenu::CountaryFlag2SelectionFn);
  t.handler("CountaryFlag3SelectionFn", &MainMenu::CountaryFlag3SelectionFn);
  t.handler("CountaryFlag4SelectionFn", &MainMenu::CountaryFlag4SelectionFn);
  t.handler("CountaryFlag5SelectionFn", &MainMenu::CountaryFlag5SelectionFn);
  t.handler("CountaryFlag6SelectionFn", &MainMenu::CountaryFlag6SelectionFn);
  t.handler("CountaryFlag7SelectionFn", &MainMenu::CountaryFlag7SelectionFn);
  t.handler("CountaryFlag8SelectionFn", &MainMenu::CountaryFlag8SelectionFn);
  t.handler("CountaryFlag9SelectionFn", &MainMenu::CountaryFlag9SelectionFn);
  t.handler("CountaryFlag10SelectionFn", &MainMenu::CountaryFlag10SelectionFn);
}

}  // namespace

// The groups in this order: listings show the fields and handlers as they are declared.
TF_COMPONENT_TYPE(MainMenu) {
  declare_panels(t);
  declare_widgets(t);
  declare_panel_handlers(t);
  declare_profile_handlers(t);
}

namespace {

// An unset or destroyed object is skipped, so handlers can switch panels without checking that the
// scene supplies each one.
void set(const Ref<SceneObject>& o, bool on) {
  if (SceneObject* p = o.get()) p->set_active(on);
}

// A missing panel counts as hidden, which lets CloseTopPanel move on to the next candidate.
bool shown(const Ref<SceneObject>& o) {
  SceneObject* p = o.get();
  return p && p->active_self();
}

}  // namespace

// ---------------------------------------------------------------- start-up and frames

void MainMenu::on_first_frame() {
  // Comes before the banner calls below, which rely on the ads being set up.
  ads::initMainMenuADs();
  world().set_time_scale(1);
  // Decides whether the menu opens on the main panel or on the profile that still has to be filled
  // in.
  restore_profile();
  // The tanks animate behind the main panel; PlayFn stops them for the garage and
  // TankSelectionBack starts them again.
  for (long long i = 0; i < static_cast<long long>(PlayerTanks.size()); ++i)
    if (SceneObject* tank = PlayerTanks[i].get())
      if (auto* anim = tank->get_component<AnimationController>()) anim->set_enabled(true);
  // Makes on_frame apply the stored switches from the first frame on, until SettingBack clears it.
  SoundBool = true;
  use_interface_bus();
  ads::ShowBanner(AdPosition::TopLeft);
  ads::HideRectBanner();
  // Every level panel offers the stored progress from the start, not only once the jungle
  // panel has been opened.
  refresh_level_buttons();
}

void MainMenu::on_frame() {
  // True from start-up and while the settings are open, so a switch saved by a button shows on the
  // next frame. SettingBack ends this polling, as the widgets then already match the store.
  if (SoundBool) {
    MusicFn();
    SoundFn();
  }
  // Stays ahead of the input check, so the level buttons are kept current even when the world has
  // no input module.
  UnlockLevelsMethod();
  // Escape, or a gamepad's B (named "Fire2", which the Alt keys also press: not those).
  InputModule* in = InputModule::of(world());
  if (!in) return;
  bool alt = in->key("left alt") || in->key("right alt");
  if (in->key_down("escape") || (in->button_down("Fire2") && !alt)) CloseTopPanel();
}

// ---------------------------------------------------------------- navigation

void MainMenu::PlayFn() {
  set(MainMenuPanel, false);
  set(TankSelectionPanel, true);
  // Sends the camera to the garage view; TankSelectionBack undoes this and the animator stop
  // below, so the two handlers must stay mirror images.
  CameraTankSelection1();
  for (long long i = 0; i < static_cast<long long>(PlayerTanks.size()); ++i)
    if (SceneObject* tank = PlayerTanks[i].get())
      if (auto* anim = tank->get_component<AnimationController>()) anim->set_enabled(false);
}

// The full way back from PlayFn: panels, camera and tank animators all return to their main menu
// state. Leaving one out would, for example, keep the tanks frozen behind the main panel.
void MainMenu::TankSelectionBack() {
  set(TankSelectionPanel, false);
  set(MainMenuPanel, true);
  CameraTankSelection2();
  for (long long i = 0; i < static_cast<long long>(PlayerTanks.size()); ++i)
    if (SceneObject* tank = PlayerTanks[i].get())
      if (auto* anim = tank->get_component<AnimationController>()) anim->set_enabled(true);
}

// Only sets a number on the camera's controller, 1 for the garage and 2 for the main menu; the
// movement itself is the controller's work.
void MainMenu::CameraTankSelection1() {
  if (SceneObject* cam = MainCamera1.get())
    if (auto* anim = cam->get_component<AnimationController>()) anim->SetInteger(anim_params::CamPos, 1);
}

void MainMenu::CameraTankSelection2() {
  if (SceneObject* cam = MainCamera1.get())
    if (auto* anim = cam->get_component<AnimationController>()) anim->SetInteger(anim_params::CamPos, 2);
}

// Camera and animators are left as PlayFn set them, because the way back leads to the garage again
// and not to the main panel.
void MainMenu::ModeSelectionFn() {
  set(ModeSelection, true);
  set(TankSelectionPanel, false);
}

void MainMenu::ModeSelectionBack() {
  set(ModeSelection, false);
  set(TankSelectionPanel, true);
}

// Closes the other two level panels, so at most one is open after the call. While this one is
// shown, UnlockLevelsMethod also refreshes the level buttons every frame.
void MainMenu::JungleLevelSelectionFn() {
  set(ModeSelection, false);
  set(JungleLevelSelection, true);
  set(CityLevelSelection, false);
  set(DesertLevelSelection, false);
}

void MainMenu::CityLevelSelectionFn() {
  set(ModeSelection, false);
  set(JungleLevelSelection, false);
  set(CityLevelSelection, true);
  set(DesertLevelSelection, false);
}

void MainMenu::DesertLevelSelectionFn() {
  set(ModeSelection, false);
  set(JungleLevelSelection, false);
  set(CityLevelSelection, false);
  set(DesertLevelSelection, true);
}

// Shared by the three level panels, so it hides all of them without asking which was open. The
// button that SetLevels revealed goes too, and picking a level brings it back; the level already
// saved stays in the store.
void MainMenu::AllLevelSelectionBack() {
  set(ModeSelection, true);
  set(JungleLevelSelection, false);
  set(CityLevelSelection, false);
  set(DesertLevelSelection, false);
  set(ShowSelectTankBtn, false);
}

// A shortcut to the garage from the mode panel or any level panel, hence it closes all four.
void MainMenu::SelectTankSelectionFn() {
  set(TankSelectionPanel, true);
  set(ModeSelection, false);
  set(JungleLevelSelection, false);
  set(CityLevelSelection, false);
  set(DesertLevelSelection, false);
}

void MainMenu::SetLevels(int LevelNo) {
  // The choice is saved at once, before the player confirms the battle, so backing out afterwards
  // does not restore the earlier level.
  progress::save(prefs(world()), progress::setting(keys::CurrentLevels, LevelNo));
  ShowSelectTankBtnFn();
}

void MainMenu::ShowSelectTankBtnFn() { set(ShowSelectTankBtn, true); }

void MainMenu::SelectLevelFn() {
  // A second press (or a press after Continue) would schedule a second load of the battle.
  if (level_starting_) return;
  // Set before anything is scheduled. No handler here clears it, so from now on further presses
  // and the back key are ignored until the scene changes.
  level_starting_ = true;
  // Only a tank the player owns goes into battle (one left on display unbought gives way to
  // the first tank).
  if (!TankSelection::owned(prefs(world()), TankSelection::countingR)) TankSelection::countingR = 0;
  // The loading panel appears after 0.1 seconds and the scene change follows at 1.5, so the panel
  // is up for about 1.4 seconds before the load begins.
  call_later("loadingfn", 0.1f);
  call_later("SceneLoad", 1.5f);
  ads::ShowInterstitialAd2();
}

void MainMenu::loadingfn() {
  set(TankSelectionPanel, false);
  set(LoadingPanel, true);
}

// Reached through the delayed call in SelectLevelFn, which has already settled the tank; calling
// it directly would skip the ownership check.
void MainMenu::SceneLoad() { world().load_scene(scenes::kBattleIndex); }

void MainMenu::ContinueFn() {
  // SelectLevelFn makes the same check, but by then a second press would already have turned the
  // garage and saved a level again.
  if (level_starting_) return;
  // Before the garage has been opened in this menu, the tank last taken into battle, chosen in
  // the garage as a player would choose it; once opened, the tank the player left on display.
  if (!TankSelection::instance)
    if (auto* garage = world().find_component<TankSelection>(true)) garage->TurnTo(kept_tank(world()));
  // The garage is turned above and the level saved below before SelectLevelFn runs, because that
  // call checks the selected tank and schedules the load.
  int unlocked = prefs(world()).get_int(keys::UnlockLevels);
  SetLevels(progress::nearest_level(unlocked).value);
  SelectLevelFn();
}

void MainMenu::BackFn() { set(MainMenuPanel, true); }

void MainMenu::SettingFn() {
  set(SettingPanel, true);
  set(MainMenuPanel, false);
  // Resumes the per-frame copy of the switches, so the buttons follow each press while this panel
  // is open.
  SoundBool = true;
  log_info("soundboolTrue");
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::ShowInterstitialAd2();
}

// Undoes SettingFn, including its banner. CloseTopPanel calls it as well, so the back key and the
// panel's own button leave the same state behind.
void MainMenu::SettingBack() {
  set(SettingPanel, false);
  set(MainMenuPanel, true);
  SoundBool = false;
  log_info("soundboolfalse");
  ads::HideRectBanner();
}

// ---------------------------------------------------------------- switches

void MainMenu::MusicOnFN() { save_switch(keys::Sound, 0); }
void MainMenu::MusicOffFn() { save_switch(keys::Sound, 1); }
// Both switches store 0 for on and 1 for off. The interface sounds use keys::Click because
// keys::Sound holds the music switch.
void MainMenu::SoundOnFN() { save_switch(keys::Click, 0); }
void MainMenu::SoundOffFn() { save_switch(keys::Click, 1); }

// The switch reaches the audio buses at once, so the music this frame turns on already plays.
void MainMenu::save_switch(const char* key, int value) {
  // The refresh is handed only the world, not the new value, so the store must hold that value
  // first.
  progress::save(prefs(world()), progress::setting(key, value));
  settings::refresh_engine_settings(world());
}

// The four sounds the interface switch governs play on the interface bus, whose volume they
// follow and which the switch also closes in every other scene. `Purchase` stays an effect, as
// the switch leaves it alone.
void MainMenu::use_interface_bus() {
  // Walks pointers to the four members, so no reference is copied; an unset one is skipped.
  // SoundFn goes through the same four, and a sound added to one list belongs in the other.
  for (const Ref<SoundSource>* s : {&NormalClick, &BackClick, &Opening, &Closing})
    if (SoundSource* source = s->get()) source->bus = AudioBus::Interface;
}

void MainMenu::MusicFn() {
  int v = prefs(world()).get_int(keys::Sound);
  // Any value besides 0 and 1 leaves the widgets as they are instead of guessing a state.
  if (v != 0 && v != 1) return;
  // The button pair shows the current state: with 0 stored, MusicOnBtn and the Music object are
  // active and MusicOffBtn is hidden; with 1 stored, it is the other way round.
  bool on = v == 0;
  set(MusicOnBtn, on);
  set(MusicOffBtn, !on);
  set(Music, on);
}

void MainMenu::SoundFn() {
  int v = prefs(world()).get_int(keys::Click);
  // Same rule as MusicFn: an unknown value changes neither the buttons nor the sources.
  if (v != 0 && v != 1) return;
  bool on = v == 0;
  set(SoundOnBtn, on);
  set(SoundOffBtn, !on);
  // Purchase is absent here, so this switch does not silence it.
  for (const Ref<SoundSource>* s : {&NormalClick, &BackClick, &Opening, &Closing})
    if (SoundSource* source = s->get()) source->set_enabled(on);
}

void MainMenu::UnlockLevelsMethod() {
  // Called every frame, so it does the work only while the jungle panel is shown; start-up has
  // already filled in the buttons once.
  if (!shown(JungleLevelSelection)) return;
  refresh_level_buttons();
}

void MainMenu::refresh_level_buttons() {
  // Signed, so a negative stored value compares as smaller than the index. Against an unsigned
  // index, -2 would become a huge number and open every level.
  const long long count = static_cast<long long>(MenuLevels.size());
  // These run on each refresh, up to once a frame, and rely on warn_short not repeating itself.
  warn_short("LevelText", LevelText.size(), MenuLevels.size());
  warn_short("AnimationBar", AnimationBar.size(), MenuLevels.size());
  // The highest open index: with 3 stored, entries 0 to 3 are open and 4 onward are locked; with
  // -2, only entry 0 is open.
  int stored = prefs(world()).get_int(keys::UnlockLevels);
  for (long long k = 0; k < count; ++k) {
    // Level 0 is open whatever the store holds (a negative value from a hand edit).
    bool unlocked = k == 0 || stored >= k;
    // A locked level keeps its button visible but not pressable, while its text and animated bar
    // below are hidden.
    if (SceneObject* level = MenuLevels[k].get())
      if (auto* button = level->get_component<Button>()) button->interactable = unlocked;
    // The two lists may be shorter than MenuLevels, so each is checked for this index on its own.
    if (LevelText.has(k)) set(LevelText[k], unlocked);
    if (AnimationBar.has(k)) set(AnimationBar[k], unlocked);
  }
}

// Logs a short list at most once per name. Reported names are collected in warned_, each closed by
// a semicolon, as in "LevelText;AnimationBar;", which keeps callers that run every frame from
// flooding the log.
void MainMenu::warn_short(const char* what, size_t have, size_t need) {
  if (have >= need) return;
  std::string tag = std::string(what) + ";";
  if (warned_.find(tag) != std::string::npos) return;
  warned_ += tag;
  log_warning("main menu: ", what, " has ", have, " entries for ", need, "; the missing ones are skipped");
}

// ---------------------------------------------------------------- overlays, exit, links

void MainMenu::CoinPanelFn() { set(CoinsPanel, true); }
void MainMenu::CoinPanelBackFn() { set(CoinsPanel, false); }
void MainMenu::ShopPanelFn() { set(ShopPanel, true); }
void MainMenu::ShopPanelBackFn() { set(ShopPanel, false); }
void MainMenu::FpsPanelFn() { set(FpsPanel, true); }
void MainMenu::MegaLitePanelFn() { set(MegaLitePanel, true); }

// The back key on the main panel ends up here too, so it asks before leaving instead of quitting
// at once.
void MainMenu::ExitFn() {
  set(ExitPanel, true);
  set(MainMenuPanel, false);
  ads::ShowRectBanner(AdPosition::BottomLeft);
  ads::showInterstitialThanVantor();
}

// Reverses ExitFn, so the banner shown there has to be hidden here.
void MainMenu::No() {
  set(MainMenuPanel, true);
  set(ExitPanel, false);
  ads::HideRectBanner();
}

void MainMenu::Yes() { application(world()).quit(0); }

void MainMenu::rateuslink(std::string urlfff) { application(world()).open_url(urlfff); }

// The handler form of CloseTopPanel, for callers that have no use for its result.
void MainMenu::CloseTopPanelFn() { CloseTopPanel(); }

// Closes one thing per call, trying the topmost first, and returns whether anything was closed.
// Coins, shop, FPS and mega-lite open over other panels without hiding them, so they must be
// tested before the panels underneath; otherwise the back key would change the screen below an
// open overlay.
bool MainMenu::CloseTopPanel() {
  // The scene load is already scheduled, so going back would only swap panels under a load that
  // happens anyway.
  if (level_starting_) return false;
  // A pending purchase question lies above every panel, so the first press only cancels that. In
  // the profile, the key cancels an edit that can be called off, but acts as OK on the first
  // launch, where there is no earlier profile to return to.
  if (auto* confirm = world().find_component<PurchaseConfirm>(); confirm && confirm->asked() > 0) confirm->Cancel();
  else if (shown(CoinsPanel)) CoinPanelBackFn();
  else if (shown(ShopPanel)) ShopPanelBackFn();
  else if (shown(FpsPanel)) set(FpsPanel, false);
  else if (shown(MegaLitePanel)) set(MegaLitePanel, false);
  else if (shown(ExitPanel)) No();
  else if (shown(SettingPanel)) SettingBack();
  else if (shown(PlayerSelectionPanel)) opened_with_.held ? CancelProfileFn() : OkFn();
  else if (shown(JungleLevelSelection) || shown(CityLevelSelection) || shown(DesertLevelSelection))
    AllLevelSelectionBack();
  else if (shown(ModeSelection)) ModeSelectionBack();
  else if (shown(TankSelectionPanel)) TankSelectionBack();
  else if (shown(MainMenuPanel)) ExitFn();
  else return false;
  // Reached only when a branch above acted, so a press that closes nothing makes no sound.
  BackClickFn();
  return true;
}

// ---------------------------------------------------------------- sounds

void MainMenu::play(const Ref<SoundSource>& source) {
  if (SoundSource* s = source.get()) s->play();
}

void MainMenu::NormalClickFn() { play(NormalClick); }
void MainMenu::BackClickFn() { play(BackClick); }
void MainMenu::OpeningFn() { play(Opening); }
void MainMenu::ClosingFn() { play(Closing); }
void MainMenu::PurchaseFn() { play(Purchase); }

// ---------------------------------------------------------------- profile

void MainMenu::restore_profile() {
  PrefStore& store = prefs(world());
  // Only OkFn writes this 1. Until then every start shows the profile panel in place of the main
  // one.
  bool confirmed = store.get_int(keys::PlayerSelectionPanelCheck) == 1;
  // No edit is under way yet, so there are no old values for CancelProfileFn to put back.
  opened_with_.held = false;
  set(CancelProfileButton, false);
  set(PlayerSelectionPanel, !confirmed);
  set(MainMenuPanel, confirmed);
  show_stored_profile();
}

void MainMenu::show_stored_profile() {
  // Fallback for a stored avatar outside 0..9, which is neither marked nor counted below.
  PlayerCount = 0;
  PrefStore& store = prefs(world());
  // A hand-edited store may hold anything: it is shown cleaned, as plain text.
  if (Label* pn = PN.get()) pn->text = clean_player_name(store.get_string(keys::playerName));
  int k = store.get_int(keys::PlayerSet);
  if (k >= 0 && k <= 9) {
    MarkAvatar(k);
    PlayerCount = k;
  }
  // Handled apart from the avatar, so a bad value in one does not stop the other from being shown.
  int j = store.get_int(keys::FlagSet);
  if (j >= 0 && j <= 9) MarkFlag(j);
}

void MainMenu::ShowPlayerSelectionPanel() {
  // The avatar, flag and name handlers save at once, so the old values must be copied before the
  // player touches anything. The name is copied uncleaned, so that cancelling writes back exactly
  // what was stored.
  PrefStore& store = prefs(world());
  // Editing a filled profile can be called off; the first launch's profile must be filled.
  opened_with_ = {store.get_string(keys::playerName), static_cast<int>(store.get_int(keys::PlayerSet)),
                  static_cast<int>(store.get_int(keys::FlagSet)), store.get_int(keys::PlayerSelectionPanelCheck) == 1};
  if (InputField* ip = Ip.get()) ip->set_text(clean_player_name(opened_with_.name));
  set(CancelProfileButton, opened_with_.held);
  set(PlayerSelectionPanel, true);
  set(MainMenuPanel, false);
}

void MainMenu::CancelProfileFn() {
  // The copied values count only while held is set; without this check, a first launch could leave
  // the panel with no confirmed profile.
  if (!opened_with_.held) return;
  PrefStore& store = prefs(world());
  // All three values go back before show_stored_profile runs, since it redraws the label and
  // markers from the store.
  progress::save(store, progress::setting(keys::playerName, opened_with_.name));
  progress::save(store, progress::setting(keys::PlayerSet, opened_with_.avatar));
  progress::save(store, progress::setting(keys::FlagSet, opened_with_.flag));
  opened_with_.held = false;
  show_stored_profile();
  // Uses the label that was just redrawn, so the field shows the cleaned name; without a label it
  // is emptied.
  if (InputField* ip = Ip.get()) ip->set_text(PN.get() ? PN->text : std::string());
  set(PlayerSelectionPanel, false);
  set(MainMenuPanel, true);
}

void MainMenu::SetPlayerFn() {
  InputField* ip = Ip.get();
  // Without the field there is no name to take, so the stored one is kept.
  if (!ip) return;
  PrefStore& store = prefs(world());
  progress::save(store, progress::setting(keys::playerName, clean_player_name(ip->text)));
  // Reads the name back after saving, so the field and the label both show what the store really
  // holds, not what was typed.
  std::string stored = store.get_string(keys::playerName);
  ip->set_text(stored);
  if (Label* pn = PN.get()) pn->text = stored;
}

// Saves the number only; the markers on screen are moved by MarkAvatar. The 0..9 range is checked
// when show_stored_profile reads the value.
void MainMenu::PlayerSetFn(int a) { progress::save(prefs(world()), progress::setting(keys::PlayerSet, a)); }
void MainMenu::FlagSetFn(int a) { progress::save(prefs(world()), progress::setting(keys::FlagSet, a)); }

void MainMenu::OkFn() {
  PrefStore& store = prefs(world());
  Label* pn = PN.get();
  // The label decides, not the input field, because SetPlayerFn puts the accepted name there. A
  // name that is empty once cleaned is replaced by the default, so the profile is not confirmed
  // nameless.
  if (pn && clean_player_name(pn->text).empty()) {
    progress::save(store, progress::setting(keys::playerName, kDefaultPlayerName));
    pn->text = store.get_string(keys::playerName);
  }
  opened_with_.held = false;  // the edit is the profile now
  set(PlayerSelectionPanel, false);
  set(MainMenuPanel, true);
  // From the next start on, restore_profile opens the main panel directly.
  progress::save(store, progress::setting(keys::PlayerSelectionPanelCheck, 1));
}

// Three sets of markers show the same avatar, so they are always moved together; MarkFlag does the
// same for the flag.
void MainMenu::MarkAvatar(int index) {
  mark(NoOfGlow, "NoOfGlow", index);
  mark(MainNoOfPlayer, "MainNoOfPlayer", index);
  mark(NoOfPlayersMain, "NoOfPlayersMain", index);
}

void MainMenu::MarkFlag(int index) {
  mark(NoOfFlags, "NoOfFlags", index);
  mark(MainNoOfFlags, "MainNoOfFlags", index);
  mark(MainNoOfFlagsMain, "MainNoOfFlagsMain", index);
}

// Shows the entry at index and hides the rest: index 3 leaves entry 3 on and 0 to 2 and 4 to 9
// off. An index outside 0..9 matches none and hides them all.
void MainMenu::mark(Array<Ref<SceneObject>>& markers, const char* set_name, int index) {
  warn_short(set_name, markers.size(), 10);
  // Stops at the end of a short list, which the line above has reported, and ignores entries past
  // the tenth.
  for (long long i = 0; i < 10 && markers.has(i); ++i) set(markers[i], i == index);
}

}  // namespace tf
