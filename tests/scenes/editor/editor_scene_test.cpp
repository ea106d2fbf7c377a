#include <gtest/gtest.h>

#include "common/battle_world.h"
#include "engine/prefs/prefs.h"
#include "game/battle/damage_manager_tank.h"
#include "game/battle/game_manager.h"
#include "game/core/identifiers.h"
#include "game/core/stored_level.h"
#include "game/editor/play_test.h"
#include "scenes/editor/editor_controller.h"

namespace tf::testing {

// The editor with every module the window has, on their headless backends.
class EditorScene : public BattleWorld {
 protected:
  EditorScene() : BattleWorld(modules::All) {}
  void TearDown() override {
    EditorSessions::current = EditorSession{};
    end_custom_battle();
    PlayTest::running = false;
    BattleWorld::TearDown();
  }
  EditorController* open_editor() {
    EXPECT_TRUE(world->load_scene_now(editor_scene::kIndex));
    step(2);
    return world->find_component<EditorController>();
  }
};

// Play-test and back: the battle is the edited level, played as a custom battle that stores
// nothing, and the editor comes back with the edit and its whole history.
TEST_F(EditorScene, PlayTestRoundTripKeepsTheEditAndItsHistory) {
  prefs(*world).write_all({{keys::CurrentLevels, 6}, {keys::KillPrice, 900}});
  EditorController* editor = open_editor();
  ASSERT_NE(editor, nullptr);
  editor->NewLevel("city");
  LevelDocument& doc = *editor->session().document;
  doc.add_enemy(EnemyKind::Post, {-40, 20});
  doc.add_prop(PropKind::House, {50, -30});
  const LevelLayout edited = doc.layout();
  editor->PlayTest();
  step(3);
  GameManager* gm = GameManager::instace.get();
  ASSERT_NE(gm, nullptr) << "the battle started at once, without its intro";
  ASSERT_NE(custom_battle(), nullptr);
  EXPECT_EQ(world->find_components<DamageManagerTank>().size(), 2u + 1u) << "two enemies and the first base";
  gm->PauseFn();
  gm->BackToEditor();
  step(2);
  editor = world->find_component<EditorController>();
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->session().document);
  LevelDocument& back = *editor->session().document;
  EXPECT_EQ(back.layout().enemies.size(), edited.enemies.size());
  EXPECT_EQ(back.layout().props.size(), edited.props.size());
  ASSERT_TRUE(back.undo()) << "the history came back too";
  ASSERT_TRUE(back.undo());
  EXPECT_EQ(back.layout().enemies.size(), 1u);
  EXPECT_FALSE(back.can_undo());
  EXPECT_EQ(custom_battle(), nullptr);
  EXPECT_EQ(prefs(*world).get_int(keys::CurrentLevels), 6);
  EXPECT_EQ(prefs(*world).get_int(keys::KillPrice), 900);
}

// A level that breaks a check is neither tried nor saved; the editor says why.
TEST_F(EditorScene, ABrokenLevelIsNotPlayedOrSaved) {
  EditorController* editor = open_editor();
  ASSERT_NE(editor, nullptr);
  editor->NewLevel("jungle");
  editor->session().document->add_enemy(EnemyKind::Tank, {1, 36});  // on the first tank
  editor->PlayTest();
  editor->Save();
  step(2);
  EXPECT_NE(world->find_component<EditorController>(), nullptr) << "still in the editor";
  EXPECT_EQ(requested_custom_battle(), nullptr);
  EXPECT_TRUE(editor->session().stem.empty()) << "nothing saved";
}

}  // namespace tf::testing
