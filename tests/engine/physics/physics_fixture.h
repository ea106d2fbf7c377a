#pragma once
// A headless world with the physics module, one physics step per frame, and helpers that build
// grounds, bodies and an event recorder.
#include <string>
#include <vector>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/raycast.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain_collider.h"

namespace tf::testing {

// Writes every contact hook call as "collision_begin:OtherName" and so on.
class ContactRecorder : public Component {
  TF_COMPONENT(ContactRecorder)
 public:
  std::vector<std::string> events;
  Collision last;
  void on_collision_begin(const Collision& c) override { add("collision_begin", c.object); last = c; }
  void on_collision_stay(const Collision& c) override { add("collision_stay", c.object); last = c; }
  void on_collision_end(const Collision& c) override { add("collision_end", c.object); last = c; }
  void on_trigger_begin(const TriggerContact& t) override { add("trigger_begin", t.object); }
  void on_trigger_stay(const TriggerContact& t) override { add("trigger_stay", t.object); }
  void on_trigger_end(const TriggerContact& t) override { add("trigger_end", t.object); }
  int count(const std::string& what) const {
    int n = 0;
    for (auto& e : events) n += e.rfind(what + ":", 0) == 0;
    return n;
  }
  // Events without the stays, in order.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.find("_stay:") == std::string::npos) out.push_back(e);
    return out;
  }

 private:
  void add(const char* what, SceneObject* other) { events.push_back(std::string(what) + ":" + other->name()); }
};

enum class GroundKind { Box, Terrain, TriangleMesh };

class PhysicsTest : public EngineWorld {
 protected:
  PhysicsTest() : EngineWorld(modules::Physics) {}
  void SetUp() override {
    EngineWorld::SetUp();
    frame_seconds = 0.02;  // one physics step per frame
  }

  // A static floor whose top is at y = 0, 40 x 40 around the origin.
  SceneObject* make_ground(GroundKind kind = GroundKind::Box) {
    SceneObject* g = world->create_object("Ground");
    switch (kind) {
      case GroundKind::Box: {
        g->transform().set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>()->size = {40, 1, 40};
        break;
      }
      case GroundKind::Terrain: {
        g->transform().set_position({-20, 0, -20});
        auto* t = g->add_component<TerrainCollider>();
        t->samples_x = t->samples_z = 5;
        t->heights.assign(25, 0.f);
        t->heights[0] = 1;  // not flat, so the field has a height range
        t->size_x = t->size_z = 40;
        break;
      }
      case GroundKind::TriangleMesh: {
        auto* m = g->add_component<MeshCollider>();
        m->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
        m->indices = {0, 2, 1, 0, 3, 2};
        break;
      }
    }
    ground_recorder = g->add_component<ContactRecorder>();
    return g;
  }

  // A dynamic body with a box (0), sphere (1), capsule (2) or convex hull (3) collider and a recorder.
  SceneObject* make_body(const std::string& name, const Vec3& position, int shape = 0, float mass = 1) {
    SceneObject* o = world->create_object(name);
    o->transform().set_position(position);
    auto* rb = o->add_component<RigidBody>();
    rb->mass = mass;
    if (shape == 0) o->add_component<BoxCollider>();
    else if (shape == 1) o->add_component<SphereCollider>();
    else if (shape == 2) o->add_component<CapsuleCollider>();
    else {
      auto* hull = o->add_component<MeshCollider>();  // a unit cube given as points
      for (int i = 0; i < 8; ++i) hull->vertices.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
      hull->convex = true;
    }
    o->add_component<ContactRecorder>();
    return o;
  }

  static ContactRecorder* rec(SceneObject* o) { return o->get_component<ContactRecorder>(); }
  static RigidBody* body(SceneObject* o) { return o->get_component<RigidBody>(); }

  ContactRecorder* ground_recorder = nullptr;
};

}  // namespace tf::testing
