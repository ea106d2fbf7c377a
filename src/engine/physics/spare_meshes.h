#pragma once
// The built ground trees kept for the next world of the process. Physics sources only.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_internal.h"

namespace tf {

// Built triangle-mesh shapes (their tree takes long to build) left by static colliders that are
// gone, for the next collider of the same mesh and scale: the next battle on the same ground,
// in this world or the next one in the process, takes its tree as it is.
//
// The store must outlive every physics module: a world's colliders leave their trees here when it
// closes, and the next world of the process (`--battles`, `--batch`) takes them. So its one
// instance belongs to the process rather than to a module: process() makes it on first use and it
// lasts to the process's end.
class SpareMeshes {
 public:
  // The process's one store.
  static SpareMeshes& process();

  // Takes over the collider's built shape when it is a large triangle mesh (the oldest kept shape
  // goes when the store is full); the collider is left with no shape.
  void keep(ColliderImpl& ci);
  // True while a shape of this hash and scale waits here.
  bool has(uint64_t hash, const Vec3& scale) const;
  // Moves the kept shape of this hash and scale into `out` and forgets it; false when none waits.
  bool take(uint64_t hash, const Vec3& scale, ShapeData& out);

 private:
  struct Spare {
    uint64_t hash = 0;
    Vec3 scale{1};
    ShapeData shape;
  };
  std::vector<Spare> spares_;
};

}  // namespace tf
