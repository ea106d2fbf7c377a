#include "game/weapons/renderers.h"

#include "engine/scene/scene_object.h"

namespace tf {

bool is_renderer(const Component& c) {
  static constexpr const char* kTypes[] = {"MeshRenderer", "LineRenderer", "TrailRenderer", "ParticleSystem"};
  for (const char* t : kTypes)
    if (c.type().is_a(t)) return true;
  return false;
}

void set_renderers_enabled(SceneObject& o, bool on, bool descendants) {
  for (auto& c : o.components())
    if (is_renderer(*c)) c->set_enabled(on);
  if (!descendants) return;
  for (SceneObject* child : o.children())
    if (child->active_self()) set_renderers_enabled(*child, on, true);
}

}  // namespace tf
