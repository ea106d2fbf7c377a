#pragma once
// Draws a mesh with a material at its object's transform. Renderers sharing a mesh and a texture
// are drawn together in one instanced call; the tint varies per renderer without splitting them.
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace tf {

class MeshRenderer : public Component {
  TF_COMPONENT(MeshRenderer)
 public:
  MeshPtr mesh;
  MaterialPtr material;
  // Multiplies the material colour for this renderer only (flashes, animated colours).
  Color tint{1, 1, 1, 1};
  // How much of it is left out so what is behind shows through, 0 (solid) to 1 (gone): a fixed
  // screen pattern of its pixels is skipped rather than blended, so it still batches, sorts and
  // writes depth as a solid renderer does.
  float see_through = 0;
  bool cast_shadows = true;
  // Drawn instead of `mesh` beyond lod_distance (0: never), and always into the shadow map.
  MeshPtr lod_mesh;
  float lod_distance = 0;
  // Opaque renderers draw in ascending queue order. Ground (terrain) draws late, so the pixels
  // that objects standing on it cover are never shaded twice.
  int queue = 0;

  void on_activate() override;
  void on_deactivate() override;
  ~MeshRenderer() override;

 private:
  bool registered_ = false;
};

}  // namespace tf
