// The battle's accessibility settings that are not layout: captions for the intro's radio
// chatter (on by default, each line up long enough to read, none when switched off) and the
// reduced camera shake.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "common/intro_battle.h"
#include "game/settings/settings.h"
#include "game/weapons/camera_shaker_tank.h"
#include "scenes/battle/battle_feedback.h"

namespace tf::testing {
namespace {

class Captions : public IntroBattle {
 protected:
  std::string line() {
    auto* c = world->find_component<RadioCaptions>(true);
    return c ? std::string(c->current_line()) : std::string("(no captions)");
  }
};

TEST_F(Captions, EachChatterLineShowsLongEnoughToRead) {
  start(0);
  EXPECT_NE(line().find("COMMAND"), std::string::npos) << line();
  step_seconds(3);  // the first burst of chatter is over; its line stays up
  EXPECT_FALSE(line().empty());
  step_seconds(2);  // past the time to read it, before the next
  EXPECT_EQ(line(), "");
  step_seconds(1.5);  // the second burst, six seconds in
  EXPECT_NE(line().find("SCOUT"), std::string::npos) << line();
}

TEST_F(Captions, SwitchedOffNoneShow) {
  settings::set(*world, settings::Setting::Captions, 0);
  start(0);
  EXPECT_EQ(line(), "");
  settings::set(*world, settings::Setting::Captions, 1);
  EXPECT_NE(line().find("COMMAND"), std::string::npos) << "switched on, the line that plays shows at once";
}

class ReducedShake : public EngineWorld {
 protected:
  ReducedShake() : EngineWorld(0) {}
  // The widest the camera's offset gets over a second of a shake, as a part of the shake's
  // running amplitude.
  float widest(CameraShakerTank& shaker) {
    shaker.Shake(Vec3(1, 2, 0.5f), Vec3(0));
    float most = 0;
    for (int i = 0; i < 60; ++i) {
      step();
      const float amplitude = glm::length(shaker.force_power());
      if (amplitude > 1e-3f) most = std::max(most, glm::length(shaker.ShakeMagnitude) / amplitude);
    }
    return most;
  }
};

TEST_F(ReducedShake, TheCameraMovesAQuarterAsMuch) {
  auto* shaker = world->create_object("Shaker")->add_component<CameraShakerTank>();
  step();
  EXPECT_GT(widest(*shaker), 0.6f) << "a full shake swings the camera most of its amplitude";
  settings::set(*world, settings::Setting::ReducedShake, 1);
  const float reduced = widest(*shaker);
  EXPECT_LE(reduced, CameraShakerTank::kReducedScale + 1e-4f);
  EXPECT_GT(reduced, 0.1f) << "reduced, not gone";
}

}  // namespace
}  // namespace tf::testing
