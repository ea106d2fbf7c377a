// The side scenes as the game builds them: each builds and runs without an error line, the hub
// opens each one, Escape comes back, and the shop's ghost and label style behave.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/side/buy_menu_tank.h"
#include "game/side/rotatefff.h"
#include "game/side/runner.h"
#include "game/side/side_fixture.h"
#include "scenes/main_menu/main_menu_scene.h"
#include "scenes/scene_list.h"
#include "scenes/side/dial_readout.h"
#include "scenes/side/side_scenes.h"
#include "scenes/side/tower_ghost.h"

namespace tf::testing {

namespace {

// The fixture works the scenes the way a player does, through buttons, key taps and pointer
// events, then reads back the active scene, component state and log counts. Its helpers act first
// and step the world afterwards, so a test looks at the result only once some frames have run. The
// tests lean on the hub as common ground: they leave a scene by Escape or its back button and
// check which scene is then active.
class SideScenes : public SideWorld {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so it has to be called by hand, and before the next
    // line, which uses the world.
    SideWorld::SetUp();
    register_scenes(world->scenes());
  }
  void open(const std::string& name) {
    // A failed ASSERT returns from this helper only; the calling test carries on in whatever scene
    // is active.
    ASSERT_TRUE(world->load_scene(name));
    step(2);
    ASSERT_EQ(world->active_scene_name(), name);
  }
  void press(const std::string& path) {
    SceneObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->get_component<Button>()->click()) << path;
    step(2);
  }
  void escape() {
    run("key escape tap");
    step(3);
  }
};

}  // namespace

TEST_F(SideScenes, TheHubLeadsToEachSceneAndEscapeComesBack) {
  struct Case { const char* button; const char* scene; } cases[] = {
      {"/Canvas/Panel/TowerShopButton", side_scenes::kTowerShopName},
      {"/Canvas/Panel/DialButton", side_scenes::kDialName},
      {"/Canvas/Panel/RunnerButton", side_scenes::kRunnerName},
  };
  open(side_scenes::kHubName);
  // Each pass needs the hub active for its button to be found, so the Escape at the end of one
  // pass sets up the next.
  for (const Case& c : cases) {
    press(c.button);
    EXPECT_EQ(world->active_scene_name(), c.scene);
    // Sixty steps are one second of play, so errors and warnings logged while the scene runs reach
    // the counts at the end.
    step(60);
    escape();
    EXPECT_EQ(world->active_scene_name(), side_scenes::kHubName) << "from " << c.scene;
  }
  press("/Canvas/Panel/BackButton");
  EXPECT_EQ(world->active_scene_name(), "MainMenu");
  // The back button has already left for the main menu, so the hub is opened again to try Escape
  // on its own.
  open(side_scenes::kHubName);
  escape();
  EXPECT_EQ(world->active_scene_name(), "MainMenu");
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  EXPECT_EQ(log_count(LogLevel::Warning), 0u);
}

TEST_F(SideScenes, TheShopsGhostFollowsThePointerAndItsStyleStaysBehind) {
  const gui::LabelStyle before = gui::label_style(*world);
  open(side_scenes::kTowerShopName);
  auto* shop = world->find_component<BuyMenuTank>();
  auto* ghost = world->find_component<side::TowerGhost>();
  ASSERT_TRUE(shop && ghost);
  EXPECT_GE(shop->Towers.size(), 4u);
  EXPECT_TRUE(shop->affordable(0));
  // The last index is size minus one: with four towers this asks about tower 3.
  EXPECT_FALSE(shop->affordable(static_cast<int>(shop->Towers.size()) - 1)) << "one tower is out of reach at first";
  click(BuyMenuTank::button_rect(0).center());
  Vec2 at{640, 450};
  pointer(at, "move");
  step(2);
  SceneObject* shown = ghost->shown();
  ASSERT_NE(shown, nullptr);
  RaycastHit hit;
  // The ray goes through the same point the pointer was moved to, so its hit is where the ghost
  // should stand.
  ASSERT_TRUE(raycast(*world, Camera::main(*world)->screen_point_to_ray(input->virtual_to_screen(at)), hit, 100));
  EXPECT_LT(glm::distance(shown->transform().position(), hit.point), 0.01f);
  // A ghost that took rays would be hit itself, and the spot under the pointer would be lost
  // behind it.
  EXPECT_NE(hit.object, shown) << "the ghost takes no rays";
  // Read before the click that places the tower, so that the difference is exactly one price.
  const int money = shop->Money;
  click(at);
  EXPECT_EQ(shop->Money, money - shop->TowersPrice[0]);
  EXPECT_EQ(ghost->shown(), nullptr);
  escape();
  EXPECT_EQ(world->active_scene_name(), side_scenes::kHubName);
  EXPECT_EQ(gui::label_style(*world).alignment, before.alignment);
  EXPECT_EQ(gui::label_style(*world).font_px, before.font_px);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

TEST_F(SideScenes, TheDialsLabelShowsWhatItAnnounces) {
  open(side_scenes::kDialName);
  auto* dial = world->find_component<Rotatefff>();
  auto* readout = world->find_component<side::DialReadout>();
  ASSERT_TRUE(dial && readout);
  for (int i = 0; i < 3; ++i) {
    run("tap /Dial/Wheel");
    step(20);
  }
  // One announcement per tap: a lost or doubled one would change the count.
  EXPECT_EQ(readout->announcements, 3);
  EXPECT_EQ(readout->last_name, "Wheel");
  EXPECT_EQ(readout->label->text, "3");
  EXPECT_TRUE(drawn->drew_text("7")) << "the markers carry their digits";
  escape();
  // Rotated is reached through the class, not a dial object, so a listener left on it could
  // outlast the scene.
  EXPECT_EQ(Rotatefff::Rotated.count(), 0u) << "the readout's subscription went with the scene";
}

TEST_F(SideScenes, TheRunnerRunsOnItsTrackAndShowsItsFigures) {
  open(side_scenes::kRunnerName);
  auto* runner = world->find_component<Runner>();
  ASSERT_NE(runner, nullptr);
  // The pointer stays down for all 600 steps, ten seconds, and is let go only after the figures
  // are read.
  pointer({640, 360}, "down");
  step(600);
  EXPECT_GT(runner->transform().position().z, 100);
  EXPECT_GT(runner->next_tile_z(), runner->transform().position().z + 50);
  // A metre a frame, at the steps' 60 a second, reads in km/h: 216 at full speed.
  Label* speed = world->find("/Canvas/Readout/Speed")->get_component<Label>();
  // 1 m x 60 steps x 3.6 = 216; the lower readings allow for just under full speed, 212 being
  // about 0.98 m a frame.
  EXPECT_TRUE(speed->text == "Speed  216 km/h" || speed->text == "Speed  212 km/h" || speed->text == "Speed  214 km/h")
      << speed->text;
  // A find result of 0 means the text starts with this prefix; the figure after it is left open.
  EXPECT_EQ(world->find("/Canvas/Readout/Distance")->get_component<Label>()->text.find("Distance  "), 0u);
  pointer({640, 360}, "up");
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
  EXPECT_EQ(log_count(LogLevel::Warning), 0u);
}

// Each side game has an on-screen way back to the hub (the hub's own goes to the main menu) and
// a line saying what to do.
TEST_F(SideScenes, EachGameHasABackButtonAndAHint) {
  for (const char* scene : {side_scenes::kRunnerName, side_scenes::kDialName, side_scenes::kTowerShopName}) {
    open(scene);
    ASSERT_NE(world->find("/Canvas/HintBar/Hint"), nullptr) << scene;
    EXPECT_FALSE(world->find("/Canvas/HintBar/Hint")->get_component<Label>()->text.empty()) << scene;
    press("/Canvas/BackButton");
    step(2);
    EXPECT_EQ(world->active_scene_name(), side_scenes::kHubName) << "back from " << scene;
  }
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

}  // namespace tf::testing
