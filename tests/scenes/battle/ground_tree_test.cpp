// Every level's ground mesh gets from our tree builder exactly the tree the physics library
// builds, so the ground's hits and contacts (found in tree order) are the same.
#include <gtest/gtest.h>

#include "common/engine_world.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/mesh_tree.h"
#include "scenes/common/battle_environment.h"

namespace tf::testing {

class GroundTree : public EngineWorld, public ::testing::WithParamInterface<int> {
 protected:
  GroundTree() : EngineWorld(modules::Render | modules::Physics) {}
};

TEST_P(GroundTree, IsTheLibrarysTree) {
  std::string error;
  auto layout = load_level_layout(GetParam(), error);
  ASSERT_TRUE(layout) << error;
  BattleGround g = build_battle_ground(*world, *layout, "Ground");
  MeshCollider* ground = nullptr;
  for (MeshCollider* m : world->find_components<MeshCollider>())
    if (!ground || m->vertices.size() > ground->vertices.size()) ground = m;
  ASSERT_NE(ground, nullptr);
  ASSERT_EQ(ground->vertices.size(), size_t(g.samples) * size_t(g.samples));
  std::string ours = mesh_tree_bytes(ground->vertices, ground->indices, MeshTreeBuilder::Ours);
  ASSERT_TRUE(mesh_tree_last_built_by_us());
  EXPECT_TRUE(ours == mesh_tree_bytes(ground->vertices, ground->indices, MeshTreeBuilder::Library));
}

INSTANTIATE_TEST_SUITE_P(Levels, GroundTree, ::testing::Range(1, 12));

}  // namespace tf::testing
