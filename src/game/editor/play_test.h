#pragma once
// The editor's scene and its play-test: the battle on the level being edited, which the battle's
// pause panel leaves "Back to editor" (the edit and its history kept by the editor's scene).
#include "engine/core/class_statics.h"

namespace tf {

namespace editor_scene {
inline constexpr int kIndex = 3;
inline constexpr const char* kName = "Editor";
}  // namespace editor_scene

// Whether the battle now asked for is the editor's play-test.
struct PlayTest {
  static inline bool running = false;
};
TF_CLASS_STATIC(Process, PlayTest::running, false);

}  // namespace tf
