// Props that stand in the battle are solid exactly where they are drawn: a tree's bark, a rock's
// stone and a house's walls; leaves and bushes are passed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/ray_triangle.h"
#include "engine/physics/raycast.h"
#include "engine/physics/physics_module.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/world.h"
#include "game/player/camera_rig.h"
#include "scenes/content/hierarchy_text.h"
#include "scenes/content/models.h"
#include "scenes/content/prop_shapes.h"

namespace tf::testing {
namespace {

struct Box {
  Vec3 lo{1e9f}, hi{-1e9f};
  void add(const Vec3& p) { lo = glm::min(lo, p), hi = glm::max(hi, p); }
  bool empty() const { return lo.x > hi.x; }
};

// The world box of the vertices of `part`'s mesh that `keep` accepts.
void add_drawn(Box& box, const SceneObject& part, const std::function<bool(const Vertex&)>& keep) {
  const MeshRenderer* r = part.get_component<MeshRenderer>();
  ASSERT_TRUE(r && r->mesh) << part.name();
  const Transform& t = part.transform();
  for (const Vertex& v : r->mesh->vertices)
    if (keep(v)) box.add(t.transform_point(v.position));
}

// The world box of the colliders' shapes as they are given (the library's own boxes are loose
// round turned shapes).
Box collider_box(const SceneObject& model) {
  Box box;
  for (const Collider* c : model.get_components_in_children<Collider>()) {
    const Transform& t = c->transform();
    if (auto* cap = dynamic_cast<const CapsuleCollider*>(c)) {
      const Vec3 s = t.lossy_scale();
      const float r = cap->radius * std::max(s.x, s.z), half = std::max(cap->height * 0.5f * s.y - r, 0.f);
      const Vec3 mid = t.transform_point(cap->center), axis = t.rotation() * kUp;
      for (float end : {-half, half}) {
        box.add(mid + axis * end - Vec3(r));
        box.add(mid + axis * end + Vec3(r));
      }
    } else if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
      for (int k = 0; k < 8; ++k)
        box.add(t.transform_point(b->center + b->size * 0.5f * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1)));
    } else {
      ADD_FAILURE() << "an unexpected collider on " << c->object().name();
    }
  }
  return box;
}

// Where a ray first meets the solid part's drawn triangles (-1 for nowhere).
float drawn_hit(const SceneObject& part, const std::function<bool(const Vertex&)>& solid, const Ray& ray) {
  const Mesh& mesh = *part.get_component<MeshRenderer>()->mesh;
  const Transform& t = part.transform();
  double best = -1;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex* v[3] = {&mesh.vertices[mesh.indices[i]], &mesh.vertices[mesh.indices[i + 1]], &mesh.vertices[mesh.indices[i + 2]]};
    if (!solid(*v[0]) || !solid(*v[1]) || !solid(*v[2])) continue;
    double d;
    ray::D3 n;
    if (ray::hit_triangle(ray.origin, ray.direction, t.transform_point(v[0]->position), t.transform_point(v[1]->position),
                          t.transform_point(v[2]->position), d, n) &&
        (best < 0 || d < best))
      best = d;
  }
  return static_cast<float>(best);
}

struct Prop {
  std::string name;
  std::function<SceneObject*(ModelBuilder&)> make;
  const char* drawn_part;                   // the part whose mesh is the solid one
  std::function<bool(const Vertex&)> solid;  // which of its vertices are solid
  Vec3 aim;                                 // where in it rays probing it are aimed
};

bool bark(const Vertex& v) { return v.uv.x < kBarkPanelU; }
bool any(const Vertex&) { return true; }

std::vector<Prop> every_prop() {
  std::vector<Prop> props;
  for (int v = 0; v < kTreeVariants; ++v) {
    const Limb& trunk = tree_shape(v).limbs.front();  // aimed at its middle 1.2 m up
    const Vec3 aim = trunk.a + (trunk.b - trunk.a) * (1.2f / trunk.b.y);
    props.push_back({"tree " + std::to_string(v), [v](ModelBuilder& mb) { return mb.tree("Tree", nullptr, v); }, "Crown", bark, aim});
  }
  for (int v = 0; v < kRockVariants; ++v)
    props.push_back({"rock " + std::to_string(v), [v](ModelBuilder& mb) { return mb.rock("Rock", nullptr, v); }, "Stone", any, {0, 0.6f, 0}});
  // Every style, at sizes on and off the 3 m bays (the building is scaled to fit those).
  const struct {
    int style, floors;
    float width, depth;
  } houses[] = {{0, 1, 6, 5}, {1, 2, 7.3f, 6.1f}, {2, 3, 9, 9}, {3, 1, 10.8f, 8}, {4, 3, 9, 7},
                {5, 4, 12, 12}, {6, 2, 6, 6}, {7, 5, 14.2f, 10.4f}, {8, 6, 13, 11}};
  for (const auto& h : houses)
    props.push_back({"house style " + std::to_string(h.style),
                     [h](ModelBuilder& mb) { return mb.city_house("House", h.style, h.floors, h.width, h.depth); },
                     "Building/Walls", any, {0, 1.5f, 0}});
  return props;
}

class PropColliders : public DrawnRenderWorld {
 protected:
  void SetUp() override {
    DrawnRenderWorld::SetUp();
    world->add_module(std::make_unique<PhysicsModule>());
  }
};

// Each prop, turned and scaled as the battle places them: its colliders' box is the box of what
// is drawn solid, to a few centimetres, and rays from round about meet the collider within as
// much of the drawn surface.
TEST_F(PropColliders, MatchWhatIsDrawn) {
  ModelBuilder mb(*world, true);
  std::vector<std::pair<Prop, SceneObject*>> placed;
  float x = 0;
  for (const Prop& p : every_prop()) {
    SceneObject* o = p.make(mb);
    o->transform().set_position({x += 40, 1.5f, -4});
    o->transform().set_euler_angles({0, 37, 0});
    o->transform().set_local_scale(Vec3(1.3f));
    placed.emplace_back(p, o);
  }
  step();
  for (const auto& [p, o] : placed) {
    SCOPED_TRACE(p.name);
    const SceneObject* part = o->find_child(p.drawn_part);
    ASSERT_NE(part, nullptr);
    Box drawn;
    add_drawn(drawn, *part, p.solid);
    const Box solid = collider_box(*o);
    ASSERT_FALSE(drawn.empty());
    ASSERT_FALSE(solid.empty());
    EXPECT_LT(glm::length(solid.lo - drawn.lo), 0.1f);
    EXPECT_LT(glm::length(solid.hi - drawn.hi), 0.1f);
    const Vec3 aim = o->transform().transform_point(p.aim);
    for (int k = 0; k < 8; ++k) {
      const Vec3 dir = quat_from_euler({0, k * 45.f + 10, 0}) * kForward;
      const Ray ray{aim - dir * 15.f, dir};
      const float seen = drawn_hit(*part, p.solid, ray);
      ASSERT_GT(seen, 0) << "ray " << k;
      RaycastHit hit;
      ASSERT_TRUE(raycast(*world, ray, hit, 15)) << "ray " << k;
      // The gap between the two surfaces, across them (a glancing ray draws it out along itself).
      EXPECT_LT(std::abs(hit.distance - seen) * std::abs(glm::dot(dir, hit.normal)), 0.1f) << "ray " << k;
    }
  }
}

// Leaves, bushes and props made for the horizon are passed through; a tree's leaves are marked
// for the follow camera instead.
TEST_F(PropColliders, LeavesBushesAndUnplacedPropsHaveNone) {
  ModelBuilder solid(*world, true), scenery(*world);
  EXPECT_TRUE(solid.bush("Bush", 0)->get_components_in_children<Collider>().empty());
  for (int v = 0; v < kTreeVariants; ++v) {
    SceneObject* t = solid.tree("Tree", nullptr, v);
    for (const Collider* c : t->get_components_in_children<Collider>())
      EXPECT_EQ(c->object().name().rfind("Limb", 0), 0u) << "only bark is solid";
    auto* leaves = t->get_component<FoliageVolume>();
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->centers.size(), tree_shape(v).leaves.size());
  }
  for (SceneObject* o : {scenery.tree("EdgeTree"), scenery.rock("EdgeRock"), scenery.city_house("EdgeBlock", 1, 4, 12, 12)}) {
    EXPECT_TRUE(o->get_components_in_children<Collider>().empty()) << o->name();
    EXPECT_EQ(o->get_component<FoliageVolume>(), nullptr) << o->name();
  }
}

// A run without a window gets the same colliders, to the bit, as one with: they are made from
// the shapes' tables, not from the meshes a window alone gets.
TEST(UnseenPropColliders, AreTheDrawnOnes) {
  auto made = [](std::unique_ptr<RenderModule> render) {
    auto w = std::make_unique<World>(WorldOptions{42});
    w->add_module<RenderModule>(std::move(render));
    ModelBuilder mb(*w, true);
    SceneObject* all = w->create_object("Props");
    for (const Prop& p : every_prop()) p.make(mb)->set_parent(all, false);
    return std::make_pair(std::move(w), hierarchy_text(*all, true));
  };
  auto [unseen, bare] = made(std::make_unique<NullRenderModule>());
  auto [drawn, full] = made(std::make_unique<SeenRenderModule>());
  EXPECT_EQ(bare, full);
  EXPECT_NE(full.find("CapsuleCollider"), std::string::npos);
  EXPECT_NE(full.find("BoxCollider"), std::string::npos);
}

}  // namespace
}  // namespace tf::testing
