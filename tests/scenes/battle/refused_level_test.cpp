/*
 * Feeds the battle a level file with an unknown theme and checks how two kinds of run get out of
 * it. The fixture writes that file under its test folder and points TANKFRONT_LEVELS there before
 * a battle loads. One test runs the whole program headless and expects exit code 2; the other
 * loads the battle in the fixture's own world and clicks from the message back to the menu.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "common/headless_world.h"
#include "common/test_dir.h"
#include "engine/prefs/prefs.h"
#include "engine/services/application.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/identifiers.h"
#include "scenes/battle/autoplay_bot.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/battle/refused_level.h"
#include "scenes/main_menu/main_menu_scene.h"

namespace tf::testing {

// A levels folder whose level 1 names a theme no level has.
class RefusedLevel : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    std::filesystem::create_directories(folder / "levels");
    std::ofstream(folder / "levels" / "level01.json") << R"({"level": 1, "theme": "moon"})";
    // The final 1 replaces a value already set in the environment.
    setenv("TANKFRONT_LEVELS", (folder / "levels").c_str(), 1);
  }
  void TearDown() override {
    // The environment belongs to the whole process, so later tests would otherwise read this
    // folder too.
    unsetenv("TANKFRONT_LEVELS");
    battle_options().autoplay = false;
    HeadlessWorld::TearDown();
  }
  // The whole program, as the command line starts it.
  int run(std::vector<std::string> args) {
    args.insert(args.begin(), "tankfront");
    args.insert(args.end(), {"--data-dir", (folder / "data").string()});
    // The pointers lead into the strings of args, so args must be complete by here: a later insert
    // could move them.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return run_app(static_cast<int>(argv.size()), argv.data());
  }
  TestDir dir;
  // Must stay declared after dir: members initialise in order, and this one calls dir.path().
  const std::filesystem::path& folder = dir.path();
  const std::string message = ": theme: expected jungle, city or desert";
};

TEST_F(RefusedLevel, AHeadlessRunEndsAtOnceWithTheLoadersMessage) {
  for (bool autoplay : {false, true}) {
    mark_log();
    ::testing::internal::CaptureStdout();
    std::vector<std::string> args{"--headless", "--level", "1", "--seed", "3"};
    if (autoplay) args.push_back("--autoplay");
    int code = run(args);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 2) << "autoplay " << autoplay;
    // The joined text is "level01.json: theme: expected jungle, city or desert", so the message
    // must name the file too.
    EXPECT_TRUE(log_has("level01.json" + message));
    EXPECT_EQ(out.find("result:"), std::string::npos) << "no made-up battle result: " << out;
  }
}

TEST_F(RefusedLevel, AWindowShowsTheMessageAndGoesBackToTheMenu) {
  world->add_module(std::make_unique<Application>(false));
  world->scenes().add(scenes::kMainMenuIndex, "MainMenu", build_main_menu_scene);
  world->scenes().add(scenes::kBattleIndex, "Battle", build_battle_scene);
  prefs(*world).set_int(keys::CurrentLevels, 0);
  ASSERT_TRUE(world->load_scene_now(scenes::kBattleIndex));
  step();
  EXPECT_FALSE(world->quit_requested());
  SceneObject* text = world->find("/Canvas/RefusedMessage");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->get_component<Label>()->text.find(message), std::string::npos);
  SceneObject* back = world->find("/Canvas/MainMenuButton");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->get_component<Button>()->click());
  step();
  EXPECT_EQ(application(*world).active_scene_name(), "MainMenu");
}

}  // namespace tf::testing
