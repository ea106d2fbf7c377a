// The garage: the ten battle tanks on the turntable of the garage bay, a stats card for each,
// the arrows, the buy buttons with their prices, the owned badge, the select button and the
// notice for a purchase the cash does not cover.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/render/light.h"
#include "scenes/content/models.h"
#include "game/content/game_textures.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/menus/main_menu.h"
#include "game/menus/tank_selection.h"
#include "game/weapons/weapon_controller_tank.h"
#include "game/weapons/weapon_launcher_tank.h"
#include "game/weapons/weapon_templates.h"
#include "game/core/tank_models.h"
#include "scenes/common/menu_icons.h"
#include "scenes/main_menu/garage_prices.h"
#include "scenes/main_menu/garage_stats.h"
#include "game/menus/purchase_confirm.h"
#include "scenes/main_menu/menu_parts.h"
#include "scenes/main_menu/menu_widgets.h"

namespace tf {

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kTankColumn = 440;  // where the turntable shows on screen, in canvas units

// The battle's tank `index`, shaped and armed as in battle, its weapons switched off: a model.
SceneObject* display_tank(World& w, ModelBuilder& mb, const weapon_templates::WeaponTemplates& weapons,
                          SceneObject* turntable, int index) {
  // The index is used as a subscript without a check, so a caller has to keep it inside
  // kTankModels; build_garage_panel passes 0 to 9.
  const TankModel& model = kTankModels[static_cast<size_t>(index)];
  SceneObject* t = mb.player_tank(std::string("Garage ") + model.name, index, turntable);
  shape_tank_model(*t, index);
  weapon_templates::arm_tank(w, weapons, *t, index);
  // Switching off comes after arm_tank, so that the launchers and controllers found here include
  // those that arming puts on the tank.
  for (auto* l : t->get_components_in_children<WeaponLauncherTank>(true)) l->set_enabled(false);
  for (auto* c : t->get_components_in_children<WeaponControllerTank>(true)) c->set_enabled(false);
  // Tank 0 is the one on show at the start. stats_card uses the same test for its card, so the
  // visible model and the visible figures belong together.
  t->set_active(index == 0);
  return t;
}

// The positions are local to the bay, which is the turntable's parent. The lights are therefore
// siblings of the platform: they stay put while it turns, and follow if the whole bay is moved.
void bay_lights(World& w, SceneObject* bay) {
  struct Spot {
    Vec3 at;
    Color color;
    float intensity, range;
  } spots[] = {{{-5, 7, -7}, {1, 0.9f, 0.8f, 1}, 1.5f, 18},   // key, warm, from the camera side
               {{7, 4, -2}, {0.6f, 0.75f, 1, 1}, 1.2f, 15},    // fill, cool
               {{0, 6, 7}, {1, 0.95f, 0.9f, 1}, 1.8f, 14}};    // rim, behind
  for (const Spot& s : spots) {
    SceneObject* o = w.create_object("BayLight", bay);
    o->transform().set_local_position(s.at);
    auto* l = o->add_component<Light>();
    l->color = s.color;
    l->intensity = s.intensity;
    l->range = s.range;
  }
}

// Rounds to one decimal for display, so 8.46 becomes "8.5". snprintf cuts the text off at the
// buffer's size instead of writing past it.
std::string one_decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// One labelled bar: caption left, figure right, the bar filled to value / top.
void stat_bar(const MenuUi& ui, SceneObject* card, const std::string& caption, const std::string& figure, float fraction,
              float y, Color fill) {
  // The caption is both the visible text and the prefix of the object names: "SPEED" gives
  // SPEEDCaption, SPEEDFigure, SPEEDBack and SPEEDBar.
  ui.text(card, caption + "Caption", caption, {0, 0}, {26, y}, {200, 28}, 20, TextAlign::MiddleLeft, menu_style::kMuted);
  ui.text(card, caption + "Figure", figure, {1, 0}, {-26, y}, {160, 28}, 24, TextAlign::MiddleRight);
  ui.image(card, caption + "Back", nullptr, {0.5f, 0}, {0, y + 24}, {328, 12}, {0, 0, 0, 0.5f});
  Image* bar = ui.image(card, caption + "Bar", nullptr, {0, 0}, {26, y + 24}, {328, 12}, fill);
  // With the pivot on its left edge the bar starts at x 26 and ends at 354. That is where the
  // centred back lies on the 380 wide card (190 minus and plus 164), so the two coincide.
  bar->pivot = {0, 0.5f};
  // The lower bound keeps a sliver of about 13 of the 328 units visible for a very small value;
  // the upper one stops the bar at the end of its back.
  bar->fill_amount = std::clamp(fraction, 0.04f, 1.f);
}

SceneObject* stats_card(const MenuUi& ui, SceneObject* panel, const TankStats& s, int index, float top_speed, int top_armour,
                        int top_firepower) {
  std::string upper = s.name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  MenuCard* card = ui.card(panel, "Stats_" + std::to_string(index + 1), upper, {1, 0.5f}, {-214, -14}, {380, 464});
  SceneObject* c = &card->object();
  stat_bar(ui, c, "SPEED", one_decimal(s.speed) + " m/s", s.speed / top_speed, 92, {0.35f, 0.75f, 1, 1});
  stat_bar(ui, c, "ARMOUR", std::to_string(s.armour), static_cast<float>(s.armour) / static_cast<float>(top_armour), 152,
           {0.4f, 0.85f, 0.4f, 1});
  stat_bar(ui, c, "FIREPOWER", std::to_string(s.firepower) + " /s",
           static_cast<float>(s.firepower) / static_cast<float>(top_firepower), 212, menu_style::kAccent);
  // The one figure the prices follow, out of 100.
  int strength = static_cast<int>(std::lround(100 * s.strength(top_speed, top_armour, top_firepower)));
  ui.text(c, "StrengthCaption", "STRENGTH", {1, 0}, {-70, 31}, {120, 28}, 18, TextAlign::MiddleRight, menu_style::kMuted);
  ui.text(c, "StrengthFigure", std::to_string(strength), {1, 0}, {-26, 31}, {44, 28}, 24, TextAlign::MiddleRight,
          menu_style::kAccent);
  ui.text(c, "Number", "TANK " + std::to_string(index + 1) + " OF 10", {1, 0}, {-26, 276}, {200, 28}, 18,
          TextAlign::MiddleRight, menu_style::kMuted);
  ui.text(c, "WeaponsCaption", "WEAPONS", {0, 0}, {26, 276}, {200, 28}, 20, TextAlign::MiddleLeft, menu_style::kMuted);
  float y = 308;
  for (const WeaponStat& weapon : s.weapons) {
    ui.image(c, "Dot", nullptr, {0, 0}, {32, y}, {8, 8}, menu_style::kAccent);
    ui.text(c, weapon.name, weapon.name, {0, 0}, {46, y}, {220, 28}, 22, TextAlign::MiddleLeft);
    std::string damage = std::to_string(weapon.damage) + " dmg";
    if (weapon.splash > 0) damage += ", blast " + std::to_string(static_cast<int>(std::lround(weapon.splash))) + " m";
    ui.text(c, weapon.name + "Damage", damage, {1, 0}, {-26, y}, {170, 28}, 20, TextAlign::MiddleRight, menu_style::kMuted);
    y += 30;
  }
  c->set_active(index == 0);
  return c;
}

// What the garage's build steps share: the menu, the panel and its garage component.
struct GarageBuild {
  MenuParts& m;
  SceneObject* panel;
  TankSelection* garage;
};

// The panel, its garage component and the header.
GarageBuild add_garage_panel(MenuParts& m) {
  SceneObject* panel = m.ui.layer(m.canvas, "TankSelectionPanel", false);
  m.menu->TankSelectionPanel = panel;
  auto* garage = panel->add_component<TankSelection>();
  garage->PurchaseSound = m.menu->Purchase;
  m.ui.header(panel, "GARAGE", "TankSelectionBack", "Ten tanks: buy with battle cash, take one into battle");
  return {m, panel, garage};
}

// The models on the turntable, armed as in battle, and a stats card for each read off them.
void add_tanks_and_stats(GarageBuild& g) {
  World& w = g.m.w;
  weapon_templates::WeaponTemplates weapons = weapon_templates::build(w);
  ModelBuilder mb(w);
  bay_lights(w, g.m.backdrop.turntable->parent());
  auto tanks = g.garage->tanks();
  std::vector<TankStats> stats;
  float top_speed = 0;
  int top_armour = 0, top_firepower = 0;
  for (int i = 0; i < 10; ++i) {
    SceneObject* t = display_tank(w, mb, weapons, g.m.backdrop.turntable, i);
    *tanks[static_cast<size_t>(i)] = t;
    stats.push_back(read_tank_stats(*t, i));
    top_speed = std::max(top_speed, stats.back().speed);
    top_armour = std::max(top_armour, stats.back().armour);
    top_firepower = std::max(top_firepower, stats.back().firepower);
  }
  auto cards = g.garage->stats();
  for (int i = 0; i < 10; ++i)
    *cards[static_cast<size_t>(i)] =
        stats_card(g.m.ui, g.panel, stats[static_cast<size_t>(i)], i, top_speed, top_armour, top_firepower);
}

// The cash, top right; a press opens the coins panel.
void add_cash_chip(GarageBuild& g) {
  const MenuUi& ui = g.m.ui;
  MenuButton* cash = ui.button(g.panel, "CashChip", "", {1, 0}, {-152, 56}, {256, 66}, "CoinPanelFn", ButtonLook::Ghost,
                               click::Open);
  ui.image(&cash->object(), "Coin", icon_texture("coin"), {0, 0.5f}, {38, -2}, {42, 42});
  g.garage->TotalCash.push_back(Ref<Label>(ui.text(&cash->object(), "TotalCash", "0", {1, 0.5f}, {-22, -2}, {170, 40},
                                                   32, TextAlign::MiddleRight, menu_style::kGold)));
}

// The arrows either side of the turntable.
void add_arrows(GarageBuild& g) {
  const MenuUi& ui = g.m.ui;
  SceneObject* panel = g.panel;
  MenuButton* left = ui.button(panel, "LeftBtn1", "", {0, 0.5f}, {70, 10}, {86, 128}, "", ButtonLook::Steel, click::Normal);
  left->icon = menu_icon("back");
  left->on_click.insert(left->on_click.begin(), UiBinding{panel, "TankSelection", "LeftFn", "", false});
  left->object().set_active(false);
  g.garage->LeftBtn1 = &left->object();
  MenuButton* right = ui.button(panel, "RightBtn1", "", {0, 0.5f}, {2 * kTankColumn - 70, 10}, {86, 128}, "",
                                ButtonLook::Steel, click::Normal);
  right->icon = menu_icon("next");
  right->on_click.insert(right->on_click.begin(), UiBinding{panel, "TankSelection", "RightFn", "", false});
  g.garage->RightBtn1 = &right->object();
}

// Under the tank: each buy slot's price, price image and buy button, hidden until shown.
void add_buy_slots(GarageBuild& g) {
  const MenuUi& ui = g.m.ui;
  SceneObject* panel = g.panel;
  auto prices = g.garage->prices();
  auto images = g.garage->price_images();
  auto labels = g.garage->price_labels();
  auto buys = g.garage->buy_buttons();
  for (size_t i = 0; i < 10; ++i) {
    const int n = static_cast<int>(i) + 1;
    *prices[i] = garage_slot_price(n);
    std::string s = std::to_string(n);
    Image* coin = ui.image(panel, "PriceImage" + s, icon_texture("coin"), {0, 1}, {kTankColumn - 92, -150}, {40, 40});
    coin->object().set_active(false);
    *images[i] = &coin->object();
    Label* price = ui.text(panel, "t" + s, "", {0, 1}, {kTankColumn - 64, -150}, {240, 46}, 38, TextAlign::MiddleLeft,
                           menu_style::kGold);
    price->set_enabled(false);
    *labels[i] = price;
    MenuButton* buy = ui.button(panel, "BuyTank" + s + "Btn", "BUY", {0, 1}, {kTankColumn, -72}, {300, 84}, "",
                                ButtonLook::Primary, click::Normal);
    buy->font_size = 38;
    buy->icon = menu_icon("cart");
    buy->icon_tint = {0.12f, 0.08f, 0.02f, 1};
    buy->object().set_active(false);
    *buys[i] = &buy->object();
  }
}

// In place of the price: the badge of a tank the player owns.
void add_owned_badge(GarageBuild& g) {
  const MenuUi& ui = g.m.ui;
  SceneObject* badge = ui.layer(g.panel, "OwnedBadge", true);
  SceneObject* badge_face = ui.layer(badge, "Face", false);
  ui.image(badge_face, "Back", nullptr, {0, 1}, {kTankColumn, -150}, {210, 48}, {0.16f, 0.34f, 0.16f, 0.92f});
  ui.image(badge_face, "Tick", menu_icon("check"), {0, 1}, {kTankColumn - 70, -150}, {30, 30}, menu_style::kText);
  ui.text(badge_face, "Text", "OWNED", {0, 1}, {kTankColumn - 44, -150}, {150, 40}, 28, TextAlign::MiddleLeft);
  badge->add_component<OwnedBadge>()->face = badge_face;
}

// The way on: only with a tank the player owns.
void add_select_button(GarageBuild& g) {
  MenuButton* select = g.m.ui.button(g.panel, "SelectBtn", "SELECT", {1, 1}, {-214, -62}, {380, 86}, "ModeSelectionFn",
                                     ButtonLook::Primary, click::Open);
  select->font_size = 38;
  select->icon = menu_icon("play");
  select->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  select->subtitle = "Choose the battlefield";
  g.garage->SelectBtn = &select->object();
}

// The question a purchase asks before it runs: the tank, its price, the cash left; BUY or CANCEL.
void add_purchase_confirm(GarageBuild& g) {
  const MenuUi& ui = g.m.ui;
  SceneObject* dialog = ui.modal(g.panel, "PurchaseConfirm");
  auto* confirm = dialog->add_component<PurchaseConfirm>();
  confirm->garage = g.garage;
  SceneObject* card = &ui.card(dialog, "Card", "CONFIRM PURCHASE", kCentre, {0, 0}, {560, 320})->object();
  confirm->Question = ui.text(card, "Question", "", kCentre, {0, -42}, {500, 50}, 40);
  confirm->Detail = ui.text(card, "Detail", "", kCentre, {0, 12}, {500, 36}, 24, TextAlign::MiddleCenter, menu_style::kGold);
  MenuButton* yes = ui.button(card, "ConfirmBuyButton", "BUY", kCentre, {124, 100}, {220, 72}, "", ButtonLook::Primary,
                              click::Open);
  yes->font_size = 32;
  yes->icon = menu_icon("cart");
  yes->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  yes->on_click.insert(yes->on_click.begin(), UiBinding{dialog, "PurchaseConfirm", "Confirm", "", false});
  MenuButton* no = ui.button(card, "CancelBuyButton", "CANCEL", kCentre, {-124, 100}, {220, 72}, "", ButtonLook::Steel,
                             click::Back);
  no->font_size = 28;
  no->on_click.insert(no->on_click.begin(), UiBinding{dialog, "PurchaseConfirm", "Cancel", "", false});
  // Each buy button asks the dialog first; its BUY runs the slot's handler.
  auto buys = g.garage->buy_buttons();
  for (size_t i = 0; i < buys.size(); ++i)
    if (auto* b = (*buys[i])->get_component<MenuButton>())
      b->on_click.insert(b->on_click.begin(), UiBinding{dialog, "PurchaseConfirm", "Ask", std::to_string(i + 1), true});
}

// The notice for a purchase the cash does not cover.
void add_no_cash_notice(GarageBuild& g) {
  SceneObject* notice = g.m.w.create_object("NoCash", g.panel);
  auto* back = notice->add_component<MenuCard>();
  back->place({0, 0}, {kTankColumn, 216}, {600, 70});
  back->color = {0.45f, 0.1f, 0.08f, 0.95f};
  back->edge = {1, 0.5f, 0.4f, 0.8f};
  g.garage->NotEnoughCash = g.m.ui.text(notice, "Text", "", kCentre, {0, 0}, {560, 40}, 28);
  notice->set_active(false);
  g.garage->NoCash = notice;
}

}  // namespace

void build_garage_panel(MenuParts& m) {
  GarageBuild g = add_garage_panel(m);
  add_tanks_and_stats(g);
  add_cash_chip(g);
  add_arrows(g);
  add_buy_slots(g);
  add_owned_badge(g);
  add_select_button(g);
  add_no_cash_notice(g);
  add_purchase_confirm(g);  // last: the modal draws over the whole garage
}

}  // namespace tf
