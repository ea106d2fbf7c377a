#include "engine/physics/height_grid.h"

#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>

#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_module.h"

namespace tf {

namespace {

// Narrows [ta, tb] to where the ray's coordinate (origin o, direction d) lies in [lo, hi].
bool clip(double o, double d, double lo, double hi, double& ta, double& tb) {
  if (d == 0) return lo <= o && o <= hi && ta <= tb;
  double u = (lo - o) / d, v = (hi - o) / d;
  if (d < 0) std::swap(u, v);
  ta = std::max(ta, u);
  tb = std::min(tb, v);
  return ta <= tb;
}

}  // namespace

void HeightGrid::Bounds::set(std::vector<double> v) {
  up = std::move(v);
  down.resize(up.size());
  for (size_t i = 0; i < up.size(); ++i) down[i] = -up[up.size() - 1 - i];
}

// One ground axis as a walk sees it: slab i lies between b[i] and b[i + 1], and the ray's
// coordinate o + d t rises along it (d >= 0; the mirrored coordinates when the ray's falls).
// Negation is exact, so every distance worked out on the mirrored side is the one the coordinates
// as they stand would give.
struct HeightGrid::Line {
  const double* b;
  int slabs;
  bool mirrored;
  double o, d;
  Line(const Bounds& bounds, double origin, double dir)
      : b(dir < 0 ? bounds.down.data() : bounds.up.data()), slabs(bounds.slabs()), mirrored(dir < 0),
        o(dir < 0 ? -origin : origin), d(dir < 0 ? -dir : dir) {}
  // The walk's slabs for the grid's slabs lo..hi.
  void walk_range(int lo, int hi, int& first, int& last) const {
    first = mirrored ? slabs - 1 - hi : lo;
    last = mirrored ? slabs - 1 - lo : hi;
  }
};

// Where the cell or block in slab i of `p` and slab j of `s` (walk indices) sits in a row-major
// table `cols` wide: base + i * dp + j * ds.
struct HeightGrid::Places {
  ptrdiff_t base, dp, ds;
  Places(const Line& p, const Line& s, bool along_x, int cols) {
    const ptrdiff_t p0 = p.mirrored ? p.slabs - 1 : 0, pm = p.mirrored ? -1 : 1;
    const ptrdiff_t s0 = s.mirrored ? s.slabs - 1 : 0, sm = s.mirrored ? -1 : 1;
    base = along_x ? s0 * cols + p0 : p0 * cols + s0;
    dp = along_x ? pm : pm * cols;
    ds = along_x ? sm * cols : sm;
  }
};

// Visits the cells (or blocks: slab i of `p`, slab j of `s`, walk indices) the ray comes within
// the margin of between ta and tb and not above or below their heights (`lo`, `hi` at `at`), with
// the part of [ta, tb] it spends near p's slab i; p's slabs near to far, stopping at the first one
// the ray comes near after the nearest hit so far. The ray moves along p at least as fast as
// along s (p.d > 0, s.d >= 0).
template <class Visit>
void HeightGrid::walk_slabs(const Line& p, int p_lo, int p_hi, const Line& s, int s_lo, int s_hi, double ta,
                            double tb, double oy, double dy, const ray::TriangleTest& test, const Places& at,
                            const float* lo, const float* hi, Visit&& visit) const {
  const double e = margin_;
  const double inv = 1 / p.d;
  const double mt = e * inv;  // the margin as a distance along the ray
  const double* pb = p.b;
  const double* sb = s.b;
  const double po = p.o, so = s.o, sd = s.d;
  // The first slab the ray leaves (widened) at or after ta.
  int i = p_lo, n = p_hi + 1;
  while (i < n) {
    const int mid = (i + n) / 2;
    if ((pb[mid + 1] - po) * inv + mt < ta) i = mid + 1;
    else n = mid;
  }
  if (i > p_hi) return;
  double t_in = (pb[i] - po) * inv - mt;
  // The slabs of s the ray comes near meanwhile.
  const double s_start = so + sd * std::max(ta, t_in) - e;
  int j_first = int(std::lower_bound(sb + s_lo + 1, sb + s_hi + 1, s_start) - sb) - 1;
  int j_last = j_first;
  for (; i <= p_hi; ++i) {
    const double t_out = (pb[i + 1] - po) * inv;
    const double t0 = std::max(ta, t_in), t1 = std::min(tb, t_out + mt);
    t_in = t_out - mt;
    if (t0 > t1) break;  // entered after tb: so are the rest
    if (test.found && t0 > test.t) return;
    // Where along s the ray is meanwhile (rising, as sd >= 0), widened.
    const double s0 = so + sd * t0 - e, s1 = so + sd * t1 + e;
    while (j_first < s_hi && sb[j_first + 1] < s0) ++j_first;
    while (j_last < s_hi && sb[j_last + 1] <= s1) ++j_last;
    double y0 = oy + dy * t0, y1 = oy + dy * t1;
    if (y0 > y1) std::swap(y0, y1);
    y0 -= e;
    y1 += e;
    const ptrdiff_t row = at.base + i * at.dp;
    for (int j = j_first; j <= j_last; ++j) {
      const ptrdiff_t k = row + j * at.ds;
      if (y0 <= double(hi[k]) && y1 >= double(lo[k])) visit(k, t0, t1);
    }
  }
}

std::unique_ptr<HeightGrid> HeightGrid::recognise(const std::vector<float>& xyz, const std::vector<int>& indices) {
  if (xyz.size() % 3 != 0 || indices.size() < 6) return nullptr;
  const uint64_t count = xyz.size() / 3;
  const int n = indices[1];
  if (n < 2 || uint64_t(n) > count || count % uint64_t(n) != 0) return nullptr;
  const uint64_t m = count / uint64_t(n);
  const uint64_t cells = uint64_t(n - 1) * (m - 1);
  // Triangle indices must stay within the library's int.
  if (m < 2 || m > uint64_t(std::numeric_limits<int>::max()) || 2 * cells > uint64_t(std::numeric_limits<int>::max()) ||
      indices.size() != 6 * cells)
    return nullptr;
  const int* ix = indices.data();
  for (uint64_t r = 0; r + 1 < m; ++r)
    for (int c = 0; c + 1 < n; ++c, ix += 6) {
      const int64_t a = int64_t(r) * n + c, b = a + 1, d = a + n, e = d + 1;
      if (ix[0] != a || ix[1] != d || ix[2] != b || ix[3] != b || ix[4] != d || ix[5] != e) return nullptr;
    }

  auto g = std::make_unique<HeightGrid>();
  g->n_ = n;
  g->m_ = int(m);
  std::vector<double> xs(static_cast<size_t>(n)), zs(static_cast<size_t>(m));
  g->heights_.resize(size_t(count));
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  double largest = 0;
  for (uint64_t r = 0; r < m; ++r)
    for (int c = 0; c < n; ++c) {
      const float* v = &xyz[size_t((r * uint64_t(n) + uint64_t(c)) * 3)];
      if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return nullptr;
      // Every column at one x, every row at one z, bit for bit.
      if (bits(v[0]) != bits(xyz[size_t(c) * 3]) || bits(v[2]) != bits(xyz[size_t(r * uint64_t(n)) * 3 + 2]))
        return nullptr;
      g->heights_[size_t(r * uint64_t(n) + uint64_t(c))] = v[1];
      largest = std::max({largest, std::fabs(double(v[0])), std::fabs(double(v[1])), std::fabs(double(v[2]))});
    }
  for (int c = 0; c < n; ++c) xs[size_t(c)] = double(xyz[size_t(c) * 3]);
  for (uint64_t r = 0; r < m; ++r) zs[size_t(r)] = double(xyz[size_t(r * uint64_t(n)) * 3 + 2]);
  for (size_t i = 1; i < xs.size(); ++i)
    if (!(xs[i - 1] < xs[i])) return nullptr;
  for (size_t i = 1; i < zs.size(); ++i)
    if (!(zs[i - 1] < zs[i])) return nullptr;
  // Rounding in the walk stays far below this; the triangle test's own stays below it too for
  // any ray not lying within about 1e-12 of a triangle's plane.
  g->margin_ = 1e-3 + 1e-6 * largest;

  const int cols = n - 1, rows = int(m) - 1;
  g->cell_lo_.resize(size_t(cells));
  g->cell_hi_.resize(size_t(cells));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const float* h = &g->heights_[size_t(r) * size_t(n) + size_t(c)];
      const float a = h[0], b = h[1], d = h[n], e = h[n + 1];
      g->cell_lo_[size_t(r) * size_t(cols) + size_t(c)] = std::min({a, b, d, e});
      g->cell_hi_[size_t(r) * size_t(cols) + size_t(c)] = std::max({a, b, d, e});
    }
  const int bcols = (cols + kBlock - 1) / kBlock, brows = (rows + kBlock - 1) / kBlock;
  std::vector<double> bxs, bzs;
  for (int k = 0; k <= bcols; ++k) bxs.push_back(xs[size_t(std::min(k * kBlock, cols))]);
  for (int k = 0; k <= brows; ++k) bzs.push_back(zs[size_t(std::min(k * kBlock, rows))]);
  g->block_xs_.set(std::move(bxs));
  g->block_zs_.set(std::move(bzs));
  g->xs_.set(std::move(xs));
  g->zs_.set(std::move(zs));
  g->block_lo_.assign(size_t(bcols) * size_t(brows), std::numeric_limits<float>::infinity());
  g->block_hi_.assign(size_t(bcols) * size_t(brows), -std::numeric_limits<float>::infinity());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const size_t cell = size_t(r) * size_t(cols) + size_t(c);
      const size_t block = size_t(r / kBlock) * size_t(bcols) + size_t(c / kBlock);
      g->block_lo_[block] = std::min(g->block_lo_[block], g->cell_lo_[cell]);
      g->block_hi_[block] = std::max(g->block_hi_[block], g->cell_hi_[cell]);
    }
  g->y_lo_ = *std::min_element(g->heights_.begin(), g->heights_.end());
  g->y_hi_ = *std::max_element(g->heights_.begin(), g->heights_.end());
  return g;
}

void HeightGrid::test_cell(int r, int c, ray::TriangleTest& test) const {
  using ray::D3;
  const size_t a = size_t(r) * size_t(n_) + size_t(c), d = a + size_t(n_);
  const float* h = heights_.data();
  const double x0 = xs_.up[size_t(c)], x1 = xs_.up[size_t(c) + 1], z0 = zs_.up[size_t(r)], z1 = zs_.up[size_t(r) + 1];
  const D3 va(x0, double(h[a]), z0), vb(x1, double(h[a + 1]), z0);
  const D3 vd(x0, double(h[d]), z1), ve(x1, double(h[d + 1]), z1);
  const int64_t k = 2 * (int64_t(r) * (n_ - 1) + c);
  test.test(va, vd, vb, k);
  test.test(vb, vd, ve, k + 1);
}

bool HeightGrid::visit_cell(int r, int c, TriangleVisitor& visitor) const {
  const size_t a = size_t(r) * size_t(n_) + size_t(c), d = a + size_t(n_);
  const float* h = heights_.data();
  const float x0 = float(xs_.up[size_t(c)]), x1 = float(xs_.up[size_t(c) + 1]);
  const float z0 = float(zs_.up[size_t(r)]), z1 = float(zs_.up[size_t(r) + 1]);
  const int k = 2 * (r * (n_ - 1) + c);
  const float first[9] = {x0, h[a], z0, x0, h[d], z1, x1, h[a + 1], z0};
  const float second[9] = {x1, h[a + 1], z0, x0, h[d], z1, x1, h[d + 1], z1};
  return visitor.visit(first, k) || visitor.visit(second, k + 1);
}

bool HeightGrid::find_triangle(const double (&lo)[3], const double (&hi)[3], TriangleVisitor& visitor) const {
  const double e = margin_;
  const double x0 = lo[0] - e, x1 = hi[0] + e, y0 = lo[1] - e, y1 = hi[1] + e, z0 = lo[2] - e, z1 = hi[2] + e;
  const std::vector<double>&xs = xs_.up, &zs = zs_.up;
  // (Written so that a NaN bound finds nothing.)
  if (!(y0 <= y_hi_ && y1 >= y_lo_ && x0 <= xs.back() && x1 >= xs.front() && z0 <= zs.back() && z1 >= zs.front()))
    return false;
  // Slab i lies between b[i] and b[i + 1]: `first` gives the first one ending at or after `from`,
  // `last` the last one starting at or before `to` (the middle cell: the last one starting at or
  // before the middle).
  auto first = [](const std::vector<double>& b, double from) {
    return int(std::max<ptrdiff_t>(std::lower_bound(b.begin(), b.end(), from) - b.begin() - 1, 0));
  };
  auto last = [](const std::vector<double>& b, double to) {
    return int(std::min<ptrdiff_t>(std::upper_bound(b.begin(), b.end(), to) - b.begin() - 1, ptrdiff_t(b.size()) - 2));
  };
  const int c_lo = first(xs, x0), c_hi = last(xs, x1), r_lo = first(zs, z0), r_hi = last(zs, z1);
  const int c_mid = std::clamp(last(xs, (x0 + x1) / 2), c_lo, c_hi);
  const int r_mid = std::clamp(last(zs, (z0 + z1) / 2), r_lo, r_hi);
  const int cols = n_ - 1;
  auto near = [&](int r, int c) {
    const size_t cell = size_t(r) * size_t(cols) + size_t(c);
    return cell_lo_[cell] <= y1 && cell_hi_[cell] >= y0;
  };
  if (near(r_mid, c_mid) && visit_cell(r_mid, c_mid, visitor)) return true;
  for (int r = r_lo; r <= r_hi; ++r)
    for (int c = c_lo; c <= c_hi; ++c)
      if ((r != r_mid || c != c_mid) && near(r, c) && visit_cell(r, c, visitor)) return true;
  return false;
}

// A ray straight up or down: the cells around its foot.
void HeightGrid::walk_down(double ta, double tb, ray::TriangleTest& test) const {
  const double e = margin_;
  double y0 = test.o.y + test.d.y * ta, y1 = test.o.y + test.d.y * tb;
  if (y0 > y1) std::swap(y0, y1);
  const int cols = n_ - 1, rows = m_ - 1;
  const double x = test.o.x, z = test.o.z;
  // The first row and column whose far border (widened) reaches the foot.
  const auto first = [e](const std::vector<double>& b, double at) {
    return int(std::lower_bound(b.begin() + 1, b.end() - 1, at - e) - b.begin()) - 1;
  };
  for (int r = std::max(first(zs_.up, z) - 1, 0); r < rows && zs_.up[size_t(r)] - e <= z; ++r) {
    if (!(z <= zs_.up[size_t(r) + 1] + e)) continue;
    for (int c = std::max(first(xs_.up, x) - 1, 0); c < cols && xs_.up[size_t(c)] - e <= x; ++c) {
      if (!(x <= xs_.up[size_t(c) + 1] + e)) continue;
      const size_t cell = size_t(r) * size_t(cols) + size_t(c);
      if (y0 - e <= double(cell_hi_[cell]) && y1 + e >= double(cell_lo_[cell])) test_cell(r, c, test);
    }
  }
}

void HeightGrid::walk(double t0, double t1, ray::TriangleTest& test) const {
  const ray::D3& o = test.o;
  const ray::D3& d = test.d;
  const double e = margin_;
  double ta = t0, tb = t1;
  if (!clip(o.x, d.x, xs_.up.front() - e, xs_.up.back() + e, ta, tb) ||
      !clip(o.z, d.z, zs_.up.front() - e, zs_.up.back() + e, ta, tb) ||
      !clip(o.y, d.y, double(y_lo_) - e, double(y_hi_) + e, ta, tb))
    return;
  // The ground axis the ray moves along more is walked slab by slab (p); the other follows (s).
  const bool along_x = std::fabs(d.x) >= std::fabs(d.z);
  if ((along_x ? d.x : d.z) == 0) return walk_down(ta, tb, test);
  const int bcols = block_xs_.slabs();
  const Line bx(block_xs_, o.x, d.x), bz(block_zs_, o.z, d.z);
  const Line &bp = along_x ? bx : bz, &bs = along_x ? bz : bx;
  // The blocks the ray comes near below their top, in walk order. Their cells are walked once a
  // batch is gathered: a call inside the block walk would cost more than the walk.
  struct Near {
    ptrdiff_t block;
    double t0, t1;
  };
  constexpr int kBatch = 32;
  Near batch[kBatch];
  int gathered = 0;
  auto walk_batch = [&] {
    for (int k = 0; k < gathered; ++k) {
      if (test.found && batch[k].t0 > test.t) break;
      walk_block(int(batch[k].block / bcols), int(batch[k].block % bcols), batch[k].t0, batch[k].t1, test);
    }
    gathered = 0;
  };
  walk_slabs(bp, 0, bp.slabs - 1, bs, 0, bs.slabs - 1, ta, tb, o.y, d.y, test, Places(bp, bs, along_x, bcols),
             block_lo_.data(), block_hi_.data(), [&](ptrdiff_t block, double t0, double t1) {
               batch[gathered++] = {block, t0, t1};
               if (gathered == kBatch) [[unlikely]]
                 walk_batch();
             });
  walk_batch();
}

void HeightGrid::walk_block(int br, int bc, double ta, double tb, ray::TriangleTest& test) const {
  const ray::D3& o = test.o;
  const ray::D3& d = test.d;
  const bool along_x = std::fabs(d.x) >= std::fabs(d.z);
  const int cols = n_ - 1, rows = m_ - 1;
  const Line cx(xs_, o.x, d.x), cz(zs_, o.z, d.z);
  const Line &cp = along_x ? cx : cz, &cs = along_x ? cz : cx;
  // The block's cells, in walk indices.
  const int c_lo = bc * kBlock, c_hi = std::min(c_lo + kBlock, cols) - 1;
  const int r_lo = br * kBlock, r_hi = std::min(r_lo + kBlock, rows) - 1;
  int p_lo, p_hi, s_lo, s_hi;
  cp.walk_range(along_x ? c_lo : r_lo, along_x ? c_hi : r_hi, p_lo, p_hi);
  cs.walk_range(along_x ? r_lo : c_lo, along_x ? r_hi : c_hi, s_lo, s_hi);
  walk_slabs(cp, p_lo, p_hi, cs, s_lo, s_hi, ta, tb, o.y, d.y, test, Places(cp, cs, along_x, cols), cell_lo_.data(),
             cell_hi_.data(), [&](ptrdiff_t cell, double, double) { test_cell(int(cell / cols), int(cell % cols), test); });
}

namespace {

class HeightGridMesh final : public btTriangleIndexVertexArray {
 public:
  explicit HeightGridMesh(std::unique_ptr<HeightGrid> grid) : grid_(std::move(grid)) {}
  const HeightGrid& grid() const { return *grid_; }

 private:
  std::unique_ptr<HeightGrid> grid_;
};

}  // namespace

std::unique_ptr<btTriangleIndexVertexArray> triangle_arrays(std::unique_ptr<HeightGrid> grid) {
  if (grid) return std::make_unique<HeightGridMesh>(std::move(grid));
  return std::make_unique<btTriangleIndexVertexArray>();
}

const HeightGrid* height_grid_of(const btStridingMeshInterface* mesh) {
  if (!mesh || typeid(*mesh) != typeid(HeightGridMesh)) return nullptr;
  auto* grid_mesh = static_cast<const HeightGridMesh*>(mesh);
  if (grid_mesh->getNumSubParts() != 1) return nullptr;
  const btVector3& s = mesh->getScaling();
  if (s.x() != 1 || s.y() != 1 || s.z() != 1) return nullptr;
  return &grid_mesh->grid();
}

bool walks_height_grid(const MeshCollider& collider) {
  const ShapeData& shape = collider.impl().shape;
  return collider.impl().shape_built && shape.mesh && height_grid_of(shape.mesh.get());
}

void set_height_grid_walk(PhysicsModule& physics, bool on) { physics.internals().rays.height_grids = on; }

}  // namespace tf
