// A battle nobody sees (no window) puts together the same tanks and ground as a drawn one, and
// leaves out only their meshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/headless_world.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_fixture.h"
#include "game/core/identifiers.h"
#include "game/menus/tank_selection.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/content/hierarchy_text.h"
#include "scenes/content/models.h"
#include "scenes/game_statics.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

struct BattleTanks {
  std::vector<std::string> tanks;  // every tank's hierarchy, in scene order
  std::string ground;
  size_t tank_vertices = 0, ground_vertices = 0;  // of the model's parts and the ground's chunks
};

// A tank's model parts as the battle has them: each part's local and world placement and every
// component the model and the battle gave it (the battle's eye-only animators, spinners and
// effects, made for a window only, are left out).
const char* const kParts[] = {"Hull", "RunningGear", "TrackLeft", "TrackRight", "Turret", "Turret/Shell", "Turret/Fittings",
                              "Turret/Barrel"};

std::string tank_parts(const SceneObject& tank) {
  std::string out;
  describe_object(tank, tank.name(), out, true);
  for (const char* part : kParts) {
    const SceneObject* o = tank.find_child(part);
    if (!o) {
      out += std::string("no ") + part + "\n";
      continue;
    }
    describe_object(*o, part, out, true);
    const Vec3 at = o->transform().position();
    out += " world";
    append_bits(out, &at.x, 3);
    out += "\n";
  }
  return out;
}

void collect_tanks(const SceneObject& o, BattleTanks& out) {
  if (o.get_component<TrackScroll>()) {
    out.tanks.push_back(tank_parts(o));
    for (const char* part : kParts)
      if (const SceneObject* p = o.find_child(part); p && p->get_component<MeshRenderer>()) {
        const MeshRenderer* r = p->get_component<MeshRenderer>();
        out.tank_vertices += r->mesh->vertices.size() + r->lod_mesh->vertices.size();
      }
    return;
  }
  for (const SceneObject* c : o.children()) collect_tanks(*c, out);
}

// Level `level`'s battle as built, before its first frame, in a world drawn or not.
BattleTanks build_battle(int level, bool drawn) {
  reset_game_statics();
  auto w = std::make_unique<World>(WorldOptions{42});
  if (drawn) w->add_module<RenderModule>(std::make_unique<SeenRenderModule>());
  else w->add_module<RenderModule>(std::make_unique<NullRenderModule>());
  w->add_module(std::make_unique<PhysicsModule>());
  register_scenes(w->scenes());
  prefs(*w).set_int(keys::CurrentLevels, level);
  TankSelection::countingR = 3;
  BattleTanks out;
  if (!w->load_scene_now(2)) return out;
  for (const SceneObject* root : w->roots()) collect_tanks(*root, out);
  if (SceneObject* ground = w->find("Terrain")) {
    out.ground = hierarchy_text(*ground);
    out.ground_vertices = mesh_vertices(*ground);
  }
  return out;
}

class UnseenBattle : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    battle_options().skip_intro = true;
  }
  void TearDown() override {
    battle_options().skip_intro = false;
    HeadlessWorld::TearDown();
  }
};

// Every tank of the battle (the garage's ten and the enemy's) and the ground: the same parts,
// placed the same to the bit (the guns too), with the same components and fields whether drawn or
// not; a drawn battle after an unseen one has all its meshes, and an unseen one after it none.
TEST_F(UnseenBattle, TanksAndGroundAreTheDrawnOnesWithoutMeshes) {
  BattleTanks bare = build_battle(10, false);
  BattleTanks full = build_battle(10, true);
  BattleTanks bare_again = build_battle(10, false);
  ASSERT_GE(full.tanks.size(), 10u);
  ASSERT_FALSE(full.ground.empty());
  ASSERT_EQ(bare.tanks.size(), full.tanks.size());
  for (size_t i = 0; i < full.tanks.size(); ++i) {
    EXPECT_EQ(bare.tanks[i], full.tanks[i]) << "tank " << i;
    EXPECT_EQ(bare_again.tanks[i], full.tanks[i]) << "tank " << i;
  }
  EXPECT_EQ(bare.ground, full.ground);
  EXPECT_EQ(bare.tank_vertices + bare.ground_vertices, 0u);
  EXPECT_EQ(bare_again.tank_vertices + bare_again.ground_vertices, 0u);
  EXPECT_GT(full.tank_vertices, 10000u);
  EXPECT_GT(full.ground_vertices, 10000u);
}

}  // namespace
}  // namespace tf::testing
