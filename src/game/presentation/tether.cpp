/*
 * Holds a rigid body to an anchor with a damped spring that pulls only beyond `length`, and draws
 * the rope between them. The physics step applies the force; the frame step just moves the line's
 * two points.
 */
#include "game/presentation/tether.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(Tether) {
  t.field("anchor", &Tether::anchor);
  t.field("length", &Tether::length);
  t.field("stiffness", &Tether::stiffness);
  t.field("damping", &Tether::damping);
}

void Tether::on_first_frame() {
  body_ = get_component<RigidBody>();
  if (anchor) rope_ = anchor->get_component<LineRenderer>();
  if (LineRenderer* rope = rope_.get()) rope->points.resize(2);
}

void Tether::on_physics_step() {
  RigidBody* body = body_.get();
  if (!body || !anchor) return;
  Vec3 from = anchor->transform().position();
  Vec3 out = body->position() - from;
  float reach = glm::length(out);
  if (reach <= length || reach < 1e-4f) return;  // slack
  Vec3 dir = out / reach;
  float stretching = glm::dot(body->velocity, dir);
  // Damping counts only while the body moves outward, so it does not slow the return. With
  // stiffness 10, damping 2, 1 unit of stretch and outward speed 3, the pull is 10 + 6 = 16.
  body->add_force(-dir * (stiffness * (reach - length) + damping * std::max(stretching, 0.f)));
}

void Tether::on_frame() {
  LineRenderer* rope = rope_.get();
  if (!rope || !anchor || rope->points.size() < 2) return;
  rope->points[0] = anchor->transform().position();
  rope->points[1] = transform().position();
}

}  // namespace tf
