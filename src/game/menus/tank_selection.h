#pragma once
// The garage's selection state that outlives the garage scene: the carousel position of the
// tank on display, which the battle reads to pick the player's tank. The garage's component
// behaviour (carousel, buying) builds on this class.
namespace tf {

class TankSelection {
 public:
  // Carousel position 0..9: the tank on display and the tank taken into battle.
  static inline int countingR = 0;
  // Kept beside countingR; no code reads it.
  static inline int countingL = 0;
};

}  // namespace tf
