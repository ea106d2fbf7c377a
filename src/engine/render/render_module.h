#pragma once
// The rendering service both backends share: it keeps the lists of active cameras, renderers,
// lights and effects, runs animation controllers, particles and trails (frame step 7), holds the
// level's look and the quality level, and offers `screenshot` and `stats`. The windowed backend
// draws the lists with OpenGL; the null backend draws nothing but answers the same questions.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/frame_copy.h"
#include "engine/render/frame_stats.h"
#include "engine/render/render_settings.h"
#include "engine/scene/module.h"
#include "engine/scene/ref.h"

namespace tf {

class Camera;
class MeshRenderer;
class Light;
class ParticleSystem;
class LineRenderer;
class TrailRenderer;
class AnimationController;
class World;

class RenderModule : public EngineModule {
 public:
  RenderModule();
  const char* name() const override { return "render"; }
  // The world's render module (null when the world has none, as in bare unit tests).
  static RenderModule* of(World& world);
  // True when the world is drawn in a window: what only the eye needs can be left out otherwise.
  static bool drawn(World& world);

  // ---- what is active now, in activation order
  std::vector<Camera*> cameras;
  std::vector<MeshRenderer*> mesh_renderers;
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particle_systems;
  std::vector<LineRenderer*> line_renderers;
  std::vector<TrailRenderer*> trail_renderers;
  std::vector<AnimationController*> animators;
  template <typename T>
  static void add_to(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  }
  template <typename T>
  static void remove_from(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
  }

  // ---- look and quality
  RenderSettings settings;
  Quality quality() const { return quality_; }
  virtual void set_quality(Quality q) { quality_ = q; }
  // The player's window settings; nothing without a window. The resolution scale (0.5..1)
  // multiplies the quality's own; the frame cap is frames a second (0: vsync only).
  virtual void set_fullscreen(bool) {}
  virtual void set_fps_cap(int) {}
  virtual void set_resolution_scale(float) {}
  QualityLevel quality_level() const { return tf::quality_level(quality_); }
  // The camera being drawn while drawing, else nullptr.
  Camera* drawing_camera = nullptr;

  // ---- figures and captures
  FrameStats stats;
  // True with a window to draw into.
  virtual bool windowed() const { return false; }
  // The last 3D picture as a texture, while a scene asks for it.
  FrameCopy frame_copy;
  // Asks for a PNG of the next finished frame; false with a reason when it cannot be taken.
  virtual bool request_screenshot(const std::string& path, std::string& error);

  // Frame step 7: animation controllers, then particles and trails (they follow what moved).
  void on_animate(World& world) override;
  // Files the frame's real duration in `stats` (the window's module times its swaps instead).
  void on_end_frame(World& world) override;
  void register_commands(CommandHost& console) override;
  void on_attach(World& world) override { world_ = &world; }

 protected:
  World* world_ = nullptr;
  Quality quality_ = Quality::Medium;
  // Frames timed by on_end_frame and the real clock at the last one.
  uint64_t frames_timed_ = 0;
  double last_real_time_ = 0;

 private:
  std::vector<Ref<AnimationController>> animators_work_;  // on_animate's copy of `animators`
};

}  // namespace tf
