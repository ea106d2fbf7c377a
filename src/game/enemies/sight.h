#pragma once
// What the posts' and sight rays' looks share: the tank aimed at and the look itself.
#include "engine/scene/ref.h"

namespace tf {

class SceneObject;
class Component;

// Entry countingR of a per-tank target list, or nullptr when missing or destroyed.
SceneObject* selected_target(const Array<Ref<SceneObject>>& target);
// True when the list has a live entry for the selected tank.
bool has_selected_target(const Array<Ref<SceneObject>>& target);

enum class Sighting { Nothing, Player, Other };

// Turns `looker` toward the target's position (world up) and casts a ray along its forward
// axis: nothing hit, the player's tank hit first, or something else hit first.
Sighting look_at_and_cast(Component& looker, const SceneObject& aim);

}  // namespace tf
