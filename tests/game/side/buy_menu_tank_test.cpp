// The tower shop: choosing, placing and paying, presses that belong to its buttons, bad price
// lists, Escape, and the label style it leaves behind.
#include <gtest/gtest.h>

#include "game/side/buy_menu_tank.h"
#include "side_fixture.h"

namespace tf::testing {

namespace {

class Shop : public SideWorld {
 protected:
  void SetUp() override {
    SideWorld::SetUp();
    camera_at({0, 40, -10});  // steep: rays through the buttons reach the ground too
    ground();
    shop_obj = world->create_object("Shop");
    shop = shop_obj->add_component<BuyMenuTank>();
  }
  // A tower template with a name.
  SceneObject* tower(const std::string& name) { return world->create_template(name); }
  void offer(std::initializer_list<std::pair<const char*, int>> towers) {
    for (auto& [name, price] : towers) {
      shop->Towers.emplace_back(tower(name));
      shop->TowersPrice.push_back(price);
    }
  }
  // Clicks the centre of tower i's button (the GUI needs a pass to know its buttons first).
  void press_button(int i) { click(BuyMenuTank::button_rect(i).center()); }
  // Placed copies of the named tower in the scene.
  int placed(const std::string& name) {
    int n = 0;
    world->for_each_object([&](SceneObject& o) { n += o.name() == name && !o.parent(); });
    return n;
  }

  SceneObject* shop_obj = nullptr;
  BuyMenuTank* shop = nullptr;
};

}  // namespace

TEST_F(Shop, ChoosesOnlyWhatItCanPayAndPlacesOnePerChoice) {
  offer({{"Cheap", 50}, {"Dear", 150}});
  shop->Money = 100;
  step();
  press_button(1);  // 150 > 100: nothing chosen
  EXPECT_EQ(shop->selected(), -1);
  press_button(0);
  EXPECT_EQ(shop->selected(), 0);
  step();
  EXPECT_TRUE(drawn->drew_text("Cheap")) << "the chosen tower's name follows the pointer";
  click_world({3, 0, 2});
  click_world({-3, 0, 2});  // the first placement cleared the choice
  EXPECT_EQ(placed("Cheap"), 1);
  EXPECT_EQ(shop->Money, 50);
  EXPECT_EQ(shop->selected(), -1);
  world->for_each_object([](SceneObject& o) {
    if (o.name() == "Cheap") { EXPECT_NEAR(glm::distance(o.transform().position(), Vec3(3, 0, 2)), 0, 0.05f); }
  });
  EXPECT_TRUE(drawn->drew_text("50 $"));
  EXPECT_TRUE(drawn->drew_text("0 Kills"));
}

TEST_F(Shop, AChoiceNoLongerAffordablePlacesNothingAndStays) {
  offer({{"Cheap", 50}});
  shop->Money = 100;
  step();
  press_button(0);
  shop->Money = 20;
  click_world({0, 0, 0});
  EXPECT_EQ(placed("Cheap"), 0);
  EXPECT_EQ(shop->Money, 20);
  EXPECT_EQ(shop->selected(), 0);
}

// With a tower chosen, a press on another button changes the choice and never places (or pays
// for) the old one under the button.
TEST_F(Shop, APressOnAButtonNeverPlaces) {
  offer({{"Cheap", 50}, {"Dear", 150}});
  shop->Money = 200;
  step();
  press_button(0);
  press_button(1);
  EXPECT_EQ(shop->selected(), 1);
  press_button(1);
  EXPECT_EQ(placed("Cheap") + placed("Dear"), 0);
  EXPECT_EQ(shop->Money, 200);
}

TEST_F(Shop, TheSecondaryButtonCancels) {
  offer({{"Cheap", 50}});
  shop->Money = 100;
  step();
  press_button(0);
  run("key mouse1 tap");
  step(2);
  EXPECT_EQ(shop->selected(), -1);
}

// Presses reach only 100 units along the camera's ray; one that hits nothing keeps the choice.
TEST_F(Shop, PressesReachAHundredUnits) {
  offer({{"Cheap", 10}});
  shop->Money = 1000;
  SceneObject* cam = world->find("Main Camera");
  struct Case { float distance; bool places; } cases[] = {{60, true}, {99, true}, {101, false}, {150, false}};
  int expected = 0;
  for (const Case& c : cases) {
    cam->transform().set_position({0, c.distance * 0.8f, -c.distance * 0.6f});
    cam->transform().look_at({0, 0, 0});
    step();
    press_button(0);
    click_world({0, 0, 0});
    expected += c.places;
    EXPECT_EQ(placed("Cheap"), expected) << "at " << c.distance;
    EXPECT_EQ(shop->selected(), c.places ? -1 : 0) << "at " << c.distance;
    run("key mouse1 tap");
    step(2);
  }
}

// Towers without a template or a price get no button and one warning each; a negative price is
// not for sale and is never paid (money would go up).
TEST_F(Shop, BadOffersGetNoButtonOrAreNotForSale) {
  shop->Towers.emplace_back(tower("Fine"));
  shop->Towers.emplace_back(nullptr);
  shop->Towers.emplace_back(tower("Free"));
  shop->Towers.emplace_back(tower("Unpriced"));
  for (int p : {10, 10, -5}) shop->TowersPrice.push_back(p);
  shop->Money = 100;
  step(5);
  EXPECT_EQ(log_count(LogLevel::Warning), 2u);
  EXPECT_TRUE(log_has("has no template"));
  EXPECT_TRUE(log_has("'Unpriced' has no price"));
  EXPECT_TRUE(drawn->drew_text("Fine -10 $"));
  EXPECT_TRUE(drawn->drew_text("Free - not for sale"));
  for (const auto& r : drawn->last_frame()) EXPECT_EQ(r.text.find("Unpriced"), std::string::npos);
  EXPECT_FALSE(shop->listed(1));
  EXPECT_FALSE(shop->listed(3));
  press_button(2);
  EXPECT_EQ(shop->selected(), -1);
  run("set /Shop BuyMenuTank.indexSelected 2");
  click_world({0, 0, 0});
  EXPECT_EQ(placed("Free"), 0);
  EXPECT_EQ(shop->Money, 100);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

TEST_F(Shop, EscapeLeavesOncePerPress) {
  int builds = 0;
  world->scenes().add(10, "Menu", [&builds](World&) { ++builds; });
  world->keep_alive(shop_obj);  // the shop stays, so a held key could load again and again
  step();
  run("key escape down");
  step(6);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(world->active_scene_name(), "Menu");
  run("key escape up");
  step();
  run("key escape down");
  step(2);
  EXPECT_EQ(builds, 2);
}

TEST_F(Shop, ItsLabelStyleGoesWithIt) {
  offer({{"Cheap", 50}});
  const gui::LabelStyle before = gui::label_style(*world);
  step(2);
  EXPECT_EQ(gui::label_style(*world).alignment, TextAlign::UpperRight);
  EXPECT_EQ(gui::label_style(*world).font_px, 25);
  world->destroy(shop_obj);
  step();
  EXPECT_EQ(gui::label_style(*world).alignment, before.alignment);
  EXPECT_EQ(gui::label_style(*world).font_px, before.font_px);
}

}  // namespace tf::testing
