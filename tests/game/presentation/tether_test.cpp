// A balloon lifted by Addfoce's push and held by its Tether hangs at the rope's end, whatever the
// frame rate; a slack rope does nothing.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/presentation/addfoce.h"
#include "game/presentation/tether.h"

namespace tf::testing {

class Tethered : public EngineWorld {
 protected:
  Tethered() : EngineWorld(modules::Physics) {}
  // A balloon as the battle makes it: no gravity (its gas carries it), its weight's worth of push.
  RigidBody* balloon(float rope, Vec3 start) {
    anchor = world->create_object("Anchor");
    SceneObject* b = world->create_object("Balloon");
    b->transform().set_position(start);
    b->add_component<SphereCollider>()->radius = 1;
    auto* body = b->add_component<RigidBody>();
    body->mass = Addfoce::kPush / -PhysicsModule::kGravity;
    body->use_gravity = false;
    body->drag = 0.6f;
    auto* t = b->add_component<Tether>();
    t->anchor = anchor;
    t->length = rope;
    anchor->add_component<Addfoce>()->obj = b;
    return body;
  }
  SceneObject* anchor = nullptr;
};

TEST_F(Tethered, HangsAtTheRopesEndAtAnyFrameRate) {
  for (double fps : {15.0, 60.0, 144.0}) {
    SCOPED_TRACE(fps);
    RigidBody* body = balloon(16, {0, 10, 0});
    for (int i = 0; i < static_cast<int>(fps * 30); ++i) world->run_frame(1 / fps);
    float height = body->position().y;
    EXPECT_GT(height, 16) << "risen to the rope's end";
    EXPECT_LT(height, 17.5f) << "held there, the rope barely stretched";
    EXPECT_LT(glm::length(body->velocity), 0.5f) << "and settled";
    world->destroy(&body->object());
    world->destroy(anchor);
    step();
  }
}

TEST_F(Tethered, ASlackRopePullsNothing) {
  RigidBody* body = balloon(50, {0, 10, 0});
  anchor->get_component<Addfoce>()->set_enabled(false);
  body->set_velocity({1, 0, 0});
  step_seconds(0.5);
  EXPECT_NEAR(body->position().y, 10, 1e-3) << "no pull while the rope is slack";
  EXPECT_GT(body->position().x, 0.2f);
}

}  // namespace tf::testing
