#include "game/weapons/renderers.h"

#include <unordered_map>

#include "engine/scene/reflect.h"
#include "engine/scene/scene_object.h"

namespace tf {

bool is_renderer(const Component& c) {
  static constexpr const char* kTypes[] = {"MeshRenderer", "LineRenderer", "TrailRenderer", "ParticleSystem"};
  // Pooled objects come and go many times a second: each type is looked up by name once.
  static std::unordered_map<const ComponentType*, bool> known;
  const ComponentType* type = &c.type();
  auto it = known.find(type);
  if (it != known.end()) return it->second;
  bool yes = false;
  for (const char* t : kTypes) yes = yes || type->is_a(t);
  known.emplace(type, yes);
  return yes;
}

void set_renderers_enabled(SceneObject& o, bool on, bool descendants) {
  for (auto& c : o.components())
    if (is_renderer(*c)) c->set_enabled(on);
  if (!descendants) return;
  for (SceneObject* child : o.children())
    if (child->active_self()) set_renderers_enabled(*child, on, true);
}

}  // namespace tf
