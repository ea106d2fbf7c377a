#pragma once
// OpenGL 3.3 drawing of the scene: the sun's shadow map, instanced meshes grouped by mesh and
// texture, up to 8 point lights, fog, batched particles, lines and trails, render targets and a
// resolution scale. Needs a current GL context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/frame_stats.h"

namespace tf {

class World;
class RenderModule;
class Camera;
class Mesh;
class Texture;
class Light;
class MeshRenderer;
class GlProgramCache;

// Per-instance data of the mesh shader: model matrix, colour, emissive, texture offset/scale.
struct GlInstance {
  float model[16];
  float color[4];
  float emissive[4];
  float uv[4];
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  // Makes buffers; false with `error` when GL refuses. The shaders are compiled later: a frame
  // that only clears (the loader's) compiles one of them when it is done, and a frame that needs
  // one compiles it then, so the first frame shows before any 3D shader is made.
  bool init(std::string& error);
  // True once every shader is compiled.
  bool shaders_ready() const;
  // Draws every enabled camera (render targets first, then the screen, by depth) into the
  // default framebuffer of drawable size w x h.
  void render(World& world, RenderModule& module, int width, int height);
  // Makes the buffers of a render target so the GUI can show it before it is first drawn.
  void ensure_target(const Texture& t);

  // Where linked programs are kept for the next start (gl_program_cache.h); "" keeps none. Read
  // by init.
  std::string program_folder;
  // The programs compiled or loaded so far.
  const GlProgramCache& programs() const { return *cache_; }

  int shadow_map_size = 1024;
  int shadow_taps = 4;
  float resolution_scale = 1;
  // Samples per pixel of the screen's anti-aliasing (0 or 1: none); clamped to what GL offers.
  int msaa_samples = 0;
  // Multiplies each renderer's distance to its coarse version.
  float detail_distance = 1;
  // Gradient sky with sun and clouds; false clears to the flat sky colour.
  bool sky = true;
  // This frame's figures: the cameras' passes, and the shadow map's apart.
  int draw_calls = 0;
  int64_t triangles = 0;
  int shadow_draw_calls = 0;
  int64_t shadow_triangles = 0;
  // Bytes of meshes handed to GL so far.
  uint64_t mesh_bytes_uploaded = 0;

 private:
  struct BatchKey {
    const Mesh* mesh;
    const Texture* texture;
    bool unlit;
    bool blend;
    int queue;
    int shading;
    bool additive;
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const;
  };
  struct Batch {
    BatchKey key;
    std::vector<GlInstance> instances;
  };
  // One drawable this frame: world matrix and bounding sphere, worked out once for all passes.
  struct Item {
    const MeshRenderer* renderer;
    Mat4 model;
    Vec3 center;
    float radius;
  };

  enum Program { kMesh, kDepth, kParticle, kRibbon, kSky, kPrograms };
  // The program, compiled at its first use (0, with one error logged, when GL refuses it).
  uint32_t program(Program which);
  // True when this frame has nothing for the screen's cameras but their clear.
  bool only_clears(const RenderModule& module, const std::vector<Camera*>& cams) const;
  void clear_screen_cameras(const RenderModule& module, const std::vector<Camera*>& cams, int width, int height);
  // Every program drawn once, unseen, with each blending it is drawn with and into each kind of
  // target the frames use (the screen's, a camera texture, the shadow map), so a software driver
  // builds its code for them while the loader shows rather than when an effect first appears.
  void warm_up(int width, int height);
  void warm_draws(uint32_t fbo, bool screen);
  void draw_camera(World& world, RenderModule& module, Camera& cam, int fb_w, int fb_h);
  void collect(World& world, RenderModule& module, Camera& cam, const Mat4& view_proj, const Vec3& eye);
  void shadow_pass(RenderModule& module, const Light* sun, const Camera& cam);
  void draw_batches(const Mat4& view_proj, const Vec3& eye, RenderModule& module, const Light* sun, bool blended);
  void draw_sky(RenderModule& module, const Mat4& view_proj, const Vec3& eye, const Light* sun);
  void draw_particles(RenderModule& module, const Mat4& view, const Mat4& view_proj, bool additive);
  void draw_ribbons(RenderModule& module, const Vec3& eye, const Mat4& view_proj, bool additive);
  void ensure_msaa_target(int w, int h);
  void upload_mesh(const Mesh& m);
  void bind_instances(const Mesh& m, size_t first_instance);
  void ensure_scale_target(int w, int h);
  void ensure_shadow_map();

  std::unique_ptr<GlProgramCache> cache_;
  // What the last warm-up was made for (samples, scale, shadow size); -1 before the first.
  int warmed_samples_ = -1, warmed_shadow_ = -1;
  float warmed_scale_ = -1;
  uint32_t programs_[kPrograms] = {};
  bool program_failed_[kPrograms] = {};
  uint32_t sky_vao_ = 0;
  uint32_t msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  int msaa_w_ = 0, msaa_h_ = 0, msaa_made_ = 0;
  float time_ = 0;
  uint32_t instance_vbo_ = 0;
  uint32_t shadow_fbo_ = 0, shadow_tex_ = 0;
  int shadow_size_made_ = 0;
  uint32_t white_tex_ = 0;
  uint32_t quad_vao_ = 0, quad_vbo_ = 0, particle_vbo_ = 0;
  uint32_t ribbon_vao_ = 0, ribbon_vbo_ = 0;
  uint32_t scale_fbo_ = 0, scale_color_ = 0, scale_depth_ = 0;
  int scale_w_ = 0, scale_h_ = 0;

  // This frame's drawables (render fills it, collect and the shadow pass read it).
  std::vector<Item> items_;
  std::unordered_map<BatchKey, size_t, BatchKeyHash> batch_index_;
  std::vector<Batch> batches_;
  std::vector<GlInstance> upload_;
  std::vector<const Light*> point_lights_;
  Mat4 light_view_proj_{1};
  bool shadows_on_ = false;
  std::vector<float> particle_data_;
  std::vector<float> ribbon_data_;
  std::vector<Vec3> ribbon_points_;  // one line's or trail's points, reused
};

// Serial of the live GL context (0 when none); GPU names made under another serial are stale.
uint32_t gl_context_serial();
void set_gl_context_serial(uint32_t serial);
// Frees the GPU copy of a texture (Texture::gpu_release).
void release_gl_texture(const Texture& t);

}  // namespace tf
