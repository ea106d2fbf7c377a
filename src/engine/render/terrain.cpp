#include "engine/render/terrain.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

namespace {
constexpr int kGroundQueue = 100;

// What a chunk of a world nobody sees draws: nothing, so its triangles are never made. Nothing
// but the drawing reads them (the ground's collider keeps its own copy of the heights).
const MeshPtr& unseen_chunk() {
  static const MeshPtr mesh = [] {
    auto m = std::make_shared<Mesh>();
    m->name = "heightfield";
    return m;
  }();
  return mesh;
}
}  // namespace

SceneObject* build_terrain(World& world, const TerrainDesc& d, const MaterialPtr& material, SceneObject* parent) {
  if (d.cols < 2 || d.rows < 2 || d.heights.size() < static_cast<size_t>(d.cols) * d.rows || d.chunk < 2) {
    log_error("terrain: bad heightfield (", d.cols, "x", d.rows, ", ", d.heights.size(), " samples)");
    return nullptr;
  }
  SceneObject* root = world.create_object("Terrain", parent);
  const bool drawn = RenderModule::drawn(world);
  int n = 0;
  for (int r0 = 0; r0 < d.rows - 1; r0 += d.chunk)
    for (int c0 = 0; c0 < d.cols - 1; c0 += d.chunk) {
      int c1 = std::min(c0 + d.chunk, d.cols - 1), r1 = std::min(r0 + d.chunk, d.rows - 1);
      SceneObject* chunk = world.create_object("Chunk" + std::to_string(n++), root);
      auto* mr = chunk->add_component<MeshRenderer>();
      mr->mesh = drawn ? make_heightfield(d.heights, d.cols, d.rows, d.cell, c0, r0, c1, r1, 1) : unseen_chunk();
      mr->lod_mesh = drawn ? make_heightfield(d.heights, d.cols, d.rows, d.cell, c0, r0, c1, r1, 2) : unseen_chunk();
      mr->lod_distance = d.lod_distance;
      mr->material = material;
      mr->cast_shadows = false;
      mr->queue = kGroundQueue;
    }
  return root;
}

}  // namespace tf
