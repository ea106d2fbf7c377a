#pragma once
// Heightfield terrain split into square chunks, each its own renderer so chunks out of view are
// culled, with a coarser mesh for distant chunks. Terrain stays out of the shadow map (it
// receives shadows but casting them would double the cost of its triangles).
#include <vector>

#include "engine/render/material.h"

namespace tf {

class World;
class SceneObject;

struct TerrainDesc {
  std::vector<float> heights;  // row-major, cols x rows
  int cols = 0;
  int rows = 0;
  float cell = 1;        // metres between samples
  int chunk = 32;        // cells per chunk side
  float lod_distance = 120;  // beyond this a chunk uses every other sample
};

// A "Terrain" object (under `parent`) with one child renderer per chunk; nullptr on bad input.
// In a world that is not drawn the chunks are the same objects over one empty mesh.
SceneObject* build_terrain(World& world, const TerrainDesc& desc, const MaterialPtr& material,
                           SceneObject* parent = nullptr);

}  // namespace tf
