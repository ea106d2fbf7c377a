#pragma once
// Grows an object's scale from one size to another over a time and fades its renderer out:
// shock rings, flashes, scorch marks. Starts over each time the object becomes active, so pooled
// effects replay it.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace tf {

class GrowFade : public Component {
  TF_COMPONENT(GrowFade)
 public:
  Vec3 start_scale{1};
  Vec3 end_scale{1};
  float duration = 1;     // seconds from start to end
  float hold = 0;         // fraction of the time at full opacity before the fade begins
  float start_alpha = 1;  // the renderer's tint alpha at the start (0 at the end)
  // Ease out: fast at first, slowing (a blast front).
  bool ease_out = true;

  void on_activate() override;
  void on_frame() override;

  // The scale and alpha `t` seconds in.
  Vec3 scale_at(float t) const;
  float alpha_at(float t) const;

 private:
  void apply();
  float age_ = 0;
};

}  // namespace tf
