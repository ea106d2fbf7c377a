/*
 * Keeps the list of loadable scenes and finds one by a linear search on index, name or typed text.
 */
#include "engine/scene/scene_registry.h"

#include <charconv>

namespace tf {

void SceneRegistry::add(int index, std::string name, std::function<void(World&)> build) {
  for (auto& s : scenes_)
    if (s.index == index) {
      s.name = std::move(name);
      s.build = std::move(build);
      return;
    }
  // A push_back can move the vector's storage, so SceneInfo pointers handed out earlier must not
  // be kept across it.
  scenes_.push_back({index, std::move(name), std::move(build)});
}

const SceneInfo* SceneRegistry::by_index(int index) const {
  for (auto& s : scenes_)
    if (s.index == index) return &s;
  return nullptr;
}

const SceneInfo* SceneRegistry::by_name(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

const SceneInfo* SceneRegistry::resolve(std::string_view text) const {
  if (const SceneInfo* s = by_name(text)) return s;
  int index = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
  // The whole text must parse: "3" looks up index 3, "3a" gives nullptr.
  if (ec == std::errc() && end == text.data() + text.size()) return by_index(index);
  return nullptr;
}

}  // namespace tf
