#pragma once
// Rotatefff: a ten-position dial (positions 0 to 9) that turns one position, 36 degrees about
// its own y axis in twelve steps of 3 degrees, each time the player taps. Any touch whose ray
// from the main camera hits a collider within 100 units starts a turn, every physics step, so a
// finger held on the screen keeps it turning. When a turn ends the dial announces its object's
// name and the position now shown through the static Rotated event.
//
// Each turn ends at the dial's resting rotation plus 36 degrees times the position, set outright,
// so a thousand turns end exactly where ten do.
#include "engine/core/class_statics.h"
#include "engine/scene/component.h"
#include "game/side/rotated_event.h"

namespace tf {

class Rotatefff : public Component {
  TF_COMPONENT(Rotatefff)
 public:
  // Raised at the end of every turn with (the dial's object name, the position shown).
  static inline RotatedEvent Rotated;
  static constexpr int kPositions = 10;
  static constexpr int kStepsPerTurn = 12;
  static constexpr float kStepDegrees = 3;
  static constexpr float kStepWait = 0.01f;
  static constexpr float kTouchReach = 100;

  // Starts a turn when the dial is idle.
  void RotateWheel();

  bool turn_allowed() const { return turnAllowed; }
  int number_shown() const { return numberShown; }

  void on_first_frame() override;
  void on_physics_step() override;
  void on_tap() override;
  // A turn cut short by deactivation leaves the dial at its last whole position, free to turn.
  void on_deactivate() override;

 private:
  Routine turn();

  bool turnAllowed = true;
  int numberShown = 0;
  // The local rotation at position 0.
  Quat rest_{1, 0, 0, 0};
  bool first_frame_done_ = false;
};

[[maybe_unused]] static const bool kRotatedRegistered = ClassStatics::add_entry(
    {"Rotatefff::Rotated", StaticsLife::Scene, [] { Rotatefff::Rotated.clear(); }, [] { return Rotatefff::Rotated.empty(); }});

}  // namespace tf
