#pragma once
// The editor's one component: it turns the pointer and keys into changes of the level document
// (pick, multi-select with Shift, drag, place from the palette), keeps the 3D view (the terrain
// and props as the battle builds them, a model for each placement, a ring at every object:
// yellow when selected, red when a check fails there) and answers the panels' buttons.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "scenes/common/battle_environment.h"
#include "scenes/editor/editor_session.h"

namespace tf {

class Label;
class InputField;
class MenuButton;
class LineRenderer;

class EditorController : public Component {
  TF_COMPONENT(EditorController)
 public:
  // Set by the scene's build.
  SceneObject* start_panel = nullptr;  // new or open, shown until there is a document
  SceneObject* confirm_panel = nullptr;
  Label* title = nullptr;
  Label* status = nullptr;
  Label* problems = nullptr;
  Label* settings = nullptr;
  Label* setting_rows[5] = {};  // theme, seed, hills, kills, the selected enemy's class
  InputField* name_field = nullptr;
  MenuButton* grid_button = nullptr;
  MenuButton* view_button = nullptr;

  // Buttons. A tool places its object at the next click on the ground ("" selects).
  void Tool(std::string tool);
  void NewLevel(std::string theme);
  void OpenBuiltIn(std::string level);
  void OpenCustom(std::string stem);
  void Undo();
  void Redo();
  void Rotate();
  void Duplicate();
  void Delete();
  void ToggleGrid();
  void ToggleView();
  void Setting(std::string which);  // "theme", "seed+", "seed-", "height+", "height-", "kills+", "kills-", "class"
  void PlayTest();
  void Save();
  void Exit();

  // After the build: takes up the level being edited, if any (back from a play-test).
  void start();
  void on_frame() override;
  void on_gui() override;

  EditorSession& session() { return EditorSessions::current; }

 private:
  void start_document(LevelDocument doc, const std::string& stem);
  void rebuild_world();
  void rebuild_markers();
  void refresh_panels();
  void place_camera();
  bool ground_point(Vec2 screen, Vec2& out) const;
  void handle_pointer();
  void handle_keys();
  void changed();
  void place_markers();
  void place_or_pick(Vec2 at, bool add);
  bool place_from_palette(const std::string& tool, Vec2 at);

  // What shows one object: its model (none for a prop, the ground has it), its ring and, for a
  // soldier, its trigger range.
  struct Mark {
    LevelObject object;
    SceneObject* model;
    LineRenderer* ring;
    LineRenderer* range;
  };

  BattleGround ground_;
  std::string ground_key_;  // the terrain's settings it was built for
  SceneObject* markers_ = nullptr;
  std::string tool_;
  bool dragging_ = false, drag_moved_ = false;
  Vec2 drag_last_{0};
  std::string message_;
  std::vector<Mark> marks_;
};

}  // namespace tf
