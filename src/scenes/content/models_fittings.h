#pragma once
// Swatch-painted meshes: the models' small parts (fittings, running gear, props) are shapes that
// each take one colour of the shared swatch texture, so one material draws them all.
#include <array>
#include <cstddef>

#include "engine/render/mesh_builder.h"
#include "game/content/game_textures.h"

namespace tf {

// Paints every vertex added since `first` with one swatch of the shared swatch texture.
inline void paint_swatch(MeshBuilder& b, size_t first, Swatch s) {
  Vec2 uv = swatch_uv(s);
  for (size_t i = first; i < b.vertex_count(); ++i) b.vertices()[i].uv = uv;
}

// Shapes of a swatch-painted mesh: each call adds one shape in one colour.
struct Fittings {
  MeshBuilder b;  // the mesh being built
  // A box centred at `c`, turned by Euler degrees `euler`.
  void box(Swatch s, const Vec3& c, const Vec3& size, const Vec3& euler = Vec3(0)) {
    size_t f = b.vertex_count();
    b.box(c, size, euler);
    paint_swatch(b, f, s);
  }
  // A cylinder from `a` to `c`.
  void cyl(Swatch s, const Vec3& a, const Vec3& c, float r, int seg = 10) {
    size_t f = b.vertex_count();
    b.cylinder(a, c, r, seg);
    paint_swatch(b, f, s);
  }
  // A cone from its base at `a` to its tip at `c`.
  void cone(Swatch s, const Vec3& a, const Vec3& c, float r, int seg = 10) {
    size_t f = b.vertex_count();
    b.cone(a, c, r, seg);
    paint_swatch(b, f, s);
  }
  // A sphere (an ellipsoid when `size` differs per axis) centred at `c`.
  void ball(Swatch s, const Vec3& c, const Vec3& size, int rings = 6, int seg = 10) {
    size_t f = b.vertex_count();
    b.sphere(c, size, rings, seg);
    paint_swatch(b, f, s);
  }
  // A six-sided block: the four bottom corners, then the four top ones.
  void block(Swatch s, const std::array<Vec3, 8>& corners) {
    size_t f = b.vertex_count();
    b.block(corners);
    paint_swatch(b, f, s);
  }
};

}  // namespace tf
