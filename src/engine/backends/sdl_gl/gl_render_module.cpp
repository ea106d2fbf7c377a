/*
 * Owns the SDL window and its OpenGL 3.3 core context and drives a frame through them. Events
 * update the world's screen state, on_render draws the scene into the back buffer, and on_gui_end
 * lays ImGui over it, takes a pending screenshot, swaps and records timings. Each of these stages
 * first asks live(), which ends the run once the window is lost. close() undoes open() and serves
 * its later failures, the shutdown and the destructor alike.
 */
#include "engine/backends/sdl_gl/gl_render_module.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backends/sdl_gl/gl_frame_copy.h"
#include "engine/backends/sdl_gl/gl_renderer.h"
#include "engine/backends/sdl_gl/gl_textures.h"
#include "engine/backends/sdl_gl/sdl_events.h"
#include "engine/backends/sdl_gl/window_loss.h"
#include "engine/core/data_dir.h"
#include "engine/core/log.h"
#include "engine/core/process_clock.h"
#include "engine/platform/display.h"
#include "engine/render/image_io.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/services/application.h"

namespace tf {

namespace {

// Starts at 1 because serial 0 means there is no context.
uint32_t g_next_serial = 1;

// Deletes a mesh's GL objects only if they were made in the current context. A mesh uploaded under
// serial 1 and released under serial 2 is left alone, since its old names may now belong to other
// objects.
void release_mesh(const Mesh& m) {
  if (!gl_context_serial() || m.gpu_context != gl_context_serial()) return;
  glDeleteVertexArrays(1, &m.gpu_vao);
  GLuint buffers[] = {m.gpu_vbo, m.gpu_ibo};
  glDeleteBuffers(2, buffers);
  m.gpu_vao = m.gpu_vbo = m.gpu_ibo = 0;
}

}  // namespace

// Builds things in order of need: video, window, context, GL entry points, renderer, ImGui. Any
// failure returns nullptr with error set and what was built so far taken down.
std::unique_ptr<GlRenderModule> GlRenderModule::open(const EngineConfig& config, std::string& error) {
  std::string reason;
  if (!display_available(reason)) {
    error = reason;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlRenderModule> m(new GlRenderModule());
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // No depth buffer: the 3D frame is drawn into targets of its own (GlRenderer::render).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  m->window_ = SDL_CreateWindow("tankfront", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.window_width,
                                config.window_height, flags);
  if (!m->window_) {
    error = std::string("window: ") + SDL_GetError();
    // close() quits the SDL subsystems only when there is a window, so this path does it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  watch_window_loss(m->window_);
  m->fullscreen_ = config.fullscreen;
  m->gl_context_ = SDL_GL_CreateContext(m->window_);
  if (!m->gl_context_) {
    error = std::string("OpenGL 3.3: ") + SDL_GetError();
    m->close();
    return nullptr;
  }
  SDL_GL_MakeCurrent(m->window_, m->gl_context_);
  glewExperimental = GL_TRUE;
  GLenum glew = glewInit();
  // GLEW may fail to see a display it does not need (Wayland); the core entry points still load.
  if (glew != GLEW_OK && !glCreateShader) {
    error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
    m->close();
    return nullptr;
  }
  // glewInit can leave an error behind on a core profile; it is dropped so that later checks do
  // not report it as theirs.
  while (glGetError() != GL_NO_ERROR) {
  }
  // Vsync; some servers refuse interval changes, which is harmless.
  SDL_GL_SetSwapInterval(1);
  m->fps_cap_ = config.fps_cap;
  set_gl_context_serial(g_next_serial++);
  Texture::gpu_release = &release_gl_texture;
  Mesh::gpu_release = &release_mesh;
  m->renderer_ = std::make_unique<GlRenderer>();
  if (std::string data = resolve_data_dir(config.data_dir); !data.empty()) m->renderer_->program_folder = data + "/shaders";
  if (!m->renderer_->init(error)) {
    m->close();
    return nullptr;
  }
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  // Keeps ImGui from reading or writing its settings file.
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(m->window_, m->gl_context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  log_info("window ", config.window_width, "x", config.window_height, ", OpenGL ",
           reinterpret_cast<const char*>(glGetString(GL_VERSION)), " (", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
  return m;
}

GlRenderModule::~GlRenderModule() { close(); }

// ImGui and the renderer go first, while the context their GL objects live in still exists. The
// serial then drops to 0, so meshes released later make no GL calls. A second call finds the
// handles already null and has nothing left to destroy.
void GlRenderModule::close() {
  if (ImGui::GetCurrentContext()) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  renderer_.reset();
  set_gl_context_serial(0);
  if (gl_context_) SDL_GL_DeleteContext(gl_context_);
  gl_context_ = nullptr;
  if (window_ && window_display_lost()) {
    // SDL's close of a shown window waits on the display for its unmapping, for ever once the
    // connection is gone; the window went with it, and the process is ending.
    stop_watching_window_loss();
  } else if (window_) {
    SDL_DestroyWindow(window_);
    stop_watching_window_loss();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  window_ = nullptr;
}

void GlRenderModule::on_shutdown(World&) {
  // The GL objects of meshes and textures still alive die with the context.
  close();
}

void GlRenderModule::on_attach(World& world) {
  RenderModule::on_attach(world);
  update_screen(world);
}

// The size in pixels, not window units, and at least 1x1, so callers can size buffers and
// viewports without checking for zero.
void GlRenderModule::drawable_size(int& w, int& h) const {
  w = h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  w = std::max(w, 1);
  h = std::max(h, 1);
}

void GlRenderModule::update_screen(World& world) {
  int w, h, ww = 0, wh = 0;
  drawable_size(w, h);
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  world.screen().width = w;
  world.screen().height = h;
  // A drawable 2560 pixels wide in a window 1280 units wide gives 2.
  world.screen().dpi_scale = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.f;
}

void GlRenderModule::set_fullscreen(bool on) {
  if (!window_ || lost_ || on == fullscreen_) return;
  // The flag changes only when SDL agrees, so the next toggle starts from the real state.
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
  else log_warning("fullscreen: ", SDL_GetError());
}

void GlRenderModule::set_resolution_scale(float scale) {
  // NaN would pass through clamp and never equal the stored value, so anything not finite becomes
  // 1.
  scale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.f) : 1.f;
  if (scale == user_resolution_scale_) return;
  user_resolution_scale_ = scale;
  // Reapplying the current quality is what carries the new scale to the renderer.
  set_quality(quality());
}

void GlRenderModule::set_quality(Quality q) {
  RenderModule::set_quality(q);
  if (!renderer_) return;
  QualityLevel level = quality_level();
  renderer_->shadow_map_size = level.shadow_map_size;
  renderer_->shadow_taps = level.shadow_taps;
  // The two scales multiply: a level at 0.8 with the user's 0.5 would render at 0.4.
  renderer_->resolution_scale = level.resolution_scale * user_resolution_scale_;
  renderer_->msaa_samples = level.msaa_samples;
  renderer_->detail_distance = level.detail_distance;
  renderer_->sky = level.sky;
}

// Paused means unfocused or minimized, and only a change of that combined state is announced.
// Losing focus and then being minimized notifies once; being restored while still unfocused
// notifies nothing.
void GlRenderModule::set_paused(World& world, bool focused, bool minimized) {
  bool was = !focused_ || minimized_;
  focused_ = focused;
  minimized_ = minimized;
  world.screen().focused = focused;
  bool now = !focused_ || minimized_;
  if (now != was) world.screen().notify_paused(now);
}

// False once the window is gone. lost_ latches on the first sight of the loss, so the application
// is told once and later calls return early.
bool GlRenderModule::live(World& world) {
  if (!window_ || lost_) return false;
  if (window_loss().empty()) return true;
  // Nothing more is drawn or asked of a window that is gone; the run ends after this frame.
  lost_ = true;
  application(world).end_for_lost_window(window_loss());
  return false;
}

// ImGui sees each event first, and dispatch_sdl_event gets it last even when it was handled here.
// The screen size is read again after the queue is empty, so resizing needs no case of its own;
// live() is asked again because the loss may show while polling.
void GlRenderModule::on_platform_events(World& world) {
  if (!live(world)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(&e);
    switch (e.type) {
      case SDL_QUIT: world.request_quit(0); break;
      case SDL_KEYDOWN:
        // Key repeats are skipped, or holding F11 would flip the mode over and over.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) set_fullscreen(!fullscreen_);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: world.request_quit(0); break;
          case SDL_WINDOWEVENT_FOCUS_LOST: set_paused(world, false, minimized_); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: set_paused(world, true, minimized_); break;
          case SDL_WINDOWEVENT_MINIMIZED: set_paused(world, focused_, true); break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED: set_paused(world, focused_, false); break;
          default: break;
        }
        break;
      default: break;
    }
    dispatch_sdl_event(e);
  }
  if (live(world)) update_screen(world);
}

void GlRenderModule::on_render(World& world) {
  if (!live(world)) return;
  int w, h;
  drawable_size(w, h);
  renderer_->render(world, *this, w, h);
  // Has to come before the swap, after which the back buffer's contents are undefined.
  if (frame_copy.begin(world.time().frame_count, w, h)) copy_frame_to(*frame_copy.texture(), w, h);
  stats.draw_calls = renderer_->draw_calls;
  stats.triangles = renderer_->triangles;
  stats.shadow_draw_calls = renderer_->shadow_draw_calls;
  stats.shadow_triangles = renderer_->shadow_triangles;
}

void GlRenderModule::on_gui_begin(World& world) {
  if (!live(world)) return;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // Remembers that NewFrame ran, so on_gui_end can pair it with exactly one Render or EndFrame.
  gui_open_ = true;
}

void GlRenderModule::on_gui_end(World& world) {
  if (!live(world)) {
    if (gui_open_) ImGui::EndFrame();  // a frame begun before the loss ends undrawn
    gui_open_ = false;
    return;
  }
  double gui_from = seconds_since_start();
  if (gui_open_) {
    ImGui::Render();
    int w, h;
    drawable_size(w, h);
    glViewport(0, 0, w, h);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    gui_open_ = false;
    // The font atlas is on the GPU once a frame is drawn: its pixels are not kept here as well (a
    // rebuilt atlas makes them again).
    if (ImFontAtlas* fonts = ImGui::GetIO().Fonts; fonts->TexPixelsAlpha8 || fonts->TexPixelsRGBA32) fonts->ClearTexData();
  }
  // Taken after the GUI is drawn and before the swap, so the picture includes the GUI.
  if (!screenshot_path_.empty()) capture(world);
  double swap_from = seconds_since_start();
  stats.parts.gui += static_cast<float>(swap_from - gui_from);
  SDL_GL_SwapWindow(window_);
  stats.parts.swap += static_cast<float>(seconds_since_start() - swap_from);
  // The swap itself may reveal the loss; such a frame is neither capped nor timed.
  if (!live(world)) return;
  // This wait falls outside parts.swap but inside the frame time added below.
  cap_frame_rate();
  // Each frame's real length runs from swap to swap, uncapped, filed with what it uploaded.
  uint64_t uploaded = renderer_->mesh_bytes_uploaded + gl_texture_bytes_uploaded();
  // The upload and target counters are running totals, so each frame's share is the difference
  // from the last reading.
  stats.parts.uploaded_kb = static_cast<float>(uploaded - uploaded_before_) / 1024.f;
  stats.parts.targets_made = gl_targets_made() - targets_before_;
  uploaded_before_ = uploaded;
  targets_before_ = gl_targets_made();
  double now = seconds_since_start();
  // The first frame has no earlier swap to measure from, so it logs the start-up time instead.
  if (last_swap_at_ > 0) stats.add_frame_time(now - last_swap_at_);
  else log_info("first frame shown ", static_cast<int>(now * 1000 + 0.5), " ms after start");
  last_swap_at_ = now;
}

// Sleeps for the whole milliseconds left, then spins for the rest. At 60 fps with a counter of
// 1,000,000,000 ticks a second the budget is 16,666,666 ticks; if 10,000,000 have passed, it
// sleeps 6 ms and spins about 0.67 ms. The first call has no earlier tick and does not wait.
void GlRenderModule::cap_frame_rate() {
  if (fps_cap_ <= 0) return;
  {
    // Sleep off what is left of the frame's share of a second.
    uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t budget = freq / static_cast<uint64_t>(fps_cap_);
    uint64_t now = SDL_GetPerformanceCounter();
    if (last_swap_ticks_ && now - last_swap_ticks_ < budget) {
      uint64_t left_ms = (budget - (now - last_swap_ticks_)) * 1000 / freq;
      if (left_ms > 0) SDL_Delay(static_cast<Uint32>(left_ms));
      while (SDL_GetPerformanceCounter() - last_swap_ticks_ < budget) {
      }
    }
    // Counts from the actual time rather than the planned one, so a late frame does not shorten
    // the next.
    last_swap_ticks_ = SDL_GetPerformanceCounter();
  }
}

// Only notes the path; the file is written in the next on_gui_end, so true means accepted, not
// saved. A second request before then replaces the first.
bool GlRenderModule::request_screenshot(const std::string& path, std::string& error) {
  if (!window_) {
    error = "no window";
    return false;
  }
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  screenshot_path_ = path;
  return true;
}

void GlRenderModule::capture(World&) {
  // The request is cleared before the work, so a failed write is not tried again every frame.
  std::string path = std::move(screenshot_path_);
  screenshot_path_.clear();
  int w, h;
  drawable_size(w, h);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4), flipped(rgba.size());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top; PNG rows top to bottom. The window is opaque.
  size_t row = static_cast<size_t>(w) * 4;
  // With h = 720, output row 0 comes from GL row 719.
  for (int y = 0; y < h; ++y) std::copy_n(&rgba[static_cast<size_t>(h - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  if (write_png(path, w, h, flipped)) log_info("screenshot ", path, " (", w, "x", h, ")");
}

}  // namespace tf
