/*
 * Builds the tower shop in three steps: the field, the shop with its stock, and the interface. The
 * shop component gets parallel lists of tower templates and prices, plus the starting money. The
 * ghost is given a reference to that same component, so the shop has to be created before it. The
 * interface step needs nothing from the shop and adds only a title, a hint and a way back.
 */
#include "engine/physics/box_collider.h"
#include "engine/scene/world.h"
#include "game/side/buy_menu_tank.h"
#include "scenes/side/banner_off.h"
#include "scenes/side/side_models.h"
#include "scenes/side/side_scenes.h"
#include "scenes/side/side_ui.h"
#include "scenes/side/tower_ghost.h"

namespace tf {

namespace {

struct ShopScene {
  BuyMenuTank* shop = nullptr;
};

void shop_field(World& w) {
  side::apply_look(w, {0.55f, 0.7f, 0.86f, 1}, {0.66f, 0.74f, 0.82f, 1}, 60, 160);
  side::sun(w, {50, -30, 0});
  side::main_camera(w, {0, 19, -21}, {0, 0, 4}, 50);
  side::ground(w, "Field", 120, {0.5f, 0.68f, 0.4f, 1});
  SceneObject* road = w.create_object("Road");
  // The slab spans y = 0 to 0.04, which keeps its top just above the ground's and stops the two
  // surfaces from flickering.
  side::part(w, road, "Surface", "box", {0, 0.02f, 0}, {7, 0.04f, 120}, side::solid({0.55f, 0.5f, 0.42f, 1}));
  // The outpost the towers defend, and a few crates to build around.
  SceneObject* hq = w.create_object("Outpost");
  hq->transform().set_position({-11, 0, 8});
  side::part(w, hq, "Walls", "box", {0, 1.5f, 0}, {6, 3, 5}, side::solid({0.7f, 0.66f, 0.58f, 1}));
  side::part(w, hq, "Roof", "box", {0, 3.2f, 0}, {6.6f, 0.4f, 5.6f}, side::solid({0.45f, 0.25f, 0.2f, 1}));
  side::part(w, hq, "Mast", "cylinder", {2.4f, 4.8f, 1.8f}, {0.12f, 3.2f, 0.12f}, side::solid({0.8f, 0.8f, 0.8f, 1}));
  side::part(w, hq, "Flag", "box", {2.9f, 5.9f, 1.8f}, {1, 0.6f, 0.05f}, side::solid({0.85f, 0.2f, 0.15f, 1}));
  // One box covers y = 0 to 3.4, walls and roof together; the roof's 0.3 overhang, the mast and
  // the flag stay outside it.
  auto* walls = hq->add_component<BoxCollider>();
  walls->size = {6, 3.4f, 5};
  walls->center = {0, 1.7f, 0};
  // Crates are 1.2 cubes placed by their centres: 0.6 stands on the ground, and 1.8 rests on top
  // of the first two, straddling the gap between them.
  const Vec3 crates[] = {{9, 0.6f, 12}, {10.4f, 0.6f, 12.4f}, {9.6f, 1.8f, 12.2f}, {14, 0.6f, -4}};
  for (int i = 0; i < 4; ++i) {
    SceneObject* c = w.create_object("Crate" + std::to_string(i));
    c->transform().set_position(crates[i]);
    side::part(w, c, "Box", "box", {0, 0, 0}, Vec3(1.2f), side::solid({0.6f, 0.45f, 0.25f, 1}));
    c->add_component<BoxCollider>()->size = Vec3(1.2f);
  }
}

void shop_towers(World& w, ShopScene& s) {
  SceneObject* host = w.create_object("Shop");
  s.shop = host->add_component<BuyMenuTank>();
  struct Offer { const char* name; SceneObject* (*build)(World&, SceneObject*); int price; };
  const Offer offers[] = {{"Cannon", side::cannon_tower, 100},  {"Missile", side::missile_tower, 150},
                          {"Laser", side::laser_tower, 250},    {"Mortar", side::mortar_tower, 400},
                          {"Flak", side::flak_tower, 600}};
  // A tower and its price share an index, so both lists must grow together and in the same order.
  for (const Offer& o : offers) {
    s.shop->Towers.emplace_back(o.build(w, w.create_template(o.name)));
    s.shop->TowersPrice.push_back(o.price);
  }
  // Enough for each offer on its own except the Flak at 600.
  s.shop->Money = 500;
  s.shop->Score = 0;
  w.create_object("Ghost")->add_component<side::TowerGhost>()->shop = s.shop;
}

void shop_interface(World& w) {
  SceneObject* canvas = side::canvas(w);
  side::label(w, canvas, "Title", "TOWER SHOP", {0.5f, 0}, {0, 34}, {600, 50}, 36);
  side::hint_bar(w, canvas, "Choose a tower, then click the ground to place it   |   Right click: cancel   |   Esc: back");
  // Escape is the shop's own: it loads "Menu", the hub; the button goes the same way, bottom
  // left, clear of the shop's list of towers.
  side::back_button(w, canvas, side_scenes::kHubName, {0, 1}, {110, -96});
}

}  // namespace

void build_tower_shop_scene(World& w) {
  w.create_object("AdFreeCorner")->add_component<side::BannerOff>();
  ShopScene s;
  shop_field(w);
  shop_towers(w, s);
  shop_interface(w);
}

}  // namespace tf
