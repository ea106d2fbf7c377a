// The menu's panels other than the profile: main, garage frame, mode, levels, settings, loading,
// exit, coins, shop, frame rate and graphics.
#include <cstdio>
#include <string>

#include "engine/audio/sound_source.h"
#include "engine/prefs/prefs.h"
#include "game/content/game_textures.h"
#include "engine/scene/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/battle/game_manager.h"
#include "game/battle/level_records.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"
#include "game/menus/main_menu.h"
#include "game/menus/rate_notice.h"
#include "game/settings/control_hints.h"
#include "scenes/common/menu_icons.h"
#include "scenes/common/settings_screen.h"
#include "scenes/main_menu/menu_parts.h"
#include "scenes/main_menu/menu_widgets.h"
#include "scenes/main_menu/video_button.h"

namespace tf {

namespace {

// Anchors are fractions of the parent, with y growing downwards: {0, 0} is the top left, {1, 0}
// the top right and {1, 1} the bottom right. Offsets from this one are measured from the parent's
// middle.
constexpr Vec2 kCentre{0.5f, 0.5f};
// Settings and the exit question open with a medium rectangle ad in the bottom-left corner: their
// cards sit right of the middle so that it covers none of their buttons.
constexpr float kBesideRect = 170;
constexpr const char* kRateLink = "https://tankfront.example.org/rate";

// The menu component's lists hold scene objects, while the builders get widgets back. The overload
// for components takes the widget's object, so its argument must not be null.
Ref<SceneObject> ref(SceneObject* o) { return Ref<SceneObject>(o); }
Ref<SceneObject> ref(Component* c) { return Ref<SceneObject>(&c->object()); }

// The number is an index into kLevelGroups: 0 jungle, 1 city, and anything else falls through to
// sand, the desert. The mode tiles and the level tiles both use it, so a front keeps one look in
// both panels.
TexturePtr theme_texture(int group) {
  return group == 0 ? grass_texture() : group == 1 ? asphalt_texture() : sand_texture();
}

// A level tile's records: three stars (the best earned gold, the rest dark) and the best time and
// accuracy, read from the store each time the tile's panel opens.
class LevelRecordView : public Component {
  TF_COMPONENT(LevelRecordView)
 public:
  // 0-based, the same number that SetLevels gets and one less than the number written on the tile.
  int level = 0;
  Array<Ref<Image>> stars;
  Ref<Label> best;
  // The stars are recoloured rather than hidden, so the row keeps its shape. With two stars
  // earned, indices 0 and 1 turn gold and index 2 goes dark; with none, all three are dark.
  void on_activate() override {
    const records::LevelRecord r = records::read_level(prefs(world()), level);
    for (long long i = 0; i < static_cast<long long>(stars.size()); ++i)
      stars[i]->color = i < r.stars ? menu_style::kGold : Color{0.05f, 0.07f, 0.05f, 0.55f};
    if (Label* l = best.get()) l->text = record_text(r);
  }
  // "Best 1:04.3  ·  72%", or nothing before a win.
  static std::string record_text(const records::LevelRecord& r) {
    // A best time of zero or less means that there is no win to show, and the accuracy is left out
    // with it.
    if (r.best_time_ms <= 0) return "";
    char buf[64];
    // The time is cut, not rounded, to whole tenths, and the parts are taken from that one number.
    // For 64,390 ms it is 643: 643 / 600 gives 1 minute, 643 / 10 % 60 gives 4 seconds and 643 %
    // 10 gives 3, hence "1:04.3".
    const int tenths = r.best_time_ms / 100;
    std::snprintf(buf, sizeof buf, "Best %d:%02d.%d   %d%%", tenths / 600, tenths / 10 % 60, tenths % 10, r.best_accuracy);
    return buf;
  }
};
TF_COMPONENT_TYPE(LevelRecordView) {
  t.field("level", &LevelRecordView::level);
  t.field("stars", &LevelRecordView::stars);
  t.field("best", &LevelRecordView::best);
}

// The records row of level `k`'s tile `t`, above its goal line.
void add_level_records(const MenuUi& ui, SceneObject* t, int k) {
  // The view sits on the tile itself, so it wakes with the tile and refreshes the widgets made
  // below. Their gold colour and empty text are starting values that its on_activate replaces.
  auto* view = t->add_component<LevelRecordView>();
  view->level = k;
  for (int i = 0; i < 3; ++i)
    view->stars.push_back(Ref<Image>(ui.image(t, "Star" + std::to_string(i + 1), menu_icon("star"), {0.5f, 1},
                                              {-42.f + 42.f * i, -140}, {38, 38}, menu_style::kGold)));
  view->best = ui.text(t, "BestText", "", {0, 1}, {14, -60}, {210, 26}, 18, TextAlign::MiddleLeft, menu_style::kGold);
}

// A close button for panels no menu handler closes.
MenuButton* closer(const MenuParts& m, SceneObject* parent, SceneObject* panel, Vec2 offset) {
  // The handler name is left empty because the main menu component has no part in closing these
  // panels; the PanelCloser added below does it. Both panels of build_fps_and_lite_panels are
  // closed this way.
  MenuButton* b = m.ui.button(parent, "CloseButton", "CLOSE", kCentre, offset, {220, 62}, "", ButtonLook::Steel,
                              click::Close);
  auto* c = b->object().add_component<PanelCloser>();
  c->target = panel;
  // The binding names its target object, component and handler as text, so these strings must
  // match the registered names. It goes to the front of the list, ahead of any binding that
  // ui.button has already put there.
  b->on_click.insert(b->on_click.begin(), UiBinding{&b->object(), "PanelCloser", "Close", "", false});
  return b;
}

// A settings row's icon, label and the note under it, at height `y` of the card.
void settings_row(const MenuParts& m, SceneObject* card, const std::string& name, const char* label, const char* note,
                  const char* icon, float y) {
  // The name is the stem of the three widgets' names ("Music" gives MusicIcon, MusicLabel and
  // MusicNote), so it must differ from row to row. The label sits 12 above y and the note 20 below
  // it, which centres the pair on the icon and on the control the caller places at the same y.
  m.ui.image(card, name + "Icon", menu_icon(icon), kCentre, {-270, y}, {40, 40}, menu_style::kMuted);
  m.ui.text(card, name + "Label", label, kCentre, {-234, y - 12}, {300, 40}, 28, TextAlign::MiddleLeft);
  m.ui.text(card, name + "Note", note, kCentre, {-234, y + 20}, {300, 26}, 18, TextAlign::MiddleLeft,
            menu_style::kMuted);
}

// Beside the rate link: a notice of its own saying what became of the page (the link's handler
// reports nothing itself). It shows after the link is asked for, for four seconds.
void add_rate_notice(const MenuParts& m, SceneObject* panel, MenuButton* rate) {
  // The RateNotice component lives on this holder and not on the card it shows, so hiding the card
  // leaves the component's own object untouched.
  SceneObject* holder = m.ui.layer(panel, "RateNotice", true);
  SceneObject* notice = m.w.create_object("Notice", holder);
  auto* back = notice->add_component<MenuCard>();
  back->place({1, 1}, {-342, -132}, {640, 60});  // above the video button, clear of the column
  back->color = {0.1f, 0.14f, 0.1f, 0.95f};
  back->edge = menu_style::kGold;
  auto* rn = holder->add_component<RateNotice>();
  rn->notice = notice;
  rn->text = m.ui.text(notice, "Text", "", kCentre, {0, 0}, {610, 40}, 21);
  notice->set_active(false);
  // Appended at the end, so build_main_panel has to bind the link to the button before it calls
  // this function; the other way round the notice would come ahead of the request it reports on.
  rate->on_click.push_back(UiBinding{holder, "RateNotice", "Show", "", false});
}

}  // namespace

// Interface sounds are gathered under one object and the music gets another, so each can be
// switched without touching the other. This step has to run before build_settings_screen_panel,
// which hands NormalClick on to the settings screen.
void build_menu_sounds(MenuParts& m) {
  MainMenu& menu = *m.menu;
  SceneObject* audio = m.w.create_object("Sound");
  menu.Sound = audio;
  auto source = [&](const char* name, const char* clip, float pitch, float volume) {
    SceneObject* o = m.w.create_object(name, audio);
    auto* s = o->add_component<SoundSource>();
    s->clip = find_audio_clip(clip);
    s->pitch = pitch;
    s->volume = volume;
    return Ref<SoundSource>(s);
  };
  // Four of the five sounds share the "click" clip and are told apart by pitch: opening is raised
  // to 1.35, while closing and going back are lowered to 0.86 and 0.72.
  menu.NormalClick = source("NormalClick", "click", 1.0f, 0.8f);
  menu.BackClick = source("BackClick", "click", 0.72f, 0.8f);
  menu.Opening = source("Opening", "click", 1.35f, 0.8f);
  menu.Closing = source("Closing", "click", 0.86f, 0.7f);
  menu.Purchase = source("Purchase", "reload", 1.4f, 0.9f);
  SceneObject* music = m.w.create_object("Music");
  auto* s = music->add_component<SoundSource>();
  s->clip = find_audio_clip("music");
  s->loop = true;
  // Activating the object is what starts the track, so the switch needs no separate play call.
  s->play_on_activate = true;
  s->bus = AudioBus::Music;
  s->volume = 0.5f;
  music->set_active(false);  // the music switch turns it on in the first frame
  menu.Music = music;
}

void build_main_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  MainMenu& menu = *m.menu;
  SceneObject* panel = ui.layer(m.canvas, "MainMenuPanel", false);
  menu.MainMenuPanel = panel;

  // Top left, below the corner the banner ad takes: the commander's card opens the profile.
  MenuButton* card = ui.button(panel, "ProfileCard", "", {0, 0}, {206, 150}, {364, 100}, "ShowPlayerSelectionPanel",
                               ButtonLook::Ghost, click::Open);
  SceneObject* c = &card->object();
  // Every picture is built at once, stacked on the same spot and hidden; showing a choice means
  // activating one index. The position in each list is the avatar's or flag's number, and the
  // profile panel fills its preview lists in the same order, so the loops must keep counting from
  // 0.
  for (int i = 0; i < kAvatarCount; ++i) {
    Image* a = ui.image(c, "Avatar" + std::to_string(i), avatar_texture(i), {0, 0.5f}, {52, -2}, {76, 76});
    a->object().set_active(false);
    menu.MainNoOfPlayer.push_back(ref(a));
    Image* f = ui.image(c, "Flag" + std::to_string(i), flag_texture(i), {0, 0.5f}, {125, 20}, {42, 28});
    f->object().set_active(false);
    menu.MainNoOfFlags.push_back(ref(f));
  }
  // The profile panel's name preview mirrors this label, so the main panel has to be built before
  // build_profile_panel copies the reference.
  menu.PN = ui.text(c, "PlayerName", "", {0, 0.5f}, {102, -16}, {250, 36}, 28, TextAlign::MiddleLeft);
  ui.text(c, "Edit", "COMMANDER  \xC2\xB7  EDIT", {0, 0.5f}, {154, 20}, {200, 24}, 16, TextAlign::MiddleLeft,
          menu_style::kMuted);

  // Top right: cash (opens the coins panel) and the shop.
  MenuButton* cash = ui.button(panel, "CashChip", "", {1, 0}, {-152, 56}, {256, 66}, "CoinPanelFn", ButtonLook::Ghost,
                               click::Open);
  ui.image(&cash->object(), "Coin", icon_texture("coin"), {0, 0.5f}, {38, -2}, {42, 42});
  ui.text(&cash->object(), "Cash", "0", {1, 0.5f}, {-58, -2}, {160, 40}, 32, TextAlign::MiddleRight, menu_style::kGold)
      ->object().add_component<CashLabel>();
  MenuButton* plus = ui.button(&cash->object(), "Plus", "", {1, 0.5f}, {-26, -2}, {38, 38}, "", ButtonLook::Primary, nullptr);
  plus->icon = menu_icon("plus");
  plus->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  // The plus is a picture on the chip and has neither a handler nor a click sound. If it took the
  // pointer, a press on it would not reach the chip and CoinPanelFn would not run.
  plus->raycast_target = false;
  MenuButton* shop = ui.button(panel, "ShopButton", "", {1, 0}, {-338, 56}, {82, 66}, "ShopPanelFn", ButtonLook::Ghost,
                               click::Open);
  shop->icon = menu_icon("cart");

  // The title and the button column on the left; the stage shows on the right. The title stands
  // on a plate of its own so the garage wall's stripe and boxes behind it never cross its letters.
  ui.image(panel, "TitlePlate", nullptr, {0, 0}, {264, 268}, {440, 112}, {0.05f, 0.06f, 0.05f, 0.84f});
  ui.image(panel, "TitlePlateEdge", nullptr, {0, 0}, {46, 268}, {4, 112}, menu_style::kGold);
  // The same word, 4 to the right and 5 below the title. It is made first so that the title lies
  // over it; moving the title means moving both.
  ui.text(panel, "TitleShadow", "TANKFRONT", {0, 0}, {58, 257}, {520, 90}, 72, TextAlign::MiddleLeft, {0, 0, 0, 0.55f});
  ui.text(panel, "Title", "TANKFRONT", {0, 0}, {54, 252}, {520, 90}, 72, TextAlign::MiddleLeft, menu_style::kGold);
  // The counts are typed text. The eleven levels match kLevelGroups (4 + 4 + 3), so a change there
  // needs one here and in the header of the mode panel.
  ui.text(panel, "Tagline", "ARMOURED COMBAT  \xC2\xB7  11 LEVELS  \xC2\xB7  10 TANKS", {0, 0}, {58, 301}, {520, 30}, 20,
          TextAlign::MiddleLeft, menu_style::kMuted);
  MenuButton* play = ui.button(panel, "PlayButton", "PLAY", {0, 0}, {242, 376}, {376, 88}, "PlayFn", ButtonLook::Primary,
                               click::Open);
  play->font_size = 42;
  play->icon = menu_icon("play");
  play->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  play->subtitle = "Pick a tank, then a front";
  MenuButton* cont = ui.button(panel, "ContinueButton", "CONTINUE", {0, 0}, {242, 466}, {376, 74}, "ContinueFn",
                               ButtonLook::Normal, click::Open);
  cont->font_size = 32;
  // No group is set here, unlike on the mode panel's tiles, which each give their ProgressText the
  // number of one front.
  cont->object().add_component<ProgressText>();
  cont->icon = menu_icon("star");
  MenuButton* settings = ui.button(panel, "SettingsButton", "SETTINGS", {0, 0}, {148, 548}, {188, 62}, "SettingFn",
                                   ButtonLook::Steel, click::Open);
  settings->icon = menu_icon("gear");
  settings->font_size = 22;
  MenuButton* extras = ui.button(panel, "ExtrasButton", "EXTRAS", {0, 0}, {336, 548}, {188, 62}, "", ButtonLook::Steel,
                                 click::Open);
  extras->icon = menu_icon("grid");
  extras->font_size = 22;
  extras->object().add_component<SceneByName>()->scene = scenes::kTowerMenuName;
  // This button leaves for another scene through its own SceneByName component, so no handler of
  // the main menu is named when it is created.
  extras->on_click.insert(extras->on_click.begin(), UiBinding{&extras->object(), "SceneByName", "Open", "", false});
  MenuButton* rate = ui.button(panel, "RateButton", "RATE US", {0, 0}, {148, 620}, {188, 62}, "", ButtonLook::Steel);
  rate->bind(m.ui.menu, "rateuslink", "MainMenu", kRateLink);
  add_rate_notice(m, panel, rate);
  rate->icon = menu_icon("star");
  rate->font_size = 22;
  MenuButton* exit = ui.button(panel, "ExitButton", "EXIT", {0, 0}, {336, 620}, {188, 62}, "ExitFn", ButtonLook::Danger,
                               click::Open);
  exit->icon = menu_icon("exit");
  exit->font_size = 22;

  // Bottom right: cash for a rewarded video.
  add_video_button(ui, panel, "WatchVideoButton", {1, 1}, {-182, -54}, {320, 72});
}

void build_mode_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  SceneObject* panel = ui.shaded(m.canvas, "ModeSelection");
  m.menu->ModeSelection = panel;
  ui.header(panel, "CHOOSE A BATTLEFIELD", "ModeSelectionBack", "Eleven levels on three fronts");
  // The three arrays run in step with kLevelGroups: index 0 is the jungle, 1 the city and 2 the
  // desert. The index also picks the texture and the progress group, so any reordering must be
  // made in all of them together.
  static const char* const kArt[] = {"tree", "city", "dunes"};
  static const char* const kHandlers[] = {"JungleLevelSelectionFn", "CityLevelSelectionFn", "DesertLevelSelectionFn"};
  static const char* const kNames[] = {"JUNGLE", "CITY", "DESERT"};
  for (int g = 0; g < 3; ++g) {
    // The tiles stand at x = -380, 0 and 380; being 340 wide, they leave gaps of 40.
    MenuButton* tile = ui.button(panel, std::string(kNames[g]) + "Tile", kNames[g], {0.5f, 0.5f},
                                 {(g - 1) * 380.f, 40}, {340, 400}, kHandlers[g], ButtonLook::Tile, click::Open);
    tile->texture = theme_texture(g);
    tile->font_size = 40;
    tile->object().add_component<ProgressText>()->group = g;
    ui.image(&tile->object(), "Art", menu_icon(kArt[g]), {0.5f, 0.31f}, {0, 0}, {190, 190}, {0.02f, 0.03f, 0.02f, 0.55f});
  }
}

// Each front gets a panel with a row of level tiles, and one start button serves all three. The
// groups cover 0 to 10 without a gap, so tiles, goal lines and bars are pushed to the menu's lists
// in level order. Keep the groups consecutive, or a list position stops matching its level number.
void build_level_panels(MenuParts& m) {
  const MenuUi& ui = m.ui;
  MainMenu& menu = *m.menu;
  static const char* const kPanels[] = {"JungleLevelSelection", "CityLevelSelection", "DesertLevelSelection"};
  static const char* const kTitles[] = {"JUNGLE FRONT", "CITY FRONT", "DESERT FRONT"};
  // The start button belongs to the three level panels: shown only while one of them is.
  SceneObject* start_layer = nullptr;
  // Addresses of the menu's own fields, so that the loop can store each panel in the right one.
  // The order must be that of kLevelGroups.
  Ref<SceneObject>* panel_refs[] = {&menu.JungleLevelSelection, &menu.CityLevelSelection, &menu.DesertLevelSelection};
  // The switch lives on an object of its own, outside the panels it watches, so closing one of
  // them does not put it to sleep. It gets its panels inside the loop and the layer it controls
  // after it.
  auto* follow = m.w.create_object("LevelStartSwitch")->add_component<ShowWhileAny>();
  for (int g = 0; g < 3; ++g) {
    const LevelGroup& group = kLevelGroups[g];
    SceneObject* panel = ui.shaded(m.canvas, kPanels[g]);
    *panel_refs[g] = panel;
    follow->panels.push_back(ref(panel));
    Label* note = ui.header(panel, kTitles[g], "AllLevelSelectionBack", FrontNote::text(g, 0));
    note->object().add_component<FrontNote>()->group = g;
    MenuButton* tank = ui.button(panel, "ChangeTankButton", "CHANGE TANK", {1, 0}, {-150, 58}, {250, 62},
                                 "SelectTankSelectionFn", ButtonLook::Steel, click::Open);
    tank->font_size = 22;
    // Both ends belong to the group, hence the + 1: the jungle's 0 to 3 makes four tiles, the
    // desert's 8 to 10 makes three.
    const int count = group.last - group.first + 1;
    for (int k = group.first; k <= group.last; ++k) {
      int slot = k - group.first;
      // Centres the row whatever its length. Four tiles land at -393, -131, 131 and 393, three at
      // -262, 0 and 262; at a width of 236 the gap between them is 26.
      float x = (slot - (count - 1) * 0.5f) * 262;
      MenuButton* tile = ui.button(panel, "Level" + std::to_string(k + 1), "LEVEL " + std::to_string(k + 1), kCentre,
                                   {x, 20}, {236, 300}, "", ButtonLook::Tile, click::Normal);
      // The argument travels as text and is the 0-based level, although the tile's caption shows k
      // + 1: "LEVEL 5" sends "4".
      tile->on_click.insert(tile->on_click.begin(), UiBinding{m.ui.menu, "MainMenu", "SetLevels", std::to_string(k), true});
      tile->texture = theme_texture(g);
      tile->font_size = 30;
      SceneObject* t = &tile->object();
      Label* number = ui.text(t, "Number", std::to_string(k + 1), {0.5f, 0}, {0, 84}, {200, 120}, 110, TextAlign::MiddleCenter,
              {1, 1, 1, 0.92f});
      // The lookup can give null for a level without a kill goal; the tile then reads "Open"
      // instead of a number of enemies.
      const GameManager::KillRow* row = GameManager::kill_row(k);
      Label* goal = ui.text(t, "LevelText", row ? "Destroy " + std::to_string(row->win_count) + " enemies" : "Open",
                            {0, 1}, {14, -30}, {210, 28}, 19, TextAlign::MiddleLeft, menu_style::kMuted);
      menu.LevelText.push_back(ref(goal));
      add_level_records(ui, t, k);
      Image* bar = ui.image(t, "AnimationBar", nullptr, {0.5f, 0}, {0, 7}, {216, 8}, menu_style::kAccent);
      bar->object().add_component<PulseAlpha>()->phase = static_cast<float>(k);
      menu.AnimationBar.push_back(ref(bar));
      // The padlock lies over the number and its text takes the place of the goal line. LevelTile
      // below is handed both this layer and the number.
      SceneObject* lock = ui.layer(t, "Lock", true);
      ui.image(lock, "LockIcon", icon_texture("lock"), {0.5f, 0}, {0, 90}, {84, 84}, {0.85f, 0.85f, 0.85f, 0.9f});
      // Because k is 0-based, it is also the printed number of the level before: tile "LEVEL 5"
      // has k = 4 and asks for level 4. The first level has none before it, so its text stays
      // empty.
      ui.text(lock, "LockText", k > 0 ? "Win level " + std::to_string(k) + " to open" : "", {0, 1}, {14, -30}, {210, 28},
              19, TextAlign::MiddleLeft, {0.75f, 0.75f, 0.75f, 0.7f});
      auto* state = t->add_component<LevelTile>();
      state->level = k;
      state->lock = lock;
      state->number = &number->object();
      menu.MenuLevels.push_back(ref(tile));
    }
  }
  // The layer hangs from the canvas and not from a level panel, which lets one button serve all
  // three. fit_panels_to_screen finds it by this name, so the two strings must stay equal.
  start_layer = ui.layer(m.canvas, "LevelStart", false);
  follow->holder = start_layer;
  MenuButton* start = ui.button(start_layer, "ShowSelectTankBtn", "START", {1, 1}, {-196, -66}, {330, 92},
                                "SelectLevelFn", ButtonLook::Primary, click::Open);
  start->font_size = 40;
  start->icon = menu_icon("play");
  start->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  start->object().add_component<StartLevelLabel>();
  // The button has its own switch besides that of its layer. An open level panel brings up the
  // layer, but START stays out of sight until the object kept in ShowSelectTankBtn is activated
  // too.
  start->object().set_active(false);
  menu.ShowSelectTankBtn = &start->object();
  // A second pass is needed because the button is made after the tiles. The component is used
  // without a check, so every object in MenuLevels must carry a LevelTile.
  for (long long i = 0; i < static_cast<long long>(menu.MenuLevels.size()); ++i)
    menu.MenuLevels[i]->get_component<LevelTile>()->chosen_marker = &start->object();
}

void build_settings_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  MainMenu& menu = *m.menu;
  SceneObject* panel = ui.modal(m.canvas, "SettingPanel");
  menu.SettingPanel = panel;
  // With its centre 170 right of the middle, the 640 wide card begins 150 left of the middle, and
  // the space beyond that is left to the ad.
  SceneObject* card = &ui.card(panel, "Card", "SETTINGS", kCentre, {kBesideRect, 0}, {640, 540})->object();
  // Each switch says what it silences: music in every scene, the interface's clicks.
  struct Switch {
    const char* name;
    const char* label;
    const char* note;
    const char* icon;
    // These point at the menu's fields, which the loop below fills with the two buttons it makes
    // for the row.
    Ref<SceneObject>* on;
    Ref<SceneObject>* off;
    // Handler names are matched as text, so the different endings, "Fn" and "FN", must be kept
    // exactly as they are.
    const char* turn_off;
    const char* turn_on;
  } switches[] = {{"Music", "Music", "Background music, every scene", "music", &menu.MusicOnBtn, &menu.MusicOffBtn,
                   "MusicOffFn", "MusicOnFN"},
                  {"Sound effects", "Interface sounds", "Buttons and panels", "speaker", &menu.SoundOnBtn,
                   &menu.SoundOffBtn, "SoundOffFn", "SoundOnFN"}};
  // Rows are 84 apart and y is carried on past the loop: music at -166, interface sounds at -82,
  // quality at 2 and frame rate at 86. A further switch in the table would push the last two down
  // towards the buttons at 214.
  float y = -166;
  for (const Switch& s : switches) {
    settings_row(m, card, s.name, s.label, s.note, s.icon, y);
    // The caption tells the present state, not what a press does: the button reading ON carries
    // the turn_off handler and the one reading OFF carries turn_on. Both share one spot, so no
    // more than one of them should be active at a time.
    MenuButton* on = ui.button(card, std::string(s.name) + "On", "ON", kCentre, {200, y}, {170, 62}, s.turn_off,
                               ButtonLook::Normal, click::Normal);
    MenuButton* off = ui.button(card, std::string(s.name) + "Off", "OFF", kCentre, {200, y}, {170, 62}, s.turn_on,
                                ButtonLook::Steel, click::Normal);
    off->text_color = menu_style::kMuted;
    *s.on = &on->object();
    *s.off = &off->object();
    off->object().set_active(false);
    y += 84;
  }
  settings_row(m, card, "Graphics", "Quality preset", "Detail, shadows and effects", "gear", y);
  MenuButton* quality = ui.button(card, "LiteButton", "", kCentre, {200, y}, {170, 62}, "MegaLitePanelFn",
                                  ButtonLook::Steel, click::Open);
  quality->font_size = 22;
  quality->object().add_component<QualityPresetText>();
  y += 84;
  settings_row(m, card, "Fps", "Frame rate", "Measured live", "video", y);
  ui.button(card, "FpsButton", "SHOW", kCentre, {200, y}, {170, 62}, "FpsPanelFn", ButtonLook::Steel, click::Open)
      ->font_size = 22;
  MenuButton* all = ui.button(card, "AllSettingsButton", "ALL SETTINGS", kCentre, {-150, 214}, {260, 70}, "",
                              ButtonLook::Normal, click::Open);
  all->icon = menu_icon("gear");
  all->font_size = 26;
  // Kept for build_settings_screen_panel: the screen this button opens does not exist yet, so the
  // button gets its binding there.
  m.all_settings = all;
  ui.button(card, "DoneButton", "DONE", kCentre, {150, 214}, {260, 70}, "SettingBack", ButtonLook::Primary, click::Close)
      ->font_size = 32;
}

void build_settings_screen_panel(MenuParts& m) {
  // Needs the settings panel and the click sound to be in the menu's fields already, so it runs
  // after build_settings_panel and build_menu_sounds.
  SettingsScreen* screen =
      build_settings_screen(m.w, m.canvas, m.menu->SettingPanel.get(), {m.menu->NormalClick, ""});
  // If the settings panel has not been built, there is no button to bind; the screen is still
  // made, but has no way in from there.
  if (m.all_settings) m.all_settings->bind(&screen->object(), "Open", "SettingsScreen");
}

void build_loading_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  SceneObject* panel = m.w.create_object("LoadingPanel", m.canvas);
  panel->add_component<Panel>()->color = {0.04f, 0.05f, 0.07f, 1};
  panel->set_active(false);
  m.menu->LoadingPanel = panel;
  ui.image(panel, "Backdrop", camouflage_texture(), kCentre, {0, 0}, {1280, 720}, {0.16f, 0.18f, 0.16f, 1});
  ui.text(panel, "Loading", "LOADING", kCentre, {0, -120}, {800, 60}, 30, TextAlign::MiddleCenter, menu_style::kMuted);
  Label* title = ui.text(panel, "Level", "", kCentre, {0, -52}, {1000, 90}, 70, TextAlign::MiddleCenter, menu_style::kGold);
  ui.image(panel, "BarBack", nullptr, kCentre, {0, 40}, {620, 18}, {0, 0, 0, 0.6f});
  // The bar is 8 smaller than its back in both directions, which leaves a rim of 4 all round when
  // it is full.
  Image* bar = ui.image(panel, "Bar", nullptr, kCentre, {0, 40}, {612, 10}, menu_style::kAccent);
  // The tip is picked while the menu is being built, not when the panel opens; LoadingInfo is
  // handed the title and the bar but not this text.
  ui.text(panel, "Tip", settings::loading_tip(m.w), kCentre,
          {0, 120}, {1100, 36}, 24, TextAlign::MiddleCenter, menu_style::kMuted);
  auto* info = panel->add_component<LoadingInfo>();
  info->title = title;
  info->bar = bar;
}

void build_exit_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  SceneObject* panel = ui.modal(m.canvas, "ExitPanel");
  m.menu->ExitPanel = panel;
  SceneObject* card = &ui.card(panel, "Card", "LEAVE THE GAME?", kCentre, {kBesideRect, 0}, {580, 300})->object();
  ui.text(card, "Note", "Your levels, cash and tanks are saved.", kCentre, {0, -20}, {520, 40}, 26);
  ui.button(card, "NoButton", "STAY", kCentre, {-130, 84}, {220, 70}, "No", ButtonLook::Normal, click::Back)->font_size = 30;
  ui.button(card, "YesButton", "QUIT", kCentre, {130, 84}, {220, 70}, "Yes", ButtonLook::Danger, click::Normal)
      ->font_size = 30;
}

void build_coins_and_shop_panels(MenuParts& m) {
  const MenuUi& ui = m.ui;
  SceneObject* coins = ui.modal(m.canvas, "CoinsPanel");
  m.menu->CoinsPanel = coins;
  SceneObject* card = &ui.card(coins, "Card", "CASH", kCentre, {0, 0}, {580, 400})->object();
  ui.image(card, "Coin", icon_texture("coin"), kCentre, {-120, -90}, {72, 72});
  ui.text(card, "Cash", "0", kCentre, {-70, -90}, {330, 80}, 64, TextAlign::MiddleLeft, menu_style::kGold)
      ->object().add_component<CashLabel>();
  // The reward is plain text here, as is the 100 for a video in the shop's note below. Neither
  // follows the value the game pays out, so they have to be changed together with it.
  ui.text(card, "Note", "Every enemy destroyed in battle pays 1,000.", kCentre, {0, -16}, {540, 36}, 24, TextAlign::MiddleCenter,
          menu_style::kMuted);
  add_video_button(ui, card, "WatchVideoButton", kCentre, {0, 66}, {360, 76});
  ui.button(card, "CloseButton", "CLOSE", kCentre, {0, 150}, {220, 62}, "CoinPanelBackFn", ButtonLook::Steel, click::Close);

  SceneObject* shop = ui.modal(m.canvas, "ShopPanel");
  m.menu->ShopPanel = shop;
  // The variable now points at the shop's card, so anything meant for the cash card must be added
  // above this line.
  card = &ui.card(shop, "Card", "SHOP", kCentre, {0, 0}, {640, 430})->object();
  ui.text(card, "TanksNote", "Ten tanks wait in the garage, paid with battle cash.", kCentre, {0, -118}, {600, 36}, 24,
          TextAlign::MiddleCenter, menu_style::kMuted);
  MenuButton* garage = ui.button(card, "GarageButton", "OPEN THE GARAGE", kCentre, {0, -48}, {400, 76}, "ShopPanelBackFn",
                                 ButtonLook::Normal, click::Open);
  // A second handler on the same button: ShopPanelBackFn, named when the button was made, takes
  // the shop away, and PlayFn then goes on to the garage.
  garage->bind(m.ui.menu, "PlayFn", "MainMenu");
  garage->icon = menu_icon("cart");
  ui.text(card, "VideoNote", "Short of cash? A video pays 100.", kCentre, {0, 28}, {600, 36}, 24, TextAlign::MiddleCenter,
          menu_style::kMuted);
  add_video_button(ui, card, "WatchVideoButton", kCentre, {0, 96}, {400, 76});
  ui.button(card, "CloseButton", "CLOSE", kCentre, {0, 176}, {220, 62}, "ShopPanelBackFn", ButtonLook::Steel, click::Close);
}

void build_fps_and_lite_panels(MenuParts& m) {
  const MenuUi& ui = m.ui;
  SceneObject* fps = ui.modal(m.canvas, "FpsPanel");
  m.menu->FpsPanel = fps;
  SceneObject* card = &ui.card(fps, "Card", "FRAME RATE", kCentre, {0, 0}, {520, 280})->object();
  ui.text(card, "Rate", "...", kCentre, {0, -20}, {480, 60}, 44, TextAlign::MiddleCenter, menu_style::kGold)
      ->object().add_component<FrameRateLabel>();
  closer(m, card, fps, {0, 80});

  SceneObject* lite = ui.modal(m.canvas, "MegaLitePanel");
  m.menu->MegaLitePanel = lite;
  card = &ui.card(lite, "Card", "GRAPHICS", kCentre, {0, 0}, {660, 340})->object();
  // The component sits on the panel's own object, so the buttons' bindings below name that object
  // as their target.
  auto* choice = lite->add_component<QualityChoice>();
  static const char* const kNames[] = {"LOW", "MEDIUM", "HIGH"};
  static const char* const kHandlers[] = {"Lite", "Balanced", "Full"};
  // Captions and handlers pair up by index: LOW calls Lite, MEDIUM calls Balanced and HIGH calls
  // Full. The buttons enter the choice's list in that same order, so the position tells the
  // preset.
  for (int q = 0; q < 3; ++q) {
    MenuButton* b = ui.button(card, std::string(kNames[q]) + "Button", kNames[q], kCentre, {(q - 1) * 200.f, -36},
                              {180, 66}, "", ButtonLook::Steel, click::Normal);
    b->font_size = 24;
    b->on_click.insert(b->on_click.begin(), UiBinding{lite, "QualityChoice", kHandlers[q], "", false});
    choice->buttons.push_back(Ref<MenuButton>(b));
  }
  choice->current = ui.text(card, "Current", "", kCentre, {0, 40}, {600, 36}, 24, TextAlign::MiddleCenter, menu_style::kMuted);
  closer(m, card, lite, {0, 110});
}

// Runs after the panels are built, since it changes the widgets they made. A panel missing from
// the loop's list is passed over, but the main panel is used without a check at the end and must
// exist.
void fit_panels_to_screen(MenuParts& m) {
  MainMenu& menu = *m.menu;
  // The loop gives the main panel the full 1280 width as well; the last statement narrows it to
  // 860, so it has to stay after the loop. The modal panels, such as settings, shop and exit, are
  // not resized here.
  for (const Ref<SceneObject>* p : {&menu.MainMenuPanel, &menu.TankSelectionPanel, &menu.ModeSelection,
                                    &menu.JungleLevelSelection, &menu.CityLevelSelection, &menu.DesertLevelSelection,
                                    &menu.PlayerSelectionPanel, &menu.LoadingPanel})
    if (Widget* w = p->get() ? p->get()->get_component<Widget>() : nullptr) w->fit_size = {1280, 720};
  // A canvas without this layer is accepted, but a layer that is found must have a Widget.
  if (SceneObject* start = m.canvas->find_child("LevelStart")) start->get_component<Widget>()->fit_size = {1280, 720};
  // The main panel's pieces keep to its corners and its left column: they need its height, but
  // not its width, and so grow on a taller screen.
  if (Widget* w = menu.MainMenuPanel->get_component<Widget>()) w->fit_size = {860, 720};
}

}  // namespace tf
