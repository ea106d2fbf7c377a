#pragma once
// A heightfield collider for terrain. The object's position is the terrain's corner; samples
// run along +x, then rows along +z.
#include <vector>

#include "engine/physics/collider.h"

namespace tf {

class TerrainCollider : public Collider {
  TF_COMPONENT(TerrainCollider)
 public:
  // Heights in local units, samples_x * samples_z values, row by row along z.
  std::vector<float> heights;
  int samples_x = 0;
  int samples_z = 0;
  // Extent of the terrain along x and z.
  float size_x = 1;
  float size_z = 1;
  // Height at a local (x, z) on the same triangles the collision shape uses; 0 without data.
  float height_at(float x, float z) const;
  void build_shape(ShapeData& out, const Vec3& scale) const override;
  uint64_t shape_hash() const override;
};

}  // namespace tf
