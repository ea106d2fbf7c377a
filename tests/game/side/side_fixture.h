#pragma once
// A headless world with physics, input, the null UI and audio, a console for the input
// commands, a main camera looking down at a solid ground, and helpers that press the pointer
// where a world point shows on the screen.
#include <memory>
#include <string>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/core/identifiers.h"

namespace tf::testing {

class SideWorld : public EngineWorld {
 protected:
  SideWorld() : EngineWorld(modules::Physics | modules::Input | modules::Ui | modules::Audio | modules::Console) {}

  // A main camera at `position` looking at `target`.
  Camera* camera_at(const Vec3& position, const Vec3& target = Vec3(0)) {
    SceneObject* o = world->create_object("Main Camera");
    o->set_tag(tags::MainCamera);
    o->transform().set_position(position);
    o->transform().look_at(target);
    return o->add_component<Camera>();
  }
  // A solid slab whose top is at y = 0.
  SceneObject* ground(float size = 200) {
    SceneObject* g = world->create_object("Ground");
    auto* col = g->add_component<BoxCollider>();
    col->size = {size, 1, size};
    col->center = {0, -0.5f, 0};
    return g;
  }

  // Virtual pixels (top-left origin) of a world point on the main camera.
  Vec2 virtual_of(const Vec3& p) {
    Vec3 s = Camera::main(*world)->world_to_screen_point(p);
    return input->screen_to_virtual({s.x, s.y});
  }
  void pointer(Vec2 v, const char* phase) {
    run("pointer " + std::to_string(v.x) + " " + std::to_string(v.y) + " " + phase);
  }
  // Down and up at a virtual point, a frame each.
  using EngineWorld::click;
  void click(Vec2 v) {
    pointer(v, "down");
    step();
    pointer(v, "up");
    step();
  }
  void click_world(const Vec3& p) { click(virtual_of(p)); }

};

}  // namespace tf::testing
