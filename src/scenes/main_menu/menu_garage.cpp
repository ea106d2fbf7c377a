// The garage: the ten battle tanks on the turntable of the garage bay, a stats card for each,
// the arrows, the buy buttons with their prices, the owned badge, the select button and the
// notice for a purchase the cash does not cover.
#include <algorithm>
#include <cctype>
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
#include "scenes/main_menu/garage_prices.h"
#include "scenes/main_menu/garage_stats.h"
#include "scenes/main_menu/menu_icons.h"
#include "scenes/main_menu/menu_parts.h"
#include "scenes/main_menu/menu_widgets.h"

namespace tf {

namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kTankColumn = 440;  // where the turntable shows on screen, in canvas units

// The battle's tank `index`, shaped and armed as in battle, its weapons switched off: a model.
SceneObject* display_tank(World& w, ModelBuilder& mb, const weapon_templates::WeaponTemplates& weapons,
                          SceneObject* turntable, int index) {
  const TankModel& model = kTankModels[static_cast<size_t>(index)];
  SceneObject* t = mb.player_tank(std::string("Garage ") + model.name, index, turntable);
  shape_tank_model(*t, index);
  weapon_templates::arm_tank(w, weapons, *t, index);
  for (auto* l : t->get_components_in_children<WeaponLauncherTank>(true)) l->set_enabled(false);
  for (auto* c : t->get_components_in_children<WeaponControllerTank>(true)) c->set_enabled(false);
  t->set_active(index == 0);
  return t;
}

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

std::string one_decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// One labelled bar: caption left, figure right, the bar filled to value / top.
void stat_bar(const MenuUi& ui, SceneObject* card, const std::string& caption, const std::string& figure, float fraction,
              float y, Color fill) {
  ui.text(card, caption + "Caption", caption, {0, 0}, {26, y}, {200, 28}, 20, TextAlign::MiddleLeft, menu_style::kMuted);
  ui.text(card, caption + "Figure", figure, {1, 0}, {-26, y}, {160, 28}, 24, TextAlign::MiddleRight);
  ui.image(card, caption + "Back", nullptr, {0.5f, 0}, {0, y + 24}, {328, 12}, {0, 0, 0, 0.5f});
  Image* bar = ui.image(card, caption + "Bar", nullptr, {0, 0}, {26, y + 24}, {328, 12}, fill);
  bar->pivot = {0, 0.5f};
  bar->fill_amount = std::clamp(fraction, 0.04f, 1.f);
}

SceneObject* stats_card(const MenuUi& ui, SceneObject* panel, const TankStats& s, int index, float top_speed, int top_armour,
                        int top_firepower) {
  std::string upper = s.name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  MenuCard* card = ui.card(panel, "Stats_" + std::to_string(index + 1), upper, {1, 0.5f}, {-214, -14}, {380, 464});
  SceneObject* c = &card->object();
  ui.text(c, "Number", "TANK " + std::to_string(index + 1) + " OF 10", {1, 0}, {-24, 31}, {200, 28}, 18,
          TextAlign::MiddleRight, menu_style::kMuted);
  stat_bar(ui, c, "SPEED", one_decimal(s.speed) + " m/s", s.speed / top_speed, 92, {0.35f, 0.75f, 1, 1});
  stat_bar(ui, c, "ARMOUR", std::to_string(s.armour), static_cast<float>(s.armour) / static_cast<float>(top_armour), 152,
           {0.4f, 0.85f, 0.4f, 1});
  stat_bar(ui, c, "FIREPOWER", std::to_string(s.firepower) + " /s",
           static_cast<float>(s.firepower) / static_cast<float>(top_firepower), 212, menu_style::kAccent);
  ui.text(c, "WeaponsCaption", "WEAPONS", {0, 0}, {26, 276}, {200, 28}, 20, TextAlign::MiddleLeft, menu_style::kMuted);
  float y = 308;
  for (const WeaponStat& weapon : s.weapons) {
    ui.image(c, "Dot", nullptr, {0, 0}, {32, y}, {8, 8}, menu_style::kAccent);
    ui.text(c, weapon.name, weapon.name, {0, 0}, {46, y}, {220, 28}, 22, TextAlign::MiddleLeft);
    ui.text(c, weapon.name + "Damage", std::to_string(weapon.damage) + " dmg", {1, 0}, {-26, y}, {120, 28}, 20,
            TextAlign::MiddleRight, menu_style::kMuted);
    y += 30;
  }
  c->set_active(index == 0);
  return c;
}

}  // namespace

void build_garage_panel(MenuParts& m) {
  const MenuUi& ui = m.ui;
  World& w = m.w;
  SceneObject* panel = ui.layer(m.canvas, "TankSelectionPanel", false);
  m.menu->TankSelectionPanel = panel;
  auto* garage = panel->add_component<TankSelection>();
  garage->PurchaseSound = m.menu->Purchase;
  ui.header(panel, "GARAGE", "TankSelectionBack", "Ten tanks: buy with battle cash, take one into battle");

  // The models, armed as in battle, and their stats read off them.
  weapon_templates::WeaponTemplates weapons = weapon_templates::build(w);
  ModelBuilder mb(w);
  bay_lights(w, m.backdrop.turntable->parent());
  Ref<SceneObject>* tanks[] = {&garage->Tank1, &garage->Tank2, &garage->Tank3, &garage->Tank4, &garage->Tank5,
                               &garage->Tank6, &garage->Tank7, &garage->Tank8, &garage->Tank9, &garage->Tank10};
  Ref<SceneObject>* cards[] = {&garage->Stats_1, &garage->Stats_2, &garage->Stats_3, &garage->Stats_4, &garage->Stats_5,
                               &garage->Stats_6, &garage->Stats_7, &garage->Stats_8, &garage->Stats_9, &garage->Stats_10};
  std::vector<TankStats> stats;
  float top_speed = 0;
  int top_armour = 0, top_firepower = 0;
  for (int i = 0; i < 10; ++i) {
    SceneObject* t = display_tank(w, mb, weapons, m.backdrop.turntable, i);
    *tanks[i] = t;
    stats.push_back(read_tank_stats(*t, i));
    top_speed = std::max(top_speed, stats.back().speed);
    top_armour = std::max(top_armour, stats.back().armour);
    top_firepower = std::max(top_firepower, stats.back().firepower);
  }
  for (int i = 0; i < 10; ++i) *cards[i] = stats_card(ui, panel, stats[static_cast<size_t>(i)], i, top_speed, top_armour, top_firepower);

  // Cash, top right.
  MenuButton* cash = ui.button(panel, "CashChip", "", {1, 0}, {-152, 56}, {256, 66}, "CoinPanelFn", ButtonLook::Ghost,
                               click::Open);
  ui.image(&cash->object(), "Coin", icon_texture("coin"), {0, 0.5f}, {38, -2}, {42, 42});
  garage->TotalCash.push_back(Ref<Label>(ui.text(&cash->object(), "TotalCash", "0", {1, 0.5f}, {-22, -2}, {170, 40}, 32,
                                                 TextAlign::MiddleRight, menu_style::kGold)));

  // The arrows either side of the turntable.
  MenuButton* left = ui.button(panel, "LeftBtn1", "", {0, 0.5f}, {70, 10}, {86, 128}, "", ButtonLook::Steel, click::Normal);
  left->icon = menu_icon("back");
  left->on_click.insert(left->on_click.begin(), UiBinding{panel, "TankSelection", "LeftFn", "", false});
  left->object().set_active(false);
  garage->LeftBtn1 = &left->object();
  MenuButton* right = ui.button(panel, "RightBtn1", "", {0, 0.5f}, {2 * kTankColumn - 70, 10}, {86, 128}, "",
                                ButtonLook::Steel, click::Normal);
  right->icon = menu_icon("next");
  right->on_click.insert(right->on_click.begin(), UiBinding{panel, "TankSelection", "RightFn", "", false});
  garage->RightBtn1 = &right->object();

  // Under the tank: its price and buy button, or the owned badge.
  Ref<SceneObject>* buys[] = {&garage->BuyTank1Btn, &garage->BuyTank2Btn, &garage->BuyTank3Btn, &garage->BuyTank4Btn,
                              &garage->BuyTank5Btn, &garage->BuyTank6Btn, &garage->BuyTank7Btn, &garage->BuyTank8Btn,
                              &garage->BuyTank9Btn, &garage->BuyTank10Btn};
  Ref<SceneObject>* images[] = {&garage->PriceImage1, &garage->PriceImage2, &garage->PriceImage3, &garage->PriceImage4,
                                &garage->PriceImage5, &garage->PriceImage6, &garage->PriceImage7, &garage->PriceImage8,
                                &garage->PriceImage9, &garage->PriceImage10};
  Ref<Label>* labels[] = {&garage->t1, &garage->t2, &garage->t3, &garage->t4, &garage->t5,
                          &garage->t6, &garage->t7, &garage->t8, &garage->t9, &garage->t10};
  int* prices[] = {&garage->Tank1Price, &garage->Tank2Price, &garage->Tank3Price, &garage->Tank4Price, &garage->Tank5Price,
                   &garage->Tank6Price, &garage->Tank7Price, &garage->Tank8Price, &garage->Tank9Price, &garage->Tank10Price};
  for (int n = 1; n <= 10; ++n) {
    *prices[n - 1] = garage_slot_price(n);
    std::string s = std::to_string(n);
    Image* coin = ui.image(panel, "PriceImage" + s, icon_texture("coin"), {0, 1}, {kTankColumn - 92, -150}, {40, 40});
    coin->object().set_active(false);
    *images[n - 1] = &coin->object();
    Label* price = ui.text(panel, "t" + s, "", {0, 1}, {kTankColumn - 64, -150}, {240, 46}, 38, TextAlign::MiddleLeft,
                           menu_style::kGold);
    price->set_enabled(false);
    *labels[n - 1] = price;
    MenuButton* buy = ui.button(panel, "BuyTank" + s + "Btn", "BUY", {0, 1}, {kTankColumn, -72}, {300, 84}, "",
                                ButtonLook::Primary, click::Normal);
    buy->font_size = 38;
    buy->icon = menu_icon("cart");
    buy->icon_tint = {0.12f, 0.08f, 0.02f, 1};
    buy->on_click.insert(buy->on_click.begin(), UiBinding{panel, "TankSelection", "BuyTank" + s + "Fn", "", false});
    buy->object().set_active(false);
    *buys[n - 1] = &buy->object();
  }
  SceneObject* badge = ui.layer(panel, "OwnedBadge", true);
  SceneObject* badge_face = ui.layer(badge, "Face", false);
  ui.image(badge_face, "Back", nullptr, {0, 1}, {kTankColumn, -150}, {210, 48}, {0.16f, 0.34f, 0.16f, 0.92f});
  ui.image(badge_face, "Tick", menu_icon("check"), {0, 1}, {kTankColumn - 70, -150}, {30, 30}, menu_style::kText);
  ui.text(badge_face, "Text", "OWNED", {0, 1}, {kTankColumn - 44, -150}, {150, 40}, 28, TextAlign::MiddleLeft);
  badge->add_component<OwnedBadge>()->face = badge_face;

  // The way on: only with a tank the player owns.
  MenuButton* select = ui.button(panel, "SelectBtn", "SELECT", {1, 1}, {-214, -62}, {380, 86}, "ModeSelectionFn",
                                 ButtonLook::Primary, click::Open);
  select->font_size = 38;
  select->icon = menu_icon("play");
  select->icon_tint = {0.12f, 0.08f, 0.02f, 1};
  select->subtitle = "Choose the battlefield";
  garage->SelectBtn = &select->object();

  // The notice for a purchase the cash does not cover.
  SceneObject* notice = w.create_object("NoCash", panel);
  auto* back = notice->add_component<MenuCard>();
  back->place({0, 0}, {kTankColumn, 216}, {600, 70});
  back->color = {0.45f, 0.1f, 0.08f, 0.95f};
  back->edge = {1, 0.5f, 0.4f, 0.8f};
  garage->NotEnoughCash = ui.text(notice, "Text", "", kCentre, {0, 0}, {560, 40}, 28);
  notice->set_active(false);
  garage->NoCash = notice;
}

}  // namespace tf
