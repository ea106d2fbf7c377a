/*
 * Tests the handles by which objects and components point at each other, and the look-ups by name,
 * tag and component type. Tests on the fixture build a few objects, alter or destroy them, and
 * call step() where a change has to take effect first. Faults are counted in the log, and hook
 * calls are noted in a journal that set-up clears. The last test makes its own worlds, since its
 * handle must outlive one.
 */
#include <gtest/gtest.h>

#include "common/headless_world.h"
#include "probe.h"

namespace tf::testing {

class References : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    journal().clear();
  }
};

TEST_F(References, EmptyOnceTheTargetIsDestroyed) {
  SceneObject* a = world->create_object("A");
  auto* c = a->add_component<Probe>();
  Ref<SceneObject> ro(a);
  Ref<Probe> rc(c);
  world->destroy(a);
  // destroy() does not empty references at once: both still test true until step() runs, and the
  // component's goes with its object's.
  EXPECT_TRUE(ro && rc);
  step();
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_EQ(ro.get(), nullptr);
  // A new object reusing the slot is not reached through the stale handle.
  SceneObject* b = world->create_object("B");
  EXPECT_FALSE(ro);
  EXPECT_NE(ro.get(), b);
}

// Following an empty reference or indexing out of range aborts only that handler: one error
// line naming component, object and field, and the frame goes on.
struct AbortCase {
  const char* name;
  const char* handler;
  int arg;
  const char* field;
};

// World and parameter come from separate bases, because TestWithParam would add a second
// testing::Test beside the one in References.
class Aborts : public References, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(Aborts, OneLineNamingTheField) {
  SceneObject* o = world->create_object("Gunner");
  auto* p = o->add_component<Probe>();
  SceneObject* item = world->create_object("Item");
  // Two entries: 0 is live, 1 is empty. So 5 and -1 are out of range, while 1 is in range but
  // leads to nothing.
  p->items.push_back(Ref<SceneObject>(item));
  p->items.push_back(Ref<SceneObject>());
  const auto& c = GetParam();
  for (int i = 0; i < 3; ++i) p->call_handler(c.handler, c.arg);
  auto lines = log_lines();
  // Asserted before the search, which would keep just the last error line if there were several.
  ASSERT_EQ(log_count(LogLevel::Error), 1u) << "repeats of the same fault are written once";
  std::string line;
  for (auto& l : lines)
    if (l.level == LogLevel::Error) line = l.text;
  EXPECT_NE(line.find("Probe on '/Gunner'"), std::string::npos) << line;
  EXPECT_NE(line.find(std::string("field '") + c.field + "'"), std::string::npos) << line;
  // The world goes on.
  p->counter = 0;
  // Two steps leave room for a second Tick, so a count of 1 shows that it ran once.
  p->call_later("Tick", 0);
  step(2);
  EXPECT_EQ(p->counter, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, Aborts,
                         ::testing::Values(AbortCase{"empty_ref", "UseTarget", 0, "target"},
                                           AbortCase{"index_past_end", "UseItem", 5, "items"},
                                           AbortCase{"negative_index", "UseItem", -1, "items"},
                                           AbortCase{"empty_element", "UseItem", 1, "items"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(References, ErrorInAFrameHookAbortsOnlyThatComponent) {
  class Faulty : public Probe {
   public:
    // target is never set, so each call follows an empty reference; ten steps still log one line.
    void on_frame() override { target->name(); }
  };
  SceneObject* o = world->create_object("A");
  o->add_component(std::make_unique<Faulty>());
  auto* healthy = o->add_component<Probe>();
  healthy->call_repeating("Tick", 0, 0.01f);
  step(10);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_GE(healthy->counter, 9);
}

TEST_F(References, CloneRemapsInsideReferencesAndKeepsOutsideOnes) {
  SceneObject* outside = world->create_object("Outside");
  SceneObject* tpl = world->create_template("Tank");
  SceneObject* turret = world->create_template("Turret", tpl);
  auto* root_probe = tpl->add_component<Probe>();
  auto* turret_probe = turret->add_component<Probe>();
  // The first two and items[1] point inside the template, and must lead to the copy's own parts;
  // items[0] points outside it and must stay. Without the remap a copy would act on the template's
  // turret.
  root_probe->target = turret;
  root_probe->buddy = turret_probe;
  root_probe->items.push_back(Ref<SceneObject>(outside));
  root_probe->items.push_back(Ref<SceneObject>(tpl));
  root_probe->counter = 7;
  turret_probe->set_enabled(false);
  EXPECT_EQ(world->find("Tank"), nullptr) << "templates are outside the scene graph";
  EXPECT_TRUE(journal().empty()) << "templates get no hooks";

  SceneObject* copy = world->clone(*tpl, Vec3(5, 0, 0), quat_identity());
  auto* cp = copy->get_component<Probe>();
  ASSERT_NE(cp, nullptr);
  SceneObject* copy_turret = copy->find_child("Turret");
  ASSERT_NE(copy_turret, nullptr);
  EXPECT_EQ(cp->target.get(), copy_turret);
  EXPECT_EQ(cp->buddy.get(), copy_turret->get_component<Probe>());
  EXPECT_EQ(cp->items[0].get(), outside);
  EXPECT_EQ(cp->items[1].get(), copy);
  EXPECT_EQ(cp->counter, 7);
  EXPECT_FALSE(copy_turret->get_component<Probe>()->enabled());
  EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
  // The same look-up gave null before the clone; the copy keeps the name and is in the scene
  // graph.
  EXPECT_EQ(world->find("Tank"), copy);
}


// Copies share their source's name text; renaming one must never rename the other.
TEST_F(References, RenamingACopyOrItsTemplateLeavesTheOtherAsItWas) {
  SceneObject* tpl = world->create_template("ChainLightningLinkTemplate");
  SceneObject* a = world->clone(*tpl);
  SceneObject* b = world->clone(*tpl);
  EXPECT_EQ(a->name(), "ChainLightningLinkTemplate");
  a->set_name("RenamedCopyWithALongName");
  EXPECT_EQ(a->name(), "RenamedCopyWithALongName");
  EXPECT_EQ(b->name(), "ChainLightningLinkTemplate");
  EXPECT_EQ(tpl->name(), "ChainLightningLinkTemplate");
  // Renamed after both copies exist: b keeps the old text, and a clone made from now on takes the
  // new one.
  tpl->set_name("T");
  EXPECT_EQ(b->name(), "ChainLightningLinkTemplate");
  EXPECT_EQ(world->clone(*tpl)->name(), "T");
  EXPECT_EQ(world->find("RenamedCopyWithALongName"), a);
}
TEST_F(References, TagIndexFollowsTagChangesActivationAndDestruction) {
  std::vector<SceneObject*> made;
  for (int i = 0; i < 4; ++i) {
    made.push_back(world->create_object("E" + std::to_string(i)));
    made.back()->set_tag("Enemy");
  }
  EXPECT_EQ(world->find_all_with_tag("Enemy"), made);
  made[1]->set_active(false);
  made[2]->set_tag("Player");
  world->destroy(made[3]);
  // Lets the destruction take effect. E1 is inactive, E2 has another tag and E3 is gone, which
  // leaves E0.
  step();
  EXPECT_EQ(world->find_all_with_tag("Enemy"), (std::vector<SceneObject*>{made[0]}));
  EXPECT_EQ(world->find_with_tag("Player"), made[2]);
  made[1]->set_active(true);
  EXPECT_EQ(world->find_all_with_tag("Enemy"), (std::vector<SceneObject*>{made[0], made[1]}));
  // A child under an inactive parent is not found; activating the parent brings it back.
  SceneObject* parent = world->create_object("P");
  SceneObject* kid = world->create_object("K", parent);
  kid->set_tag("Enemy");
  parent->set_active(false);
  // E0 and E1 count; K makes it 3 once its parent is active again.
  EXPECT_EQ(world->count_with_tag("Enemy"), 2u);
  parent->set_active(true);
  EXPECT_EQ(world->count_with_tag("Enemy"), 3u);
  EXPECT_EQ(world->find_with_tag("Nobody"), nullptr);
}

TEST_F(References, ComponentQueriesByTypeOnDescendantsAndScene) {
  SceneObject* root = world->create_object("Root");
  SceneObject* a = world->create_object("A", root);
  SceneObject* b = world->create_object("B", a);
  auto* pb = b->add_component<Probe>();
  EXPECT_EQ(root->get_component_in_children<Probe>(), pb);
  // B itself stays switched on, but an inactive ancestor hides its component unless the query is
  // given true.
  a->set_active(false);
  EXPECT_EQ(root->get_component_in_children<Probe>(), nullptr);
  EXPECT_EQ(root->get_component_in_children<Probe>(true), pb);
  EXPECT_EQ(world->find_component<Probe>(), nullptr);
  EXPECT_EQ(world->find_component<Probe>(true), pb);
  EXPECT_EQ(b->root(), root);
  EXPECT_EQ(b->get_component("Probe"), pb);
}

}  // namespace tf::testing

namespace tf::testing {

TEST(ReferencesAcrossWorlds, AStaticReferenceOutlivingItsWorldTestsEmpty) {
  static Ref<SceneObject> kept;
  {
    World first;
    kept = first.create_object("A");
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  World second;
  // Each world creates a single object, so a handle matched by position alone could be taken for
  // B.
  second.create_object("B");
  EXPECT_FALSE(kept) << "a new world never answers for an old one's handles";
  EXPECT_EQ(kept.get(), nullptr);
}

}  // namespace tf::testing
