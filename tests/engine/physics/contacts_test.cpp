// Contacts and trigger overlaps: begin / stay / end, their order, and what ends them.
#include "physics_fixture.h"

#include "engine/scene/world.h"

namespace tf::testing {

TF_COMPONENT_TYPE(ContactRecorder) {}

struct LandingCase {
  const char* name;
  GroundKind ground;
  int shape;         // 0 box, 1 sphere, 2 capsule, 3 convex hull
  float rest_height; // the body's centre once at rest
};

class Landing : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

// changes() lists begins and ends without the stays, so its exact list also proves that the touch
// never broke while the body settled. The lift then has to end it on both sides.
TEST_P(Landing, OneBeginThenStaysThenEndWhenLifted) {
  const LandingCase& c = GetParam();
  make_ground(c.ground);
  SceneObject* b = make_body("Crate", {0, 3, 0}, c.shape);
  step(150);  // 3 s: fall, land, settle
  EXPECT_NEAR(b->transform().position().y, c.rest_height, 0.05f);
  EXPECT_EQ(rec(b)->changes(), std::vector<std::string>{"collision_begin:Ground"});
  EXPECT_EQ(ground_recorder->changes(), std::vector<std::string>{"collision_begin:Crate"});
  EXPECT_GT(rec(b)->count("collision_stay"), 50);
  // The ground saw the crate coming down; the crate saw the ground coming up.
  EXPECT_EQ(rec(b)->events.front(), "collision_begin:Ground");

  b->transform().set_position({0, 6, 0});  // lift it clear
  step(2);
  EXPECT_EQ(rec(b)->changes(), (std::vector<std::string>{"collision_begin:Ground", "collision_end:Ground"}));
  EXPECT_EQ(ground_recorder->changes(), (std::vector<std::string>{"collision_begin:Crate", "collision_end:Crate"}));
  EXPECT_EQ(log_count(LogLevel::Error), 0u);
}

// The ground's top is at 0, so the rest height is the distance from the body's centre to its
// lowest point: half the side of a box, half the length of the upright capsule.
INSTANTIATE_TEST_SUITE_P(Physics, Landing,
                         ::testing::Values(LandingCase{"BoxOnBox", GroundKind::Box, 0, 0.5f},
                                           LandingCase{"SphereOnTerrain", GroundKind::Terrain, 1, 0.5f},
                                           LandingCase{"CapsuleOnTriangles", GroundKind::TriangleMesh, 2, 1.f},
                                           LandingCase{"BoxOnTerrain", GroundKind::Terrain, 0, 0.5f},
                                           LandingCase{"HullOnBox", GroundKind::Box, 3, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ContactCarriesTheOtherSideAndNormal) {
  make_ground();
  SceneObject* b = make_body("Crate", {0, 2, 0});
  step(60);
  ASSERT_EQ(rec(b)->count("collision_begin"), 1);
  // Stays keep the latest contact: the crate rests on the ground.
  const Collision& c = rec(b)->last;
  EXPECT_EQ(c.object->name(), "Ground");
  // The ground has no RigidBody, so the crate gets null here, and a hook that reads rigidbody has
  // to allow for that. The ground's own report does carry the crate's body.
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.this_collider, b->get_component<Collider>());
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.normal.y, 1.f, 1e-3f);  // from the ground toward the crate
  EXPECT_NEAR(c.contacts[0].point.y, 0.f, 0.05f);
  // The normal points toward whoever receives the report, so the two sides see opposite signs.
  EXPECT_NEAR(ground_recorder->last.normal.y, -1.f, 1e-3f);
  EXPECT_EQ(ground_recorder->last.rigidbody, body(b));
}

// Keeps the first begin it sees.
class FirstBegin : public Component {
  TF_COMPONENT(FirstBegin)
 public:
  bool seen = false;
  Collision first;
  void on_collision_begin(const Collision& c) override {
    // A bounce could bring further begins with slower impacts; the flag keeps them from replacing
    // the first.
    if (!seen) first = c;
    seen = true;
  }
};
TF_COMPONENT_TYPE(FirstBegin) {}

TEST_F(PhysicsTest, BeginCarriesTheImpactVelocity) {
  SceneObject* g = make_ground();
  // The recorder's last would hold a later stay by now, with the crate at rest, so the landing
  // speed needs this component.
  auto* ground_first = g->add_component<FirstBegin>();
  make_body("Crate", {0, 2, 0});
  step(60);
  ASSERT_TRUE(ground_first->seen);
  // Seen from the ground the crate comes down at about sqrt(2 g h) = 5.4 m/s (h = 1.5).
  EXPECT_NEAR(ground_first->first.relative_velocity.y, -5.4f, 0.3f);
}

TEST_F(PhysicsTest, BodiesLandingInOneStepReportInCreationOrder) {
  make_ground();
  std::vector<SceneObject*> crates;
  // x is -3, -1, 1 and 3, which leaves 1 m of air between crates 1 m wide, and all start at one
  // height, so they land in the same step without touching each other.
  for (int i = 0; i < 4; ++i) crates.push_back(make_body("Crate" + std::to_string(i), {float(i) * 2 - 3, 1, 0}));
  step(60);
  EXPECT_EQ(ground_recorder->changes(), (std::vector<std::string>{"collision_begin:Crate0", "collision_begin:Crate1",
                                                                  "collision_begin:Crate2", "collision_begin:Crate3"}));
}

// The collider sits on the child and the body on the parent. Both objects hear of the contact,
// while the ground gets it once, naming the child that was touched and giving the parent's body in
// rigidbody.
TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  make_ground();
  SceneObject* tank = world->create_object("Tank");
  tank->transform().set_position({0, 2, 0});
  auto* rb = tank->add_component<RigidBody>();
  auto* tank_rec = tank->add_component<ContactRecorder>();
  SceneObject* hull = world->create_object("Hull", tank);
  // The box's underside is 0.25 + 0.25 = 0.5 below the tank's origin, so the tank rests at y =
  // 0.5.
  hull->transform().set_local_position({0, -0.25f, 0});
  auto* box = hull->add_component<BoxCollider>();
  box->size = {2, 0.5f, 3};
  auto* hull_rec = hull->add_component<ContactRecorder>();
  step(100);
  EXPECT_EQ(box->attached_rigidbody(), rb);
  EXPECT_NEAR(tank->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(tank_rec->changes(), std::vector<std::string>{"collision_begin:Ground"});
  EXPECT_EQ(hull_rec->changes(), std::vector<std::string>{"collision_begin:Ground"});
  EXPECT_EQ(ground_recorder->changes(), std::vector<std::string>{"collision_begin:Hull"});
  EXPECT_EQ(ground_recorder->last.rigidbody, rb);
  EXPECT_EQ(ground_recorder->last.collider, box);
}

struct TriggerCase {
  const char* name;
  bool trigger_on_mover;  // else the mover is solid and the zone is a static trigger
};

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// One of the two colliders is a trigger and the other solid in either case, and both objects must
// get the same events whichever it is.
TEST_P(TriggerPass, KinematicMoverEntersAndLeaves) {
  SceneObject* zone = world->create_object("Zone");
  auto* zone_box = zone->add_component<BoxCollider>();
  zone_box->size = {2, 2, 2};
  zone_box->is_trigger = !GetParam().trigger_on_mover;
  auto* zone_rec = zone->add_component<ContactRecorder>();

  SceneObject* mover = world->create_object("Mover");
  mover->transform().set_position({-5, 0, 0});
  mover->add_component<RigidBody>()->is_kinematic = true;
  mover->add_component<SphereCollider>()->is_trigger = GetParam().trigger_on_mover;
  auto* mover_rec = mover->add_component<ContactRecorder>();

  for (int i = 0; i <= 100; ++i) {  // -5 to +5 at 0.1 a step
    mover->transform().set_position({-5 + 0.1f * float(i), 0, 0});
    step();
    // At i = 50 the mover is at x = 0, in the middle of the zone: begun, but not yet ended.
    if (i == 50) {
      EXPECT_EQ(zone_rec->changes(), std::vector<std::string>{"trigger_begin:Mover"});
    }
  }
  EXPECT_EQ(zone_rec->changes(), (std::vector<std::string>{"trigger_begin:Mover", "trigger_end:Mover"}));
  EXPECT_EQ(mover_rec->changes(), (std::vector<std::string>{"trigger_begin:Zone", "trigger_end:Zone"}));
  // The zone reaches from x = -1 to 1, which is 20 steps at 0.1 each for the mover's centre, so
  // more than 5 stays is a loose lower limit.
  EXPECT_GT(zone_rec->count("trigger_stay"), 5);
  EXPECT_EQ(zone_rec->count("collision_begin"), 0);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPass,
                         ::testing::Values(TriggerCase{"StaticZone", false}, TriggerCase{"TriggerOnMover", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TriggerDoesNotStopABody) {
  make_ground();
  SceneObject* zone = world->create_object("Zone");
  zone->transform().set_position({0, 2, 0});
  auto* z = zone->add_component<BoxCollider>();
  z->size = {3, 1, 3};
  z->is_trigger = true;
  auto* zone_rec = zone->add_component<ContactRecorder>();
  SceneObject* b = make_body("Crate", {0, 4, 0});
  step(150);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
  // The heights fix the order: the zone spans y from 1.5 to 2.5, so the crate's top leaves it when
  // its centre is at 1, before the crate lands at 0.5.
  EXPECT_EQ(zone_rec->changes(), (std::vector<std::string>{"trigger_begin:Crate", "trigger_end:Crate"}));
  EXPECT_EQ(rec(b)->changes(), (std::vector<std::string>{"trigger_begin:Zone", "trigger_end:Zone",
                                                         "collision_begin:Ground"}));
}

// A volume that meets only one tag: the other body falls through it unheard on both sides, and
// the tagged one is reported as by any trigger.
TEST_F(PhysicsTest, VolumeForOneTagNeverMeetsTheOthers) {
  make_ground();
  SceneObject* zone = world->create_object("Zone");
  zone->transform().set_position({0, 2, 0});
  auto* z = zone->add_component<SphereCollider>();
  // Reaching 4 around y = 2, the sphere contains both bodies from their start at y = 4 to their
  // rest on the ground. So the tank's begin comes before its landing and no end follows. The
  // ground overlaps the sphere too, but it lacks the tag and stays unreported.
  z->radius = 4;
  z->is_trigger = true;
  z->only_with_tag = "Player";
  auto* zone_rec = zone->add_component<ContactRecorder>();
  SceneObject* tank = make_body("Tank", {-1, 4, 0});
  tank->set_tag("Player");
  SceneObject* crate = make_body("Crate", {1, 4, 0});
  step(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "the crate still lands";
  EXPECT_EQ(zone_rec->changes(), std::vector<std::string>{"trigger_begin:Tank"});
  EXPECT_EQ(rec(crate)->changes(), std::vector<std::string>{"collision_begin:Ground"});
  EXPECT_EQ(rec(tank)->changes(), (std::vector<std::string>{"trigger_begin:Zone", "collision_begin:Ground"}));
}

// The ignore holds for this pair of colliders alone: the ghost falls through, about 19.6 m in 2 s,
// while the crate lands on the very same ground.
TEST_F(PhysicsTest, IgnoredPairNeverTouchesOthersStill) {
  SceneObject* ground = make_ground();
  SceneObject* ghost = make_body("Ghost", {-2, 2, 0});
  SceneObject* crate = make_body("Crate", {2, 2, 0});
  ignore_collision(ghost->get_component<Collider>(), ground->get_component<Collider>());
  step(100);
  EXPECT_LT(ghost->transform().position().y, -5.f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(rec(ghost)->events.size(), 0u);
  EXPECT_EQ(ground_recorder->changes(), std::vector<std::string>{"collision_begin:Crate"});
}

// An ignore set during a touch has to close the contact with an end, so no listener is left
// holding a begin. Deactivating the object drops the ignore at once, without a step, so a pooled
// object does not bring an old one back.
TEST_F(PhysicsTest, IgnoringWhileTouchingEndsTheContactAndDeactivationForgetsTheIgnore) {
  SceneObject* ground = make_ground();
  SceneObject* crate = make_body("Crate", {0, 1, 0});
  step(50);
  auto* a = crate->get_component<Collider>();
  auto* g = ground->get_component<Collider>();
  physics->ignore_collision(a, g);
  step(2);
  EXPECT_EQ(rec(crate)->changes(), (std::vector<std::string>{"collision_begin:Ground", "collision_end:Ground"}));
  EXPECT_TRUE(physics->is_ignoring(a, g));
  crate->set_active(false);
  EXPECT_FALSE(physics->is_ignoring(a, g));
}

TEST_F(PhysicsTest, LayerMatrixSwitchesPairsOff) {
  make_ground();
  SceneObject* ghost = make_body("Ghost", {-2, 2, 0});
  ghost->set_layer(8);
  make_body("Crate", {2, 2, 0});
  // Set as (8, 0) and read as (0, 8): the order of the two layers does not matter. The crate, left
  // on its default layer, must still land.
  physics->set_layers_collide(8, 0, false);
  EXPECT_FALSE(physics->layers_collide(0, 8));
  step(100);
  EXPECT_LT(ghost->transform().position().y, -5.f);
  EXPECT_EQ(ground_recorder->changes(), std::vector<std::string>{"collision_begin:Crate"});
}

struct EndCase {
  const char* name;
  int how;  // 0 deactivate the object, 1 destroy it, 2 disable the collider, 3 destroy the collider
};

class EndOnLeave : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// A partner that vanishes must not leave the ground with an open contact. Deactivating and
// disabling end it inside the call; destroying ends it when the destruction is carried out.
TEST_P(EndOnLeave, TouchingObjectGetsItsEnd) {
  make_ground();
  SceneObject* crate = make_body("Crate", {0, 1, 0});
  step(50);
  ASSERT_EQ(ground_recorder->count("collision_begin"), 1);
  // Taken while the crate is whole. Once the crate is destroyed this pointer must not be used, and
  // the destroy cases return before reading it.
  ContactRecorder* crate_rec = rec(crate);
  switch (GetParam().how) {
    case 0: crate->set_active(false); break;
    case 1: world->destroy(crate); break;
    case 2: crate->get_component<Collider>()->set_enabled(false); break;
    case 3: world->destroy(crate->get_component<Collider>()); break;
  }
  if (GetParam().how == 1 || GetParam().how == 3) {
    // Destruction happens at the end of the frame; the end comes with it.
    EXPECT_EQ(ground_recorder->count("collision_end"), 0);
    step();
    EXPECT_EQ(ground_recorder->changes(), (std::vector<std::string>{"collision_begin:Crate", "collision_end:Crate"}));
    return;
  }
  EXPECT_EQ(ground_recorder->changes(), (std::vector<std::string>{"collision_begin:Crate", "collision_end:Crate"}));
  EXPECT_EQ(crate_rec->changes(), (std::vector<std::string>{"collision_begin:Ground", "collision_end:Ground"}));
  step(5);
  EXPECT_EQ(ground_recorder->count("collision_end"), 1);
  EXPECT_EQ(physics->stats().contacts, 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, EndOnLeave,
                         ::testing::Values(EndCase{"Deactivate", 0}, EndCase{"Destroy", 1},
                                           EndCase{"DisableCollider", 2}, EndCase{"DestroyCollider", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hook that deactivates its object on the first contact, as a spent projectile does.
class SpendOnHit : public Component {
  TF_COMPONENT(SpendOnHit)
 public:
  void on_collision_begin(const Collision&) override { object().set_active(false); }
};
TF_COMPONENT_TYPE(SpendOnHit) {}

// Both sides have to hear the begin before the end, although the shell goes inactive while the
// begin is being reported, and the end comes once.
TEST_F(PhysicsTest, DeactivatingInsideABeginHookEndsThePairOnce) {
  make_ground();
  SceneObject* shell = make_body("Shell", {0, 1, 0}, 1);
  shell->add_component<SpendOnHit>();
  step(60);
  EXPECT_FALSE(shell->active_self());
  EXPECT_EQ(ground_recorder->changes(), (std::vector<std::string>{"collision_begin:Shell", "collision_end:Shell"}));
  EXPECT_EQ(rec(shell)->changes(), (std::vector<std::string>{"collision_begin:Ground", "collision_end:Ground"}));
  // Reused from a pool: it falls and lands again.
  shell->transform().set_position({0, 1, 0});
  // Reset so that the second drop starts from rest like the first, not with speed left over from
  // the landing.
  body(shell)->set_velocity({0, 0, 0});
  shell->set_active(true);
  step(60);
  EXPECT_EQ(ground_recorder->count("collision_begin"), 2);
}

}  // namespace tf::testing

namespace tf::testing {

// A tank: a body on the root with two track colliders on children and a trigger zone around it.
class CompoundParts : public PhysicsTest {
 protected:
  // The base fixture goes first, as the lines after it use its world. Tracks and zone have no body
  // of their own and join the tank's. Each track is 0.5 high and sits 0.25 below the origin, so
  // the tank rests at y = 0.5.
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = make_ground();
    tank = world->create_object("Tank");
    tank->transform().set_position({0, 1, 0});
    // Without this the tank would tip over when one track alone carries it, and the height
    // expected in that test would fail.
    tank->add_component<RigidBody>()->set_freeze_rotation(true);
    tank_rec = tank->add_component<ContactRecorder>();
    for (int side = 0; side < 2; ++side) {
      SceneObject* track = world->create_object(side ? "RightTrack" : "LeftTrack", tank);
      track->transform().set_local_position({side ? 1.f : -1.f, -0.25f, 0});
      auto* box = track->add_component<BoxCollider>();
      box->size = {0.5f, 0.5f, 3};
      // tracks[0] is the left one, at x = -1, and tracks[1] the right one, at x = 1; the tests
      // rely on this order.
      tracks.push_back(box);
    }
    SceneObject* zone = world->create_object("Zone", tank);
    auto* z = zone->add_component<SphereCollider>();
    // From y = 1 the sphere reaches down to -2, so it overlaps the ground from the first step,
    // before a track lands.
    z->radius = 3;
    z->is_trigger = true;
    zone_rec = zone->add_component<ContactRecorder>();
  }
  SceneObject* ground = nullptr;
  SceneObject* tank = nullptr;
  ContactRecorder* tank_rec = nullptr;
  ContactRecorder* zone_rec = nullptr;
  std::vector<BoxCollider*> tracks;
};

TEST_F(CompoundParts, EachPartTouchesOnItsOwnAndTheZoneIgnoresItsTank) {
  step(100);
  EXPECT_NEAR(tank->transform().position().y, 0.5f, 0.05f);
  EXPECT_EQ(ground_recorder->changes(),
            (std::vector<std::string>{"trigger_begin:Zone", "collision_begin:LeftTrack", "collision_begin:RightTrack"}));
  // The zone overlaps both tracks all the time, yet they share its body, so the ground alone is
  // reported.
  EXPECT_EQ(zone_rec->changes(), std::vector<std::string>{"trigger_begin:Ground"});
  EXPECT_EQ(physics->stats().bodies, 1u);
  EXPECT_EQ(physics->stats().colliders, 4u);
  Collider* zone = tank->find_child("Zone")->get_component<Collider>();
  EXPECT_EQ(zone->attached_rigidbody(), body(tank));
  EXPECT_EQ(tracks[0]->attached_rigidbody(), body(tank));
  EXPECT_EQ(ground->get_component<Collider>()->attached_rigidbody(), nullptr);
}

TEST_F(CompoundParts, IgnoringOnePartLeavesTheOtherStanding) {
  physics->ignore_collision(tracks[0], ground->get_component<Collider>());
  step(100);
  EXPECT_EQ(ground_recorder->count("collision_begin"), 1);
  // Entry 0 is the zone's trigger_begin, which comes before the landing, so the collision is entry
  // 1.
  EXPECT_EQ(ground_recorder->changes()[1], "collision_begin:RightTrack");
  EXPECT_NEAR(tank->transform().position().y, 0.5f, 0.05f);  // rotation is frozen: one track holds it
}

TEST_F(CompoundParts, APartOnAnotherLayerPassesThrough) {
  // The layer is that of the object holding the collider, so changing one child leaves the tank's
  // other track on the ground.
  tracks[1]->object().set_layer(9);
  physics->set_layers_collide(9, 0, false);
  step(100);
  EXPECT_EQ(ground_recorder->count("collision_begin"), 1);
  EXPECT_EQ(ground_recorder->changes()[1], "collision_begin:LeftTrack");
}

}  // namespace tf::testing

namespace tf::testing {

// The recorder on the root hears the contacts of its parts, so the same Ground line appears twice
// for the tracks and once for the zone. The ends arrive inside set_active, without a step,
// collisions before the trigger.
TEST_F(CompoundParts, DeactivatingTheTankEndsEveryPartOnTheTankToo) {
  step(100);
  tank->set_active(false);
  EXPECT_EQ(tank_rec->changes(), (std::vector<std::string>{"trigger_begin:Ground", "collision_begin:Ground",
                                                           "collision_begin:Ground", "collision_end:Ground",
                                                           "collision_end:Ground", "trigger_end:Ground"}));
  EXPECT_EQ(ground_recorder->count("collision_end"), 2);
  EXPECT_EQ(ground_recorder->count("trigger_end"), 1);
  EXPECT_EQ(physics->stats().contacts, 0u);
}

}  // namespace tf::testing
