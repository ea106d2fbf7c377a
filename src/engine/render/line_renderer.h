#pragma once
// A polyline of world points drawn as a flat camera-facing ribbon (aim lines, laser sights).
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace tf {

class LineRenderer : public Component {
  TF_COMPONENT(LineRenderer)
 public:
  // Pool memory: weapon copies with lines are cloned and handed out all battle long.
  Array<Vec3> points;
  // When false, points are local to the object and follow it.
  bool world_space = true;
  float width = 0.1f;
  Color color{1, 1, 1, 1};
  bool additive = false;  // adds light (glows, sparks, flames) rather than covering

  // The points in world space.
  std::vector<Vec3> world_points() const;
  // The same into `out` (its memory reused).
  void world_points(std::vector<Vec3>& out) const;

  void on_activate() override;
  void on_deactivate() override;
  ~LineRenderer() override;

 private:
  bool registered_ = false;
};

}  // namespace tf
