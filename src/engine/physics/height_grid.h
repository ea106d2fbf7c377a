#pragma once
// A static triangle mesh laid out as a height grid: vertex (r, c) at (x[c], h, z[r]), row-major,
// both coordinate rows strictly increasing, two triangles a cell with indices {a, d, b, b, d, e}
// (a = r*n + c, b = a + 1, d = a + n, e = d + 1), as the battle ground is built. Such a mesh is
// recognised from its data, exactly, when its shape is built; rays then walk its kBlock x kBlock
// blocks and their cells along their projection on the ground, near to far, and skip the blocks
// and cells they pass above or below, instead of walking the mesh's tree. The walk tests each cell's
// two triangles when the ray comes within a margin of it, with the same triangle test and tie key
// as the tree walk, so it finds the same first hit (set_height_grid_walk switches back, for
// comparisons). Sphere queries test such a ground themselves too, through find_triangle (see
// PhysicsModule::overlap_sphere).
#include <memory>
#include <vector>

#include "engine/physics/ray_triangle.h"

class btStridingMeshInterface;
class btTriangleIndexVertexArray;

namespace tf {

class MeshCollider;
class PhysicsModule;

class HeightGrid {
 public:
  // The grid the packed vertices (x, y, z floats) and indices form, or nothing when they do not
  // form one exactly (any other layout, order, repeated or non-finite coordinate).
  static std::unique_ptr<HeightGrid> recognise(const std::vector<float>& xyz, const std::vector<int>& indices);

  // Tests the triangles of every cell the ray (local origin and unit direction in `test`) comes
  // near between `t0` and `t1`, near to far, until the nearest hit so far lies before the next
  // cell. Keeps the nearest hit in `test`; hits a little past `t1` may be kept too.
  void walk(double t0, double t1, ray::TriangleTest& test) const;

  // One triangle as the mesh holds it: its vertices (x, y, z floats, in the mesh's index order)
  // and its index in the mesh.
  struct TriangleVisitor {
    virtual bool visit(const float (&v)[9], int index) = 0;  // true: found, stop

   protected:
    ~TriangleVisitor() = default;
  };
  // Visits both triangles of every cell that may hold a point of the box [lo, hi] (the grid's
  // frame, each side widened by the grid's margin), the cell under the box's middle first, until
  // `visitor` returns true; returns whether it did.
  bool find_triangle(const double (&lo)[3], const double (&hi)[3], TriangleVisitor& visitor) const;

  int columns() const { return n_; }  // vertices a row
  int rows() const { return m_; }

  // Cells a block side, for the coarse bounds.
  static constexpr int kBlock = 8;

 private:
  // The coordinates along one ground axis as they stand and mirrored (negated, in reverse order),
  // so that every walk runs toward rising coordinates.
  struct Bounds {
    std::vector<double> up, down;
    void set(std::vector<double> v);
    int slabs() const { return int(up.size()) - 1; }
  };
  struct Line;
  struct Places;
  template <class Visit>
  void walk_slabs(const Line& p, int p_lo, int p_hi, const Line& s, int s_lo, int s_hi, double ta, double tb,
                  double oy, double dy, const ray::TriangleTest& test, const Places& at, const float* lo,
                  const float* hi, Visit&& visit) const;
  void walk_down(double ta, double tb, ray::TriangleTest& test) const;
  // The cells of block (br, bc) between ta and tb.
  [[gnu::noinline]] void walk_block(int br, int bc, double ta, double tb, ray::TriangleTest& test) const;
  void test_cell(int r, int c, ray::TriangleTest& test) const;
  bool visit_cell(int r, int c, TriangleVisitor& visitor) const;

  int n_ = 0, m_ = 0;                // vertices a row, rows
  Bounds xs_, zs_;                   // column and row coordinates
  Bounds block_xs_, block_zs_;       // every kBlock-th of them, and the last
  std::vector<float> heights_;       // per vertex, row-major
  std::vector<float> cell_lo_, cell_hi_;    // per cell, row-major
  std::vector<float> block_lo_, block_hi_;  // per block, row-major
  float y_lo_ = 0, y_hi_ = 0;
  double margin_ = 0;  // how near a cell's border a ray must come to be tested with the cell
};

// The vertex and index arrays for a triangle mesh; a height grid's keep the grid beside them.
std::unique_ptr<btTriangleIndexVertexArray> triangle_arrays(std::unique_ptr<HeightGrid> grid);

// The grid of a mesh shape's arrays, if they are a height grid's at unit scaling.
const HeightGrid* height_grid_of(const btStridingMeshInterface* mesh);

// Whether rays against the collider's mesh walk its cells (its shape built, and a height grid).
bool walks_height_grid(const MeshCollider& collider);

// Off: rays walk height-grid meshes' trees like any other mesh's (the same hits; for comparisons).
void set_height_grid_walk(PhysicsModule& physics, bool on);

}  // namespace tf
