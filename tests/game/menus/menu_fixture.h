/*
 * Wires a MainMenu to freshly created scene objects in a headless world, so a test can press its
 * buttons and read the outcome from plain state. SetUp puts the ads recorder and a counting battle
 * scene in place first; build() then fills the menu's references and takes one step, which runs
 * the menu's start-up against the finished wiring. Tests act through `menu` and look at
 * `ads->calls`, `battles_built`, the preference store and the small read helpers at the end of the
 * fixture.
 */
#pragma once
// A main menu in miniature: a MainMenu whose every panel, switch face, level button and marker
// is a plain object, with a battle scene that only counts how often it is built.
#include "common/headless_world.h"
#include "engine/audio/sound_source.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animation_controller.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "game/ads/all_ads_settings.h"
#include "game/core/identifiers.h"
#include "game/menus/main_menu.h"

namespace tf::testing {

// An orchestrator that records the calls the menu makes.
class RecordingAds : public AllAdsSettings {
 public:
  // Entries stand in call order. Banner calls append the position's numeric value after a space,
  // so a position with value 1 gives "ShowBanner 1". The overrides do nothing beyond recording.
  std::vector<std::string> calls;
  void initMainMenuADs() override { calls.push_back("initMainMenuADs"); }
  void ShowBanner(AdPosition p) override { calls.push_back("ShowBanner " + std::to_string(static_cast<int>(p))); }
  void ShowRectBanner(AdPosition p) override { calls.push_back("ShowRectBanner " + std::to_string(static_cast<int>(p))); }
  void HideRectBanner() override { calls.push_back("HideRectBanner"); }
  void ShowInterstitialAd2() override { calls.push_back("ShowInterstitialAd2"); }
  void showInterstitialThanVantor() override { calls.push_back("showInterstitialThanVantor"); }
};

class MenuFixture : public HeadlessWorld {
 protected:
  // Static because the scene builder is a lambda without captures. The count is therefore shared
  // by the tests of a process, and SetUp has to zero it.
  static inline int battles_built = 0;

  void SetUp() override {
    HeadlessWorld::SetUp();
    battles_built = 0;
    SceneObject* keeper = world->create_object("Ads");
    world->keep_alive(keeper);
    // The world owns the component once add_component has taken the unique_ptr; `ads` only borrows
    // it.
    ads = static_cast<RecordingAds*>(keeper->add_component(std::make_unique<RecordingAds>()));
    // The recording orchestrator finds no ad network here and says so once; the menu's own lines
    // are counted from now on.
    mark_log();
    world->scenes().add(scenes::kBattleIndex, "Battle", [](World&) { ++battles_built; });
  }

  SceneObject* make(const std::string& name, bool active = true) {
    SceneObject* o = world->create_object(name);
    o->set_active(active);
    return o;
  }
  // Appends n active objects named prefix0, prefix1 and so on; with n at zero the list stays as it
  // was.
  void fill(Array<Ref<SceneObject>>& list, const std::string& prefix, int n) {
    for (int i = 0; i < n; ++i) list.push_back(Ref<SceneObject>(make(prefix + std::to_string(i))));
  }
  Ref<SoundSource> sound(const std::string& name) { return Ref<SoundSource>(make(name)->add_component<SoundSource>()); }

  // Builds the menu with `levels` level buttons (text and bars as long unless given) and
  // `markers` entries per marker set; runs its start-up unless `start` is false.
  MainMenu* build(int levels = 11, int markers = 10, int texts = -1, int bars = -1, bool start = true) {
    SceneObject* host = make("MainMenu");
    menu = host->add_component<MainMenu>();
    // This array and kNames run in parallel: entry i of one names entry i of the other. A panel
    // added here needs its name at the same place there, since the loop takes its bound from this
    // array alone.
    Ref<SceneObject>* panels[] = {&menu->MainMenuPanel, &menu->ModeSelection, &menu->JungleLevelSelection,
                                  &menu->CityLevelSelection, &menu->DesertLevelSelection, &menu->SettingPanel,
                                  &menu->TankSelectionPanel, &menu->LoadingPanel, &menu->ShowSelectTankBtn,
                                  &menu->ExitPanel, &menu->CoinsPanel, &menu->ShopPanel, &menu->SoundOnBtn,
                                  &menu->SoundOffBtn, &menu->MusicOffBtn, &menu->MusicOnBtn, &menu->Music,
                                  &menu->PlayerSelectionPanel, &menu->FpsPanel, &menu->MegaLitePanel};
    static const char* const kNames[] = {"MainMenuPanel", "ModeSelection", "JungleLevelSelection", "CityLevelSelection",
                                         "DesertLevelSelection", "SettingPanel", "TankSelectionPanel", "LoadingPanel",
                                         "ShowSelectTankBtn", "ExitPanel", "CoinsPanel", "ShopPanel", "SoundOnBtn",
                                         "SoundOffBtn", "MusicOffBtn", "MusicOnBtn", "Music", "PlayerSelectionPanel",
                                         "FpsPanel", "MegaLitePanel"};
    // Panels start inactive, so one found active later was shown after the wiring.
    for (size_t i = 0; i < std::size(panels); ++i) *panels[i] = make(kNames[i], false);
    SceneObject* cam = make("MainCamera1");
    cam->add_component<AnimationController>();
    menu->MainCamera1 = cam;
    for (int i = 0; i < 3; ++i) {
      SceneObject* tank = make("Showcase" + std::to_string(i));
      // The showcase controllers start disabled for the same reason: an enabled one shows that
      // something switched it on.
      tank->add_component<AnimationController>()->set_enabled(false);
      menu->PlayerTanks.push_back(Ref<SceneObject>(tank));
    }
    for (int k = 0; k < levels; ++k) {
      SceneObject* b = make("Level" + std::to_string(k));
      b->add_component<Button>();
      menu->MenuLevels.push_back(Ref<SceneObject>(b));
    }
    // A negative count means "as many as levels", while 0 really gives an empty list. build(11,
    // 10, 5) makes 11 buttons but only 5 texts, for tests of lists of unequal length.
    fill(menu->LevelText, "LevelText", texts < 0 ? levels : texts);
    fill(menu->AnimationBar, "Bar", bars < 0 ? levels : bars);
    for (auto* set : {&menu->NoOfGlow, &menu->MainNoOfPlayer, &menu->NoOfPlayersMain, &menu->NoOfFlags,
                      &menu->MainNoOfFlags, &menu->MainNoOfFlagsMain})
      fill(*set, "Marker", markers);
    menu->Ip = make("Ip")->add_component<InputField>();
    menu->PN = make("PN")->add_component<Label>();
    menu->NormalClick = sound("NormalClick");
    menu->BackClick = sound("BackClick");
    menu->Opening = sound("Opening");
    menu->Closing = sound("Closing");
    menu->Purchase = sound("Purchase");
    // Without this step the caller can still change fields or preferences before start-up, and
    // must then step itself.
    if (start) step();
    return menu;
  }

  bool on(const Ref<SceneObject>& o) const { return o->active_self(); }
  // `level` is a zero-based index into MenuLevels and must lie below the `levels` given to
  // build().
  bool interactable(long long level) const { return menu->MenuLevels[level]->get_component<Button>()->interactable; }
  int camera_position() const {
    return menu->MainCamera1->get_component<AnimationController>()->get_integer(anim_params::CamPos);
  }
  PrefStore& store() { return prefs(*world); }

  // Null until build() runs; interactable() and camera_position() depend on it.
  MainMenu* menu = nullptr;
  RecordingAds* ads = nullptr;
};

}  // namespace tf::testing
