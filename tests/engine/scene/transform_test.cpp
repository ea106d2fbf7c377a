/*
 * Checks that world-space values of a transform are right straight after a change anywhere above
 * it, even when they had been read and kept before. Each case makes the same change on two equal
 * hierarchies, one never read and one read throughout, and compares the results byte for byte. The
 * untouched hierarchy supplies the expected value, so no numbers are written down. A separate test
 * covers repeated reads and the version counter.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "common/headless_world.h"
#include "engine/scene/scene_object.h"

namespace tf::testing {

// Grandparent G > parent P > child C, and a second root Q to move things under.
struct Chain {
  SceneObject* g;
  SceneObject* p;
  SceneObject* c;
  SceneObject* q;
};

Chain build_chain(World& w) {
  Chain h{};
  h.g = w.create_object("G");
  h.p = w.create_object("P", h.g);
  h.c = w.create_object("C", h.p);
  h.q = w.create_object("Q");
  // Turns and uneven scales are mixed at several levels, so a view computed from an outdated
  // ancestor gives visibly different bytes.
  h.g->transform().set_local_position({3, -1, 7});
  h.g->transform().set_local_rotation(quat_from_euler({10, 35, -5}));
  h.g->transform().set_local_scale({2, 1.5f, 0.75f});
  h.p->transform().set_local_position({0.3f, 1.1f, -2});
  h.p->transform().set_local_rotation(quat_from_euler({-20, 70, 12}));
  h.p->transform().set_local_scale({1.25f, 0.5f, 3});
  h.c->transform().set_local_position({1, 2, 3});
  h.c->transform().set_local_rotation(quat_from_euler({5, -40, 30}));
  h.q->transform().set_local_position({-9, 4, 0.5f});
  h.q->transform().set_local_rotation(quat_from_euler({0, -110, 45}));
  h.q->transform().set_local_scale({0.5f, 2, 1});
  return h;
}

// Every world view of an object, as raw bytes.
std::vector<unsigned char> world_views(const SceneObject& o) {
  const Transform& t = o.transform();
  std::vector<unsigned char> out;
  // Appends the bytes of a value of whatever type it is given. Comparing bytes allows no
  // tolerance: a difference in the last bit of one float counts.
  auto put = [&](const auto& v) {
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), b, b + sizeof(v));
  };
  put(t.position());
  put(t.rotation());
  put(t.lossy_scale());
  put(t.local_to_world());
  put(t.world_to_local());
  put(t.forward());
  put(t.transform_point({0.7f, -1.3f, 2.9f}));
  put(t.inverse_transform_point({4, 5, -6}));
  return out;
}

void read_all(const Chain& h) {
  // The results are dropped; what matters is that each object has had its world views read before
  // the change.
  for (SceneObject* o : {h.g, h.p, h.c, h.q}) static_cast<void>(world_views(*o));
}

struct ChangeCase {
  const char* name;
  // Changes the chain; returns the object whose world views are checked.
  SceneObject* (*change)(World&, Chain&);
  // False where the world placement is meant to stay (near enough) where it was.
  bool moves = true;
};
// GoogleTest finds this overload by argument type and prints the case's name in failure messages.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The lambdas capture nothing, which lets them convert to the plain function pointer in
// ChangeCase.
const ChangeCase kChanges[] = {
    {"parent moves", [](World&, Chain& h) { h.p->transform().set_local_position({-4, 0.2f, 9}); return h.c; }},
    {"parent turns", [](World&, Chain& h) { h.p->transform().rotate({0, 1, 0}, 33); return h.c; }},
    {"parent set in world space",
     [](World&, Chain& h) {
       h.p->transform().set_position_and_rotation({1, 2, 3}, quat_from_euler({0, 90, 0}));
       return h.c;
     }},
    {"grandparent scales", [](World&, Chain& h) { h.g->transform().set_local_scale({1, 4, 0.25f}); return h.c; }},
    {"grandparent turns", [](World&, Chain& h) { h.g->transform().set_euler_angles({0, -60, 15}); return h.c; }},
    {"grandparent moves after the parent was read alone",
     [](World&, Chain& h) {
       h.p->transform().set_local_position({2, 2, 2});
       // This read must not make C look fresh as well, or the grandparent's move below would stop
       // at P and never reach C.
       static_cast<void>(world_views(*h.p));  // P fresh again, C still stale
       h.g->transform().set_local_position({-1, -1, -1});
       return h.c;
     }},
    {"grandparent moves after only the child's rotation was read",
     [](World&, Chain& h) {
       h.g->transform().set_local_position({5, 0, 0});
       // A read of the rotation alone must not mark the position as up to date; the second move
       // changes x from 5 to 6 and z from 0 to 1, and both have to show.
       static_cast<void>(h.c->transform().rotation());
       h.g->transform().set_local_position({6, 0, 1});
       return h.c;
     }},
    {"child moves itself in world space", [](World&, Chain& h) { h.c->transform().translate({1, 0, 0}); return h.c; }},
    {"child reparented, local kept", [](World&, Chain& h) { h.c->set_parent(h.q, false); return h.c; }},
    {"child reparented, world kept", [](World&, Chain& h) { h.c->set_parent(h.q, true); return h.c; }, false},
    {"parent reparented, local kept", [](World&, Chain& h) { h.p->set_parent(h.q, false); return h.c; }},
    {"parent moved to the root, local kept", [](World&, Chain& h) { h.p->set_parent(nullptr, false); return h.c; }},
    {"new parent moves after reparenting",
     [](World&, Chain& h) {
       h.c->set_parent(h.q, false);
       // Views are read under the new parent first, so the turn of Q below has something kept to
       // replace.
       static_cast<void>(world_views(*h.c));
       h.q->transform().set_local_rotation(quat_from_euler({30, 0, 0}));
       return h.c;
     }},
    {"old parent moves after reparenting",
     [](World&, Chain& h) {
       h.c->set_parent(h.q, false);
       static_cast<void>(world_views(*h.c));
       // C hangs under Q by now, so this move must leave it alone. The case still counts as
       // moving, because the comparison starts from C's place under P.
       h.g->transform().set_local_position({100, 0, 0});
       return h.c;
     }},
    {"clone of the hierarchy under another root",
     [](World& w, Chain& h) { return w.clone(*h.g, h.q)->find_child("P/C"); }},
    {"clone placed, then its parent moves",
     [](World& w, Chain& h) {
       SceneObject* copy = w.clone(*h.g, Vec3{1, 2, 3}, quat_from_euler({0, 45, 0}));
       // The clone's child is read before its parent moves, so the copy's own parent links are
       // tested and not the original's.
       static_cast<void>(world_views(*copy->find_child("P/C")));
       copy->find_child("P")->transform().set_local_position({0, 9, 0});
       return copy->find_child("P/C");
     }},
};

class TransformWorldViews : public HeadlessWorld, public ::testing::WithParamInterface<ChangeCase> {};

// The same change made on a hierarchy whose world views were all read before, and on a freshly
// built one never read, must give the same bits.
TEST_P(TransformWorldViews, ChangeShowsAtOnceAndMatchesAFreshHierarchy) {
  Chain fresh = build_chain(*world);
  // The change comes before the test's first read, so these views are computed from the final
  // state of the hierarchy.
  std::vector<unsigned char> expected = world_views(*GetParam().change(*world, fresh));

  Chain warm = build_chain(*world);
  read_all(warm);
  SceneObject* target = warm.c;
  // Taken before the change, from C. The clone cases return another object, so there before and
  // after belong to the original and the copy.
  std::vector<unsigned char> before = world_views(*target);
  target = GetParam().change(*world, warm);
  ASSERT_NE(target, nullptr);
  std::vector<unsigned char> after = world_views(*target);
  // When world placement is kept, rounding may or may not alter the bytes, so neither outcome is
  // demanded; the comparison with the fresh hierarchy still applies.
  if (GetParam().moves) {
    EXPECT_NE(before, after) << "the change should move the child";
  }
  EXPECT_TRUE(after == expected) << "world views differ from a freshly built hierarchy";
}

INSTANTIATE_TEST_SUITE_P(Changes, TransformWorldViews, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                           std::string n;
                           // Test names may hold letters, digits and underscores, so "child
                           // reparented, local kept" becomes "child_reparented__local_kept". The
                           // cast is needed because isalnum is undefined for negative char values.
                           for (const char* s = info.param.name; *s; ++s) n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                           return n;
                         });

class TransformCache : public HeadlessWorld {};

// Reading many times must not drift: the kept value is the value computed on the first read.
TEST_F(TransformCache, RepeatedReadsAreStableAndVersionIsOwnChangesOnly) {
  Chain h = build_chain(*world);
  std::vector<unsigned char> first = world_views(*h.c);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(world_views(*h.c) == first);
  // The version counts changes of this transform only, as before.
  uint32_t v = h.c->transform().version();
  h.g->transform().set_local_position({0, 0, 0});
  // C's world position did change with G, yet its version did not, so an unchanged version says
  // nothing about moves further up.
  EXPECT_EQ(h.c->transform().version(), v);
}

}  // namespace tf::testing
