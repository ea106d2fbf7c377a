#pragma once
// What counts as a renderer when a weapon or a pooled object is hidden: meshes, lines, trails
// and particle effects alike.
namespace tf {

class Component;
class SceneObject;

bool is_renderer(const Component& c);
// Sets the enabled flag of every renderer on `o` (and, with `descendants`, on its active
// descendants).
void set_renderers_enabled(SceneObject& o, bool on, bool descendants);

}  // namespace tf
