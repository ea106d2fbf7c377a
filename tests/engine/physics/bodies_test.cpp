// Rigid bodies: fields, forces, explosions, cloning, pooling, bad data, repeatability.
#include <cmath>
#include <cstring>

#include "physics_fixture.h"

#include "engine/scene/world.h"

namespace tf::testing {

struct FieldCase {
  const char* name;
  void (*setup)(RigidBody&);
  float expected_y;  // after 1 s, starting at y = 10 with no ground
  float tolerance;
};

class BodyFields : public PhysicsTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BodyFields, FallAfterOneSecond) {
  SceneObject* o = make_body("Crate", {0, 10, 0});
  GetParam().setup(*body(o));
  step(50);
  EXPECT_NEAR(o->transform().position().y, GetParam().expected_y, GetParam().tolerance);
}

// Drag pulls the speed toward g / drag = 9.81 / 5 = 1.96 m/s, so the fall covers about 1.96 * (1 -
// 0.2) = 1.57 m and ends near 8.4. The Velocity case rises at 3 m/s for 1 s, from 10 to 13.
INSTANTIATE_TEST_SUITE_P(
    Physics, BodyFields,
    ::testing::Values(
        // Semi-implicit Euler at 0.02 s: y = 10 - g dt^2 n(n+1)/2 = 10 - 5.0031 after 50 steps.
        FieldCase{"Gravity", [](RigidBody&) {}, 10 - 5.003f, 0.01f},
        FieldCase{"NoGravity", [](RigidBody& b) { b.use_gravity = false; }, 10, 1e-4f},
        FieldCase{"FrozenY", [](RigidBody& b) { b.freeze_position_y = true; }, 10, 1e-4f},
        FieldCase{"Kinematic", [](RigidBody& b) { b.is_kinematic = true; }, 10, 1e-4f},
        FieldCase{"Drag", [](RigidBody& b) { b.drag = 5; }, 8.4f, 0.3f},
        FieldCase{"Velocity", [](RigidBody& b) { b.use_gravity = false; b.velocity = {0, 3, 0}; }, 13, 0.01f}),
    [](const auto& info) { return std::string(info.param.name); });

// Between steps the public fields are input: a value written to them must reach the simulation at
// the next step, without a setter call.
TEST_F(PhysicsTest, FieldWrittenBetweenStepsTakesEffect) {
  SceneObject* o = make_body("Crate", {0, 10, 0});
  RigidBody* rb = body(o);
  rb->use_gravity = false;
  step(5);
  rb->velocity = {2, 0, 0};  // as the console's `set` does
  step(50);
  EXPECT_NEAR(o->transform().position().x, 2.f, 0.05f);
  EXPECT_NEAR(rb->velocity.x, 2.f, 1e-4f);
  rb->use_gravity = true;
  step(10);
  EXPECT_LT(rb->velocity.y, -1.f);
}

struct ExplosionCase {
  const char* name;
  Vec3 center;
  float radius;
  float upwards;
  Vec3 expected_velocity;  // force 10 as an impulse on a 1 kg ball of radius 0.5 at the origin
};

class Explosion : public PhysicsTest, public ::testing::WithParamInterface<ExplosionCase> {};

// An impulse changes the velocity at once, so it is read without a step; on 1 kg the velocity
// equals force times falloff.
TEST_P(Explosion, PushDirectionAndFalloff) {
  const ExplosionCase& c = GetParam();
  SceneObject* ball = make_body("Ball", {0, 0, 0}, 1);
  body(ball)->use_gravity = false;
  body(ball)->add_explosion_force(10, c.center, c.radius, c.upwards, ForceMode::Impulse);
  Vec3 v = body(ball)->velocity;
  EXPECT_NEAR(v.x, c.expected_velocity.x, 0.02f);
  EXPECT_NEAR(v.y, c.expected_velocity.y, 0.02f);
  EXPECT_NEAR(v.z, c.expected_velocity.z, 0.02f);
}

// Closest point of the ball to (-2, 0, 0) is (-0.5, 0, 0): 1.5 away, 0.7 of full strength at radius 5.
const Vec3 kLifted = glm::normalize(Vec3(1.5f, 3, 0)) * 7.f;
// Strength is 10 * (1 - distance / radius), measured to the ball's surface: Farther is 4 - 0.5 =
// 3.5 away, so 10 * 0.3 = 3 along -z, and OutOfReach is 5.5 away, past the radius of 5. The
// upwards modifier lowers the centre by 3 for the direction only, so the push runs along (1.5, 3,
// 0) while its strength stays 7. Radius 0 turns the falloff off.
INSTANTIATE_TEST_SUITE_P(
    Physics, Explosion,
    ::testing::Values(ExplosionCase{"FromTheLeft", {-2, 0, 0}, 5, 0, {7, 0, 0}},
                      ExplosionCase{"FromBelow", {0, -2, 0}, 5, 0, {0, 7, 0}},
                      ExplosionCase{"Farther", {0, 0, 4}, 5, 0, {0, 0, -3}},
                      ExplosionCase{"OutOfReach", {-6, 0, 0}, 5, 0, {0, 0, 0}},
                      ExplosionCase{"UpwardsModifier", {-2, 0, 0}, 5, 3, kLifted},
                      ExplosionCase{"NoRadiusNoFalloff", {-20, 0, 0}, 0, 0, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// An explosion's centre is often its own shell's centre: the closest point of a sphere to a
// point inside it is that point, wherever it lies inside, and on the surface outside it.
TEST_F(PhysicsTest, ClosestPointOfASphereIsThePointInsideAndOnTheSurfaceOutside) {
  SceneObject* plain = make_body("Plain", {3, 1, -2}, 1);
  SceneObject* offset = make_body("Offset", {-4, 2, 5}, 1);
  auto* sphere = offset->get_component<SphereCollider>();
  sphere->center = {0, 1, 0};
  sphere->radius = 0.8f;
  for (SceneObject* o : {plain, offset}) body(o)->use_gravity = false;
  step();
  struct Ball {
    SceneObject* object;
    Vec3 centre;
    float radius;
  };
  // The second centre is the object's position plus the collider's own offset: (-4, 2, 5) + (0, 1,
  // 0) = (-4, 3, 5).
  for (const Ball& b : {Ball{plain, {3, 1, -2}, 0.5f}, Ball{offset, {-4, 3, 5}, 0.8f}}) {
    RigidBody* rb = body(b.object);
    const Vec3 tilt = glm::normalize(Vec3(0.3f, -0.8f, 0.52f));
    // Fractions of the radius, from the exact centre, where there is no direction to normalize,
    // through tiny offsets to just below the surface.
    for (float f : {0.f, 1e-7f, 1e-5f, 1e-3f, 0.3f, 0.49f, 0.51f, 0.9f}) {
      const Vec3 p = b.centre + tilt * (f * b.radius);
      // Inside, the result has to be the query point itself, so no tolerance is given.
      EXPECT_EQ(rb->closest_point(p), p) << b.object->name() << " at " << f;
    }
    for (float f : {1.5f, 3.f}) {
      const Vec3 c = rb->closest_point(b.centre + tilt * (f * b.radius));
      // The length alone would accept any point of the surface; the dot product also demands the
      // one that faces the query point.
      EXPECT_NEAR(glm::length(c - b.centre), b.radius, 1e-3f) << b.object->name() << " at " << f;
      EXPECT_GT(glm::dot(glm::normalize(c - b.centre), tilt), 0.999f);
    }
  }
}

// Impulse and VelocityChange act on the velocity at the call, while the default mode gathers force
// that the next step turns into velocity. Gravity is off so that y shows the force alone.
TEST_F(PhysicsTest, ForceModes) {
  SceneObject* o = make_body("Crate", {0, 0, 0}, 0, 2);
  RigidBody* rb = body(o);
  rb->use_gravity = false;
  rb->add_force({4, 0, 0}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity.x, 2.f, 1e-4f);  // at once: 4 N s on 2 kg
  rb->add_force({0, 0, 1}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->velocity.z, 1.f, 1e-4f);
  rb->add_force({0, 100, 0});  // 100 N over one 0.02 s step on 2 kg: +1 m/s
  step();
  EXPECT_NEAR(rb->velocity.y, 1.f, 1e-3f);
  step();
  EXPECT_NEAR(rb->velocity.y, 1.f, 1e-3f);  // forces last one step
  rb->add_torque({0, 1, 0}, ForceMode::VelocityChange);
  EXPECT_NEAR(rb->angular_velocity.y, 1.f, 1e-4f);
}

// A clone has to carry over fields, frozen axes and child colliders, yet own its body and
// colliders, so that two clones move apart and the template stays put.
TEST_F(PhysicsTest, CloneCopiesBodyAndCollidersAndSimulatesApart) {
  make_ground();
  SceneObject* tmpl = world->create_template("Shell");
  auto* rb = tmpl->add_component<RigidBody>();
  rb->mass = 3;
  rb->velocity = {1, 0, 0};
  rb->set_freeze_rotation(true);  // the ball hangs below the origin; keep it from tipping over
  SceneObject* part = world->create_template("Casing", tmpl);
  part->add_component<SphereCollider>()->radius = 0.25f;
  part->transform().set_local_position({0, -0.25f, 0});
  step();  // templates never enter physics
  EXPECT_EQ(physics->stats().bodies, 0u);
  // The one hit is the ground: the template's ball near the origin must not answer queries either.
  EXPECT_TRUE(raycast_all(*world, Ray{{0, 10, 0}, {0, -1, 0}}).size() == 1);

  SceneObject* a = world->clone(*tmpl, Vec3(0, 3, 0), quat_identity());
  SceneObject* b = world->clone(*tmpl, Vec3(5, 6, 0), quat_identity());
  RigidBody* ra = body(a);
  RigidBody* rb2 = body(b);
  EXPECT_EQ(ra->mass, 3.f);
  EXPECT_TRUE(ra->freeze_rotation_x && ra->freeze_rotation_y && ra->freeze_rotation_z);
  rb2->add_force({3, 0, 0}, ForceMode::Impulse);  // the copied 3 kg, not a default mass
  // The clone starts with the copied 1 m/s and gains 3 / 3 = 1; a mass of 1 would give 4.
  EXPECT_NEAR(rb2->velocity.x, 2.f, 1e-4f);
  step();
  EXPECT_EQ(physics->stats().bodies, 2u);
  auto* ca = a->find_child("Casing")->get_component<Collider>();
  EXPECT_EQ(ca->attached_rigidbody(), ra);
  EXPECT_NE(ca, tmpl->find_child("Casing")->get_component<Collider>());
  step(100);
  // The ball's centre is 0.25 below the origin and its radius is 0.25, so the origin rests 0.5
  // above the ground.
  EXPECT_NEAR(a->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
  EXPECT_GT(b->transform().position().x, a->transform().position().x + 4);
  EXPECT_NE(ra->velocity, rb2->velocity);
  EXPECT_EQ(tmpl->transform().position(), Vec3(0));
}

// An inactive object leaves physics along with its collider, can be moved and have its velocity
// reset meanwhile, and enters again at the new place when activated.
TEST_F(PhysicsTest, PooledBodyComesBackWhereItIsPut) {
  make_ground();
  SceneObject* o = make_body("Shell", {0, 1, 0});
  step(50);
  o->set_active(false);
  step(5);
  EXPECT_EQ(physics->stats().bodies, 0u);
  EXPECT_EQ(physics->stats().colliders, 1u);  // the ground
  o->transform().set_position({3, 4, 0});
  body(o)->set_velocity({0, 0, 0});
  o->set_active(true);
  RaycastHit hit;
  ASSERT_TRUE(raycast(*world, Ray{{3, 10, 0}, {0, -1, 0}}, hit));  // found before the next step
  EXPECT_EQ(hit.object, o);
  step(60);
  EXPECT_NEAR(o->transform().position().x, 3, 0.01f);
  EXPECT_NEAR(o->transform().position().y, 0.5f, 0.05f);
}

// The collider's offset in the body follows the child's transform. The old spot is probed as well
// as the new one, because a stale copy left behind would pass a check of the new spot alone.
TEST_F(PhysicsTest, MovingAChildColliderMovesThatPartOfTheBody) {
  SceneObject* tank = world->create_object("Tank");
  tank->add_component<RigidBody>()->is_kinematic = true;
  SceneObject* barrel = world->create_object("Barrel", tank);
  barrel->transform().set_local_position({0, 0, 2});
  barrel->add_component<BoxCollider>();
  step();
  RaycastHit hit;
  ASSERT_TRUE(raycast(*world, Ray{{0, 10, 2}, {0, -1, 0}}, hit));
  barrel->transform().set_local_position({2, 0, 0});
  step();
  EXPECT_FALSE(raycast(*world, Ray{{0, 10, 2}, {0, -1, 0}}, hit));
  ASSERT_TRUE(raycast(*world, Ray{{2, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.object, barrel);
}

// Moving something that physics does not drive has two effects: its collider follows, and a body
// that rested on it must notice that the support is gone instead of staying at rest.
TEST_F(PhysicsTest, MovedStaticAndKinematicObjectsMoveTheirColliders) {
  SceneObject* wall = world->create_object("Wall");
  wall->add_component<BoxCollider>();
  SceneObject* crate = make_body("Crate", {0, 3, 0});
  step(40);
  EXPECT_NEAR(crate->transform().position().y, 1.f, 0.05f);  // resting on the wall
  wall->transform().set_position({10, 0, 0});
  step(40);
  // 40 steps are 0.8 s, a free fall of about 3.1 m from y = 1.
  EXPECT_LT(crate->transform().position().y, -1.f);  // the wall went away from under it
  RaycastHit hit;
  ASSERT_TRUE(raycast(*world, Ray{{10, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.object, wall);

  // A kinematic paddle sweeping sideways pushes a resting ball along.
  SceneObject* paddle = world->create_object("Paddle");
  paddle->transform().set_position({-3, 0.5f, 20});
  paddle->add_component<RigidBody>()->is_kinematic = true;
  paddle->add_component<BoxCollider>()->size = {1, 1, 3};
  SceneObject* ball = make_body("Ball", {0, 0.5f, 20}, 1);
  body(ball)->use_gravity = false;
  for (int i = 0; i < 50; ++i) {
    paddle->transform().translate({0.1f, 0, 0});
    step();
  }
  EXPECT_GT(ball->transform().position().x, 1.f);
  EXPECT_NEAR(paddle->transform().position().x, 2.f, 1e-4f);  // never pushed back
}

struct BadCase {
  const char* name;
  void (*act)(RigidBody&);
};

class BadData : public PhysicsTest, public ::testing::WithParamInterface<BadCase> {};

// The steps after the bad value matter: the error has to come once, not again on each step, and
// the body has to keep falling with finite state and a positive mass. The two steps before it put
// the body into the simulation first.
TEST_P(BadData, RefusedWithOneErrorNamingTheObject) {
  SceneObject* o = make_body("Crate", {0, 5, 0});
  step(2);
  mark_log();
  GetParam().act(*body(o));
  step(3);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("'/Crate'"));
  EXPECT_TRUE(is_finite(o->transform().position()));
  EXPECT_TRUE(is_finite(body(o)->velocity));
  EXPECT_GT(body(o)->mass, 0.f);
  EXPECT_LT(o->transform().position().y, 5.f);  // still simulated
}

const float kNaN = std::nanf("");
const float kInf = std::numeric_limits<float>::infinity();
INSTANTIATE_TEST_SUITE_P(
    Physics, BadData,
    ::testing::Values(BadCase{"VelocitySetter", [](RigidBody& b) { b.set_velocity({kNaN, 0, 0}); }},
                      BadCase{"VelocityField", [](RigidBody& b) { b.velocity = {0, kInf, 0}; }},
                      BadCase{"AngularVelocityField", [](RigidBody& b) { b.angular_velocity = {kNaN, 0, 0}; }},
                      BadCase{"Force", [](RigidBody& b) { b.add_force({0, 0, kInf}); }},
                      BadCase{"Torque", [](RigidBody& b) { b.add_torque({kNaN, 0, 0}); }},
                      BadCase{"Explosion", [](RigidBody& b) { b.add_explosion_force(kNaN, {0, 0, 0}, 5); }},
                      BadCase{"Position", [](RigidBody& b) { b.transform().set_position({kNaN, 0, 0}); }},
                      BadCase{"ZeroMass", [](RigidBody& b) { b.set_mass(0); }},
                      BadCase{"NegativeMassField", [](RigidBody& b) { b.mass = -2; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused velocity field goes back at once to what the world was last given.
TEST_F(PhysicsTest, RefusedVelocityFieldsGoBackAtOnce) {
  SceneObject* o = make_body("Crate", {0, 5, 0});
  step(2);
  RigidBody* b = body(o);
  for (Vec3 RigidBody::*field : {&RigidBody::velocity, &RigidBody::angular_velocity}) {
    const Vec3 before = b->*field;
    mark_log();
    b->*field = {kNaN, 0, 0};
    // Applies the fields without a step, so the restored value is compared with the one before it
    // and not with one that gravity has changed since.
    physics->apply_body_fields(b);
    EXPECT_EQ(log_count(LogLevel::Error), 1u);
    EXPECT_EQ(b->*field, before);
  }
}

// The zero mass sits in a template, which is not simulated, so it is met when the clone becomes
// active; the log is marked just before that. The clone then goes on with mass 1.
TEST_F(PhysicsTest, ZeroMassOnActivationIsRefused) {
  SceneObject* o = world->create_object("Crate");
  auto* rb = o->add_component<RigidBody>();
  (void)rb;
  SceneObject* t = world->create_template("Bad");
  t->add_component<RigidBody>()->mass = 0;
  t->add_component<BoxCollider>();
  mark_log();
  SceneObject* c = world->clone(*t);
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("'/Bad'"));
  EXPECT_EQ(body(c)->mass, 1.f);
}

// Runs one pile twice in fresh worlds and compares the positions with no tolerance, so a
// dependence on memory addresses or leftover state would show as a difference.
TEST_F(PhysicsTest, SameSceneRepeatsExactly) {
  auto run = [this]() {
    // Replacing the world destroys the previous one together with its module, so physics must be
    // set again before anything below uses it.
    world = std::make_unique<World>(WorldOptions{7});
    physics = world->add_module(std::make_unique<PhysicsModule>());
    make_ground(GroundKind::Terrain);
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 20; ++i)
      crates.push_back(make_body("Crate", {float(i % 5) * 0.7f - 1.4f, 1.f + float(i) * 1.1f, float(i % 3) * 0.3f}, i % 3));
    step(150);
    std::vector<float> out;
    for (auto* c : crates) {
      Vec3 p = c->transform().position();
      out.insert(out.end(), {p.x, p.y, p.z});
    }
    return out;
  };
  std::vector<float> first = run();
  std::vector<float> second = run();
  EXPECT_EQ(first, second);
}

// Static colliders' bounds are filed without being recomputed while they stay put; a run must be
// bit for bit the run with every bound recomputed each step, also when statics move, change size,
// leave and come back while crates tumble among them.
TEST_F(PhysicsTest, KeptStaticBoundsChangeNothing) {
  // The runs differ in keep alone; posts, crates and the timed changes are the same, so a
  // differing bit points at the kept bounds.
  auto run = [this](bool keep) {
    world = std::make_unique<World>(WorldOptions{7});
    physics = world->add_module(std::make_unique<PhysicsModule>());
    // Set before the first collider exists, so the whole run goes one way.
    physics->set_static_bounds_kept(keep);
    make_ground(GroundKind::TriangleMesh);
    std::vector<SceneObject*> posts;
    for (int i = 0; i < 24; ++i) {
      SceneObject* p = world->create_object("Post");
      p->transform().set_position({float(i % 6) * 1.3f - 3.f, 0.5f, float(i / 6) * 1.3f - 2.f});
      p->transform().set_euler_angles({0, float(i) * 17.f, 0});
      p->add_component<BoxCollider>()->size = {0.4f, 1.f + float(i % 3) * 0.4f, 0.4f};
      posts.push_back(p);
    }
    std::vector<SceneObject*> crates;
    // The last crate starts at 2 + 29 * 0.6 = 19.4, so crates are still coming down when the first
    // post moves at step 60, 1.2 s in.
    for (int i = 0; i < 30; ++i)
      crates.push_back(make_body("Crate", {float(i % 5) * 0.9f - 2.f, 2.f + float(i) * 0.6f, float(i % 4) * 0.8f - 1.5f}, i % 4));
    std::vector<float> out;
    // Positions and rotations are kept for every step, so a difference that evens out before the
    // end is still caught.
    auto record = [&] {
      for (auto* c : crates) {
        Vec3 p = c->transform().position();
        Quat q = c->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
      }
    };
    for (int s = 0; s < 240; ++s) {
      if (s == 60) posts[3]->transform().translate({0.7f, 0, 0.2f});                    // moved
      if (s == 90) posts[8]->get_component<BoxCollider>()->size = {1.2f, 0.5f, 1.2f};   // resized
      if (s == 120) posts[11]->set_active(false);                                       // gone
      if (s == 150) posts[11]->set_active(true);                                        // back
      if (s == 180) posts[14]->transform().set_euler_angles({0, 45, 0});                // turned
      step();
      record();
    }
    return out;
  };
  const std::vector<float> kept = run(true), recomputed = run(false);
  ASSERT_EQ(kept.size(), recomputed.size());
  // The sizes are checked first because memcmp reads that many floats from both. Comparing bytes
  // also tells 0 from -0, which == would not.
  EXPECT_EQ(0, std::memcmp(kept.data(), recomputed.data(), kept.size() * sizeof(float)));
}

}  // namespace tf::testing
