// Component look-ups by class: the answer each class gets is remembered, so the test mixes many
// classes (more than the remembered slots), classes reached through a second base, a base that
// is not a component, and asks each question more than once.
#include <gtest/gtest.h>

#include <vector>

#include "common/headless_world.h"

namespace tf::testing {

struct Shape : Component {
  TF_COMPONENT(Shape)
};
struct Round : Shape {
  TF_COMPONENT(Round)
};
struct Ball : Round {
  TF_COMPONENT(Ball)
};
struct Square : Shape {
  TF_COMPONENT(Square)
};
struct Loner : Component {
  TF_COMPONENT(Loner)
};
// A base ahead of the component part, so the component pointer and the object's differ.
struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
struct TaggedBall : Tagged, Ball {
  TF_COMPONENT(TaggedBall)
};
TF_COMPONENT_TYPE(Shape) {}
TF_COMPONENT_TYPE(Round) {}
TF_COMPONENT_TYPE(Ball) {}
TF_COMPONENT_TYPE(Square) {}
TF_COMPONENT_TYPE(Loner) {}
TF_COMPONENT_TYPE(TaggedBall) {}

// Enough other classes that several share a remembered slot.
#define TF_FILLER(N)         \
  struct Filler##N : Shape { \
    TF_COMPONENT(Filler##N)  \
  };                         \
  TF_COMPONENT_TYPE(Filler##N) {}
TF_FILLER(0) TF_FILLER(1) TF_FILLER(2) TF_FILLER(3) TF_FILLER(4) TF_FILLER(5) TF_FILLER(6) TF_FILLER(7)
TF_FILLER(8) TF_FILLER(9) TF_FILLER(10) TF_FILLER(11) TF_FILLER(12) TF_FILLER(13) TF_FILLER(14)
TF_FILLER(15) TF_FILLER(16) TF_FILLER(17) TF_FILLER(18) TF_FILLER(19)
#undef TF_FILLER

class ComponentLookup : public HeadlessWorld {
 protected:
  template <typename T>
  void expect_casts_agree(const std::vector<Component*>& all) {
    for (int round = 0; round < 3; ++round)
      for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(component_cast<T>(all[i]), dynamic_cast<T*>(all[i])) << i;
  }
};

TEST_F(ComponentLookup, EveryClassGetsTheAnswerOfADynamicCast) {
  SceneObject* o = world->create_object("Mixed");
  std::vector<Component*> all{o->add_component<Loner>(), o->add_component<Square>(), o->add_component<TaggedBall>(),
                              o->add_component<Ball>(),  o->add_component<Round>(),  o->add_component<Shape>()};
  all.push_back(o->add_component<Filler0>()), all.push_back(o->add_component<Filler1>());
  all.push_back(o->add_component<Filler2>()), all.push_back(o->add_component<Filler3>());
  all.push_back(o->add_component<Filler4>()), all.push_back(o->add_component<Filler5>());
  all.push_back(o->add_component<Filler6>()), all.push_back(o->add_component<Filler7>());
  all.push_back(o->add_component<Filler8>()), all.push_back(o->add_component<Filler9>());
  all.push_back(o->add_component<Filler10>()), all.push_back(o->add_component<Filler11>());
  all.push_back(o->add_component<Filler12>()), all.push_back(o->add_component<Filler13>());
  all.push_back(o->add_component<Filler14>()), all.push_back(o->add_component<Filler15>());
  all.push_back(o->add_component<Filler16>()), all.push_back(o->add_component<Filler17>());
  all.push_back(o->add_component<Filler18>()), all.push_back(o->add_component<Filler19>());
  all.push_back(nullptr);
  expect_casts_agree<Component>(all);
  expect_casts_agree<Shape>(all);
  expect_casts_agree<Round>(all);
  expect_casts_agree<Ball>(all);
  expect_casts_agree<Square>(all);
  expect_casts_agree<Loner>(all);
  expect_casts_agree<TaggedBall>(all);
  expect_casts_agree<Filler7>(all);
  expect_casts_agree<Tagged>(all);  // not a component: a cross cast

  // The first match in the object's order, the adjusted pointer for the class with two bases.
  EXPECT_EQ(o->get_component<Shape>(), all[1]);
  EXPECT_EQ(o->get_component<Round>(), static_cast<Round*>(static_cast<TaggedBall*>(all[2])));
  EXPECT_EQ(o->get_component<Tagged>()->tag, 7);
  EXPECT_EQ(o->get_component<Loner>(), all[0]);
  EXPECT_EQ(o->get_components<Shape>().size(), all.size() - 2);
  EXPECT_EQ(o->get_components<Round>().size(), 3u);

  // One taken away is no longer found, the next of its kind is.
  world->destroy(all[2]);
  EXPECT_EQ(o->get_component<Round>(), all[3]);
  EXPECT_EQ(o->get_component<Tagged>(), nullptr);
}

}  // namespace tf::testing
