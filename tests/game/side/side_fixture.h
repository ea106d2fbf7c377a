#pragma once
// A headless world with physics, input, the null UI and audio, a console for the input
// commands, a main camera looking down at a solid ground, and helpers that press the pointer
// where a world point shows on the screen.
#include <memory>
#include <string>

#include "common/headless_world.h"
#include "engine/audio/audio_module.h"
#include "engine/backends/null/audio_null.h"
#include "engine/backends/null/ui_null.h"
#include "engine/input/input_module.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/services/console.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"

namespace tf::testing {

class SideWorld : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    world->add_module(std::make_unique<PhysicsModule>());
    input = world->add_module(std::make_unique<InputModule>());
    auto backend = std::make_unique<NullUi>();
    drawn = backend.get();
    ui = world->add_module(std::make_unique<UiModule>(std::move(backend)));
    world->add_module(std::make_unique<AudioModule>(std::make_unique<NullAudio>()));
    console = std::make_unique<Console>(*world);
    for (auto& m : world->modules()) m->register_commands(*console);
  }
  void TearDown() override {
    console.reset();
    HeadlessWorld::TearDown();
  }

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

  void run(const std::string& line) {
    Console::Result r = console->execute_line(line);
    ASSERT_TRUE(r.ok) << line << ": " << r.error;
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
  void click(Vec2 v) {
    pointer(v, "down");
    step();
    pointer(v, "up");
    step();
  }
  void click_world(const Vec3& p) { click(virtual_of(p)); }

  InputModule* input = nullptr;
  UiModule* ui = nullptr;
  NullUi* drawn = nullptr;
  std::unique_ptr<Console> console;
};

}  // namespace tf::testing
