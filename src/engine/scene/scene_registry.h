#pragma once
// The scenes the game can load: index, name and the function that builds the scene in code.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

class World;

struct SceneInfo {
  int index = -1;
  std::string name;
  std::function<void(World&)> build;
};

class SceneRegistry {
 public:
  // Adds or replaces the scene at `index`.
  void add(int index, std::string name, std::function<void(World&)> build);
  const SceneInfo* by_index(int index) const;
  const SceneInfo* by_name(std::string_view name) const;
  // By name, or by index when the text is a number.
  const SceneInfo* resolve(std::string_view name_or_index) const;
  const std::vector<SceneInfo>& all() const { return scenes_; }

 private:
  std::vector<SceneInfo> scenes_;
};

// A background scene load: done once the scene is built.
struct SceneLoadOperation {
  bool done = false;
  float progress = 0;
  int scene_index = -1;
  std::function<void()> on_done;
};

}  // namespace tf
