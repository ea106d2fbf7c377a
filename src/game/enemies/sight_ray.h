#pragma once
// What the sight-ray classes share, as the post classes share EnemyPost: start-up checks that
// leave a ray unable to work idle (with one error line), and each physics step a look toward the
// player's tank that switches a post on when it first meets the tank and off when it meets
// anything else. Each class owns its statics, as each post class does.
#include "engine/scene/component.h"

namespace tf {

class SightRay : public Component {
  TF_COMPONENT(SightRay)
 public:
  // One transform per selectable tank; entry countingR is the tank the player drives.
  Array<Ref<SceneObject>> target;

  // True when start-up found the ray unable to work; it then does nothing at all.
  bool idle() const { return idle_; }

  void on_first_frame() override;
  void on_physics_step() override;

 protected:
  // What start-up finds missing for this ray to work (its target aside), or nullptr.
  virtual const char* missing_part() const = 0;
  // The look met the tank first (true) or something else (false).
  virtual void switch_post(bool sighting) = 0;

 private:
  bool started_ = false;
  bool idle_ = false;
};

// The statics each sight-ray class owns.
template <typename Self>
class SightRayMember : public SightRay {
 public:
  // Declared beside the posts' flags; nothing reads or writes it.
  static inline bool missileShootOnce = false;
  // Declared; nothing reads or writes it.
  static inline Ref<Self> instance;
};

}  // namespace tf
