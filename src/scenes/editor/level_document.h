#pragma once
// The level being edited: its layout, the objects selected, and the history of every change, so
// that each one (a move, a turn, a deletion, a copy, a new object, a setting) can be undone and
// redone. It knows nothing of the screen: the editor scene turns clicks and drags into these
// calls, and the checks are the loader's own (level_checks.h), each at its object.
#include <string>
#include <vector>

#include "scenes/common/level_checks.h"
#include "scenes/common/level_data.h"

namespace tf {

// One object of a level: the spawn, the health box's spot, an enemy, a base or a prop.
struct LevelObject {
  using Kind = LevelProblem::Object;
  Kind kind = Kind::Spawn;
  int index = 0;  // in its list (enemies, bases, props)
  bool operator==(const LevelObject&) const = default;
};

// The most changes kept for undo.
inline constexpr size_t kMaxUndoSteps = 256;

class LevelDocument {
 public:
  // A new level of a theme: a spawn, two bases, the health box, one tank, a kill target of 3.
  static LevelDocument new_level(LevelTheme theme);
  explicit LevelDocument(LevelLayout layout);

  const LevelLayout& layout() const { return layout_; }
  // The objects of the level, in a stable order (spawn, health box, enemies, bases, props).
  std::vector<LevelObject> objects() const;
  // Where an object stands on the ground.
  Vec2 position(LevelObject object) const;
  // The object nearest `at` within `reach` metres; false when none is.
  bool pick(Vec2 at, float reach, LevelObject& out) const;

  // The selection. `add` keeps what was selected (a multi-select); selecting a selected object
  // with `add` drops it from the selection.
  const std::vector<LevelObject>& selection() const { return selection_; }
  void select(LevelObject object, bool add = false);
  void clear_selection() { selection_.clear(); }
  bool selected(LevelObject object) const;

  // Changes, each one undo step. A move with `continuing` (the rest of one drag) joins the step
  // before it. Every position is snapped to `grid` metres when grid > 0.
  void move_selected(Vec2 delta, bool continuing = false, float grid = 0);
  void rotate_selected(float degrees);
  // Enemies and props go, the spawn is taken off (the checks then say so); the bases and the
  // health box's spot stay, a level always has them. False when nothing could go.
  bool delete_selected();
  // Copies of the selected enemies and props, `offset` away; the copies become the selection.
  bool duplicate_selected(Vec2 offset);
  // New objects from the palette; each becomes the selection.
  void add_enemy(EnemyKind kind, Vec2 at);
  void add_prop(PropKind kind, Vec2 at);
  void place_spawn(Vec2 at);
  // Level settings.
  void set_name(const std::string& name);
  void set_theme(LevelTheme theme);
  void set_terrain(int seed, float height);
  void set_kill_target(int kills);
  // An enemy's name: which post class it is, which tank carries the health box.
  void set_enemy_name(int enemy, const std::string& name);

  bool can_undo() const { return !undo_.empty(); }
  bool can_redo() const { return !redo_.empty(); }
  bool undo();
  bool redo();

  // The loader's checks on the level as it stands, each naming its object.
  std::vector<LevelProblem> problems() const { return check_level_layout(layout_); }
  // The problems about one object.
  std::vector<LevelProblem> problems_of(LevelObject object) const;

 private:
  struct State {
    LevelLayout layout;
    std::vector<LevelObject> selection;
  };
  // Keeps the state before a change for undo; a new change clears what could be redone.
  void remember(bool joins_last = false);
  bool travel(std::vector<State>& from, std::vector<State>& to);
  void set_position(LevelObject object, Vec2 at);
  float* yaw_of(LevelObject object);

  LevelLayout layout_;
  std::vector<LevelObject> selection_;
  std::vector<State> undo_, redo_;
  bool last_was_move_ = false;
};

// Rounds a position to a grid of `grid` metres (none when grid <= 0).
Vec2 snap_to_grid(Vec2 at, float grid);

}  // namespace tf
