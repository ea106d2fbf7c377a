#pragma once
// What the editor keeps while the player tries the level in a battle and comes back: the
// document with its undo history, the file it was opened from or saved as, and the view.
#include <optional>
#include <string>

#include "engine/core/class_statics.h"
#include "scenes/editor/level_document.h"

namespace tf {

struct EditorSession {
  std::optional<LevelDocument> document;  // nothing until a level is made or opened
  std::string stem;                       // the file name it is saved as; empty until saved
  bool top_down = true;                   // the camera looks straight down, else it orbits
  bool grid = true;                       // moves snap to the grid
  float orbit_yaw = 0;
  Vec2 view_center{0, 0};
  float view_size = 240;  // metres of ground across the screen's height, seen from above
};

// The editor's session for the process.
struct EditorSessions {
  static inline EditorSession current;
};
[[maybe_unused]] static const bool tf_editor_session_registered = ClassStatics::add_entry(
    {"EditorSessions::current", StaticsLife::Process, [] { EditorSessions::current = EditorSession{}; },
     [] { return !EditorSessions::current.document.has_value(); }});

}  // namespace tf
