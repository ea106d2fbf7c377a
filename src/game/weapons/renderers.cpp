#include "game/weapons/renderers.h"

#include <iterator>

#include "engine/scene/reflect.h"
#include "engine/scene/scene_object.h"

namespace tf {

bool is_renderer(const Component& c) {
  static constexpr const char* kTypes[] = {"MeshRenderer", "LineRenderer", "TrailRenderer", "ParticleSystem"};
  // Pooled objects come and go many times a second: each type is looked up by name once, into a
  // table of fixed size (a type met for the first time mid-battle does not allocate).
  struct Known {
    const ComponentType* type;
    bool renderer;
  };
  static Known known[256];
  static size_t count = 0;
  const ComponentType* type = &c.type();
  for (size_t i = 0; i < count; ++i)
    if (known[i].type == type) return known[i].renderer;
  bool yes = false;
  for (const char* t : kTypes) yes = yes || type->is_a(t);
  if (count < std::size(known)) known[count++] = {type, yes};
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
