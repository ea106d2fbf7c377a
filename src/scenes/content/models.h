#pragma once
// The game's models: tanks, bases, posts, soldiers, aircraft, wrecks, houses, trees, bushes and
// rocks. Each model is a few objects over meshes built once and shared (hull, running gear,
// tracks, turret, gun), with coarse versions for distance and the shadow map. Named objects
// ("Hull", "Turret", "Turret/Barrel", "Rotor") let game code and animations move them.
// A world that is not drawn gets the same objects, placed the same, with empty meshes and
// unpainted materials: nobody sees them, and nothing but the drawing reads them.
#include <string>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/part_builder.h"
#include "engine/scene/component.h"

namespace tf {

class MeshRenderer;

// Moves a tank's track texture with its driving speed, so the links roll over the wheels.
class TrackScroll : public Component {
  TF_COMPONENT(TrackScroll)
 public:
  float links_per_metre = 1.2f;  // texture repeats per metre of track
  bool only_when_drawn = true;   // without a window nobody sees the tracks: it stops
  void on_first_frame() override;
  void on_frame() override;

 private:
  Vec3 last_{0};
  float last_yaw_ = 0;
};

class ModelBuilder : public PartBuilder {
 public:
  explicit ModelBuilder(World& world, bool solid = false) : PartBuilder(world), solid_props(solid) {}

  // Trees, rocks and houses made while this is set stand where tanks drive: each gets colliders
  // that are what is drawn (a tree's trunk and limbs, the rock's hull, the house's walls) and a
  // tree a FoliageVolume round its leaves. Props beyond the battlefield, which only a window
  // shows, are made without, so a run with a window collides exactly as one without.
  bool solid_props = false;

  // Garage tank `index` (0..9, light to heavy): its own hull, turret, gun and camouflage.
  SceneObject* player_tank(const std::string& name, int index, SceneObject* parent = nullptr);
  // An enemy tank: three designs of their own in grey or rust, with a red team band; `body`
  // picks the design.
  SceneObject* tank(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* base(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* post(const std::string& name, Color body, SceneObject* parent = nullptr);
  SceneObject* soldier(const std::string& name, Color uniform, SceneObject* parent = nullptr);
  SceneObject* aircraft(const std::string& name, Color body, SceneObject* parent = nullptr);
  // A burnt-out tank: blackened hull, the turret knocked askew, the gun drooping. `body` picks
  // the design as tank() does, so the hulk is the tank that died.
  SceneObject* wreck(const std::string& name, SceneObject* parent = nullptr, Color body = kWreckBody);
  // A missile post knocked over: the bunker slumped and cracked open, the launcher on the ground.
  SceneObject* toppled_post(const std::string& name, Color body, SceneObject* parent = nullptr);
  // A low heap of charred blocks and beams, `footprint` (width, height, length) across.
  SceneObject* rubble(const std::string& name, const Vec3& footprint, SceneObject* parent = nullptr);
  // The colour wreck() takes when it is given none.
  static constexpr Color kWreckBody{0.35f, 0.33f, 0.3f, 1};
  // A house `floors` storeys high, `width` by `depth` metres, front towards +z; style 0..2.
  SceneObject* house(const std::string& name, Color walls, Color roof, SceneObject* parent = nullptr);
  SceneObject* city_house(const std::string& name, int style, int floors, float width, float depth,
                          SceneObject* parent = nullptr);
  // Variant 0..3: broadleaf, conifer, palm, a tall thin hardwood (prop_shapes.h).
  SceneObject* tree(const std::string& name, SceneObject* parent = nullptr, int variant = 1);
  SceneObject* bush(const std::string& name, int variant, SceneObject* parent = nullptr);
  SceneObject* rock(const std::string& name, SceneObject* parent = nullptr, int variant = 0);

  // A child renderer of a shared mesh and material (and coarse mesh) under `parent`.
  SceneObject* mesh_part(SceneObject* parent, const std::string& name, const MeshPtr& mesh, const MaterialPtr& material,
                         const MeshPtr& coarse = nullptr, float coarse_distance = 0);
};

}  // namespace tf
