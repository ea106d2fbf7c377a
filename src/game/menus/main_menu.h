#pragma once
// MainMenu: the main menu scene's one driver. Its button handlers open and close the panels
// (main, garage, mode, the three level panels, settings, exit, coins, shop, profile, frame-rate
// and lite panels), keep the music and interface-sound switches, record the chosen level and
// load the battle behind a loading panel, ask for the menu's ads, play the click sounds and quit.
// The second half is the player profile: commander name, avatar and flag.
//
// Beyond the handlers the scene binds: Escape (or a gamepad's B) closes the top panel, and the
// exit panel when none is open; ContinueFn starts the highest unlocked level.
#include <string>

#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class InputField;
class Label;
class SoundSource;

class MainMenu : public Component {
  TF_COMPONENT(MainMenu)
 public:
  Ref<SceneObject> MainMenuPanel;
  Ref<SceneObject> ModeSelection;
  Ref<SceneObject> JungleLevelSelection;
  Ref<SceneObject> CityLevelSelection;
  Ref<SceneObject> DesertLevelSelection;
  Ref<SceneObject> SettingPanel;
  Ref<SceneObject> TankSelectionPanel;
  Ref<SceneObject> LoadingPanel;
  Ref<SceneObject> ShowSelectTankBtn;
  Ref<SceneObject> ExitPanel;
  Ref<SceneObject> CoinsPanel;
  Ref<SceneObject> ShopPanel;
  // The menu camera; its animation controller takes "CamPos" 1 (garage) and 2 (main view).
  Ref<SceneObject> MainCamera1;
  Ref<SceneObject> SoundOnBtn;
  Ref<SceneObject> SoundOffBtn;
  Ref<SceneObject> MusicOffBtn;
  Ref<SceneObject> MusicOnBtn;
  // Kept beside Music; no code uses it.
  Ref<SceneObject> Sound;
  // Active exactly while music is on.
  Ref<SceneObject> Music;
  Ref<SceneObject> PlayerSelectionPanel;
  // The profile's Cancel: shown when the panel opens to edit a profile, hidden on the first launch.
  Ref<SceneObject> CancelProfileButton;
  Ref<SceneObject> FpsPanel;
  Ref<SceneObject> MegaLitePanel;
  // Level buttons: entry k is level k; LevelText and AnimationBar are shown for unlocked ones.
  Array<Ref<SceneObject>> MenuLevels;
  Array<Ref<SceneObject>> LevelText;
  // The showcase tanks, each with an animation controller.
  Array<Ref<SceneObject>> PlayerTanks;
  Array<Ref<SceneObject>> AnimationBar;
  // Kept beside the marker sets; no code uses it.
  Array<Ref<SceneObject>> NoOfPlayers;
  // The avatar marker sets and the flag marker sets: entry i belongs to avatar / flag i.
  Array<Ref<SceneObject>> NoOfGlow;
  Array<Ref<SceneObject>> NoOfFlags;
  Array<Ref<SceneObject>> MainNoOfPlayer;
  Array<Ref<SceneObject>> MainNoOfFlags;
  Array<Ref<SceneObject>> NoOfPlayersMain;
  Array<Ref<SceneObject>> MainNoOfFlagsMain;
  // While true the music and sound switches are re-applied each frame; true after start-up.
  bool SoundBool = true;
  bool DummyNameBool = false;
  // Name entry and name display; Ip2 and DummyPName are kept beside them, unused.
  Ref<InputField> Ip;
  Ref<InputField> Ip2;
  Ref<Label> PN;
  Ref<Label> DummyPName;
  // The avatar index restored at start (0 when none was); nothing reads it.
  static inline int PlayerCount = 0;
  // Never assigned.
  static inline Ref<MainMenu> instance;
  Ref<SoundSource> NormalClick;
  Ref<SoundSource> BackClick;
  Ref<SoundSource> Opening;
  Ref<SoundSource> Closing;
  Ref<SoundSource> Purchase;

  // ---- navigation
  void PlayFn();
  void TankSelectionBack();
  void CameraTankSelection1();
  void CameraTankSelection2();
  void ModeSelectionFn();
  void ModeSelectionBack();
  void JungleLevelSelectionFn();
  void CityLevelSelectionFn();
  void DesertLevelSelectionFn();
  void AllLevelSelectionBack();
  void SelectTankSelectionFn();
  // Stores the chosen level and reveals ShowSelectTankBtn.
  void SetLevels(int LevelNo);
  void ShowSelectTankBtnFn();
  // Loading panel after 0.1 s, the battle after 1.5 s; a second press loads nothing more.
  void SelectLevelFn();
  void loadingfn();
  void SceneLoad();
  // Starts the highest unlocked level through SetLevels and SelectLevelFn.
  void ContinueFn();
  void BackFn();
  void SettingFn();
  void SettingBack();
  // ---- switches
  void MusicOnFN();
  void MusicOffFn();
  void SoundOnFN();
  void SoundOffFn();
  void MusicFn();
  void SoundFn();
  void UnlockLevelsMethod();
  // ---- overlays, exit and links
  void CoinPanelFn();
  void CoinPanelBackFn();
  void ShopPanelFn();
  void ShopPanelBackFn();
  void FpsPanelFn();
  void MegaLitePanelFn();
  void ExitFn();
  void No();
  void Yes();
  // Opens an https link (the button's argument) with the platform's opener.
  void rateuslink(std::string urlfff);
  // ---- sounds
  void NormalClickFn();
  void BackClickFn();
  void OpeningFn();
  void ClosingFn();
  void PurchaseFn();
  // ---- profile
  void ShowPlayerSelectionPanel();
  // Stores the (cleaned) text of Ip as the name and shows it.
  void SetPlayerFn();
  void PlayerSetFn(int a);
  void FlagSetFn(int a);
  void OkFn();
  // Puts back the name, avatar and flag stored when the panel opened and closes it; does nothing
  // on the first launch, where the profile must be filled.
  void CancelProfileFn();
  // Marks avatar / flag `index` in its three marker sets; nothing is stored.
  void MarkAvatar(int index);
  void MarkFlag(int index);
  // Avatar button N and flag button N mark index N - 1.
  void player1SelectionFn() { MarkAvatar(0); }
  void player2SelectionFn() { MarkAvatar(1); }
  void player3SelectionFn() { MarkAvatar(2); }
  void player4SelectionFn() { MarkAvatar(3); }
  void player5SelectionFn() { MarkAvatar(4); }
  void player6SelectionFn() { MarkAvatar(5); }
  void player7SelectionFn() { MarkAvatar(6); }
  void player8SelectionFn() { MarkAvatar(7); }
  void player9SelectionFn() { MarkAvatar(8); }
  void player10SelectionFn() { MarkAvatar(9); }
  void CountaryFlag1SelectionFn() { MarkFlag(0); }
  void CountaryFlag2SelectionFn() { MarkFlag(1); }
  void CountaryFlag3SelectionFn() { MarkFlag(2); }
  void CountaryFlag4SelectionFn() { MarkFlag(3); }
  void CountaryFlag5SelectionFn() { MarkFlag(4); }
  void CountaryFlag6SelectionFn() { MarkFlag(5); }
  void CountaryFlag7SelectionFn() { MarkFlag(6); }
  void CountaryFlag8SelectionFn() { MarkFlag(7); }
  void CountaryFlag9SelectionFn() { MarkFlag(8); }
  void CountaryFlag10SelectionFn() { MarkFlag(9); }
  // Closes the panel on top (Escape, a gamepad's B): overlays first, then the panel open, and
  // the main panel opens the exit panel. False when nothing could be closed (loading).
  bool CloseTopPanel();
  void CloseTopPanelFn();

  void on_first_frame() override;
  void on_frame() override;

  // True once a battle load is on its way (the level start runs once).
  bool level_starting() const { return level_starting_; }

 private:
  void restore_profile();
  // Level buttons from "UnlockLevels" (level 0 always open), whichever panel is shown.
  void refresh_level_buttons();
  void mark(Array<Ref<SceneObject>>& set, const char* set_name, int index);
  void warn_short(const char* what, size_t have, size_t need);
  static void play(const Ref<SoundSource>& source);
  // Stores an interface switch and applies it to the audio buses at once.
  void save_switch(const char* key, int value);
  // Puts the switch's four sounds on the interface bus.
  void use_interface_bus();

  // Shows the stored profile: the name on the card and in the field, the avatar and flag marked.
  void show_stored_profile();
  // The profile as stored when the panel opened to edit it; `held` false on the first launch.
  struct StoredProfile {
    std::string name;
    int avatar = 0, flag = 0;
    bool held = false;
  } opened_with_;

  bool level_starting_ = false;
  std::string warned_;  // the short arrays already warned about, ";"-separated
};

TF_CLASS_STATIC(Scene, MainMenu::instance, {});
TF_CLASS_STATIC(Scene, MainMenu::PlayerCount, 0);

}  // namespace tf
