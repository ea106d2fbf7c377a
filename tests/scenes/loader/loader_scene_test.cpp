// The loader scene: never leaves before 2 s, its bar follows the hold and the load, it carries
// the orchestrator into the menu, and an unknown scene ends the wait with one error and a message.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "game/ads/all_ads_settings.h"
#include "scenes/loader/loader_scene.h"
#include "scenes/loader/new_scene_loading.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

class Loader : public EngineWorld {
 protected:
  Loader() : EngineWorld(modules::Ads) {}
  void SetUp() override {
    EngineWorld::SetUp();
    register_scenes(world->scenes());
  }
  NewSceneLoading* loading() { return world->find_component<NewSceneLoading>(); }
};

TEST_F(Loader, HoldsTwoSecondsThenOpensTheMenuWithTheOrchestrator) {
  world->load_scene_now(0);
  step();
  float last = -1;
  while (world->time().time < 1.95) {
    step();
    ASSERT_EQ(world->active_scene_name(), "Loader");
    float p = loading()->progress();
    EXPECT_GE(p, last);
    last = p;
  }
  EXPECT_LE(last, 0.5f);
  step_seconds(0.2);
  EXPECT_EQ(world->active_scene_name(), "MainMenu");
  EXPECT_NE(AllAdsSettings::Instance.get(), nullptr);
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

TEST_F(Loader, AnUnknownSceneEndsTheWaitWithOneErrorAndAMessage) {
  world->load_scene_now(0);
  loading()->sceneName = "NoSuchMenu";
  step_seconds(3);
  EXPECT_EQ(world->active_scene_name(), "Loader");
  EXPECT_TRUE(loading()->failed());
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_EQ(loading()->statusLabel->text, "The main menu could not be loaded.");
  step_seconds(2);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace tf::testing
