// The follow camera over a whole bot battle of each theme: on every frame, from the first to the
// result, it is inside no collider (the ground, props, tanks, bases); shots and debris in flight
// pass through it.
#include <gtest/gtest.h>

#include <string>

#include "common/battle_world.h"
#include "engine/physics/collider.h"
#include "engine/physics/raycast.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/weapons/weapon_spawn.h"
#include "game/weapons/weapon_templates.h"
#include "scenes/battle/autoplay_bot.h"

namespace tf::testing {
namespace {

// Everything solid but shots in flight (projectiles and enemy missiles) and flying debris.
constexpr uint32_t kSolid = kAllLayers & ~(1u << kIgnoreRaycastLayer) & ~(1u << weapon_templates::kProjectileLayer) &
                            ~(1u << kWeaponDebrisLayer);

// Every module, as a headless run has them (the bot drives through the input and the widgets).
class CameraInBattle : public BattleWorld, public ::testing::WithParamInterface<int> {
 protected:
  CameraInBattle() : BattleWorld(modules::All) {}
  void SetUp() override {
    BattleWorld::SetUp();
    prefs(*world).set_int(keys::CurrentLevels, GetParam() - 1);
    battle_options().autoplay = true;
    ASSERT_TRUE(world->load_scene_now(scenes::kBattleIndex));
  }
  void TearDown() override {
    battle_options().autoplay = false;
    BattleWorld::TearDown();
  }
};

TEST_P(CameraInBattle, IsInsideNoColliderOnAnyFrame) {
  SceneObject* camera = world->find_with_tag(tags::MainCamera);
  ASSERT_NE(camera, nullptr);
  int frames = 0;
  for (; frames < 60 * 600 && !AutoplayBot::finished(); ++frames) {
    step();
    const Vec3 eye = camera->transform().position();
    for (const Collider* c : overlap_sphere(*world, eye, 0.02f, kSolid, TriggerHits::Ignore))
      FAIL() << "frame " << frames << ": the camera at " << eye.x << "," << eye.y << "," << eye.z << " is inside "
             << c->object().path();
  }
  EXPECT_TRUE(AutoplayBot::finished()) << "the battle ends within ten minutes; " << frames << " frames";
  EXPECT_GT(frames, 60 * 20);
}

// A jungle, a city and a desert level.
INSTANTIATE_TEST_SUITE_P(Themes, CameraInBattle, ::testing::Values(2, 6, 10),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace tf::testing
