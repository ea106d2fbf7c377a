#pragma once
// Selectors name scene objects in console scripts and field values:
//   /Root/Child   a path from the scene root (inactive objects too)
//   template:/T   a path among the templates (objects kept to be cloned, outside the scene)
//   name:NAME     every object with that name (inactive too), in scene order
//   tag:TAG       active objects with that tag, in scene order
//   type:Comp     objects carrying a component of that type (inactive too)
// Each may end in #N to pick the N-th match, counting from 0. Every path the console prints is
// written so that it selects the object it names (unique_path).
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;
class SceneObject;

// Every match (one at most with #N). `error` says why there is none when the selector is bad.
std::vector<SceneObject*> select_objects(const World& world, std::string_view selector, std::string& error);
// The first match, or nullptr with `error` set.
SceneObject* select_object(const World& world, std::string_view selector, std::string& error);
// The object's path, with "#k" when other objects share it ("/Levels/Level1/Bases/Base#1"), so
// that the text, read back as a selector, names this object and no other.
std::string unique_path(const SceneObject& object);

}  // namespace tf
