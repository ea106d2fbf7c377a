#include "game/enemies/soldiers.h"

#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/render/animation_controller.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"
#include "game/enemies/sight.h"

namespace tf {

namespace {

// Seconds from the tank entering to the first missile, and between missiles.
constexpr float kSoldierPeriod = 2.f;

bool is_player(const TriggerContact& contact) { return contact.object && contact.object->tag() == tags::Player; }

}  // namespace

TF_COMPONENT_TYPE(Soldiers) {
  describe_shooter(t);
  t.handler("MissileFunc1", &Soldiers::MissileFunc1);
}

void Soldiers::on_first_frame() {
  if (!ready_at_start(*this, missing_part(), "soldier")) idle_ = true;
  // The range volume is read only against "Player" colliders: missiles crossing it and other
  // enemies inside it are never paired with it, so a crowded battle costs the physics nothing
  // for them (before the first step, so no pair was made yet).
  for (const auto& component : object().components())
    if (auto* c = component_cast<Collider>(component.get()); c && c->is_trigger) c->only_with_tag = tags::Player;
}

void Soldiers::face_target() {
  if (SceneObject* aim = selected_target(target)) transform().look_at(aim->transform().position(), kUp);
}

void Soldiers::set_pa(int value) {
  if (auto* animator = get_component<AnimationController>()) animator->SetInteger(anim_params::pa, value);
}

void Soldiers::on_frame() {
  if (!idle_) face_target();
}

void Soldiers::on_trigger_begin(const TriggerContact& contact) {
  // Each "Player" collider that enters starts one more repeating call.
  if (idle_ || !is_player(contact)) return;
  call_repeating("MissileFunc1", kSoldierPeriod, kSoldierPeriod);
}

void Soldiers::on_trigger_stay(const TriggerContact& contact) {
  if (idle_ || !is_player(contact)) return;
  set_pa(1);
  face_target();
}

void Soldiers::on_trigger_end(const TriggerContact& contact) {
  // The first "Player" collider to leave cancels all of them.
  if (idle_ || !is_player(contact)) return;
  cancel_calls("MissileFunc1");
  set_pa(2);
}

void Soldiers::MissileFunc1() {
  SceneObject* launch = rocketposition.get();
  if (!launch || !MissileFire) return;
  // The launch point is a muzzle at shoulder height: it aims along its own line to the tank, or
  // the missile would fly parallel to the soldier's line from its feet and pass over the hull.
  if (SceneObject* aim = selected_target(target)) {
    const Vec3 at = aim->transform().position();
    if (launch != &object() && glm::length(at - launch->transform().position()) > 0.01f) launch->transform().look_at(at, kUp);
  }
  launch_missile(world(), object());
}

}  // namespace tf
