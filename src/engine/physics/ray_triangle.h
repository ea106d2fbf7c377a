#pragma once
// The exact ray-versus-triangle test every triangle shape's ray query uses, and the keeper of the
// nearest triangle a ray meets. Shared by the tree walk and the height-grid walk, so both give the
// same hit, distance and normal for the same triangle.
#include <cmath>
#include <cstdint>

#include "engine/core/math.h"

namespace tf::ray {

using D3 = glm::dvec3;

// One triangle, from either side (the normal faces the ray).
inline bool hit_triangle(const D3& o, const D3& d, const D3& v0, const D3& v1, const D3& v2, double& t, D3& n) {
  const D3 e1 = v1 - v0, e2 = v2 - v0;
  const D3 p = glm::cross(d, e2);
  const double det = glm::dot(e1, p);
  const D3 g = glm::cross(e1, e2);
  const double area2 = glm::dot(g, g);
  if (!(area2 > 0) || det * det <= 1e-24 * area2) return false;  // degenerate or edge-on
  const double inv = 1 / det;
  const D3 s = o - v0;
  const double u = glm::dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const D3 q = glm::cross(s, e1);
  const double v = glm::dot(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = glm::dot(e2, q) * inv;
  if (t < 0) return false;
  n = g / std::sqrt(area2);
  if (glm::dot(n, d) > 0) n = -n;
  return true;
}

// The nearest triangle a local ray meets; `key` orders triangles for ties (the lower wins), so
// the result does not depend on the order triangles are tested in.
struct TriangleTest {
  D3 o, d;
  bool found = false;
  double t = 0;
  D3 n{0};
  int64_t key = 0;
  void test(const D3& v0, const D3& v1, const D3& v2, int64_t k) {
    double tt;
    D3 nn;
    if (!hit_triangle(o, d, v0, v1, v2, tt, nn)) return;
    if (found && (tt > t || (tt == t && k >= key))) return;
    found = true;
    t = tt;
    n = nn;
    key = k;
  }
};

}  // namespace tf::ray
