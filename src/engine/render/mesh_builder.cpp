/*
 * Appends transformed copies of shapes and hand-laid blocks to one growing mesh, then hands it
 * over. Ready-made shapes go through add(), which offsets their indices; tapered() works out eight
 * corners for block(), which writes its own vertices. Both paths end in project(), which touches
 * only the vertices just appended, so set_projected_uv() must come before the shapes it should
 * affect. build() orients the triangles, sets the bounds and starts a fresh mesh.
 */
#include "engine/render/mesh_builder.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace tf {

namespace {

// A transform that takes the unit shape along y (from -0.5 to 0.5) onto the segment a..b with
// the given width.
Mat4 along(const Vec3& a, const Vec3& b, float width) {
  Vec3 d = b - a;
  float len = glm::length(d);
  Vec3 y = len > 1e-6f ? d / len : Vec3(0, 1, 0);
  // A nearly vertical segment takes x as its reference, since crossing y with itself would give a
  // zero vector that cannot be normalized. For a segment straight up, x becomes (0, 0, 1) and z
  // (-1, 0, 0).
  Vec3 ref = std::abs(y.y) < 0.99f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  Vec3 x = glm::normalize(glm::cross(ref, y));
  Vec3 z = glm::cross(x, y);
  Mat4 m(1);
  m[0] = Vec4(x * width, 0);
  m[1] = Vec4(y * len, 0);
  m[2] = Vec4(z * width, 0);
  m[3] = Vec4((a + b) * 0.5f, 1);
  return m;
}

}  // namespace

MeshBuilder& MeshBuilder::add(const Mesh& shape, const Mat4& transform) {
  size_t first = mesh_->vertices.size();
  auto base = static_cast<uint32_t>(first);
  glm::mat3 normal_m = glm::transpose(glm::inverse(glm::mat3(transform)));
  for (const Vertex& v : shape.vertices) {
    Vertex w = v;
    w.position = Vec3(transform * Vec4(v.position, 1));
    w.normal = safe_normalize(normal_m * v.normal);
    mesh_->vertices.push_back(w);
  }
  for (uint32_t i : shape.indices) mesh_->indices.push_back(base + i);
  project(first);
  return *this;
}

MeshBuilder& MeshBuilder::box(const Vec3& center, const Vec3& size, const Vec3& euler) {
  static const MeshPtr unit = make_box();
  Mat4 m = glm::translate(Mat4(1), center) * glm::mat4_cast(quat_from_euler(euler)) * glm::scale(Mat4(1), size);
  return add(*unit, m);
}

MeshBuilder& MeshBuilder::block(const std::array<Vec3, 8>& c) {
  // Faces as corner indices, each listed once round its edge.
  static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
  size_t first = mesh_->vertices.size();
  Vec3 mid(0);
  for (const Vec3& p : c) mid += p * 0.125f;
  for (const auto& f : kFaces) {
    Vec3 a = c[f[0]], b = c[f[1]], d = c[f[2]], e = c[f[3]];
    // Crossing the diagonals still gives a normal when two neighbouring corners coincide and the
    // face is a triangle, where the edge between them would give zero.
    Vec3 n = glm::cross(d - a, e - b);
    float len = glm::length(n);
    if (len < 1e-8f) continue;  // a face squashed to a line adds nothing
    n /= len;
    // Outward: away from the block's middle.
    if (glm::dot(n, (a + b + d + e) * 0.25f - mid) < 0) n = -n;
    auto i0 = static_cast<uint32_t>(mesh_->vertices.size());
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Vec3* q[4] = {&a, &b, &d, &e};
    for (int k = 0; k < 4; ++k) mesh_->vertices.push_back({*q[k], n, uv[k]});
    // The winding follows kFaces even where n was flipped, so orienting the triangles is left to
    // build().
    mesh_->indices.insert(mesh_->indices.end(), {i0, i0 + 1, i0 + 2, i0, i0 + 2, i0 + 3});
  }
  project(first);
  return *this;
}

MeshBuilder& MeshBuilder::tapered(float y0, float y1, Vec2 bh, Vec2 th, float zc, float shift, float xc) {
  float zt = zc + shift;
  return block({Vec3{xc - bh.x, y0, zc - bh.y}, Vec3{xc + bh.x, y0, zc - bh.y}, Vec3{xc + bh.x, y0, zc + bh.y},
                Vec3{xc - bh.x, y0, zc + bh.y}, Vec3{xc - th.x, y1, zt - th.y}, Vec3{xc + th.x, y1, zt - th.y},
                Vec3{xc + th.x, y1, zt + th.y}, Vec3{xc - th.x, y1, zt + th.y}});
}

MeshBuilder& MeshBuilder::cylinder(const Vec3& a, const Vec3& b, float radius, int segments) {
  MeshPtr unit = make_cylinder(0.5f, 1, segments);
  // The unit cylinder has radius 0.5, so the width is the diameter: radius 0.2 scales by 0.4, and
  // 0.5 * 0.4 is 0.2 again.
  return add(*unit, along(a, b, radius * 2));
}

MeshBuilder& MeshBuilder::cone(const Vec3& a, const Vec3& b, float radius, int segments) {
  MeshPtr unit = make_cone(0.5f, 1, segments);
  return add(*unit, along(a, b, radius * 2));
}

MeshBuilder& MeshBuilder::sphere(const Vec3& center, const Vec3& size, int rings, int segments) {
  MeshPtr unit = make_sphere(0.5f, rings, segments);
  return add(*unit, glm::translate(Mat4(1), center) * glm::scale(Mat4(1), size));
}

// Ties favour y, then x. At a scale of 0.5, position (4, 1, 6) with an upward normal gets (2, 3).
void MeshBuilder::project(size_t first) {
  if (projected_uv_ <= 0) return;
  for (size_t i = first; i < mesh_->vertices.size(); ++i) {
    Vertex& v = mesh_->vertices[i];
    Vec3 n = glm::abs(v.normal), p = v.position * projected_uv_;
    if (n.y >= n.x && n.y >= n.z) v.uv = {p.x, p.z};
    else if (n.x >= n.z) v.uv = {p.z, p.y};
    else v.uv = {p.x, p.y};
  }
}

MeshPtr MeshBuilder::build(const std::string& name) {
  MeshPtr m = std::move(mesh_);
  // The other methods dereference mesh_ without a check, so it must not stay null after the move.
  mesh_ = std::make_shared<Mesh>();
  m->name = name;
  orient_triangles(*m);
  m->recompute_bounds();
  return m;
}

}  // namespace tf
