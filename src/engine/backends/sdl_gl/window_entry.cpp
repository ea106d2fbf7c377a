/*
 * Collects this backend's factories and event hub functions in one table of plain function
 * pointers, which the program gets through a single C entry point. The small wrappers give them
 * the signatures the table asks for.
 */
#include "engine/backends/sdl_gl/window_entry.h"

#include "engine/backends/sdl_gl/gl_render_module.h"
#include "engine/backends/sdl_gl/sdl_events.h"
#include "engine/backends/sdl_gl/sdl_input.h"
#include "engine/backends/sdl_gl/ui_imgui.h"

namespace tf {
namespace {

std::unique_ptr<RenderModule> open_render(const EngineConfig& config, std::string& error) {
  return GlRenderModule::open(config, error);
}
std::unique_ptr<InputBackend> make_input() { return std::make_unique<SdlInput>(); }
std::unique_ptr<UiBackend> make_ui() { return std::make_unique<ImGuiUi>(); }
int add_listener(std::function<void(const SDL_Event&)> listener) { return add_sdl_event_listener(std::move(listener)); }

}  // namespace
}  // namespace tf

extern "C" const tf::WindowBackend* tf_window_backend() {
  // Static, so the returned pointer outlives the call. The values must keep the field order of
  // WindowBackend.
  static const tf::WindowBackend backend{tf::kWindowBackendVersion, tf::open_render, tf::make_input, tf::make_ui,
                                         tf::add_listener, tf::remove_sdl_event_listener};
  return &backend;
}
