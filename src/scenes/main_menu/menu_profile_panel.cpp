// The profile panel: name entry, ten avatars and ten flags, a preview of the choice, and OK.
#include <cstdio>
#include <string>

#include "game/content/game_textures.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/prefs/prefs.h"
#include "game/battle/level_records.h"
#include "game/menus/main_menu.h"
#include "game/menus/player_name.h"
#include "scenes/main_menu/menu_parts.h"
#include "scenes/main_menu/menu_widgets.h"

namespace tf {

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};

// One grid of ten picture buttons, each over its marker (a gold frame behind it).
void picture_grid(MenuParts& m, SceneObject* card, const char* what, bool avatars, float top, Vec2 cell) {
  // Needs m.menu filled already. One call adds ten markers and ten buttons, and appends the
  // markers in index order, so entry i of the list belongs to button i.
  MainMenu& menu = *m.menu;
  for (int i = 0; i < 10; ++i) {
    // The column term runs from -2 to 2, which centres each row on x 80; i / 5 gives the row.
    // Avatar 7 of the 84 by 84 grid with top -50 is column 0, row 1: x 80, y -50 + 100 = 50.
    Vec2 at{80 + (i % 5 - 2) * (cell.x + 18), top + (i / 5) * (cell.y + 16)};
    std::string n = std::to_string(i);
    // The marker is 14 larger than the cell, so 7 units show on each side and neighbouring frames
    // in a row stay 4 apart.
    Image* glow = m.ui.image(card, std::string(what) + "Glow" + n, nullptr, kCentre, at, cell + Vec2(14), menu_style::kGold);
    glow->object().set_active(false);
    (avatars ? menu.NoOfGlow : menu.NoOfFlags).push_back(Ref<SceneObject>(&glow->object()));
    // These handler names count from 1 while the textures and the argument below count from 0: i =
    // 0 gives "player1SelectionFn".
    std::string mark = avatars ? "player" + std::to_string(i + 1) + "SelectionFn"
                               : "CountaryFlag" + std::to_string(i + 1) + "SelectionFn";
    MenuButton* b = m.ui.button(card, std::string(what) + n, "", kCentre, at, cell, mark, ButtonLook::Picture, click::Normal);
    b->texture = avatars ? avatar_texture(i) : flag_texture(i);
    // A third binding, after the selection handler and the click sound; it passes the 0-based
    // index as text.
    b->bind(m.ui.menu, avatars ? "PlayerSetFn" : "FlagSetFn", "MainMenu", n);
  }
}

// The profile's second page: the lifetime totals of every battle played, read from the store each
// time it opens, over the commander's choices.
class ServiceRecord : public Component {
  TF_COMPONENT(ServiceRecord)
 public:
  Ref<SceneObject> page;
  Array<Ref<Label>> values;  // one per total, in the totals' order
  void Show() {
    int count = 0;
    const records::Total* totals = records::totals(count);
    PrefStore& store = prefs(world());
    for (int i = 0; i < count && i < static_cast<int>(values.size()); ++i)
      values[i]->text = figure_text(totals[i].figure, store.get_int(records::total_key(totals[i].figure)));
    if (SceneObject* p = page.get()) p->set_active(true);
  }
  void Hide() {
    if (SceneObject* p = page.get()) p->set_active(false);
  }
  // Seconds as hours and minutes; every other figure as it is.
  static std::string figure_text(const char* figure, int value) {
    if (std::string_view(figure) != "Seconds") return std::to_string(value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%dh %02dm", value / 3600, value / 60 % 60);
    return buf;
  }
};
TF_COMPONENT_TYPE(ServiceRecord) {
  t.field("page", &ServiceRecord::page);
  t.field("values", &ServiceRecord::values);
  t.handler("Show", &ServiceRecord::Show);
  t.handler("Hide", &ServiceRecord::Hide);
}

// The service record's page over the right side of the card, and the button that opens it.
void add_service_record(const MenuUi& ui, SceneObject* card) {
  auto* record = card->add_component<ServiceRecord>();
  // Under the commander's preview, clear of the pictures.
  ui.button(card, "ServiceRecordButton", "SERVICE RECORD", kCentre, {-400, 276}, {300, 50}, "", ButtonLook::Normal,
            click::Open)->bind(card, "Show", "ServiceRecord").font_size = 22;
  SceneObject* page = &ui.card(card, "ServiceRecordPage", "SERVICE RECORD", kCentre, {150, 0}, {820, 560})->object();
  page->set_active(false);
  record->page = page;
  // The page hides the choices under it.
  ui.image(page, "ServiceRecordShade", nullptr, kCentre, {0, 31}, {812, 490}, {0.08f, 0.09f, 0.11f, 1});
  int count = 0;
  const records::Total* totals = records::totals(count);
  for (int i = 0; i < count; ++i) {
    const float x = i < 7 ? -200.f : 200.f, y = -170.f + 56.f * static_cast<float>(i % 7);
    ui.text(page, std::string("Total") + totals[i].figure + "Caption", totals[i].label, kCentre, {x - 170, y}, {220, 40}, 24,
            TextAlign::MiddleLeft, menu_style::kMuted);
    record->values.push_back(Ref<Label>(ui.text(page, std::string("Total") + totals[i].figure, "0", kCentre, {x + 170, y},
                                                {160, 40}, 28, TextAlign::MiddleRight, menu_style::kGold)));
  }
  ui.button(page, "ServiceRecordBack", "BACK", kCentre, {0, 226}, {240, 64}, "", ButtonLook::Steel, click::Close)
      ->bind(card, "Hide", "ServiceRecord");
}

}  // namespace

void build_profile_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  MainMenu& menu = *m.menu;
  SceneObject* panel = m.w.create_object("PlayerSelectionPanel", m.canvas);
  panel->add_component<Panel>()->color = {0.02f, 0.03f, 0.04f, 0.5f};
  panel->set_active(false);
  menu.PlayerSelectionPanel = panel;
  // Below the top-left banner, which shows on the first launch.
  SceneObject* card = &ui.card(panel, "Card", "COMMANDER PROFILE", kCentre, {0, 40}, {1180, 620})->object();

  // Left: the preview of the choice.
  ui.image(card, "PreviewBack", nullptr, kCentre, {-400, 10}, {300, 470}, {0, 0, 0, 0.35f});
  for (int i = 0; i < kAvatarCount; ++i) {
    Image* a = ui.image(card, "PreviewAvatar" + std::to_string(i), avatar_texture(i), kCentre, {-400, -90}, {210, 210});
    a->object().set_active(false);
    menu.NoOfPlayersMain.push_back(Ref<SceneObject>(&a->object()));
    Image* f = ui.image(card, "PreviewFlag" + std::to_string(i), flag_texture(i), kCentre, {-400, 120}, {156, 104});
    f->object().set_active(false);
    menu.MainNoOfFlagsMain.push_back(Ref<SceneObject>(&f->object()));
  }
  ui.text(card, "PreviewCaption", "YOUR COMMANDER", kCentre, {-400, 196}, {280, 30}, 18, TextAlign::MiddleCenter,
          menu_style::kMuted);
  auto* echo = ui.text(card, "PreviewName", "", kCentre, {-400, 228}, {290, 36}, 28)->object().add_component<LabelMirror>();
  echo->source = menu.PN;
  echo->when_empty = "(no name yet)";

  // Right: the name, then the avatars and the flags.
  ui.text(card, "NameLabel", "NAME", kCentre, {-180, -214}, {200, 30}, 22, TextAlign::MiddleLeft, menu_style::kMuted);
  SceneObject* field = m.w.create_object("NameField", card);
  auto* ip = field->add_component<InputField>();
  ip->place(kCentre, {40, -170}, {440, 58});
  ip->placeholder = "Type your name";
  ip->character_limit = static_cast<int>(kPlayerNameMax);
  ip->font_size = 30;
  ip->on_end_edit.push_back(UiBinding{m.ui.menu, "MainMenu", "SetPlayerFn", "", false});
  menu.Ip = ip;
  ui.button(card, "SetNameButton", "SET NAME", kCentre, {380, -170}, {200, 60}, "SetPlayerFn", ButtonLook::Normal,
            click::Normal)->font_size = 24;
  ui.text(card, "AvatarLabel", "AVATAR", kCentre, {-180, -110}, {200, 30}, 22, TextAlign::MiddleLeft, menu_style::kMuted);
  picture_grid(m, card, "Avatar", true, -50, {84, 84});
  ui.text(card, "FlagLabel", "FLAG", kCentre, {-180, 94}, {200, 30}, 22, TextAlign::MiddleLeft, menu_style::kMuted);
  picture_grid(m, card, "Flag", false, 146, {84, 56});
  ui.button(card, "OkButton", "OK", kCentre, {440, 262}, {200, 70}, "OkFn", ButtonLook::Primary, click::Close)->font_size = 34;
  MenuButton* cancel = ui.button(card, "CancelProfileButton", "CANCEL", kCentre, {440, 180}, {200, 62}, "CancelProfileFn",
                                 ButtonLook::Steel, click::Back);
  cancel->font_size = 28;
  cancel->object().set_active(false);
  menu.CancelProfileButton = &cancel->object();
  add_service_record(ui, card);
}

}  // namespace tf
