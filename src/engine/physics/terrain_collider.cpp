/*
 * Turns a grid of height samples into a Bullet heightfield and answers height lookups on the same
 * triangles. Both paths require at least two samples per axis and a matching array size;
 * build_shape logs an error and leaves no shape otherwise, while height_at returns 0.
 */
#include "engine/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/scene_object.h"

namespace tf {

TF_COMPONENT_TYPE(TerrainCollider) {
  t.inherit<Collider>();
  t.field("heights", &TerrainCollider::heights);
  t.field("samples_x", &TerrainCollider::samples_x);
  t.field("samples_z", &TerrainCollider::samples_z);
  t.field("size_x", &TerrainCollider::size_x);
  t.field("size_z", &TerrainCollider::size_z);
}

float TerrainCollider::height_at(float x, float z) const {
  if (samples_x < 2 || samples_z < 2 || heights.size() != size_t(samples_x) * size_t(samples_z)) return 0;
  // Converts to sample units and clamps, so points outside take the edge height. With 5 samples
  // over size 8, x = 3 gives 1.5: cell 1, halfway across.
  float fx = clampf(x / size_x * float(samples_x - 1), 0, float(samples_x - 1));
  float fz = clampf(z / size_z * float(samples_z - 1), 0, float(samples_z - 1));
  // Stops at the last cell, so the far edge uses fraction 1 there and index + 1 stays within the
  // array.
  int ix = std::min(int(fx), samples_x - 2), iz = std::min(int(fz), samples_z - 2);
  float tx = fx - float(ix), tz = fz - float(iz);
  auto h = [&](int i, int j) { return heights[size_t(j) * size_t(samples_x) + size_t(i)]; };
  // The same two triangles per cell as the collision shape: split from (x, z+1) to (x+1, z).
  if (tx + tz <= 1) return h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx + (h(ix, iz + 1) - h(ix, iz)) * tz;
  float h11 = h(ix + 1, iz + 1);
  return h11 + (h(ix, iz + 1) - h11) * (1 - tx) + (h(ix + 1, iz) - h11) * (1 - tz);
}

void TerrainCollider::build_shape(ShapeData& out, const Vec3& scale) const {
  out.local_center = center;
  if (samples_x < 2 || samples_z < 2 || heights.size() != size_t(samples_x) * size_t(samples_z) ||
      !(size_x > 0) || !(size_z > 0)) {
    log_error("physics: terrain collider on '", object().path(), "' needs samples_x * samples_z heights (",
              samples_x, " x ", samples_z, ", got ", heights.size(), ") and a positive size");
    return;
  }
  // Bullet keeps a pointer to the samples instead of copying them, so this buffer must outlive the
  // shape and not be reallocated.
  out.floats = heights;
  for (float& h : out.floats)
    if (!std::isfinite(h)) h = 0;
  auto [lo, hi] = std::minmax_element(out.floats.begin(), out.floats.end());
  float min_h = *lo, max_h = *hi;
  // Gives flat terrain a small height range instead of an empty one.
  if (max_h - min_h < 1e-4f) max_h = min_h + 1e-4f;
  auto shape = std::make_unique<btHeightfieldTerrainShape>(samples_x, samples_z, out.floats.data(), min_h, max_h,
                                                           1, false);
  Vec3 s = glm::abs(scale);
  // Samples start one unit apart, and n samples span n - 1 gaps: 5 over size 8 are 2 apart.
  shape->setLocalScaling(btVector3(s.x * size_x / float(samples_x - 1), s.y, s.z * size_z / float(samples_z - 1)));
  out.shape = std::move(shape);
  // Bullet centres the field on its bounds; our origin is the terrain's low corner.
  out.local_center = center + Vec3(size_x * 0.5f, (min_h + max_h) * 0.5f, size_z * 0.5f);
}

uint64_t TerrainCollider::shape_hash() const {
  float v[7] = {float(samples_x), float(samples_z), size_x, size_z, center.x, center.y, center.z};
  // The settings' hash seeds the hash of the heights.
  uint64_t h = hash_floats(0x7E44ull, v, 7);
  return hash_floats(h, heights.data(), heights.size());
}

}  // namespace tf
