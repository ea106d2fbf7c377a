// The left-handed layout: the joystick and the fire controls change sides, each the mirror image
// of its right-handed place, and still take a touch; switched off, they come back.
#include <string>

#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"
#include "game/player/desktop_controls.h"
#include "game/settings/settings.h"

namespace tf::testing {
namespace {

class LeftHanded : public BattleWorld {
 protected:
  LeftHanded() : BattleWorld(modules::All) {}
  void SetUp() override {
    BattleWorld::SetUp();
    prefs(*world).set_int(keys::CurrentLevels, 0);
    prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
    world->set_time_scale(1);
    ASSERT_TRUE(world->load_scene_now(2));
    step_seconds(1.5);  // the controls slide in at the start
  }
  Widget* piece(const char* path) {
    SceneObject* o = world->find(path);
    return o ? o->get_component<Widget>() : nullptr;
  }
};

constexpr const char* kPieces[] = {"/Canvas/Gameplay/Joystick", "/Canvas/Gameplay/FireButton",
                                   "/Canvas/Gameplay/SwitchButton", "/Canvas/Gameplay/WeaponReadout"};

TEST_F(LeftHanded, TheControlsAreMirroredAndStillTakeATouch) {
  const float width = ui->canvas_size().x;
  UiRect right[4];
  for (int i = 0; i < 4; ++i) {
    Widget* w = piece(kPieces[i]);
    ASSERT_NE(w, nullptr) << kPieces[i];
    right[i] = w->rect();
  }
  EXPECT_LT(right[0].center().x, width * 0.5f) << "the joystick starts on the left";
  EXPECT_GT(right[1].center().x, width * 0.5f) << "fire starts on the right";

  ASSERT_TRUE(settings::set(*world, settings::Setting::LeftHanded, 1));
  step();
  for (int i = 0; i < 4; ++i) {
    const UiRect& r = piece(kPieces[i])->rect();
    EXPECT_NEAR(r.x, width - right[i].x - right[i].w, 0.01f) << kPieces[i];
    EXPECT_NEAR(r.y, right[i].y, 0.01f) << kPieces[i];
    EXPECT_NEAR(r.w, right[i].w, 0.01f) << kPieces[i];
    if (i < 3) {
      EXPECT_EQ(ui->hit_test(r.center()), piece(kPieces[i])) << kPieces[i] << " does not take a touch";
    }
  }
  // The readout's text runs from the screen's edge it now stands by.
  EXPECT_EQ(world->find(kPieces[3])->get_component<Label>()->alignment, TextAlign::MiddleLeft);

  ASSERT_TRUE(settings::set(*world, settings::Setting::LeftHanded, 0));
  step();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(piece(kPieces[i])->rect(), right[i]) << kPieces[i];
  EXPECT_EQ(world->find(kPieces[3])->get_component<Label>()->alignment, TextAlign::MiddleRight);
}

}  // namespace
}  // namespace tf::testing
