#pragma once
// What the posts', soldiers' and sight rays' looks share: the tank aimed at, the start-up check
// that leaves one idle when it cannot work, and the look itself.
#include "engine/scene/ref.h"

namespace tf {

class SceneObject;
class Component;

// Entry countingR of a per-tank target list, or nullptr when missing or destroyed.
SceneObject* selected_target(const Array<Ref<SceneObject>>& target);
// True when the list has a live entry for the selected tank.
bool has_selected_target(const Array<Ref<SceneObject>>& target);
// What start-up finds missing in the list (no live entry for the selected tank), or nullptr.
const char* missing_target(const Array<Ref<SceneObject>>& target);

// Start-up's verdict on `who`, a `kind` of looker ("post", "soldier", "sight ray"): true when
// nothing is `missing`; otherwise one error line saying what is and that it stays idle, and false.
bool ready_at_start(const Component& who, const char* missing, const char* kind);

enum class Sighting { Nothing, Player, Other };

// Turns `looker` toward the target's position (world up) and casts a ray along its forward
// axis: nothing hit, the player's tank hit first, or something else hit first.
Sighting look_at_and_cast(Component& looker, const SceneObject& aim);

}  // namespace tf
