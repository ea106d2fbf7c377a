#pragma once
// Soldiers: an enemy soldier that always faces the player's tank and, while the tank is inside its
// trigger volume, fires a missile every 2 seconds; its animation controller's "pa" is 1 while the
// tank is in range and 2 once it leaves.
#include "engine/scene/component.h"
#include "game/enemies/missile_shooter_fields.h"

namespace tf {

class Soldiers : public Component, public MissileShooterFields {
  TF_COMPONENT(Soldiers)
 public:
  // One missile; called by name through the repeating call a "Player" collider starts.
  void MissileFunc1();

  // True when start-up found the soldier unable to aim or fire; it then does nothing at all.
  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_begin(const TriggerContact& contact) override;
  void on_trigger_stay(const TriggerContact& contact) override;
  void on_trigger_end(const TriggerContact& contact) override;

 private:
  void face_target();
  void set_pa(int value);
  bool idle_ = false;
};

}  // namespace tf
