#include "game/presentation/uv_scroll.h"

#include "engine/scene/world.h"
#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/time.h"

namespace tf {

TF_COMPONENT_TYPE(UvScroll) {
  t.field("scrollSpeed_u", &UvScroll::scrollSpeed_u);
  t.field("scrollSpeed_v", &UvScroll::scrollSpeed_v);
}

void UvScroll::on_first_frame() {
  rend = get_component<MeshRenderer>();
  // The renderer gets a material of its own, so objects that shared it do not scroll too.
  if (rend && rend->material) rend->material = std::make_shared<Material>(*rend->material);
}

void UvScroll::on_frame() {
  if (!rend || !rend->material) return;  // nothing to scroll on this object
  auto t = static_cast<float>(time().time);
  rend->material->texture_offset = {-t * scrollSpeed_u, -t * scrollSpeed_v};
}

}  // namespace tf
