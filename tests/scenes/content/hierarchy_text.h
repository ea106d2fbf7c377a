#pragma once
// A scene object's hierarchy written out line by line: each object's path, active state, tag and
// local transform (to the bit), and each component's type, enabled state and declared fields.
// Two hierarchies that print the same hold the same objects in the same places.
#include <cstdio>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/reflect.h"
#include "engine/scene/scene_object.h"

namespace tf::testing {

inline void append_bits(std::string& out, const float* v, int n) {
  char buf[24];
  for (int i = 0; i < n; ++i) {
    std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v[i]));
    out += buf;
  }
}

// What the game makes for a window only, apart from the models' meshes: effect objects (fire,
// smoke, flashes, glows, blast rings: particles, lights and grow-and-fade marks, with at most a
// renderer beside them) and what moves parts for the eye (animators, the settling back to rest
// after them, wheel spinners). `skip_eye_only` leaves them out of the text.
inline bool eye_only_component(const Component& c) {
  const std::string& n = c.type().name();
  return n == "AnimationController" || n == "SettleToRest" || n == "rotate";
}
inline bool eye_only_object(const SceneObject& o) {
  bool effect = false;
  for (const auto& c : o.components()) {
    const std::string& n = c->type().name();
    if (n == "ParticleSystem" || n == "Light" || n == "GrowFade") effect = true;
    else if (n != "MeshRenderer") return false;
  }
  return effect;
}

// The models' looks (meshes, textures and the renderers' materials) are shared empty ones in a
// world that is not drawn, so the text leaves them out.
inline bool model_look_field(const ComponentType& type, const FieldInfo& f) {
  return f.type_name == "resource" || (type.name() == "MeshRenderer" && f.name == "material");
}

// One object's line (path, state, local transform) and its components' lines.
inline void describe_object(const SceneObject& o, const std::string& here, std::string& out, bool skip_eye_only) {
  out += here + (o.active_self() ? " active" : " inactive") + " tag=" + o.tag();
  const Transform& t = o.transform();
  append_bits(out, &t.local_position().x, 3);
  const Quat& q = t.local_rotation();
  const float r[4] = {q.w, q.x, q.y, q.z};
  append_bits(out, r, 4);
  append_bits(out, &t.local_scale().x, 3);
  out += "\n";
  for (const auto& c : o.components()) {
    if (skip_eye_only && eye_only_component(*c)) continue;
    const ComponentType& type = c->type();
    out += "  " + type.name() + (c->enabled() ? " on" : " off");
    for (const FieldInfo& f : type.fields())
      if (!model_look_field(type, f)) out += " " + f.name + "=" + f.get(*c);
    out += "\n";
  }
}

inline void describe_hierarchy(const SceneObject& o, std::string& out, bool skip_eye_only = false,
                               const std::string& path = "") {
  if (skip_eye_only && eye_only_object(o)) return;
  std::string here = path + "/" + o.name();
  describe_object(o, here, out, skip_eye_only);
  for (const SceneObject* child : o.children()) describe_hierarchy(*child, out, skip_eye_only, here);
}

inline std::string hierarchy_text(const SceneObject& o, bool skip_eye_only = false) {
  std::string out;
  describe_hierarchy(o, out, skip_eye_only);
  return out;
}

// Vertices of every mesh the renderers under `o` hold (the fine and the coarse ones).
inline size_t mesh_vertices(const SceneObject& o) {
  size_t n = 0;
  for (const MeshRenderer* r : o.get_components_in_children<MeshRenderer>(true)) {
    if (r->mesh) n += r->mesh->vertices.size();
    if (r->lod_mesh) n += r->lod_mesh->vertices.size();
  }
  return n;
}

}  // namespace tf::testing
