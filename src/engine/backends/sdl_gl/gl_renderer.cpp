/*
 * Draws one frame of the world with OpenGL: render computes the matrices and bounds of the meshes
 * once into items_, sorts the cameras, and either just clears the window or makes the shadow map
 * and draws each camera. For a camera, collect gathers the visible items into instance batches,
 * and the draw functions then go from solid to blended to light-adding. The screen's cameras draw
 * into an offscreen target that is blitted to the window at the end. The passes share the scratch
 * vector upload_ and refill the one instance buffer before they draw, so one pass's data is gone
 * once the next has started. init must run before render, since it makes the program cache and the
 * shared buffers. Shaders are built on first use, and a loading scene that only clears builds and
 * warms them ahead of time.
 */
#include "engine/backends/sdl_gl/gl_renderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/sdl_gl/gl_program_cache.h"
#include "engine/backends/sdl_gl/gl_shaders.h"
#include "engine/backends/sdl_gl/gl_textures.h"
#include "engine/core/log.h"
#include "engine/core/process_clock.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/render/texture_paint.h"
#include "engine/render/render_module.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"

namespace tf {

namespace {

// Number of the GL context that handles belong to. At 0 the destructor deletes nothing, and
// upload_mesh drops handles stamped with a different number.
uint32_t g_context_serial = 0;

// A name the linked program does not use gives -1, which glUniform calls silently ignore, so a
// shader may leave out a uniform set here.
GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

// Frustum planes (a, b, c, d with a·x + d >= 0 inside) of a view-projection matrix.
struct Frustum {
  // Left, right, bottom, top, near and far, each with its normal pointing inwards.
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // GLM indexes columns first, so a row has to be gathered from the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // A point is inside when -w <= x <= w, and likewise for y and z. The left half of that reads
    // (r3 + r0)·p >= 0, the right half (r3 - r0)·p >= 0.
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
    // With a normal of length one, the plane test yields a distance in world units that sees can
    // compare with a radius. The floor prevents a division by zero.
    for (auto& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-8f);
  }
  // Tests a sphere and errs towards keeping it: near a corner of the frustum it may pass while out
  // of view, which costs only a draw. With radius 2, a centre 1.5 outside a plane gives -1.5 and
  // stays; one 2.5 outside gives -2.5 and goes.
  bool sees(const Vec3& c, float r) const {
    for (const auto& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
  }
};

// Fills the seven vec4s that bind_instances hands to the shader. Colour is material times tint, so
// alpha 0.5 with tint 0.5 gives 0.25. A null material means the default colour, no glow, and
// texture coordinates left as they are.
void fill_instance(GlInstance& g, const Mat4& model, const Material* mat, const Color& tint, float see_through = 0) {
  std::memcpy(g.model, glm::value_ptr(model), sizeof g.model);
  Color c = mat ? mat->color : Color{};
  g.color[0] = c.r * tint.r, g.color[1] = c.g * tint.g, g.color[2] = c.b * tint.b, g.color[3] = c.a * tint.a;
  Color e = mat ? mat->emissive : Color{0, 0, 0, 1};
  g.emissive[0] = e.r, g.emissive[1] = e.g, g.emissive[2] = e.b;
  g.emissive[3] = std::clamp(see_through, 0.f, 1.f);  // the share of pixels the shader skips
  Vec2 o = mat ? mat->texture_offset : Vec2(0), s = mat ? mat->texture_scale : Vec2(1);
  g.uv[0] = o.x, g.uv[1] = o.y, g.uv[2] = s.x, g.uv[3] = s.y;
}

// The warm-up's mesh: one point three times, drawn with one instance of a zero matrix, so it
// covers nothing.
const Mesh& warm_dot() {
  // Made on first use and kept until the process ends, so references to it stay valid.
  static const Mesh* dot = [] {
    auto* m = new Mesh();
    m->vertices.resize(3);
    m->indices = {0, 1, 2};
    return m;
  }();
  return *dot;
}

// The first directional light with some intensity, in list order, or null; callers must handle
// null and substitute a direction straight down.
const Light* find_sun(const RenderModule& module) {
  for (const Light* l : module.lights)
    if (l->light_type == LightType::Directional && l->intensity > 0) return l;
  return nullptr;
}

}  // namespace

uint32_t gl_context_serial() { return g_context_serial; }
void set_gl_context_serial(uint32_t serial) { g_context_serial = serial; }

// Mixes the two pointers and shifts the small fields into separate low bits. Overlapping bits cost
// only collisions, as the map still compares whole keys. A field added to BatchKey must take part
// in its equality, or different batches would merge.
size_t GlRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
  size_t h = std::hash<const void*>{}(k.mesh);
  h ^= std::hash<const void*>{}(k.texture) + 0x9e3779b9 + (h << 6) + (h >> 2);
  return h ^ (static_cast<size_t>(k.unlit) << 1) ^ (static_cast<size_t>(k.blend) << 2) ^
         (static_cast<size_t>(k.additive) << 3) ^ (static_cast<size_t>(k.shading) << 4) ^
         (static_cast<size_t>(k.queue) << 7);
}

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  // Deleting needs a living context. Without one the objects have gone with it.
  if (!g_context_serial) return;
  for (GLuint p : programs_)
    if (p) glDeleteProgram(p);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
  if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
  // GL ignores zero names in these deletes, so objects that were not made need no check of their
  // own.
  GLuint msaa_rbs[] = {msaa_color_, msaa_depth_};
  glDeleteRenderbuffers(2, msaa_rbs);
  GLuint buffers[] = {instance_vbo_, quad_vbo_, particle_vbo_, ribbon_vbo_};
  glDeleteBuffers(4, buffers);
  GLuint arrays[] = {quad_vao_, ribbon_vao_};
  glDeleteVertexArrays(2, arrays);
  GLuint textures[] = {shadow_tex_, white_tex_, scale_color_};
  glDeleteTextures(3, textures);
  GLuint fbos[] = {shadow_fbo_, scale_fbo_};
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(1, &scale_depth_);
}

// Returns the program, building it on first use, or 0 if it failed. A failure is remembered, so it
// is logged once and not retried each frame.
uint32_t GlRenderer::program(Program which) {
  if (programs_[which] || program_failed_[which]) return programs_[which];
  using namespace gl_shaders;
  struct Source {
    const char* name;
    const char* vertex;
    const char* fragment;
  };
  // Indexed by the Program enum, so the rows must stay in the enum's order.
  static constexpr Source kSources[kPrograms] = {{"mesh", kMeshVertex, kMeshFragment},
                                                 {"depth", kDepthVertex, kDepthFragment},
                                                 {"particle", kParticleVertex, kParticleFragment},
                                                 {"ribbon", kRibbonVertex, kRibbonFragment},
                                                 {"sky", kSkyVertex, kSkyFragment}};
  std::string error;
  GLuint p = cache_->program(kSources[which].name, kSources[which].vertex, kSources[which].fragment, error);
  if (!p) {
    program_failed_[which] = true;
    log_error("render: the ", kSources[which].name, " shader: ", error, "; drawn without it");
    return 0;
  }
  // Texture units: the picture on 0, the shadow map on 1.
  glUseProgram(p);
  // Sampler units are stored in the program object, so setting them once after the build is
  // enough. The program has to be in use while they are set.
  if (GLint u = loc(p, "u_tex"); u >= 0) glUniform1i(u, 0);
  if (GLint u = loc(p, "u_shadow"); u >= 0) glUniform1i(u, 1);
  glUseProgram(0);
  programs_[which] = p;
  // True only when the program just stored was the last one outstanding; later calls return at the
  // top, so the line is logged once.
  if (shaders_ready())
    log_info("render: shaders ready (", cache_->loaded(), " kept from an earlier start, ", cache_->compiled(), " compiled)");
  return p;
}

// A failed program counts as ready because it will not be tried again; otherwise one bad shader
// would keep this false for good.
bool GlRenderer::shaders_ready() const {
  for (int i = 0; i < kPrograms; ++i)
    if (!programs_[i] && !program_failed_[i]) return false;
  return true;
}

// Needs a current context with its functions loaded. It makes only the small objects of fixed
// size; the shadow map and the draw targets wait until their sizes are known.
bool GlRenderer::init(std::string&) {
  cache_ = std::make_unique<GlProgramCache>(program_folder);
  // The sky is drawn without vertex attributes, but a core profile still requires a bound vertex
  // array for a draw.
  glGenVertexArrays(1, &sky_vao_);

  glGenBuffers(1, &instance_vbo_);
  const uint8_t white[4] = {255, 255, 255, 255};
  // Bound by draw_batches for materials without a texture, so the mesh shader has a valid picture
  // to sample.
  glGenTextures(1, &white_tex_);
  glBindTexture(GL_TEXTURE_2D, white_tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps, and a texture without them would count as
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // Particles: one quad, instanced with (position, size) and colour.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &quad_vao_);
  glBindVertexArray(quad_vao_);
  glGenBuffers(1, &quad_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &particle_vbo_);
  // An attribute pointer remembers the buffer bound when it is set, so the particle buffer must be
  // bound before the loop. Refilling that buffer later keeps the pointers valid.
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  for (GLuint i = 1; i <= 2; ++i) {
    glEnableVertexAttribArray(i);
    // One particle is eight floats, 32 bytes: attribute 1 starts at byte 0 and attribute 2 at byte
    // 16. This must match what draw_particles packs.
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(static_cast<uintptr_t>((i - 1) * 16)));
    // Advances once per particle, while attribute 0 advances once per corner.
    glVertexAttribDivisor(i, 1);
  }
  // Lines and trails: position and colour per vertex.
  glGenVertexArrays(1, &ribbon_vao_);
  glBindVertexArray(ribbon_vao_);
  glGenBuffers(1, &ribbon_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo_);
  glEnableVertexAttribArray(0);
  // Seven floats make 28 bytes: three of position, then four of colour from byte 12. The push in
  // draw_ribbons writes the same layout.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 28, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 28, reinterpret_cast<void*>(12));
  glBindVertexArray(0);
  return true;
}

// Brings the mesh's buffers up to date. The handles live on the mesh itself along with the context
// and version they were made for, so an unchanged mesh returns after two comparisons, and a
// changed one is sent again only if its version has changed.
void GlRenderer::upload_mesh(const Mesh& m) {
  // Handles from another context are forgotten, not deleted: in this context the same numbers may
  // name other objects.
  if (m.gpu_context != g_context_serial) m.gpu_vao = m.gpu_vbo = m.gpu_ibo = 0;
  if (m.gpu_vao && m.gpu_version == m.version) return;
  if (!m.gpu_vao) {
    glGenVertexArrays(1, &m.gpu_vao);
    glGenBuffers(1, &m.gpu_vbo);
    glGenBuffers(1, &m.gpu_ibo);
  }
  m.gpu_context = g_context_serial;
  m.gpu_version = m.version;
  mesh_bytes_uploaded += m.vertices.size() * sizeof(Vertex) + m.indices.size() * sizeof(uint32_t);
  glBindVertexArray(m.gpu_vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.gpu_vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so the array must be bound
  // first; later draws then need only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu_ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Attributes 3 to 9 carry the instance data. Their pointers are left to bind_instances, because
  // the starting offset differs from draw to draw.
  for (GLuint i = 3; i <= 9; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribDivisor(i, 1);
  }
}

// Readies a draw whose first instance is number `first` in the instance buffer. OpenGL 3.3 has no
// draw call with a base instance, so the pointers move instead: for first = 10, attribute 3 starts
// at 10 * sizeof(GlInstance) and attribute 4 sixteen bytes later. The mesh must have been through
// upload_mesh, and its vertex array stays bound for the draw.
void GlRenderer::bind_instances(const Mesh& m, size_t first) {
  glBindVertexArray(m.gpu_vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  uintptr_t base = first * sizeof(GlInstance);
  for (GLuint i = 0; i < 7; ++i)
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(GlInstance), reinterpret_cast<void*>(base + i * 16));
}

// Called for its side effect; the id is dropped. render makes the same call before it reads a
// target's gpu_fbo.
void GlRenderer::ensure_target(const Texture& t) { gl_texture_id(t); }

// Makes the depth texture and its framebuffer once, then replaces only the texture's storage when
// shadow_map_size changes.
void GlRenderer::ensure_shadow_map() {
  if (shadow_fbo_ && shadow_size_made_ == shadow_map_size) return;
  if (!shadow_fbo_) {
    glGenFramebuffers(1, &shadow_fbo_);
    glGenTextures(1, &shadow_tex_);
  }
  shadow_size_made_ = shadow_map_size;
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  // 16 bits of depth over the light's 400 m are steps of 6 mm, well inside the bias: the same
  // shadows at half the memory of 24 (stored in 32) bits.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadow_map_size, shadow_map_size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  // Linear filtering with comparison gives one hardware-filtered tap.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Keeps filtering at the border from picking up depths from the opposite edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A lookup returns the result of a comparison, not a depth: 1 where the tested depth is at most
  // the stored one, which means lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex_, 0);
  // With no colour attachment, both buffers must be set to none or the framebuffer is incomplete.
  // The setting belongs to the framebuffer, so it is made once.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Makes or resizes the multisampled target. It can also turn msaa_samples off, so callers must
// read that setting again afterwards.
void GlRenderer::ensure_msaa_target(int w, int h) {
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Compared below in its clamped form: asking for 16 where the driver allows 8 stores 8, and the
  // next frame matches instead of rebuilding.
  int samples = std::min(msaa_samples, static_cast<int>(max_samples));
  if (msaa_fbo_ && msaa_w_ == w && msaa_h_ == h && msaa_made_ == samples) return;
  if (!msaa_fbo_) {
    glGenFramebuffers(1, &msaa_fbo_);
    glGenRenderbuffers(1, &msaa_color_);
    glGenRenderbuffers(1, &msaa_depth_);
  }
  msaa_w_ = w, msaa_h_ = h, msaa_made_ = samples;
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
  // Colour and depth must have the same number of samples for the framebuffer to be complete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    log_warning("anti-aliasing: ", samples, " samples refused; drawing without");
    msaa_samples = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The single-sampled target for frames drawn at another scale or without anti-aliasing. Its colour
// format equals that of the multisampled target, which resolves into it when both are in use.
void GlRenderer::ensure_scale_target(int w, int h) {
  if (scale_fbo_ && scale_w_ == w && scale_h_ == h) return;
  if (!scale_fbo_) {
    glGenFramebuffers(1, &scale_fbo_);
    glGenTextures(1, &scale_color_);
    glGenRenderbuffers(1, &scale_depth_);
  }
  scale_w_ = w, scale_h_ = h;
  glBindTexture(GL_TEXTURE_2D, scale_color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindRenderbuffer(GL_RENDERBUFFER, scale_depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, scale_fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scale_color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scale_depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Width and height are the window's size in pixels. The draw counters restart on each call, while
// the times are added to module.stats.parts, which is not reset here.
void GlRenderer::render(World& world, RenderModule& module, int width, int height) {
  draw_calls = 0;
  triangles = 0;
  shadow_draw_calls = 0;
  shadow_triangles = 0;
  double started = seconds_since_start();
  // Animation time of water and clouds: real seconds, wrapped so floats stay precise.
  static const auto start = std::chrono::steady_clock::now();
  // After 3725 seconds the value is 125.
  time_ = std::fmod(std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count(), 3600.f);
  // World matrices and bounds once per frame, shared by the shadow pass and every camera.
  items_.clear();
  for (const MeshRenderer* r : module.mesh_renderers) {
    const Mesh* mesh = r->mesh.get();
    if (!mesh || mesh->indices.empty()) continue;
    const Transform& t = r->object().transform();
    Item it{r, t.local_to_world(), {}, 0};
    it.center = Vec3(it.model * Vec4(mesh->bounds_center, 1));
    // The lengths of the matrix's first three columns are the scales along the axes. Taking the
    // largest keeps the sphere around a stretched mesh: scales 1, 3 and 2 with radius 2 give 6.
    float s = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])), glm::length(Vec3(it.model[2]))});
    it.radius = mesh->bounds_radius * s;
    items_.push_back(it);
  }
  std::vector<Camera*> cams;
  for (Camera* c : module.cameras)
    if (c->is_active_and_enabled()) cams.push_back(c);
  // Cameras with a texture go first, so the screen's cameras can show this frame's picture of it.
  // Within each group a lower depth draws earlier and is covered by later ones; equal depths keep
  // the module's order.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) {
    if ((a->target != nullptr) != (b->target != nullptr)) return a->target != nullptr;
    return a->depth < b->depth;
  });
  // Reads items_, so the list must be filled before this point.
  if (only_clears(module, cams)) {
    // Nothing but clears (the loader): straight into the window, with no target and no shader.
    // The time left makes one shader, so the next scene finds them made.
    clear_screen_cameras(module, cams, width, height);
    // Stops after one attempt, failed or not, which spreads the building over several frames and
    // keeps the loading screen moving. Once no program is outstanding, the frame goes to warm_up
    // instead.
    bool compiled = false;
    for (int i = 0; i < kPrograms && !compiled; ++i)
      if (!programs_[i] && !program_failed_[i]) {
        program(static_cast<Program>(i));
        compiled = true;
      }
    if (!compiled) warm_up(width, height);
    module.stats.parts.scene += static_cast<float>(seconds_since_start() - started);
    return;
  }
  // One shadow map a frame, around the first camera that draws the screen; cameras drawing into
  // textures (the mini-map) reuse it.
  const Light* sun = find_sun(module);
  shadows_on_ = sun && sun->shadows && shadow_map_size > 0 && !cams.empty();
  if (shadows_on_) {
    // Stays the last camera only when they all draw into textures.
    const Camera* focus = cams.back();
    for (const Camera* c : cams)
      if (!c->target) { focus = c; break; }
    shadow_pass(module, sun, *focus);
  }
  double shadowed = seconds_since_start();
  module.stats.parts.shadow += static_cast<float>(shadowed - started);
  bool scaled = resolution_scale < 0.999f;
  // At 1920 pixels and a scale of 0.75 this is 1440. The floor of 1 keeps the targets valid in a
  // window with no area.
  int sw = std::max(1, static_cast<int>(width * (scaled ? resolution_scale : 1.f)));
  int sh = std::max(1, static_cast<int>(height * (scaled ? resolution_scale : 1.f)));
  if (msaa_samples > 1) ensure_msaa_target(sw, sh);
  // Tested after the call above, which sets msaa_samples to 0 when the driver refuses; this same
  // frame then takes the path without anti-aliasing.
  bool msaa = msaa_samples > 1 && msaa_fbo_;
  // The window has no depth buffer of its own (the GUI needs none, and anti-aliased or scaled
  // frames are drawn elsewhere): a frame drawn at full size without anti-aliasing goes through
  // the scale target too, copied pixel for pixel.
  bool through_target = scaled || !msaa;
  bool screen_cleared = false;
  for (Camera* cam : cams) {
    if (cam->target) {
      const Texture& t = *cam->target;
      // Makes the texture's GL objects if needed, so it has to come before gpu_fbo is read.
      gl_texture_id(t);
      if (!t.gpu_fbo) continue;
      glBindFramebuffer(GL_FRAMEBUFFER, t.gpu_fbo);
      draw_camera(world, module, *cam, t.width(), t.height());
      continue;
    }
    if (through_target) ensure_scale_target(sw, sh);
    // The screen's cameras draw into the multisampled target when anti-aliasing is on.
    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? msaa_fbo_ : scale_fbo_);
    draw_camera(world, module, *cam, sw, sh);
    screen_cleared = true;
  }
  // The paths to the window: anti-aliased at full size resolves straight into it; anti-aliased at
  // half size resolves into the scale target, which is then stretched; without anti-aliasing the
  // scale target is copied. The resolve cannot stretch as well, because GL requires equal
  // rectangles when the source is multisampled.
  if (msaa && screen_cleared) {
    // Resolve the samples (same size), then scale up if the resolution is lowered.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? scale_fbo_ : 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (through_target && screen_cleared) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scale_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!screen_cleared) {
    // No camera draws the screen: show the sky, so the GUI still has a clean background.
    const Color& c = module.settings.sky_color;
    glViewport(0, 0, width, height);
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // draw_camera set this; clearing it leaves no pointer to a camera behind after the frame.
  module.drawing_camera = nullptr;
  module.stats.parts.scene += static_cast<float>(seconds_since_start() - shadowed);
}

// Draws nothing visible with the programs, blend modes and target formats a scene uses, since
// drivers often finish a shader only at its first draw in a given state. Doing it while loading
// spares the first real frame that pause. It repeats only when the samples, the scale or the
// shadow size change.
void GlRenderer::warm_up(int width, int height) {
  bool scaled = resolution_scale < 0.999f;
  if (warmed_samples_ == msaa_samples && warmed_scale_ == resolution_scale && warmed_shadow_ == shadow_map_size) return;
  // Stored before ensure_msaa_target, which may set msaa_samples to 0. If 4 is stored and then
  // refused, the next call finds 0, sees a difference and warms the path really used.
  warmed_samples_ = msaa_samples, warmed_scale_ = resolution_scale, warmed_shadow_ = shadow_map_size;
  int sw = std::max(1, static_cast<int>(width * (scaled ? resolution_scale : 1.f)));
  int sh = std::max(1, static_cast<int>(height * (scaled ? resolution_scale : 1.f)));
  if (msaa_samples > 1) ensure_msaa_target(sw, sh);
  bool msaa = msaa_samples > 1 && msaa_fbo_;
  if (scaled || !msaa) ensure_scale_target(sw, sh);
  warm_draws(msaa ? msaa_fbo_ : scale_fbo_, true);
  // A camera's texture (the mini-map): colour and depth of the formats make_target gives them.
  static const TexturePtr target = Texture::render_target(4, 4, "warm-up");
  // Needed before gpu_fbo is read, as in render.
  gl_texture_id(*target);
  if (target->gpu_fbo) warm_draws(target->gpu_fbo, false);
  // The shadow map's casters.
  ensure_shadow_map();
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glUseProgram(program(kDepth));
  // Relies on warm_draws having run: it uploaded the dot and left one zero instance at the start
  // of the instance buffer.
  bind_instances(warm_dot(), 0);
  glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws with the sky, mesh, particle and ribbon programs into the given framebuffer, then puts
// blending, depth and bindings back. `screen` includes the sky even when the sky setting is off.
void GlRenderer::warm_draws(uint32_t fbo, bool screen) {
  const Mesh& dot = warm_dot();
  static const TexturePtr picture = std::make_shared<Texture>(2, 2, std::vector<uint8_t>(16, 255), "warm-up");
  upload_mesh(dot);
  GlInstance none{};
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof none, &none, GL_STREAM_DRAW);
  // One particle of eight floats, with size 0.
  const float still[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof still, still, GL_STREAM_DRAW);
  // Three ribbon vertices of seven floats, all at one point.
  const float line[21] = {};
  glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof line, line, GL_STREAM_DRAW);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glActiveTexture(GL_TEXTURE0);
  if (screen || sky) {
    glUseProgram(program(kSky));
    glBindVertexArray(sky_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);  // over a target the next frame clears
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Opaque, covering and light-adding meshes, plain and textured; then particles and lines.
  struct Blend {
    bool on;
    GLenum to;
  };
  // The first entry leaves blending off, so its factor is not used. The other two match the
  // covering and light-adding passes of draw_camera.
  for (Blend b : {Blend{false, GL_ONE_MINUS_SRC_ALPHA}, Blend{true, GL_ONE_MINUS_SRC_ALPHA}, Blend{true, GL_ONE}}) {
    // Depth writes are off while blending, as they are in the real passes.
    if (b.on) glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, b.to), glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    glUseProgram(program(kMesh));
    for (GLuint tex : {white_tex_, gl_texture_id(*picture)}) {
      glBindTexture(GL_TEXTURE_2D, tex);
      bind_instances(dot, 0);
      glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    }
    glDisable(GL_CULL_FACE);
    if (b.on) {
      glUseProgram(program(kParticle));
      glBindVertexArray(quad_vao_);
      glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 1);
      glUseProgram(program(kRibbon));
      glBindVertexArray(ribbon_vao_);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
  }
  // Later passes expect this state; a depth mask left off would also stop glClear from clearing
  // depth.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Decides whether the frame can skip targets and shaders. A camera with a texture or a gradient
// sky needs the full path. With no cameras at all the answer can still be true, and the window
// simply gets the sky colour.
bool GlRenderer::only_clears(const RenderModule& module, const std::vector<Camera*>& cams) const {
  if (!items_.empty() || !module.line_renderers.empty() || !module.trail_renderers.empty()) return false;
  for (const ParticleSystem* p : module.particle_systems)
    if (p->alive()) return false;
  for (const Camera* c : cams)
    if (c->target || (c->use_sky_color && sky && module.settings.sky_gradient)) return false;
  return true;
}

void GlRenderer::clear_screen_cameras(const RenderModule& module, const std::vector<Camera*>& cams, int width,
                                      int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  const Color& sky_color = module.settings.sky_color;
  // Colours the whole window first, so areas outside the cameras' viewports do not keep an old
  // frame.
  glClearColor(sky_color.r, sky_color.g, sky_color.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // glClear ignores the viewport but obeys the scissor box, which is what confines each clear to
  // its camera's area.
  glEnable(GL_SCISSOR_TEST);
  for (const Camera* cam : cams) {
    // Viewports are fractions of the window: x 0.5 and width 0.5 at 1920 pixels give a start of
    // 960 and a width of 960.
    int vx = static_cast<int>(cam->viewport.x * width), vy = static_cast<int>(cam->viewport.y * height);
    int vw = std::max(1, static_cast<int>(cam->viewport.z * width)), vh = std::max(1, static_cast<int>(cam->viewport.w * height));
    glScissor(vx, vy, vw, vh);
    Color c = cam->use_sky_color ? sky_color : cam->clear_color;
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);
}

// Draws one camera into the framebuffer the caller has bound, fb_w by fb_h pixels. The order of
// passes is fixed by their states: solids write depth, and the blended passes only test against
// it.
void GlRenderer::draw_camera(World& world, RenderModule& module, Camera& cam, int fb_w, int fb_h) {
  module.drawing_camera = &cam;
  int vx = static_cast<int>(cam.viewport.x * fb_w), vy = static_cast<int>(cam.viewport.y * fb_h);
  int vw = std::max(1, static_cast<int>(cam.viewport.z * fb_w)), vh = std::max(1, static_cast<int>(cam.viewport.w * fb_h));
  const Light* sun = find_sun(module);
  glViewport(vx, vy, vw, vh);
  // Limits the clear to this camera's area, so cameras side by side do not erase one another.
  glEnable(GL_SCISSOR_TEST);
  glScissor(vx, vy, vw, vh);
  Color clear = cam.use_sky_color ? module.settings.sky_color : cam.clear_color;
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  // glClear obeys the depth mask; with writes off, the old depths would stay and hide new meshes.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  Mat4 view = cam.view_matrix();
  Mat4 view_proj = cam.projection_matrix() * view;
  Vec3 eye = cam.transform().position();
  // Goes first because it ignores depth and would otherwise paint over the meshes.
  if (cam.use_sky_color && sky && module.settings.sky_gradient) draw_sky(module, view_proj, eye, sun);
  collect(world, module, cam, view_proj, eye);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  draw_batches(view_proj, eye, module, sun, false);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Blended surfaces are still hidden behind solids but write no depth, so they cannot cut out
  // other blended surfaces drawn after them.
  glDepthMask(GL_FALSE);
  draw_batches(view_proj, eye, module, sun, true);
  // Ribbons and particles are flat and must show whichever way their triangles wind.
  glDisable(GL_CULL_FACE);
  draw_ribbons(module, eye, view_proj, false);
  draw_particles(module, view, view_proj, false);
  // Glows last: order does not matter when light only adds.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  draw_ribbons(module, eye, view_proj, true);
  draw_particles(module, view, view_proj, true);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

// Sorts the items this camera sees into batches that share mesh, texture and drawing state, so
// each batch becomes one instanced draw.
void GlRenderer::collect(World&, RenderModule& module, Camera& cam, const Mat4& view_proj, const Vec3& eye) {
  // Empties the batches but keeps them, their memory and their index entries for the next camera
  // or frame.
  for (auto& b : batches_) b.instances.clear();
  Frustum frustum(view_proj);
  for (const Item& it : items_) {
    const MeshRenderer* r = it.renderer;
    // Layer 3 tests bit 8 of the mask, so a layer has to lie between 0 and 31.
    if (!(cam.culling_mask & (1u << r->object().layer()))) continue;
    if (!frustum.sees(it.center, it.radius)) continue;
    const Mesh* mesh = r->mesh.get();
    // Switches to the coarse mesh by the distance to the centre of the bounds: lod_distance 50
    // with detail_distance 2 switches beyond 100.
    if (r->lod_mesh && r->lod_distance > 0 && glm::length(it.center - eye) > r->lod_distance * detail_distance)
      mesh = r->lod_mesh.get();
    const Material* mat = r->material.get();
    // Either the material or the tint can make a mesh see-through: alpha 1 with tint 0.5 goes to
    // the blended pass. Additive materials go there whatever their alpha, and the margin below 1
    // absorbs rounding.
    float alpha = (mat ? mat->color.a : 1) * r->tint.a;
    bool additive = mat && mat->additive;
    BatchKey key{mesh, mat ? mat->texture.get() : nullptr, mat && mat->unlit, additive || alpha < 0.999f, r->queue,
                 mat ? static_cast<int>(mat->shading) : 0, additive};
    // A new key is given the index the next batch will have, so the push must follow at once.
    auto [pos, added] = batch_index_.try_emplace(key, batches_.size());
    if (added) batches_.push_back({key, {}});
    GlInstance& g = batches_[pos->second].instances.emplace_back();
    fill_instance(g, it.model, mat, r->tint, r->see_through);
  }
  (void)module;
  // Drop batches that stayed empty for a while so the index does not grow without bound.
  if (batches_.size() > 4096) {
    // Removes the batches with no instance for this camera. The rest move up, so the stored
    // indices no longer fit and the index is rebuilt.
    std::erase_if(batches_, [](const Batch& b) { return b.instances.empty(); });
    batch_index_.clear();
    for (size_t i = 0; i < batches_.size(); ++i) batch_index_[batches_[i].key] = i;
  }
}

// Draws the casters' depth as the sun sees it, in a box 2e wide centred half of e ahead of the
// camera along its level heading. With a shadow distance of 60 the box is 120 wide and its centre
// 30 ahead, so little of the map is spent behind the viewer.
void GlRenderer::shadow_pass(RenderModule& module, const Light* sun, const Camera& cam) {
  ensure_shadow_map();
  float e = std::max(module.settings.shadow_distance, 1.f);
  Vec3 dir = safe_normalize(sun->transform().forward());
  // A direction that could not be normalised is replaced by straight down.
  if (glm::length(dir) < 0.5f) dir = {0, -1, 0};
  Vec3 fwd = cam.transform().forward();
  Vec3 focus = cam.transform().position() + safe_normalize(Vec3(fwd.x, 0, fwd.z)) * (e * 0.5f);
  // The up vector must not be parallel to the light, or the view matrix would break down; a nearly
  // vertical sun uses the z axis.
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const float depth = 400;
  // The light's eye stands 200 back from the focus, so the depth range of 400 reaches equally far
  // in front of and behind it.
  Mat4 light_view = glm::lookAtLH(focus - dir * (depth * 0.5f), focus, up);
  // Snap the centre to whole texels so shadows do not shimmer while the camera moves.
  float texel = 2 * e / static_cast<float>(shadow_map_size);
  Vec4 origin = light_view * Vec4(0, 0, 0, 1);
  // For e = 60 and a map of 2048, a texel is about 0.0586. An origin at 0.1 is 1.71 texels, rounds
  // to 2, or 0.1172, and so shifts the view by 0.0172.
  Vec2 snap{std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y};
  light_view = glm::translate(Mat4(1), Vec3(snap, 0)) * light_view;
  Mat4 proj = glm::orthoLH_NO(-e, e, -e, e, 0.f, depth);
  // Kept for draw_batches, which uses the same matrix to look up the map.
  light_view_proj_ = proj * light_view;

  // Casters outside the light's box are culled before they cost a triangle.
  upload_.clear();
  struct Run {
    const Mesh* mesh;
    size_t first, count;
  };
  std::vector<Run> runs;
  // Grouped by mesh alone, since materials do not matter here, for one draw per shape. The
  // pointers refer to items_, which must not change during the pass.
  std::unordered_map<const Mesh*, std::vector<const Item*>> by_mesh;
  for (const Item& it : items_) {
    if (!it.renderer->cast_shadows) continue;
    // In light space the box runs from -e to e across and from 0 to 400 in depth; a caster stays
    // if its sphere touches it.
    Vec4 p = light_view * Vec4(it.center, 1);
    if (std::abs(p.x) > e + it.radius || std::abs(p.y) > e + it.radius || p.z < -it.radius || p.z > depth + it.radius)
      continue;
    // Shadows are soft at this resolution: the coarse shape casts them when there is one.
    const MeshRenderer* r = it.renderer;
    by_mesh[r->lod_mesh ? r->lod_mesh.get() : r->mesh.get()].push_back(&it);
  }
  for (auto& [mesh, items] : by_mesh) {
    // Stores the start before appending: groups of 3 and 5 items start at 0 and 3.
    runs.push_back({mesh, upload_.size(), items.size()});
    for (const Item* it : items) fill_instance(upload_.emplace_back(), it->model, nullptr, Color{});
  }
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  glViewport(0, 0, shadow_map_size, shadow_map_size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes, so lit surfaces
  // do not shadow themselves.
  glPolygonOffset(1.1f, 2.f);
  GLuint depth_program = program(kDepth);
  glUseProgram(depth_program);
  glUniformMatrix4fv(loc(depth_program, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(light_view_proj_));
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(GlInstance)), upload_.data(), GL_STREAM_DRAW);
  for (const Run& r : runs) {
    // May leave the mesh's vertex buffer bound, so the instance data is sent before this loop and
    // bind_instances binds its buffer again.
    upload_mesh(*r.mesh);
    bind_instances(*r.mesh, r.first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(r.mesh->indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(r.count));
    ++shadow_draw_calls;
    shadow_triangles += static_cast<int64_t>(r.mesh->triangle_count() * r.count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws either the solid or the blended batches that collect left for this camera. Their instances
// go into the buffer in one upload, and each run remembers where its own begin.
void GlRenderer::draw_batches(const Mat4& view_proj, const Vec3& eye, RenderModule& module, const Light* sun,
                              bool blended) {
  upload_.clear();
  std::vector<std::pair<const Batch*, size_t>> runs;
  for (const Batch& b : batches_) {
    if (b.instances.empty() || b.key.blend != blended) continue;
    runs.emplace_back(&b, upload_.size());
    upload_.insert(upload_.end(), b.instances.begin(), b.instances.end());
  }
  if (runs.empty()) return;
  // Lower queues draw first, ties in batch order. Only the runs move; their offsets into upload_
  // stay right.
  std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first->key.queue < b.first->key.queue; });
  GLuint p = program(kMesh);
  glUseProgram(p);
  const RenderSettings& s = module.settings;
  glUniformMatrix4fv(loc(p, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniformMatrix4fv(loc(p, "u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_view_proj_));
  glUniform1i(loc(p, "u_shadows"), shadows_on_ ? 1 : 0);
  glUniform1i(loc(p, "u_shadow_taps"), shadow_taps);
  glUniform1f(loc(p, "u_shadow_texel"), 1.f / static_cast<float>(std::max(shadow_map_size, 1)));
  {
    // Bias in the light's depth range (400 m): a few centimetres, with the normal offset of
    // about one and a half texels doing the rest.
    float e = std::max(s.shadow_distance, 1.f);
    // Must follow the box in shadow_pass: a distance of 60 and a map of 2048 give a texel of
    // 0.0586 and a normal offset of 0.088.
    float texel_world = 2 * e / static_cast<float>(std::max(shadow_map_size, 1));
    // 0.04 over 400 is 0.0001 in the map's 0 to 1 depth. The 400 has to equal `depth` in
    // shadow_pass.
    glUniform1f(loc(p, "u_shadow_bias"), 0.04f / 400.f);
    glUniform1f(loc(p, "u_normal_offset"), texel_world * 1.5f);
  }
  glUniform1f(loc(p, "u_time"), time_);
  glUniform3f(loc(p, "u_sky_zenith"), s.sky_color.r, s.sky_color.g, s.sky_color.b);
  glUniform3f(loc(p, "u_sky_horizon"), s.horizon_color.r, s.horizon_color.g, s.horizon_color.b);
  const GroundLayers& gl = s.ground;
  glUniform4f(loc(p, "u_ground_low"), gl.low.r, gl.low.g, gl.low.b, 1);
  glUniform4f(loc(p, "u_ground_mid"), gl.mid.r, gl.mid.g, gl.mid.b, 1);
  glUniform4f(loc(p, "u_ground_high"), gl.high.r, gl.high.g, gl.high.b, 1);
  glUniform4f(loc(p, "u_ground_steep"), gl.steep.r, gl.steep.g, gl.steep.b, 1);
  glUniform4f(loc(p, "u_ground_levels"), gl.low_to_mid, gl.mid_to_high, gl.steep_from, gl.detail_scale);
  Vec3 sun_dir = sun ? safe_normalize(sun->transform().forward()) : Vec3(0, -1, 0);
  // Without a sun the colour is black.
  Vec3 sun_col = sun ? Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity : Vec3(0);
  glUniform3fv(loc(p, "u_sun_dir"), 1, glm::value_ptr(sun_dir));
  glUniform3fv(loc(p, "u_sun_color"), 1, glm::value_ptr(sun_col));
  glUniform3f(loc(p, "u_ambient"), s.ambient.r, s.ambient.g, s.ambient.b);
  glUniform3fv(loc(p, "u_eye"), 1, glm::value_ptr(eye));
  glUniform3f(loc(p, "u_fog_color"), s.fog_color.r, s.fog_color.g, s.fog_color.b);
  glUniform3f(loc(p, "u_fog"), s.fog_start, s.fog_end, s.fog ? 1.f : 0.f);
  // The nearest enabled point lights, at most 8.
  point_lights_.clear();
  for (const Light* l : module.lights)
    if (l->light_type == LightType::Point && l->intensity > 0 && l->range > 0) point_lights_.push_back(l);
  std::sort(point_lights_.begin(), point_lights_.end(), [&](const Light* a, const Light* b) {
    return glm::length(a->transform().position() - eye) < glm::length(b->transform().position() - eye);
  });
  // The arrays below hold just this many, so with more lights in range of the list the farthest
  // from the eye are left out.
  int n = std::min<int>(static_cast<int>(point_lights_.size()), Light::kMaxPointLights);
  Vec4 pos[Light::kMaxPointLights];
  Vec3 col[Light::kMaxPointLights];
  for (int i = 0; i < n; ++i) {
    const Light* l = point_lights_[i];
    // The range travels in the fourth component.
    pos[i] = Vec4(l->transform().position(), l->range);
    col[i] = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
  }
  glUniform1i(loc(p, "u_point_count"), n);
  if (n) {
    glUniform4fv(loc(p, "u_point_pos"), n, glm::value_ptr(pos[0]));
    glUniform3fv(loc(p, "u_point_color"), n, glm::value_ptr(col[0]));
  }
  // The shadow map goes on unit 1, and unit 0 is made active again because the loop below binds
  // its pictures to the active unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow_tex_);
  glActiveTexture(GL_TEXTURE0);
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(GlInstance)), upload_.data(), GL_STREAM_DRAW);
  GLint unlit_loc = loc(p, "u_unlit"), shading_loc = loc(p, "u_shading");
  // Tracks the current blend function, which draw_camera has set to covering, so it changes only
  // where the kind of surface does.
  bool adding = false;
  if (blended) {
    // Covering surfaces first, then the ones that add light.
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
      // Being stable, this keeps the queue order inside each half, but a light-adding batch of a
      // low queue still draws after a covering one of a high queue.
      return a.first->key.additive < b.first->key.additive;
    });
  }
  for (auto& [b, first] : runs) {
    const Mesh& m = *b->key.mesh;
    upload_mesh(m);
    if (blended && b->key.additive != adding) {
      adding = b->key.additive;
      glBlendFunc(GL_SRC_ALPHA, adding ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    }
    GLuint tex = b->key.texture ? gl_texture_id(*b->key.texture) : 0;
    glBindTexture(GL_TEXTURE_2D, tex ? tex : white_tex_);
    glUniform1i(unlit_loc, b->key.unlit ? 1 : 0);
    glUniform1i(shading_loc, b->key.shading);
    bind_instances(m, first);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m.indices.size()), GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b->instances.size()));
    ++draw_calls;
    triangles += static_cast<int64_t>(m.triangle_count() * b->instances.size());
  }
  // Puts back the covering blend that the ribbons and particles drawn next rely on.
  if (adding) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
}

// Draws one triangle without vertex data, and without testing or writing depth, so whatever
// follows lands on top.
void GlRenderer::draw_sky(RenderModule& module, const Mat4& view_proj, const Vec3& eye, const Light* sun) {
  const RenderSettings& s = module.settings;
  GLuint p = program(kSky);
  glUseProgram(p);
  // Takes positions on the screen back into the world.
  Mat4 inv = glm::inverse(view_proj);
  glUniformMatrix4fv(loc(p, "u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3fv(loc(p, "u_eye"), 1, glm::value_ptr(eye));
  glUniform3f(loc(p, "u_zenith"), s.sky_color.r, s.sky_color.g, s.sky_color.b);
  glUniform3f(loc(p, "u_horizon"), s.horizon_color.r, s.horizon_color.g, s.horizon_color.b);
  Vec3 sun_dir = sun ? safe_normalize(sun->transform().forward()) : Vec3(0, -1, 0);
  glUniform3fv(loc(p, "u_sun_dir"), 1, glm::value_ptr(sun_dir));
  glUniform3f(loc(p, "u_sun_glow"), s.sun_glow.r, s.sun_glow.g, s.sun_glow.b);
  glUniform1f(loc(p, "u_clouds"), s.cloud_cover);
  glUniform1f(loc(p, "u_time"), time_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // The solid meshes drawn next need depth writes.
  glDepthMask(GL_TRUE);
  ++draw_calls;
  triangles += 1;
}

void GlRenderer::draw_particles(RenderModule& module, const Mat4& view, const Mat4& view_proj, bool additive) {
  // Grouped by texture; systems without one share the soft dot, so usually one call.
  std::vector<const ParticleSystem*> systems;
  for (const ParticleSystem* s : module.particle_systems)
    if (s->alive() && s->additive == additive) systems.push_back(s);
  if (systems.empty()) return;
  // Held here because tex_of hands out raw pointers, which must stay valid until the draws are
  // done.
  TexturePtr dot = soft_dot_texture();
  auto tex_of = [&](const ParticleSystem* s) { return s->texture ? s->texture.get() : dot.get(); };
  // Sorting by address only brings equal textures together; the order between textures has no
  // meaning.
  std::stable_sort(systems.begin(), systems.end(), [&](auto* a, auto* b) { return tex_of(a) < tex_of(b); });
  // The inverse view's first two columns are the camera's right and up in the world, used to turn
  // each quad towards it.
  Mat4 inv = glm::inverse(view);
  Vec3 right = Vec3(inv[0]), up = Vec3(inv[1]);
  GLuint particle_program = program(kParticle);
  glUseProgram(particle_program);
  glUniformMatrix4fv(loc(particle_program, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glUniform3fv(loc(particle_program, "u_right"), 1, glm::value_ptr(right));
  glUniform3fv(loc(particle_program, "u_up"), 1, glm::value_ptr(up));
  glBindVertexArray(quad_vao_);
  size_t i = 0;
  while (i < systems.size()) {
    const Texture* tex = tex_of(systems[i]);
    particle_data_.clear();
    // Takes in the whole group sharing this texture: textures A, A, B give two draws. The first
    // system matches itself, so the outer loop moves on each time.
    for (; i < systems.size() && tex_of(systems[i]) == tex; ++i)
      for (const auto& p : systems[i]->particles()) {
        float t = clampf(p.age / p.lifetime, 0, 1);
        Color c = systems[i]->color_at(t);
        particle_data_.insert(particle_data_.end(), {p.position.x, p.position.y, p.position.z, systems[i]->size_at(t),
                                                     c.r, c.g, c.b, c.a});
      }
    glBindTexture(GL_TEXTURE_2D, gl_texture_id(*tex));
    glBindBuffer(GL_ARRAY_BUFFER, particle_vbo_);
    // Sending whole new contents for each group lets GL keep the old ones for a draw still under
    // way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particle_data_.size() * sizeof(float)), particle_data_.data(),
                 GL_STREAM_DRAW);
    auto count = static_cast<GLsizei>(particle_data_.size() / 8);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    ++draw_calls;
    triangles += 2 * count;
  }
  glBindVertexArray(0);
}

// Builds the lines and trails of one blend kind into triangles on the CPU and draws them together
// in one call.
void GlRenderer::draw_ribbons(RenderModule& module, const Vec3& eye, const Mat4& view_proj, bool additive) {
  ribbon_data_.clear();
  auto push = [&](const Vec3& p, const Color& c) {
    ribbon_data_.insert(ribbon_data_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
  };
  // A strip of camera-facing quads through the points, widths and colours per point.
  auto strip = [&](const std::vector<Vec3>& pts, const std::function<float(size_t)>& width,
                   const std::function<Color(size_t)>& color) {
    // Written as i + 1 < size because size - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec3 a = pts[i], b = pts[i + 1];
      // At right angles to both the segment and the line to the eye, so the strip turns its flat
      // side to the camera.
      Vec3 side = glm::cross(b - a, eye - a);
      float len = glm::length(side);
      // The cross product vanishes when the segment has no length or points straight at the eye;
      // it is skipped, as there is no side to divide out.
      if (len < 1e-6f) continue;
      side /= len;
      // Half the width goes to each side: width 0.2 gives 0.1 either way.
      Vec3 sa = side * (width(i) * 0.5f), sb = side * (width(i + 1) * 0.5f);
      Color ca = color(i), cb = color(i + 1);
      push(a - sa, ca), push(a + sa, ca), push(b + sb, cb);
      push(a - sa, ca), push(b + sb, cb), push(b - sb, cb);
    }
  };
  for (const LineRenderer* l : module.line_renderers) {
    if (l->additive != additive) continue;
    // Scratch shared with the trails below; strip has used the points up before the next renderer
    // overwrites them.
    std::vector<Vec3>& pts = ribbon_points_;
    l->world_points(pts);
    strip(pts, [l](size_t) { return l->width; }, [l](size_t) { return l->color; });
  }
  for (const TrailRenderer* t : module.trail_renderers) {
    if (t->additive != additive) continue;
    const auto& points = t->points();
    // One point makes no segment, and n - 1 would be a zero divisor below.
    if (points.size() < 2) continue;
    std::vector<Vec3>& pts = ribbon_points_;
    pts.clear();
    for (const auto& p : points) pts.push_back(p.position);
    // Points run from oldest to newest. With five, index 4 gives a fraction of 0 and full width,
    // index 2 gives 0.5 and half width, and index 0 gives 1 and no width.
    size_t n = pts.size();
    // Newest point (the object) at full width and start colour, fading to the oldest.
    auto frac = [n](size_t i) { return static_cast<float>(n - 1 - i) / static_cast<float>(n - 1); };
    strip(pts, [t, frac](size_t i) { return t->width * (1 - frac(i)); },
          [t, frac](size_t i) {
            float f = frac(i);
            return Color{lerpf(t->start_color.r, t->end_color.r, f), lerpf(t->start_color.g, t->end_color.g, f),
                         lerpf(t->start_color.b, t->end_color.b, f), lerpf(t->start_color.a, t->end_color.a, f)};
          });
  }
  if (ribbon_data_.empty()) return;
  GLuint ribbon_program = program(kRibbon);
  glUseProgram(ribbon_program);
  glUniformMatrix4fv(loc(ribbon_program, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(view_proj));
  glBindVertexArray(ribbon_vao_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbon_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbon_data_.size() * sizeof(float)), ribbon_data_.data(),
               GL_STREAM_DRAW);
  // Seven floats make one vertex, and three vertices one triangle.
  auto verts = static_cast<GLsizei>(ribbon_data_.size() / 7);
  glDrawArrays(GL_TRIANGLES, 0, verts);
  ++draw_calls;
  triangles += verts / 3;
  glBindVertexArray(0);
}

}  // namespace tf
