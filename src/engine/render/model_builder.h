#pragma once
// Assembles the game's models from the shared procedural shapes. Every part is a child object
// with a MeshRenderer on a shared mesh, so many copies of a model batch into few draw calls.
// Named parts ("Turret", "Turret/Barrel", "Rotor") let game code and animations move them.
#include <string>

#include "engine/core/math.h"
#include "engine/render/material.h"

namespace tf {

class World;
class SceneObject;
class MeshRenderer;

class ModelBuilder {
 public:
  explicit ModelBuilder(World& world) : world_(world) {}

  // A part: a child of `parent` with shape "box", "cylinder", "sphere", "cone", "capsule" or
  // "plane", at a local position, size (scale) and Euler rotation.
  SceneObject* part(SceneObject* parent, const std::string& name, const std::string& shape, const Vec3& position,
                    const Vec3& size, const MaterialPtr& material, const Vec3& euler = Vec3(0));

  // Models, each a new object at the origin of `parent` (nullptr: the scene root). Forward is +z.
  SceneObject* tank(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* base(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* post(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* soldier(const std::string& name, Color uniform, SceneObject* parent = nullptr);
  SceneObject* aircraft(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* house(const std::string& name, Color walls, Color roof, SceneObject* parent = nullptr);
  SceneObject* tree(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* rock(const std::string& name, SceneObject* parent = nullptr);

  // One shared material per colour, so same-coloured parts batch.
  static MaterialPtr solid(Color c);

 private:
  World& world_;
};

}  // namespace tf
