// The target finder: first request, refresh rule, what a list holds, and clearing.
#include <gtest/gtest.h>

#include "weapon_scene.h"

namespace tf::testing {
namespace {

class Finder : public WeaponScene {
 protected:
  SceneObject* enemy(const std::string& name, bool active = true) {
    SceneObject* e = world->create_object(name);
    e->set_tag("Enemy");
    e->set_active(active);
    return e;
  }
  static std::vector<SceneObject*> listed(const TargetCollector& c) {
    std::vector<SceneObject*> out;
    for (const auto& r : c.Targets) out.push_back(r.get());
    return out;
  }
};

TEST_F(Finder, FirstRequestReturnsNothingButTheListIsFilledAtOnce) {
  add_weapon_system();
  SceneObject* a = enemy("A");
  enemy("Hidden", false);
  SceneObject* b = enemy("B");
  world->create_object("Rock");
  EXPECT_EQ(finder->FindTargetTag("Enemy"), nullptr);
  // Any later request, in the same frame too, returns the list: active tagged objects only,
  // in scene order.
  TargetCollector* c = finder->FindTargetTag("Enemy");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(listed(*c), (std::vector<SceneObject*>{a, b}));
  EXPECT_TRUE(c->IsActive);
  EXPECT_EQ(finder->FindTargetTag("Enemy"), c);
  // Another tag has its own first request.
  EXPECT_EQ(finder->FindTargetTag("Player"), nullptr);
  TargetCollector* none = finder->FindTargetTag("Player");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->Targets.empty());
}

TEST_F(Finder, AListIsRebuiltOnlyInTheFrameAfterARequest) {
  add_weapon_system();
  SceneObject* a = enemy("A");
  finder->FindTargetTag("Enemy");
  TargetCollector* c = finder->FindTargetTag("Enemy");
  SceneObject* b = enemy("B");
  EXPECT_EQ(listed(*c), (std::vector<SceneObject*>{a}));  // tagged after the last refresh
  step();
  EXPECT_EQ(listed(*c), (std::vector<SceneObject*>{a, b}));
  EXPECT_FALSE(c->IsActive);
  // Nobody asks: the list keeps its last contents, even as the scene changes.
  SceneObject* late = enemy("Late");
  world->destroy(a);
  step(3);
  ASSERT_EQ(c->Targets.size(), 2u);
  EXPECT_TRUE(c->Targets[0].empty());  // destroyed: an empty entry until the next refresh
  EXPECT_EQ(c->Targets[1].get(), b);
  // A request, then a refresh; a deactivated target drops out too.
  b->set_active(false);
  EXPECT_EQ(finder->FindTargetTag("Enemy"), c);
  step();
  EXPECT_EQ(listed(*c), (std::vector<SceneObject*>{late}));
}

TEST_F(Finder, CountsTheMostListsRefreshedInOneFrame) {
  add_weapon_system();
  for (const char* tag : {"Enemy", "Player", "Healthbox"}) {
    finder->FindTargetTag(tag);
    finder->FindTargetTag(tag);
  }
  step();
  EXPECT_EQ(finder->TargetTypeCount, 3);
  finder->FindTargetTag("Enemy");
  step();
  EXPECT_EQ(finder->TargetTypeCount, 3);
}

TEST_F(Finder, ClearTargetMakesTheNextRequestAFirstOneAgain) {
  add_weapon_system();
  enemy("A");
  finder->FindTargetTag("Enemy");
  ASSERT_NE(finder->FindTargetTag("Enemy"), nullptr);
  finder->ClearTarget();
  EXPECT_EQ(finder->tag_count(), 0u);
  EXPECT_EQ(finder->FindTargetTag("Enemy"), nullptr);
  EXPECT_NE(finder->FindTargetTag("Enemy"), nullptr);
}

}  // namespace
}  // namespace tf::testing
