#include "engine/backends/null/render_null.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"

namespace tf {

void NullRenderModule::on_attach(World& world) {
  RenderModule::on_attach(world);
  world.screen().width = Screen::kVirtualWidth;
  world.screen().height = Screen::kVirtualHeight;
}

void NullRenderModule::on_render(World& world) {
  // Nothing to copy either; the texture and the count say what a window would have.
  frame_copy.begin(world.time().frame_count, world.screen().width, world.screen().height);
  // Nothing is drawn; the figures say what a frame would hold.
  stats.draw_calls = 0;
  stats.triangles = 0;
  stats.objects_drawn = static_cast<int>(mesh_renderers.size());
}

}  // namespace tf
