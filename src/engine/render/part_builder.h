#pragma once
// Assembles models from the shared procedural shapes. Every part is a child object with a
// MeshRenderer on a shared mesh, so many copies of a model batch into few draw calls.
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace tf {

class World;
class SceneObject;

class PartBuilder {
 public:
  explicit PartBuilder(World& world) : world_(world) {}

  // A part: a child of `parent` with shape "box", "cylinder", "sphere", "cone", "capsule" or
  // "plane", at a local position, size (scale) and Euler rotation.
  SceneObject* part(SceneObject* parent, const std::string& name, const std::string& shape, const Vec3& position,
                    const Vec3& size, const MaterialPtr& material, const Vec3& euler = Vec3(0));

  // One shared material per colour, so same-coloured parts batch.
  static MaterialPtr solid(Color c);

  World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace tf
