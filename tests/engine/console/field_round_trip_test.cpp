// What get prints of a real scene's fields, set back, changes nothing: the console can show every
// field of the battle and the menu and take back what it showed.
#include <gtest/gtest.h>

#include "common/intro_battle.h"

namespace tf::testing {

class FieldRoundTrip : public IntroBattle {
 protected:
  // Every field of every component: set to its own print, it prints the same.
  void expect_every_field_reads_back() {
    size_t fields = 0;
    world->for_each_object([&](SceneObject& o) {
      for (const auto& c : o.components()) {
        for (const FieldInfo& f : c->type().fields()) {
          std::string before = f.get(*c);
          std::string error = f.set(*c, before, FieldContext{world.get(), nullptr});
          ++fields;
          if (error.find("cannot be set") != std::string::npos || error == "not settable") continue;
          EXPECT_EQ(error, "") << c->describe() << "." << f.name << " = " << before.substr(0, 200);
          EXPECT_EQ(f.get(*c), before) << c->describe() << "." << f.name;
        }
      }
    });
    EXPECT_GT(fields, 1000u);
  }
};

TEST_F(FieldRoundTrip, EveryFieldOfTheBattleReadsBack) {
  start(1);
  expect_every_field_reads_back();
}

TEST_F(FieldRoundTrip, EveryFieldOfTheMenuReadsBack) {
  register_scenes(world->scenes());
  ASSERT_TRUE(world->load_scene_now(1));
  step(3);
  expect_every_field_reads_back();
}

}  // namespace tf::testing
