/*
 * Builds procedural triangle meshes, measures their bounds and hands out shared instances by name.
 * A maker fills in vertices with normals and lists triangles in either winding, then passes the
 * mesh to finish(), which settles the winding from the normals and measures the bounds, so both
 * positions and normals must be final by then. Round shapes repeat their first column at the end
 * so that u can run from 0 to 1. shared_mesh() keeps one mesh per known name behind a lock.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace tf {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Front faces wind counter-clockwise on screen. In our left-handed frame that means the cross
// product of a triangle's edges points against its outward normal; fix any that do not.
void orient_triangles(Mesh& m) {
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex& a = m.vertices[m.indices[i]];
    const Vertex& b = m.vertices[m.indices[i + 1]];
    const Vertex& c = m.vertices[m.indices[i + 2]];
    Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
    // For a = (0,0,0), b = (1,0,0), c = (0,0,1) the cross product is (0,-1,0); with normals
    // pointing up the dot product is negative and the order stays.
    if (glm::dot(n, a.normal + b.normal + c.normal) > 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

namespace {

MeshPtr finish(MeshPtr m, std::string name) {
  m->name = std::move(name);
  orient_triangles(*m);
  m->recompute_bounds();
  return m;
}

// Corners must go round the edge, as the quad is split along the diagonal from a to c.
void quad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A disc at height y facing `up` (+1) or down (-1).
void add_cap(Mesh& m, float radius, float y, float up, int segments) {
  // Taken before the push, so the cap can be appended to a mesh that already has vertices. The rim
  // follows the centre, from center + 1 to center + 1 + segments.
  auto center = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, up, 0}, {0.5f, 0.5f}});
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments;
    float x = std::cos(a), z = std::sin(a);
    m.vertices.push_back({{x * radius, y, z * radius}, {0, up, 0}, {0.5f + x * 0.5f, 0.5f + z * 0.5f}});
  }
  for (int i = 0; i < segments; ++i)
    m.indices.insert(m.indices.end(), {center, center + 1 + i, center + 2 + i});
}

// Latitude rings of a sphere; rings in the upper half are raised by `lift`, the lower lowered.
MeshPtr sphere_like(float radius, float lift, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  rings = std::max(rings, 2);
  segments = std::max(segments, 3);
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    float phi = v * kPi;
    float y = std::cos(phi), s = std::sin(phi);
    // Comparing integers finds the middle row exactly: with 6 rings, rows 0 to 2 rise, row 3 stays
    // and rows 4 to 6 drop.
    float offset = r * 2 < rings ? lift : (r * 2 > rings ? -lift : 0);
    for (int i = 0; i <= segments; ++i) {
      float u = static_cast<float>(i) / segments;
      float a = u * 2 * kPi;
      Vec3 n{s * std::cos(a), y, s * std::sin(a)};
      m->vertices.push_back({n * radius + Vec3(0, offset, 0), n, {u, 1 - v}});
    }
  }
  auto row = static_cast<uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int i = 0; i < segments; ++i) {
      uint32_t a = r * row + i;
      quad(*m, a, a + 1, a + 1 + row, a + row);
    }
  return m;
}

}  // namespace

Mesh::~Mesh() {
  // A zero gpu_vao means there is no GPU copy to free, and the hook is null when no backend has
  // set it.
  if (gpu_vao && gpu_release) gpu_release(*this);
}

void Mesh::recompute_bounds() {
  if (vertices.empty()) {
    bounds_center = bounds_min = bounds_max = Vec3(0);
    bounds_radius = 0;
    return;
  }
  bounds_min = bounds_max = vertices[0].position;
  for (const auto& v : vertices) {
    bounds_min = glm::min(bounds_min, v.position);
    bounds_max = glm::max(bounds_max, v.position);
  }
  // The centre is the middle of the box, so the radius needs a second pass once the box is
  // complete.
  bounds_center = (bounds_min + bounds_max) * 0.5f;
  bounds_radius = 0;
  for (const auto& v : vertices) bounds_radius = std::max(bounds_radius, glm::length(v.position - bounds_center));
  ++version;
}

MeshPtr make_box(const Vec3& size) {
  auto m = std::make_shared<Mesh>();
  Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // The helper axis must not be parallel to n, or the cross product would be zero.
    Vec3 t = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 b = glm::cross(n, t);
    auto base = static_cast<uint32_t>(m->vertices.size());
    const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const Vec2& c : corners) {
      // n, t and b lie along different axes, so each component is +1 or -1 before scaling. For
      // size (2,4,6), the +x face's first corner is (1,-1,-1) * (1,2,3) = (1,-2,-3).
      Vec3 p = (n + t * c.x + b * c.y) * h;
      m->vertices.push_back({p, n, {c.x * 0.5f + 0.5f, c.y * 0.5f + 0.5f}});
    }
    quad(*m, base, base + 1, base + 2, base + 3);
  }
  return finish(m, "box");
}

MeshPtr make_cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  // Bottom vertices get even indices and top ones odd, which the quads below rely on.
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / segments;
    float a = u * 2 * kPi;
    Vec3 n{std::cos(a), 0, std::sin(a)};
    m->vertices.push_back({n * radius + Vec3(0, -h, 0), n, {u, 0}});
    m->vertices.push_back({n * radius + Vec3(0, h, 0), n, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    auto a = static_cast<uint32_t>(i * 2);
    quad(*m, a, a + 2, a + 3, a + 1);
  }
  add_cap(*m, radius, h, 1, segments);
  add_cap(*m, radius, -h, -1, segments);
  return finish(m, "cylinder");
}

MeshPtr make_cone(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  float h = height * 0.5f;
  // Tilts the normal square to the side: radius 0.5 and height 1 give (1, 0.5) against a side
  // running (-0.5, 1), whose dot product is 0. The floor avoids dividing by a zero height.
  float slope = radius / std::max(height, 1e-4f);
  for (int i = 0; i <= segments; ++i) {
    float u = static_cast<float>(i) / segments;
    float a = u * 2 * kPi;
    Vec3 n = glm::normalize(Vec3(std::cos(a), slope, std::sin(a)));
    m->vertices.push_back({{std::cos(a) * radius, -h, std::sin(a) * radius}, n, {u, 0}});
    // The tip is repeated for each column so that each copy carries its own side's normal.
    m->vertices.push_back({{0, h, 0}, n, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    auto a = static_cast<uint32_t>(i * 2);
    m->indices.insert(m->indices.end(), {a, a + 2, a + 1});
  }
  add_cap(*m, radius, -h, -1, segments);
  return finish(m, "cone");
}

MeshPtr make_sphere(float radius, int rings, int segments) {
  return finish(sphere_like(radius, 0, rings, segments), "sphere");
}

MeshPtr make_capsule(float radius, float height, int rings, int segments) {
  // A height below the diameter gives no lift, so the result is a plain sphere.
  float lift = std::max(0.f, height * 0.5f - radius);
  // `rings` counts one half; doubling it makes the total even, so there is a middle row.
  return finish(sphere_like(radius, lift, rings * 2, segments), "capsule");
}

MeshPtr make_plane(float width, float depth, int cells) {
  cells = std::max(cells, 1);
  std::vector<float> flat(static_cast<size_t>(cells + 1) * (cells + 1), 0.f);
  auto m = make_heightfield(flat, cells + 1, cells + 1, 1);
  for (auto& v : m->vertices) {
    // The unit grid runs from 0 to `cells`; with one cell and width 10, x = 0 becomes -5 and x = 1
    // becomes 5. The bounds from make_heightfield() are stale after this, hence the second
    // finish().
    v.position.x = (v.position.x / cells - 0.5f) * width;
    v.position.z = (v.position.z / cells - 0.5f) * depth;
  }
  return finish(m, "plane");
}

MeshPtr make_heightfield(const std::vector<float>& heights, int cols, int rows, float cell, int c0, int r0,
                         int c1, int r1, int step) {
  auto m = std::make_shared<Mesh>();
  if (cols < 2 || rows < 2 || heights.size() < static_cast<size_t>(cols) * rows) return finish(m, "heightfield");
  // The default of -1 selects the last column. The ends are settled first because c0 and r0 are
  // clamped against them.
  if (c1 < 0 || c1 >= cols) c1 = cols - 1;
  if (r1 < 0 || r1 >= rows) r1 = rows - 1;
  c0 = std::clamp(c0, 0, c1);
  r0 = std::clamp(r0, 0, r1);
  step = std::max(step, 1);
  auto at = [&](int c, int r) {
    c = std::clamp(c, 0, cols - 1);
    r = std::clamp(r, 0, rows - 1);
    return heights[static_cast<size_t>(r) * cols + c];
  };
  std::vector<int> cs, rs;
  for (int c = c0; c < c1; c += step) cs.push_back(c);
  // The end column is added whatever the step, so neighbouring chunks meet: 0 to 10 by 4 gives 0,
  // 4, 8, 10.
  cs.push_back(c1);
  for (int r = r0; r < r1; r += step) rs.push_back(r);
  rs.push_back(r1);
  for (int r : rs)
    for (int c : cs) {
      // Slopes come from the full grid at single spacing, even past the chunk's edge or with a
      // larger step, so chunks and detail levels agree on the normal of a shared sample. Heights 1
      // on the left and 3 on the right with cell 1 give (-2, 2, 0), leaning towards -x.
      Vec3 n = glm::normalize(Vec3(at(c - 1, r) - at(c + 1, r), 2 * cell, at(c, r - 1) - at(c, r + 1)));
      m->vertices.push_back({{c * cell, at(c, r), r * cell}, n, {c * 0.125f, r * 0.125f}});
    }
  auto w = static_cast<uint32_t>(cs.size());
  for (uint32_t r = 0; r + 1 < rs.size(); ++r)
    for (uint32_t c = 0; c + 1 < w; ++c) {
      uint32_t a = r * w + c;
      quad(*m, a, a + 1, a + 1 + w, a + w);
    }
  return finish(m, "heightfield");
}

MeshPtr make_ring(float inner, float outer, int segments) {
  auto m = std::make_shared<Mesh>();
  segments = std::max(segments, 3);
  for (int i = 0; i <= segments; ++i) {
    float a = 2 * kPi * i / segments, x = std::cos(a), z = std::sin(a);
    float u = static_cast<float>(i) / segments;
    m->vertices.push_back({{x * inner, 0, z * inner}, {0, 1, 0}, {u, 0}});
    m->vertices.push_back({{x * outer, 0, z * outer}, {0, 1, 0}, {u, 1}});
  }
  for (int i = 0; i < segments; ++i) {
    auto a = static_cast<uint32_t>(i * 2);
    // With inner radius 0 the inner vertices coincide, and one triangle of each quad has no area.
    quad(*m, a, a + 1, a + 3, a + 2);
  }
  return finish(m, "ring");
}

MeshPtr shared_mesh(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, MeshPtr> cache;
  // Held while the mesh is built too, so threads asking for the same name get one mesh. The cache
  // keeps its reference, and editing a returned mesh changes it for all its users.
  std::lock_guard lock(mutex);
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  MeshPtr m;
  // Software rasterisers pay per triangle: the shared shapes stay lean.
  if (name == "box") m = make_box();
  else if (name == "cylinder") m = make_cylinder(0.5f, 1, 12);
  else if (name == "sphere") m = make_sphere(0.5f, 8, 12);
  else if (name == "cone") m = make_cone(0.5f, 1, 12);
  else if (name == "capsule") m = make_capsule(0.5f, 2, 3, 12);
  else if (name == "cylinder_low") m = make_cylinder(0.5f, 1, 6);
  else if (name == "sphere_low") m = make_sphere(0.5f, 4, 6);
  else if (name == "cone_low") m = make_cone(0.5f, 1, 6);
  else if (name == "capsule_low") m = make_capsule(0.5f, 2, 2, 6);
  else if (name == "plane") m = make_plane(10, 10, 1);
  else if (name == "ring") m = make_ring(0.8f, 1, 32);
  else if (name == "disc") m = make_ring(0, 1, 20);
  // Unknown names are not stored, so they cannot fill the cache.
  if (m) cache[name] = m;
  return m;
}

MeshPtr shared_mesh_low(const std::string& name) {
  if (name == "sphere" || name == "cylinder" || name == "cone" || name == "capsule") return shared_mesh(name + "_low");
  return nullptr;
}

}  // namespace tf
