#include "engine/physics/mesh_tree.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace tf {

namespace {

thread_local bool t_last_built_by_us = false;

// Coordinates beyond this stay with the library's build (its bounds start from 1e18).
constexpr float kMaxCoordinate = 1e15f;
// Triangle indices share their node's word with a part number: 21 bits are left for them.
constexpr int kMaxTriangles = 1 << 21;

// A mesh shape that owns the tree it was handed (the library's shape only frees trees it built).
class OwnedTreeShape : public btBvhTriangleMeshShape {
 public:
  explicit OwnedTreeShape(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, false) {}
  void adopt(std::unique_ptr<btOptimizedBvh> tree) {
    tree_ = std::move(tree);
    setOptimizedBvh(tree_.get());
  }

 private:
  std::unique_ptr<btOptimizedBvh> tree_;
};

// One mesh part as plain arrays.
struct MeshView {
  const float* vertices = nullptr;  // xyz, packed
  const int* indices = nullptr;     // three a triangle, packed
  int vertex_count = 0;
  int triangle_count = 0;
};

// Null `out` when the part is not packed floats and ints, or an index is out of range.
bool view_of(const btTriangleIndexVertexArray& mesh, MeshView& out) {
  const IndexedMeshArray& parts = const_cast<btTriangleIndexVertexArray&>(mesh).getIndexedMeshArray();
  if (parts.size() != 1) return false;
  const btIndexedMesh& p = parts[0];
  if (p.m_indexType != PHY_INTEGER || p.m_vertexType != PHY_FLOAT || p.m_triangleIndexStride != 3 * int(sizeof(int)) ||
      p.m_vertexStride != 3 * int(sizeof(float)) || p.m_numTriangles <= 0 || p.m_numVertices <= 0)
    return false;
  out.vertices = reinterpret_cast<const float*>(p.m_vertexBase);
  out.indices = reinterpret_cast<const int*>(p.m_triangleIndexBase);
  out.vertex_count = p.m_numVertices;
  out.triangle_count = p.m_numTriangles;
  for (int i = 0; i < out.triangle_count * 3; ++i)
    if (out.indices[i] < 0 || out.indices[i] >= out.vertex_count) return false;
  return true;
}

bool within_reach(const MeshView& m) {
  if (m.triangle_count >= kMaxTriangles) return false;
  for (int i = 0; i < m.vertex_count * 3; ++i)
    if (!(std::fabs(m.vertices[i]) <= kMaxCoordinate)) return false;
  return true;
}

btVector3 vertex(const MeshView& m, int triangle, int corner) {
  const float* v = m.vertices + size_t(m.indices[size_t(triangle) * 3 + size_t(corner)]) * 3;
  return btVector3(v[0], v[1], v[2]);
}

// The shape's bounds as the library works them out: along each axis, the first vertex (in
// triangle order) that lies furthest out, so even the sign of a zero is the same.
void mesh_bounds(const MeshView& m, btVector3& lo, btVector3& hi) {
  for (int axis = 0; axis < 3; ++axis) {
    btScalar best_hi = -BT_LARGE_FLOAT, best_lo = BT_LARGE_FLOAT;
    btScalar at_hi = 0, at_lo = 0;
    for (int t = 0; t < m.triangle_count; ++t)
      for (int c = 0; c < 3; ++c) {
        btScalar x = vertex(m, t, c)[axis];
        if (x > best_hi) best_hi = at_hi = x;
        if (x < best_lo) best_lo = at_lo = x;
      }
    // A concave shape's margin is zero; adding it is part of the library's sum.
    hi[axis] = at_hi + btScalar(0);
    lo[axis] = at_lo - btScalar(0);
  }
}

// The library's tree, built our way. Each step below is the library's build step for step: the
// axis of largest centre variance, the in-place partition about the mean centre with the same
// swaps, the same balance rule, the same node order, bounds and subtree headers. What it saves is
// repeated work: each leaf's centre and its re-quantized bounds are worked out once.
class FastTree : public btOptimizedBvh {
 public:
  // False when a bound falls at the edge of the quantized range (the library's own build then).
  bool build_over(const MeshView& m, const btVector3& lo, const btVector3& hi);

 private:
  struct Bounds {
    unsigned short lo[3], hi[3];
  };
  struct Leaf {
    btVector3 center;
    btQuantizedBvhNode node;
    Bounds merged;  // its bounds as an internal node merges them (unquantized, then quantized)
  };

  bool make_leaf(const MeshView& m, int t, Leaf& leaf) const;
  Bounds build_range(int start, int end);
  int splitting_axis(int start, int end, btVector3& means) const;
  int split_index(int start, int end, int axis, btScalar split_value);

  std::vector<Leaf> leaves_;
  Bounds empty_{};  // an internal node's bounds before its leaves are merged
};

bool FastTree::make_leaf(const MeshView& m, int t, Leaf& leaf) const {
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
  for (int c = 0; c < 3; ++c) {
    btVector3 v = vertex(m, t, c);
    lo.setMin(v);
    hi.setMax(v);
  }
  // Flat triangles get a sliver of thickness, as the library gives them.
  const btScalar min_dimension = btScalar(0.002), half = btScalar(0.001);
  for (int axis = 0; axis < 3; ++axis)
    if (hi[axis] - lo[axis] < min_dimension) {
      hi[axis] = hi[axis] + half;
      lo[axis] = lo[axis] - half;
    }
  btQuantizedBvhNode& n = leaf.node;
  quantize(n.m_quantizedAabbMin, lo, 0);
  quantize(n.m_quantizedAabbMax, hi, 1);
  // Re-quantizing an unquantized maximum adds up to two steps; keep clear of the range's end.
  for (int axis = 0; axis < 3; ++axis)
    if (n.m_quantizedAabbMax[axis] > 65531) return false;
  n.m_escapeIndexOrTriangleIndex = t;  // part 0
  btVector3 qlo = unQuantize(n.m_quantizedAabbMin), qhi = unQuantize(n.m_quantizedAabbMax);
  leaf.center = btScalar(0.5) * (qhi + qlo);
  quantize(leaf.merged.lo, qlo, 0);
  quantize(leaf.merged.hi, qhi, 1);
  return true;
}

bool FastTree::build_over(const MeshView& m, const btVector3& lo, const btVector3& hi) {
  setQuantizationValues(lo, hi);
  leaves_.resize(size_t(m.triangle_count));
  for (int t = 0; t < m.triangle_count; ++t)
    if (!make_leaf(m, t, leaves_[size_t(t)])) return false;
  quantize(empty_.lo, m_bvhAabbMax, 0);
  quantize(empty_.hi, m_bvhAabbMin, 1);
  m_quantizedContiguousNodes.resize(2 * m.triangle_count);
  m_curNodeIndex = 0;
  build_range(0, m.triangle_count);
  // A tree smaller than one subtree gets one header for the whole of it.
  if (m_SubtreeHeaders.size() == 0) {
    const btQuantizedBvhNode& root = m_quantizedContiguousNodes[0];
    btBvhSubtreeInfo& s = m_SubtreeHeaders.expand();
    s.setAabbFromQuantizeNode(root);
    s.m_rootNodeIndex = 0;
    s.m_subtreeSize = root.isLeafNode() ? 1 : root.getEscapeIndex();
  }
  m_subtreeHeaderCount = m_SubtreeHeaders.size();
  leaves_.clear();
  leaves_.shrink_to_fit();
  return true;
}

int FastTree::splitting_axis(int start, int end, btVector3& means) const {
  means.setValue(0, 0, 0);
  btVector3 variance(0, 0, 0);
  int count = end - start;
  for (int i = start; i < end; ++i) means += leaves_[size_t(i)].center;
  means *= (btScalar(1.) / btScalar(count));
  for (int i = start; i < end; ++i) {
    btVector3 d = leaves_[size_t(i)].center - means;
    d = d * d;
    variance += d;
  }
  variance *= (btScalar(1.) / (btScalar(count) - 1));
  return variance.maxAxis();
}

int FastTree::split_index(int start, int end, int axis, btScalar split_value) {
  int split = start, count = end - start;
  for (int i = start; i < end; ++i)
    if (leaves_[size_t(i)].center[axis] > split_value) {
      if (i != split) std::swap(leaves_[size_t(i)], leaves_[size_t(split)]);
      ++split;
    }
  // A lopsided split would make a deep tree: then the middle.
  int balanced = count / 3;
  if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);
  return split;
}

FastTree::Bounds FastTree::build_range(int start, int end) {
  int node = m_curNodeIndex;
  if (end - start == 1) {
    m_quantizedContiguousNodes[node] = leaves_[size_t(start)].node;
    ++m_curNodeIndex;
    return leaves_[size_t(start)].merged;
  }
  btVector3 means;
  int axis = splitting_axis(start, end, means);
  int split = split_index(start, end, axis, means[axis]);
  ++m_curNodeIndex;
  int left = m_curNodeIndex;
  Bounds a = build_range(start, split);
  int right = m_curNodeIndex;
  Bounds b = build_range(split, end);
  btQuantizedBvhNode& n = m_quantizedContiguousNodes[node];
  Bounds all;
  for (int k = 0; k < 3; ++k) {
    all.lo[k] = std::min(a.lo[k], b.lo[k]);
    all.hi[k] = std::max(a.hi[k], b.hi[k]);
    n.m_quantizedAabbMin[k] = std::min(empty_.lo[k], all.lo[k]);
    n.m_quantizedAabbMax[k] = std::max(empty_.hi[k], all.hi[k]);
  }
  int escape = m_curNodeIndex - node;
  if (escape * int(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) updateSubtreeHeaders(left, right);
  n.m_escapeIndexOrTriangleIndex = -escape;
  return all;
}

// Reads a tree's protected state for mesh_tree_bytes (members named through a derived class
// give pointers to the base's members, which apply to any tree).
struct TreePeek : btOptimizedBvh {
  static constexpr auto aabb_min = &TreePeek::m_bvhAabbMin;
  static constexpr auto aabb_max = &TreePeek::m_bvhAabbMax;
  static constexpr auto quantization = &TreePeek::m_bvhQuantization;
  static constexpr auto node_count = &TreePeek::m_curNodeIndex;
  static constexpr auto quantized = &TreePeek::m_useQuantization;
  static constexpr auto mode = &TreePeek::m_traversalMode;
  static constexpr auto header_count = &TreePeek::m_subtreeHeaderCount;
  static constexpr auto leaf_nodes = &TreePeek::m_leafNodes;
  static constexpr auto contiguous_nodes = &TreePeek::m_contiguousNodes;
  static constexpr auto quantized_leaves = &TreePeek::m_quantizedLeafNodes;
  static constexpr auto quantized_nodes = &TreePeek::m_quantizedContiguousNodes;
  static constexpr auto headers = &TreePeek::m_SubtreeHeaders;
};

template <class T>
void put(std::string& out, const T& v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void put_vector(std::string& out, const btVector3& v) {
  for (int i = 0; i < 3; ++i) put(out, v[i]);
}

void put_bounds(std::string& out, const unsigned short* lo, const unsigned short* hi) {
  for (int i = 0; i < 3; ++i) put(out, lo[i]);
  for (int i = 0; i < 3; ++i) put(out, hi[i]);
}

std::string tree_bytes(const btBvhTriangleMeshShape& shape) {
  std::string out;
  put_vector(out, shape.getLocalAabbMin());
  put_vector(out, shape.getLocalAabbMax());
  const btQuantizedBvh* tree = const_cast<btBvhTriangleMeshShape&>(shape).getOptimizedBvh();
  if (!tree) return out;
  put_vector(out, tree->*TreePeek::aabb_min);
  put_vector(out, tree->*TreePeek::aabb_max);
  put_vector(out, tree->*TreePeek::quantization);
  put(out, tree->*TreePeek::node_count);
  put(out, tree->*TreePeek::quantized);
  put(out, int(tree->*TreePeek::mode));
  put(out, tree->*TreePeek::header_count);
  put(out, (tree->*TreePeek::leaf_nodes).size());
  put(out, (tree->*TreePeek::contiguous_nodes).size());
  put(out, (tree->*TreePeek::quantized_leaves).size());
  const QuantizedNodeArray& nodes = tree->*TreePeek::quantized_nodes;
  put(out, nodes.size());
  for (int i = 0; i < nodes.size(); ++i) {
    put_bounds(out, nodes[i].m_quantizedAabbMin, nodes[i].m_quantizedAabbMax);
    put(out, nodes[i].m_escapeIndexOrTriangleIndex);
  }
  const BvhSubtreeInfoArray& headers = tree->*TreePeek::headers;
  put(out, headers.size());
  for (int i = 0; i < headers.size(); ++i) {
    put_bounds(out, headers[i].m_quantizedAabbMin, headers[i].m_quantizedAabbMax);
    put(out, headers[i].m_rootNodeIndex);
    put(out, headers[i].m_subtreeSize);
  }
  return out;
}

}  // namespace

std::unique_ptr<btBvhTriangleMeshShape> build_mesh_shape(btTriangleIndexVertexArray& mesh, MeshTreeBuilder builder) {
  t_last_built_by_us = false;
  MeshView view;
  if (builder == MeshTreeBuilder::Ours && view_of(mesh, view) && within_reach(view)) {
    btVector3 lo, hi;
    mesh_bounds(view, lo, hi);
    // The shape takes its bounds from the mesh instead of walking every triangle six times.
    mesh.setPremadeAabb(lo, hi);
    auto shape = std::make_unique<OwnedTreeShape>(&mesh);
    auto tree = std::make_unique<FastTree>();
    if (tree->build_over(view, shape->getLocalAabbMin(), shape->getLocalAabbMax())) {
      shape->adopt(std::move(tree));
      t_last_built_by_us = true;
      return shape;
    }
  }
  return std::make_unique<btBvhTriangleMeshShape>(&mesh, true);
}

std::string mesh_tree_bytes(const std::vector<Vec3>& vertices, const std::vector<int>& indices, MeshTreeBuilder builder) {
  if (indices.empty() || indices.size() % 3 != 0) return {};
  for (int i : indices)
    if (i < 0 || size_t(i) >= vertices.size()) return {};
  std::vector<float> floats;
  for (const Vec3& v : vertices) floats.insert(floats.end(), {v.x, v.y, v.z});
  btIndexedMesh part;
  part.m_numTriangles = int(indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = int(vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(floats.data());
  part.m_vertexStride = 3 * sizeof(float);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  btTriangleIndexVertexArray mesh;
  mesh.addIndexedMesh(part, PHY_INTEGER);
  auto shape = build_mesh_shape(mesh, builder);
  return tree_bytes(*shape);
}

bool mesh_tree_last_built_by_us() { return t_last_built_by_us; }

}  // namespace tf
