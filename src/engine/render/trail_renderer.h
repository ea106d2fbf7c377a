#pragma once
// A fading ribbon behind a moving object (shell tracers, missile smoke). Points are recorded in
// frame step 7 and live `time` seconds.
#include "engine/core/math.h"
#include "engine/core/ring_buffer.h"
#include "engine/scene/component.h"

namespace tf {

class TrailRenderer : public Component {
  TF_COMPONENT(TrailRenderer)
 public:
  struct Point {
    Vec3 position{0};
    double born = 0;
  };
  float time = 0.5f;          // seconds each point lives
  float width = 0.2f;
  float min_distance = 0.1f;  // a new point only after moving this far
  Color start_color{1, 1, 1, 1};
  Color end_color{1, 1, 1, 0};
  bool additive = false;  // adds light (glows, sparks, flames) rather than covering
  bool emitting = true;

  void Clear() { points_.clear(); }
  const RingBuffer<Point>& points() const { return points_; }
  // Records the object's position and drops old points; `now` is game time.
  void update(double now);

  void on_activate() override;
  void on_deactivate() override;
  ~TrailRenderer() override;

 private:
  RingBuffer<Point> points_;
  bool registered_ = false;
};

}  // namespace tf
