#pragma once
// The debris a death throws: pieces of what died, sized to it and painted with its own paint or
// charred, that fly, tumble, bounce and come to rest on the ground, where they stay until the
// battle ends. Only a world drawn in a window gets any: they have no collider, touch nothing in
// the game and draw nothing from the game's random sequence, so a run nobody sees plays the same.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"

namespace tf {

// On a death effect: Throw() scatters the pieces of what died from where the effect is.
class DebrisBurst : public Component {
  TF_COMPONENT(DebrisBurst)
 public:
  // Launch speed of the pieces in metres per second, outward and up.
  float Speed = 6;

  // Throws the pieces of `dead`: as many and as large as its collider is big, in its paint. With
  // `rest_by` above 0, every piece is aimed to land and lie still within that many seconds (the
  // player's death: the fail panel holds the game and shows the battle as it is then).
  void Throw(const SceneObject& dead, float rest_by = 0);
  // Pieces thrown by the last Throw() (0 when nobody sees the world).
  int last_thrown() const { return thrown_; }

  // How many pieces a death of this size (width, height, length) throws, and how large they are
  // (their span in metres, smallest and largest).
  static int piece_count(const Vec3& size);
  static Vec2 piece_span(const Vec3& size);

 private:
  void throw_piece(const SceneObject& dead, const Vec3& size, int index, float rest_by);
  Random rng_;
  uint64_t throws_ = 0;
  int thrown_ = 0;
};

// One piece: in the air under gravity and tumbling, off the ground a bounce or two (the first
// still surface below it: no body, no tank), then laid flat on it and left there. When the game
// is held (time scale 0: the pause, win and fail panels) a piece still in the air is laid down at
// once, so nothing hangs in mid-air behind a panel.
class DebrisPiece : public Component {
  TF_COMPONENT(DebrisPiece)
 public:
  Vec3 Velocity{0};
  // Tumble: the axis times degrees per second.
  Vec3 Spin{0};
  // From its pivot down to its underside when it lies flat (its local y up), in metres.
  float Underside = 0.1f;
  // Bounces before it slides to rest.
  int Bounces = 2;

  bool resting() const { return phase_ == Phase::Resting; }
  // Sends it off: works out where its flight first meets the ground, while the ground is there
  // (the win and fail panels hide the level with its ground before the game is held).
  void Launch();
  // Aims it to come down on the ground at `target` (x, z) after `seconds` of flight, with no bounce.
  void AimAt(const Vec3& target, float seconds);
  // Seconds a piece takes to slide to rest once down.
  static constexpr float kSlideSeconds = 0.25f;
  // Lays it at rest on the ground below it now, or where its flight was to land.
  void Settle();

  void on_frame() override;

 private:
  enum class Phase { Flying, Sliding, Resting };
  void fly(float dt);
  void touch(const Vec3& point, const Vec3& normal);
  void slide(float dt);
  void rest_at(const Vec3& point, const Vec3& normal);
  // The first still surface on the segment from `from` to `to`.
  bool surface(const Vec3& from, const Vec3& to, Vec3& point, Vec3& normal);
  Phase phase_ = Phase::Flying;
  int bounces_ = 0;
  float air_time_ = 0, slide_left_ = 0;
  Vec3 rest_position_{0};
  Quat rest_rotation_{1, 0, 0, 0};
  // Where the flight was to first meet the ground, laid flat (when it does within its flight).
  bool landing_known_ = false;
  Vec3 landing_position_{0};
  Quat landing_rotation_{1, 0, 0, 0};
};

}  // namespace tf
