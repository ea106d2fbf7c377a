#pragma once
// The bounding-volume tree of a static triangle mesh (the tree rays and contacts walk to find the
// triangles near them), built by our own builder: the same nodes in the same order as the physics
// library's builder gives, so every hit and contact stays the same, for a fraction of the time.
// It knows what a regular mesh holds (each triangle's bounds and centre are worked out once, not
// again at every level of the tree); meshes outside its reach fall back to the library's build.
// The ground's tree is built on a worker thread while the rest of the battle is put together
// (MeshCollider::build_shape_ahead), and a built tree outlives its collider for the next one of
// the same mesh and scale (SpareMeshes), so later battles on the same ground in one process
// (`--battles`, `--batch`) take it as it is.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

class btTriangleIndexVertexArray;
class btBvhTriangleMeshShape;

namespace tf {

// Which builder makes a mesh's tree.
enum class MeshTreeBuilder { Library, Ours };

// A triangle-mesh shape over `mesh` (one part: float xyz vertices, three int indices a triangle,
// every index in range) with its tree. `Ours` falls back to the library's build when the mesh is
// outside our builder's reach (non-finite or huge coordinates, too many triangles).
std::unique_ptr<btBvhTriangleMeshShape> build_mesh_shape(btTriangleIndexVertexArray& mesh, MeshTreeBuilder builder);

// The whole state of the shape and tree a builder makes for a mesh, as bytes (bounds,
// quantization, every node, subtree headers), for checking that both builders agree. Empty when
// the mesh has no triangles or an index out of range.
std::string mesh_tree_bytes(const std::vector<Vec3>& vertices, const std::vector<int>& indices, MeshTreeBuilder builder);

// Whether our builder built the last tree asked of it on this thread (false: it fell back).
bool mesh_tree_last_built_by_us();

}  // namespace tf
