#pragma once
// The game's models, assembled from the shared procedural shapes: tanks, bases, posts, soldiers,
// aircraft, houses, trees and rocks. Named parts ("Turret", "Turret/Barrel", "Rotor") let game
// code and animations move them.
#include <string>

#include "engine/core/math.h"
#include "engine/render/part_builder.h"

namespace tf {

class ModelBuilder : public PartBuilder {
 public:
  explicit ModelBuilder(World& world) : PartBuilder(world) {}

  // Models, each a new object at the origin of `parent` (nullptr: the scene root). Forward is +z.
  SceneObject* tank(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* base(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* post(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* soldier(const std::string& name, Color uniform, SceneObject* parent = nullptr);
  SceneObject* aircraft(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* house(const std::string& name, Color walls, Color roof, SceneObject* parent = nullptr);
  SceneObject* tree(const std::string& name, SceneObject* parent = nullptr);
  SceneObject* rock(const std::string& name, SceneObject* parent = nullptr);
};

}  // namespace tf
