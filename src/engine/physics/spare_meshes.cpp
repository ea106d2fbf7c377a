#include "engine/physics/spare_meshes.h"

#include <algorithm>

namespace tf {

namespace {

constexpr size_t kSpareMeshes = 2;
constexpr int kSpareMeshMinTriangles = 2048;

bool worth_keeping(const ShapeData& s) {
  return s.shape && s.mesh && s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE &&
         s.ints.size() / 3 >= size_t(kSpareMeshMinTriangles);
}

// The first kept shape of this hash and scale, or the list's end.
template <typename List>
auto find_spare(List& spares, uint64_t hash, const Vec3& scale) {
  return std::find_if(spares.begin(), spares.end(), [&](const auto& s) { return s.hash == hash && s.scale == scale; });
}

}  // namespace

SpareMeshes& SpareMeshes::process() {
  // Made at the first use, like any function-local static, and destroyed at exit.
  static SpareMeshes store;
  return store;
}

void SpareMeshes::keep(ColliderImpl& ci) {
  if (!ci.shape_built || !worth_keeping(ci.shape)) return;
  if (spares_.size() >= kSpareMeshes) spares_.erase(spares_.begin());
  spares_.push_back({ci.shape_hash, ci.shape_scale, std::move(ci.shape)});
  ci.shape = ShapeData{};
  ci.shape_built = false;
}

bool SpareMeshes::has(uint64_t hash, const Vec3& scale) const {
  return find_spare(spares_, hash, scale) != spares_.end();
}

bool SpareMeshes::take(uint64_t hash, const Vec3& scale, ShapeData& out) {
  auto it = find_spare(spares_, hash, scale);
  if (it == spares_.end()) return false;
  out = std::move(it->shape);
  spares_.erase(it);
  return true;
}

bool has_spare_mesh(uint64_t hash, const Vec3& scale) { return SpareMeshes::process().has(hash, scale); }

}  // namespace tf
