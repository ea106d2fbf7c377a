// Ray casts and sphere overlaps.
#include "physics_fixture.h"

#include "engine/scene/world.h"

namespace tf::testing {

class Queries : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Three posts along +z, a trigger zone before them, and one post on its own layer.
    for (int i = 0; i < 3; ++i) {
      SceneObject* o = world->create_object("Post" + std::to_string(i));
      o->transform().set_position({0, 0, 5.f * float(i + 1)});
      posts.push_back(o->add_component<BoxCollider>());
    }
    SceneObject* zone = world->create_object("Zone");
    zone->transform().set_position({0, 0, 2});
    auto* z = zone->add_component<BoxCollider>();
    z->is_trigger = true;
    zone_collider = z;
  }
  std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.object->name());
    return out;
  }
  std::vector<BoxCollider*> posts;
  Collider* zone_collider = nullptr;
};

struct RayCase {
  const char* name;
  int layer_of_post1;  // the middle post's layer
  uint32_t mask;
  TriggerHits triggers;
  float max_distance;
  std::vector<std::string> all;  // raycast_all, nearest first
};

class RayTable : public Queries, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayTable, FirstAndAllHits) {
  const RayCase& c = GetParam();
  posts[1]->object().set_layer(c.layer_of_post1);
  Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto hits = raycast_all(*world, ray, c.max_distance, c.mask, c.triggers);
  EXPECT_EQ(names(hits), c.all);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  RaycastHit first;
  bool hit = raycast(*world, ray, first, c.max_distance, c.mask, c.triggers);
  ASSERT_EQ(hit, !c.all.empty());
  if (!hit) return;
  EXPECT_EQ(first.object->name(), c.all[0]);
  EXPECT_FLOAT_EQ(first.distance, hits[0].distance);
  EXPECT_NEAR(first.point.z, first.distance, 1e-4f);
  EXPECT_NEAR(first.normal.z, -1.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RayTable,
    ::testing::Values(
        RayCase{"Defaults", 0, kDefaultRaycastLayers, TriggerHits::Default, kInfinity, {"Post0", "Post1", "Post2"}},
        RayCase{"TriggersWhenAsked", 0, kDefaultRaycastLayers, TriggerHits::Hit, kInfinity,
                {"Zone", "Post0", "Post1", "Post2"}},
        RayCase{"MaxDistance", 0, kDefaultRaycastLayers, TriggerHits::Default, 10, {"Post0", "Post1"}},
        RayCase{"ShortOfEverything", 0, kDefaultRaycastLayers, TriggerHits::Default, 3, {}},
        RayCase{"IgnoreRaycastLayer", kIgnoreRaycastLayer, kDefaultRaycastLayers, TriggerHits::Default, kInfinity,
                {"Post0", "Post2"}},
        RayCase{"IgnoreRaycastLayerNamed", kIgnoreRaycastLayer, kAllLayers, TriggerHits::Default, kInfinity,
                {"Post0", "Post1", "Post2"}},
        RayCase{"OnlyLayer9", 9, 1u << 9, TriggerHits::Default, kInfinity, {"Post1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, RayHitsTerrainAndBodyPartsAndRefusesBadRays) {
  SceneObject* g = world->create_object("Ground");
  g->transform().set_position({-20, 0, -20});
  auto* t = g->add_component<TerrainCollider>();
  t->samples_x = t->samples_z = 3;
  t->heights = {0, 0, 0, 0, 4, 0, 0, 0, 0};  // a hill in the middle, 4 high at (0, 0)
  t->size_x = t->size_z = 40;
  RaycastHit hit;
  ASSERT_TRUE(raycast(*world, Ray{{0, 50, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, t);
  EXPECT_NEAR(hit.point.y, 4.f, 1e-3f);
  ASSERT_TRUE(raycast(*world, Ray{{10, 50, 10}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, t->height_at(30, 30), 1e-3f);

  // A ray against a body's child collider names the child and the body.
  SceneObject* tank = world->create_object("Tank");
  tank->transform().set_position({30, 10, 0});
  auto* rb = tank->add_component<RigidBody>();
  rb->use_gravity = false;
  SceneObject* turret = world->create_object("Turret", tank);
  turret->transform().set_local_position({0, 1, 0});
  auto* tc = turret->add_component<SphereCollider>();
  ASSERT_TRUE(raycast(*world, Ray{{30, 20, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, tc);
  EXPECT_EQ(hit.rigidbody, rb);
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);

  mark_log();
  EXPECT_FALSE(raycast(*world, Ray{{0, NAN, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_FALSE(raycast(*world, Ray{{0, 50, 0}, {0, 0, 0}}, hit));
}

// Rays test a list of the broadphase's boxes, made again whenever the world changed: a crate
// falling through a fan of rays step by step, a post switched off and on and a body added between
// two rays with no step between, find what a walk of the broadphase's trees finds.
TEST_F(Queries, TheBoxListKeepsUpWithTheWorld) {
  make_body("Crate", {0, 30, 7.5f});
  auto first_hit = [&](const Ray& ray, bool box_list) {
    physics->set_ray_box_list(box_list);
    RaycastHit hit;
    const bool found = raycast(*world, ray, hit);
    physics->set_ray_box_list(true);
    return found ? hit.object->name() + " " + std::to_string(hit.distance) : std::string("none");
  };
  int crate_hits = 0;
  for (int s = 0; s < 120; ++s) {
    step();
    for (float y = 0; y < 30; y += 1.5f) {
      const Ray ray{{-10, y, 7.5f}, {1, 0, 0}};
      const std::string listed = first_hit(ray, true);
      EXPECT_EQ(listed, first_hit(ray, false)) << "step " << s << ", height " << y;
      crate_hits += listed.rfind("Crate", 0) == 0;
    }
  }
  EXPECT_GT(crate_hits, 20);
  const Ray along{{0, 0, 0}, {0, 0, 1}};
  for (bool on : {false, true}) {
    posts[0]->object().set_active(on);
    const std::string listed = first_hit(along, true);
    EXPECT_EQ(listed.substr(0, 5), on ? "Post0" : "Post1");
    EXPECT_EQ(listed, first_hit(along, false));
  }
  // A body put in front of them, found by the next ray, again with no step between.
  make_body("Lid", {0, 0, 3});
  const std::string listed = first_hit(along, true);
  EXPECT_EQ(listed.substr(0, 3), "Lid");
  EXPECT_EQ(listed, first_hit(along, false));
}

TEST_F(Queries, OverlapSphereReturnsCollidersInReach) {
  auto names_of = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->object().name());
    return out;
  };
  // Post0 spans z 4.5..5.5, Post1 9.5..10.5.
  EXPECT_EQ(names_of(overlap_sphere(*world, {0, 0, 0}, 4.6f)), std::vector<std::string>{"Post0"});
  EXPECT_EQ(names_of(overlap_sphere(*world, {0, 0, 0}, 4.6f, kAllLayers, TriggerHits::Hit)),
            (std::vector<std::string>{"Post0", "Zone"}));
  EXPECT_EQ(names_of(overlap_sphere(*world, {0, 0, 7.5f}, 2.1f)), (std::vector<std::string>{"Post0", "Post1"}));
  posts[1]->object().set_layer(5);
  step();
  EXPECT_EQ(names_of(overlap_sphere(*world, {0, 0, 7.5f}, 2.1f, 1u << 5)), std::vector<std::string>{"Post1"});
  EXPECT_TRUE(overlap_sphere(*world, {0, 0, -10}, 1).empty());
}

TEST_F(Queries, InactiveCollidersAreNotFound) {
  posts[0]->object().set_active(false);
  RaycastHit hit;
  ASSERT_TRUE(raycast(*world, Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object->name(), "Post1");
  posts[0]->object().set_active(true);
  ASSERT_TRUE(raycast(*world, Ray{{0, 0, 0}, {0, 0, 1}}, hit));
  EXPECT_EQ(hit.object->name(), "Post0");
}

}  // namespace tf::testing

namespace tf::testing {

TEST_F(Queries, RayStartingInsideAColliderDoesNotHitIt) {
  for (float start : {5.f, 5.4f}) {
    auto hits = raycast_all(*world, Ray{{0, 0, start}, {0, 0, 1}});
    EXPECT_EQ(names(hits), (std::vector<std::string>{"Post1", "Post2"})) << start;
    RaycastHit hit;
    ASSERT_TRUE(raycast(*world, Ray{{0, 0, start}, {0, 0, 1}}, hit));
    EXPECT_EQ(hit.object->name(), "Post1");
  }
  // The same from inside a body's sphere and capsule, as an enemy's own sight ray starts.
  SceneObject* enemy = world->create_object("Enemy");
  enemy->transform().set_position({0, 0, -10});
  enemy->add_component<RigidBody>()->is_kinematic = true;
  enemy->add_component<SphereCollider>()->radius = 1;
  SceneObject* arm = world->create_object("Arm", enemy);
  arm->add_component<CapsuleCollider>();
  auto hits = raycast_all(*world, Ray{{0, 0, -10}, {0, 0, 1}});
  EXPECT_EQ(names(hits), (std::vector<std::string>{"Post0", "Post1", "Post2"}));
}

// A tank's edge rays start on its hull's side face and run along it: they pass the hull, at
// any heading.
TEST_F(Queries, RaysAlongAFaceFromItPassTheBox) {
  SceneObject* hull = world->create_object("Hull");
  hull->add_component<BoxCollider>()->size = {2.6f, 1, 4};
  hull->transform().set_position({30, 1, 30});
  int hits = 0;
  for (int i = 0; i < 120; ++i) {
    hull->transform().set_euler_angles({0, float(i) * 3.1f, 0});
    step();
    const Transform& t = hull->transform();
    for (float side : {-1.3f, 1.3f}) {
      RaycastHit hit;
      hits += raycast(*world, Ray{t.position() + t.right() * side, t.forward()}, hit, 7.f) && hit.object == hull;
    }
  }
  EXPECT_EQ(hits, 0);
}

}  // namespace tf::testing

namespace tf::testing {

// Each shape's entry, exact at battle range: where the ray enters, with that point's normal.
enum class Shape { RotatedBox, Sphere, Capsule, CubeHull, Quad, BodyParts };

struct ShapeCase {
  const char* name;
  Shape shape;
  Ray ray;
  const char* hit;  // the object hit, or nullptr for a miss
  float distance;
  Vec3 normal;
  float tolerance;  // of the distance and normal; hulls keep a collision margin
};

class ShapeTable : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {
 protected:
  // One target centred 60 m down +z.
  void build(Shape s) {
    SceneObject* o = world->create_object("Target");
    o->transform().set_position({0, 0, 60});
    switch (s) {
      case Shape::RotatedBox:  // 4 long on its x axis, turned to lie along z: z 58 to 62
        o->transform().set_euler_angles({0, 90, 0});
        o->add_component<BoxCollider>()->size = {4, 1, 1};
        break;
      case Shape::Sphere:
        o->add_component<SphereCollider>()->radius = 2;
        break;
      case Shape::Capsule: {  // y from -1.5 to 1.5, caps centred at y = -1 and 1
        auto* c = o->add_component<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 3;
        break;
      }
      case Shape::CubeHull: {
        auto* hull = o->add_component<MeshCollider>();
        for (int i = 0; i < 8; ++i)
          hull->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
        hull->convex = true;
        break;
      }
      case Shape::Quad: {  // two triangles sharing the diagonal x = y, in the plane z = 60
        auto* m = o->add_component<MeshCollider>();
        m->vertices = {{-5, -5, 0}, {5, -5, 0}, {5, 5, 0}, {-5, 5, 0}};
        m->indices = {0, 2, 1, 0, 3, 2};
        break;
      }
      case Shape::BodyParts: {  // a body's box, and a sphere 3 m before it
        auto* rb = o->add_component<RigidBody>();
        rb->is_kinematic = true;
        o->add_component<BoxCollider>()->size = Vec3(2);
        SceneObject* nose = world->create_object("Nose", o);
        nose->transform().set_local_position({0, 0, -3});
        nose->add_component<SphereCollider>()->radius = 1;
        break;
      }
    }
  }
};

TEST_P(ShapeTable, EntersWhereTheShapeBegins) {
  const ShapeCase& c = GetParam();
  build(c.shape);
  step();
  RaycastHit hit;
  const bool found = raycast(*world, c.ray, hit);
  ASSERT_EQ(found, c.hit != nullptr) << (found ? hit.object->name() : "");
  if (!found) return;
  EXPECT_EQ(hit.object->name(), c.hit);
  EXPECT_NEAR(hit.distance, c.distance, c.tolerance);
  EXPECT_LT(glm::length(hit.normal - c.normal), std::max(c.tolerance, 1e-3f)) << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
  // Every hit of the ray lists the same first one.
  auto all = raycast_all(*world, c.ray);
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all[0].collider, hit.collider);
  EXPECT_EQ(all[0].distance, hit.distance);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ShapeTable,
    ::testing::Values(
        ShapeCase{"RotatedBox", Shape::RotatedBox, {{0, 0, 0}, {0, 0, 1}}, "Target", 58, {0, 0, -1}, 1e-4f},
        ShapeCase{"SphereOffCentre", Shape::Sphere, {{1.2f, 0, 0}, {0, 0, 1}}, "Target", 58.4f, {0.6f, 0, -0.8f}, 1e-4f},
        ShapeCase{"SphereGrazed", Shape::Sphere, {{2.001f, 0, 0}, {0, 0, 1}}, nullptr, 0, {}, 0},
        ShapeCase{"CapsuleCap", Shape::Capsule, {{0, 1.3f, 0}, {0, 0, 1}}, "Target", 59.6f, {0, 0.6f, -0.8f}, 1e-4f},
        ShapeCase{"CapsuleSide", Shape::Capsule, {{0, 0.2f, 0}, {0, 0, 1}}, "Target", 59.5f, {0, 0, -1}, 1e-4f},
        ShapeCase{"CapsuleFromAbove", Shape::Capsule, {{0, 70, 60}, {0, -1, 0}}, "Target", 68.5f, {0, 1, 0}, 1e-4f},
        ShapeCase{"CapsuleGrazed", Shape::Capsule, {{0.501f, 0, 0}, {0, 0, 1}}, nullptr, 0, {}, 0},
        ShapeCase{"CapsuleOverTheTop", Shape::Capsule, {{0, 1.501f, 0}, {0, 0, 1}}, nullptr, 0, {}, 0},
        ShapeCase{"CubeHull", Shape::CubeHull, {{0.2f, 0.1f, 0}, {0, 0, 1}}, "Target", 59.5f, {0, 0, -1}, 0.05f},
        ShapeCase{"CubeHullPassed", Shape::CubeHull, {{0.7f, 0, 0}, {0, 0, 1}}, nullptr, 0, {}, 0},
        ShapeCase{"QuadFront", Shape::Quad, {{2, -1, 0}, {0, 0, 1}}, "Target", 60, {0, 0, -1}, 1e-4f},
        ShapeCase{"QuadBack", Shape::Quad, {{2, -1, 120}, {0, 0, -1}}, "Target", 60, {0, 0, 1}, 1e-4f},
        ShapeCase{"QuadSharedEdge", Shape::Quad, {{1, 1, 0}, {0, 0, 1}}, "Target", 60, {0, 0, -1}, 1e-4f},
        ShapeCase{"QuadEdgeOn", Shape::Quad, {{0, 0, 60}, {1, 0, 0}}, nullptr, 0, {}, 0},
        ShapeCase{"BodyPartNearest", Shape::BodyParts, {{0, 0, 0}, {0, 0, 1}}, "Nose", 56, {0, 0, -1}, 1e-4f},
        ShapeCase{"BodyPartBehind", Shape::BodyParts, {{0.5f, 0, 120}, {0, 0, -1}}, "Target", 59, {0, 0, 1}, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace tf::testing
