// What a death leaves in a battle a window shows: debris of what died at rest on the ground (still
// there seconds later, and already laid down when the fail panel holds the game), the player's
// tank burnt out where it stood, wrecks that stay until the battle ends, and the stings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/contact.h"
#include "engine/prefs/prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_fixture.h"
#include "engine/scene/selector.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/battle/player_health.h"
#include "game/core/identifiers.h"
#include "game/enemies/soldiers.h"
#include "game/player/desktop_controls.h"
#include "game/presentation/battle_stings.h"
#include "game/presentation/charred_look.h"
#include "game/weapons/debris.h"
#include "scenes/battle/battle_feedback.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"

namespace tf::testing {
namespace {

// The battle with every module, its renderer answering as a window does.
class DrawnBattle : public EngineWorld {
 protected:
  DrawnBattle() : EngineWorld(modules::All & ~modules::Render) {}
  void SetUp() override {
    HeadlessWorld::SetUp();
    render = world->add_module<RenderModule>(std::make_unique<SeenRenderModule>());
    attach_modules();
    register_scenes(world->scenes());
    battle_options().skip_intro = true;
  }
  void TearDown() override {
    battle_options().skip_intro = false;
    EngineWorld::TearDown();
  }
  void start() {
    prefs(*world).set_int(keys::CurrentLevels, 0);
    prefs(*world).set_int(DesktopControls::kHelpSeenKey, 1);
    ASSERT_TRUE(world->load_scene_now(2));
    step(30);
    gm = GameManager::instace.get();
    ASSERT_NE(gm, nullptr);
    tank = gm->Players[gm->tank()].get();
    // Posts fire at the tank: it must outlive the test.
    tank->get_component<PlayerHealth>()->CurrentHealth = 1000000;
  }
  std::vector<SceneObject*> all(const std::string& selector) {
    std::string error;
    return select_objects(*world, selector, error);
  }
  void kill(const char* name) {
    SceneObject* enemy = world->find(name);
    ASSERT_NE(enemy, nullptr) << name;
    send_damage(*enemy, DamagePack{100000, {}});
    step_seconds(0.2);  // it goes 0.1 s after the lethal hit
  }
  // The gap between a piece's underside and the still surface below it (terrain or prop).
  float gap_below(const SceneObject& piece) {
    const auto* r = piece.get_component<MeshRenderer>();
    const Mat4 m = piece.transform().local_to_world();
    float lowest = 1e9f;
    for (int i = 0; i < 8; ++i) {
      Vec3 c{i & 1 ? r->mesh->bounds_max.x : r->mesh->bounds_min.x, i & 2 ? r->mesh->bounds_max.y : r->mesh->bounds_min.y,
             i & 4 ? r->mesh->bounds_max.z : r->mesh->bounds_min.z};
      lowest = std::min(lowest, Vec3(m * Vec4(c, 1)).y);
    }
    const Vec3 at = piece.transform().position();
    for (const RaycastHit& h : raycast_all(*world, {at + Vec3(0, 4, 0), {0, -1, 0}}, 60))
      if (!h.rigidbody && h.object->tag() != tags::Enemy && h.object->tag() != tags::Player) return lowest - h.point.y;
    return 1e9f;
  }
  int played_count(const std::string& clip) const {
    int n = 0;
    for (const auto& r : audio->played()) n += r.clip == clip;
    return n;
  }
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
};

TEST_F(DrawnBattle, FiveSecondsAfterADeathItsDebrisRestsOnTheGround) {
  const char* const kEnemies[] = {"Black Track", "Soldier01", "Airplane", "Base"};
  for (const char* name : kEnemies) {
    SCOPED_TRACE(name);
    start();
    SceneObject* enemy = world->find(name);
    ASSERT_NE(enemy, nullptr);
    const Vec3 where = enemy->transform().position();
    const Vec3 size = enemy->get_component<BoxCollider>()->size;
    kill(name);
    step_seconds(5);
    std::vector<SceneObject*> pieces = all("type:DebrisPiece");
    ASSERT_EQ(static_cast<int>(pieces.size()), DebrisBurst::piece_count(size));
    const Vec2 span = DebrisBurst::piece_span(size);
    for (SceneObject* p : pieces) {
      EXPECT_TRUE(p->get_component<DebrisPiece>()->resting());
      EXPECT_LE(std::abs(gap_below(*p)), 0.2f) << "at " << p->transform().position().y;
      EXPECT_LT(glm::distance(p->transform().position(), where), 25.f);
      const float scale = p->transform().local_scale().x;
      EXPECT_GE(scale, span.x - 1e-4f);
      EXPECT_LE(scale, span.y + 1e-4f);
    }
  }
  // Sized to what died: a soldier's bits are smaller than a tank's, a tank's than a base's.
  EXPECT_LT(DebrisBurst::piece_span({0.9f, 2, 0.9f}).y, DebrisBurst::piece_span({2.6f, 1.8f, 3.8f}).x * 1.5f);
  EXPECT_LT(DebrisBurst::piece_span({2.6f, 1.8f, 3.8f}).y, DebrisBurst::piece_span({8.5f, 5, 8.5f}).y);
  EXPECT_EQ(world->error_count(), 0u);
}

TEST_F(DrawnBattle, DebrisTakesThePaintOfWhatDiedOrIsCharred) {
  start();
  SceneObject* enemy = world->find("Black Track");
  const MaterialPtr paint = enemy->find_child("Hull")->get_component<MeshRenderer>()->material;
  kill("Black Track");
  int painted = 0, charred = 0;
  for (SceneObject* p : all("type:DebrisPiece")) {
    const MaterialPtr& m = p->get_component<MeshRenderer>()->material;
    painted += m == paint;
    charred += m == charred_material(*world);
  }
  EXPECT_GT(painted, 0);
  EXPECT_GT(charred, 0);
  EXPECT_EQ(painted + charred, static_cast<int>(all("type:DebrisPiece").size()));
}

TEST_F(DrawnBattle, ThePlayersDeathLeavesItsTankBurntOutAndItsDebrisDownBeforeTheFailPanelHolds) {
  start();
  auto* ph = tank->get_component<PlayerHealth>();
  ph->CurrentHealth = 60;
  SceneObject* missile = world->create_object("Missile");
  missile->set_tag(tags::newBullet);
  Collision hit;
  hit.object = missile;
  ph->on_collision_begin(hit);
  ASSERT_TRUE(gm->defeated());
  EXPECT_EQ(tank->find_child("Hull")->get_component<MeshRenderer>()->material, charred_material(*world));
  EXPECT_NE(tank->find_child("Flames"), nullptr) << "the wreck burns";
  const size_t thrown = all("type:DebrisPiece").size();
  EXPECT_GE(thrown, 4u);
  // Down and still before the panel shows the battle as it is and holds it.
  step_seconds(0.78);
  EXPECT_FALSE(gm->LoosePanel->active_self());
  for (SceneObject* p : all("type:DebrisPiece")) EXPECT_TRUE(p->get_component<DebrisPiece>()->resting());
  step_seconds(0.12);
  ASSERT_TRUE(gm->LoosePanel->active_self());
  ASSERT_EQ(world->time().time_scale, 0);
  step();  // the first held frame lays down what is still in the air
  step_seconds(5);  // held: the frames go on, the debris stays
  std::vector<SceneObject*> pieces = all("type:DebrisPiece");
  ASSERT_EQ(pieces.size(), thrown);
  // The panel hides the level with its ground: the pieces are measured against it shown again.
  gm->showgameplayobjects();
  for (SceneObject* p : pieces) {
    EXPECT_TRUE(p->get_component<DebrisPiece>()->resting());
    EXPECT_LE(std::abs(gap_below(*p)), 0.2f);
  }
  EXPECT_TRUE(BattleStings::instance->played(BattleStings::Loss));
  EXPECT_FALSE(gm->PlaySound->active_self()) << "the sting cuts the music off";
}

// The fail panel names what fired the hit, not the nearest enemy: a soldier's missile lands while
// an enemy tank stands beside the player's.
TEST_F(DrawnBattle, AHitNamesTheEnemyThatFiredItEvenWithAnotherOneNearer) {
  start();
  auto* soldier = world->find_component<Soldiers>();
  ASSERT_NE(soldier, nullptr);
  SceneObject* near_tank = world->find(object_names::BlackTrack);
  ASSERT_NE(near_tank, nullptr);
  tank->transform().set_position(near_tank->transform().position() + Vec3(6, 0, 0));
  step_seconds(0.6);  // the cues refresh where the enemies stand
  auto* ph = tank->get_component<PlayerHealth>();
  SceneObject* missile = soldier->launch_missile(*world, soldier->object());
  ASSERT_NE(missile, nullptr);
  Collision hit;
  hit.object = missile;
  ph->on_collision_begin(hit);
  EXPECT_EQ(ph->last_hit_by(), &soldier->object());
  step();
  WreckKind kind{};
  ASSERT_TRUE(world->find_component<BattleFeedback>()->last_hit_by(kind));
  EXPECT_EQ(kind, WreckKind::Soldier);
  // A shot that names no shooter falls back to the nearest enemy: the tank beside us.
  SceneObject* unnamed = world->create_object("Missile");
  unnamed->set_tag(tags::newBullet);
  hit.object = unnamed;
  ph->on_collision_begin(hit);
  step();
  ASSERT_TRUE(world->find_component<BattleFeedback>()->last_hit_by(kind));
  EXPECT_EQ(kind, WreckKind::Tank);
}

TEST_F(DrawnBattle, WrecksAndDebrisStayUntilTheBattleIsWon) {
  start();
  kill("Black Track");
  const size_t first_debris = all("type:DebrisPiece").size();
  step_seconds(40);
  kill("Reban");
  kill("Airplane");
  step_seconds(5);
  EXPECT_EQ(GameManager::counterDM, 3);
  ASSERT_TRUE(gm->WinPanel->active_self());
  step_seconds(1);
  ASSERT_EQ(world->time().time_scale, 0);
  std::vector<SceneObject*> wrecks = all("name:Wreck");
  EXPECT_EQ(wrecks.size(), 3u);
  for (SceneObject* w : wrecks) EXPECT_TRUE(w->active_in_hierarchy());
  EXPECT_GT(all("type:DebrisPiece").size(), first_debris);
  EXPECT_TRUE(BattleStings::instance->played(BattleStings::Win));
  EXPECT_EQ(played_count("win"), 1);
}

TEST_F(DrawnBattle, StingsStaySilentWhileTheMusicIsSwitchedOff) {
  prefs(*world).set_int(keys::Sound, 1);
  start();
  kill("Black Track");
  kill("Reban");
  kill("Airplane");
  step_seconds(3);
  ASSERT_TRUE(gm->WinPanel->active_self());
  EXPECT_FALSE(BattleStings::instance->played(BattleStings::Win));
  EXPECT_EQ(played_count("win"), 0);
}

}  // namespace
}  // namespace tf::testing
