#pragma once
// The shapes of the props that stand in the battle: trees, bushes and rocks. Each tree variant is
// one table of bark limbs and leaves, and each rock one of lumps, which both its mesh and its
// colliders are made from, so a tank is stopped by exactly the trunk or stone a player sees and
// drives under the leaves. Leaves are rounded clumps, ragged tiers or arched
// fronds, painted from one leaf texture whose clusters of light and dark leaves give a crown its
// depth; the bark has a panel of the same texture, so a tree is one mesh and one draw.
#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace tf {

class SceneObject;

// A piece of bark: a cylinder from `a` to `b`.
struct Limb {
  Vec3 a, b;
  float radius;
  int segments;
};

// Leaves: a clump (an ellipsoid at `a`, `b` its full size), a tier (a ragged cone from its base
// at `a` to its tip at `b`, `width` its radius) or a frond (a leaf arching from `a` to its tip at
// `b`, `width` across).
struct Leaves {
  enum Kind { Clump, Tier, Frond } kind;
  Vec3 a, b;
  float width;
  int tone;  // the leaf texture's panel that paints it (LeafTone)
};

// The leaf texture's panels.
enum LeafTone { kLeafLight, kLeafMid, kLeafDark, kNeedles, kFrond, kScrub };

struct TreeShape {
  std::vector<Limb> limbs;
  std::vector<Leaves> leaves;
};

inline constexpr int kTreeVariants = 4;
// Variant 0..3 (wrapped): broadleaf, conifer, palm, tall hardwood.
const TreeShape& tree_shape(int variant);

// The leaf texture: the bark panel on the left, then the leaves' panels. Vertices with u below
// kBarkPanelU are bark.
inline constexpr float kBarkPanelU = 0.25f;
TexturePtr leaf_texture();

// A tree's mesh and its coarse version for distance and the shadow map.
MeshPtr tree_mesh(int variant);
MeshPtr tree_mesh_low(int variant);
// Bush 0..2 (wrapped): green, dark green, dry scrub.
MeshPtr bush_mesh(int variant);

// A boulder's lump: a capsule (`length` with its caps, `radius`) at `center`, its axis turned
// from up by Euler degrees `euler`; the drawn stone is dented into it, never out of it.
struct Lump {
  Vec3 center, euler;
  float length, radius;
};

inline constexpr int kRockVariants = 3;
// Variant 0..2 (wrapped): two lumps each, the first lying along x.
const std::array<Lump, 2>& rock_lumps(int variant);
// A rock's flat-shaded mesh and its coarse version.
MeshPtr rock_mesh(int variant);
MeshPtr rock_mesh_low(int variant);
// Makes `rock`, built from rock_lumps(variant), solid: a capsule on each lump (child objects
// "Lump0", "Lump1").
void add_rock_solids(SceneObject& rock, int variant);

// Makes `tree`, built from tree_shape(variant), solid where its bark is: a capsule on each limb
// (child objects "Limb0", "Limb1", ...), and gives its leaves a FoliageVolume the follow camera
// keeps out of.
void add_tree_solids(SceneObject& tree, int variant);

}  // namespace tf
