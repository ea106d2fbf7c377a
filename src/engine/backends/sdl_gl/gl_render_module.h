#pragma once
// The windowed renderer: an SDL2 window with an OpenGL 3.3 core context, the GUI library's
// context, the event pump (every event goes to the GUI, then to dispatch_sdl_event), the 3D
// drawing of every camera, and the frame swap with vsync and an optional frame cap. A window or
// display lost under the game (window_loss.h) stops all of it and ends the run.
#include <memory>
#include <string>

#include "engine/render/render_module.h"
#include "engine/services/config.h"

struct SDL_Window;

namespace tf {

class GlRenderer;

class GlRenderModule : public RenderModule {
 public:
  // Opens the window and the GL context; nullptr with `error` when there is no display or GL.
  static std::unique_ptr<GlRenderModule> open(const EngineConfig& config, std::string& error);
  ~GlRenderModule() override;

  bool windowed() const override { return true; }
  bool request_screenshot(const std::string& path, std::string& error) override;
  void set_quality(Quality q) override;

  void on_attach(World& world) override;
  void on_platform_events(World& world) override;
  void on_render(World& world) override;
  void on_gui_begin(World& world) override;
  void on_gui_end(World& world) override;
  // Frames are timed at their swaps (on_gui_end), not here.
  void on_end_frame(World&) override {}
  void on_shutdown(World& world) override;

  SDL_Window* window() const { return window_; }
  GlRenderer& renderer() { return *renderer_; }
  void set_fullscreen(bool on) override;
  void set_fps_cap(int cap) override { fps_cap_ = cap < 0 ? 0 : cap; }
  void set_resolution_scale(float scale) override;
  bool fullscreen() const { return fullscreen_; }
  // Drawable size in pixels (HiDPI: larger than the window size in points).
  void drawable_size(int& w, int& h) const;

 private:
  GlRenderModule() = default;
  // False once the window is closed or lost; the first call that meets a loss ends the run.
  bool live(World& world);
  void update_screen(World& world);
  void set_paused(World& world, bool focused, bool minimized);
  void capture(World& world);
  // With a frame cap, sleeps off what is left of the frame's share of a second.
  void cap_frame_rate();
  void close();

  SDL_Window* window_ = nullptr;
  void* gl_context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool minimized_ = false;
  bool gui_open_ = false;
  bool lost_ = false;
  int fps_cap_ = 0;
  float user_resolution_scale_ = 1;
  uint64_t last_swap_ticks_ = 0;
  // The steady clock at the last swap, in seconds since the program started; 0 before the first.
  double last_swap_at_ = 0;
  // Upload and target counts at the last swap, so each frame files its own.
  uint64_t uploaded_before_ = 0;
  int targets_before_ = 0;
  std::string screenshot_path_;
};

}  // namespace tf
