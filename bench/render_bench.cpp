// Frame time of the renderer under a (virtual) X server at 1280x720 on level 11's battle (the
// game's own scene, held still): drawn through the engine (its shadow map, cameras and swap), and
// the same meshes, materials, sun, shadow map, sky, anti-aliasing and resolution scale drawn by a
// minimal GL program from static buffers made once.
// Counters: p50_ms / p99_ms (raw GL in BM_EngineVsRawGl), engine_p50_ms / engine_p99_ms,
// ratio_p50 (engine / raw, goal <= 1.2), draw calls and triangles of a frame (both passes).
// Without a display it runs itself again under xvfb-run.
#include <GL/glew.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backends/sdl_gl/gl_render_module.h"
#include "engine/backends/sdl_gl/gl_shaders.h"
#include "engine/backends/sdl_gl/gl_textures.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/core/identifiers.h"
#include "engine/prefs/prefs.h"
#include "scenes/battle/battle_scene.h"
#include "scenes/scene_list.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"

namespace tf {

// Owned here rather than by a benchmark, because main builds it once and both benchmarks draw the
// same held battle.
std::unique_ptr<World> g_world;
// Borrowed from g_world. It stays null when the engine came up headless, and both benchmarks then
// skip with "no window".
GlRenderModule* g_gl = nullptr;

// Level 11's battle as a player sees it once the intro has handed over: its ground, props,
// enemies, tanks, sun and shadows, built by the game's own scene. The battle is then held (time
// scale 0) so every frame draws the same picture; only the main camera draws, so the hand-drawn
// path below can draw exactly what the engine draws.
void build_battle(World& world) {
  register_scenes(world.scenes());
  // The stored level counts from zero, so 10 is level 11. It is set, like skip_intro, before the
  // load that builds the scene.
  prefs(world).set_int(keys::CurrentLevels, 10);
  battle_options().skip_intro = true;
  world.load_scene_now(scenes::kBattleIndex);
  // 90 frames of 1/30 s are 3 simulated seconds. They have to run before the time scale drops to
  // 0, or the intro and effects would freeze half way.
  for (int i = 0; i < 90; ++i) world.run_frame(1.0 / 30);  // the intro hands over, effects settle
  world.time().time_scale = 0;
  Camera* main = Camera::main(world);
  for (Camera* c : RenderModule::of(world)->cameras)
    if (c != main) c->set_enabled(false);
  for (int i = 0; i < 5; ++i) world.run_frame(1.0 / 30);
}

namespace {

// Takes its samples by value, so sorting leaves the caller's order alone. It picks the nearest
// rank without interpolating: with 200 samples, p 99 gives 0.99 * 199 = 197.01, so index 197. An
// empty list gives 0.
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(std::lround(p / 100 * static_cast<double>(v.size() - 1)))];
}

void report(benchmark::State& state, const std::vector<double>& ms, int calls, int64_t tris) {
  state.counters["p50_ms"] = percentile(ms, 50);
  state.counters["p99_ms"] = percentile(ms, 99);
  state.counters["draw_calls"] = calls;
  state.counters["triangles"] = static_cast<double>(tris);
}

// The engine's drawing of one frame: the shadow map, the cameras and the swap, waited for.
double engine_frame_ms() {
  auto t0 = std::chrono::steady_clock::now();
  // Calls the renderer directly instead of run_frame, so the world's simulation step stays out of
  // the measured time.
  g_gl->on_render(*g_world);
  SDL_GL_SwapWindow(g_gl->window());
  // GL only queues work; without this wait the clock would stop while the frame was still being
  // drawn.
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_EngineFrame(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<double> ms;
  for (int i = 0; i < 10; ++i) engine_frame_ms();  // warm up: uploads
  for (auto _ : state) ms.push_back(engine_frame_ms());
  const FrameStats& s = g_gl->stats;
  report(state, ms, s.draw_calls, s.triangles);
  state.counters["shadow_draw_calls"] = s.shadow_draw_calls;
  state.counters["shadow_triangles"] = static_cast<double>(s.shadow_triangles);
  state.counters["particles"] = s.particles;
}

// ---- the same frame drawn by hand: static buffers made once, one call per batch and pass.

struct RawBatch {
  // Borrowed from the scene: each draw reads its index and triangle counts, so the mesh must
  // outlive the batch.
  const Mesh* mesh = nullptr;
  GLuint vao = 0, vbo = 0, ibo = 0, inst = 0;
  // The number of instances, not of indices.
  GLsizei count = 0;
  // 0 means no texture; the draw loop then binds the white pixel.
  GLuint texture = 0;
  int shading = 0, queue = 0;
  bool unlit = false, blend = false, additive = false;
};

// Needs a current GL context. The shaders can be deleted right after linking: while attached they
// are only marked, and GL frees them together with the program.
GLuint compile_program(const char* vs, const char* fs) {
  auto one = [](GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint p = glCreateProgram();
  GLuint v = one(GL_VERTEX_SHADER, vs), f = one(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Picks the mesh one renderer is drawn with in a pass, or nullptr to leave it out.
using MeshChoice = std::function<const Mesh*(const MeshRenderer&, const Vec3& centre, float radius)>;

// Every renderer the choice keeps, grouped as the engine groups them (mesh, texture, lighting,
// blending, queue), each group's instances (matrix, colour, emissive, texture offset) in a static
// buffer.
std::vector<RawBatch> make_raw_batches(World& world, const MeshChoice& choose) {
  using Key = std::tuple<const Mesh*, const Texture*, int, bool, bool, int, bool>;
  // The map orders groups by pointer values, which says nothing about drawing order; the sort at
  // the end of the function sets that.
  std::map<Key, std::vector<float>> groups;
  for (MeshRenderer* r : RenderModule::of(world)->mesh_renderers) {
    if (!r->mesh || r->mesh->indices.empty()) continue;
    Mat4 m = r->object().transform().local_to_world();
    Vec3 centre = Vec3(m * Vec4(r->mesh->bounds_center, 1));
    // The longest matrix column gives the largest axis scale, so the sphere still encloses an
    // unevenly scaled mesh: radius 3 at scale (1, 2, 1) becomes 6.
    float radius = r->mesh->bounds_radius * std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    const Mesh* mesh = choose(*r, centre, radius);
    if (!mesh) continue;
    const Material* mat = r->material.get();
    Color c = mat ? mat->color : Color{}, e = mat ? mat->emissive : Color{0, 0, 0, 1};
    Vec2 o = mat ? mat->texture_offset : Vec2(0), sc = mat ? mat->texture_scale : Vec2(1);
    float alpha = c.a * r->tint.a;
    bool additive = mat && mat->additive;
    // Texture and lighting mode split groups, but colour does not, since it travels with each
    // instance. Alpha matters only through the blend flag: material alpha 1 with tint alpha 0.5
    // gives 0.5 and blends, while an additive material blends even at alpha 1.
    Key key{mesh, mat ? mat->texture.get() : nullptr, mat ? static_cast<int>(mat->shading) : 0, mat && mat->unlit,
            additive || alpha < 0.999f, r->queue, additive};
    auto& v = groups[key];
    // One instance is 28 floats: 16 for the matrix, then 12 for colour, emissive and texture
    // offset and scale. The division by 28, the 112-byte stride and the seven attributes below all
    // depend on this layout.
    v.insert(v.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
    // The fourth emissive slot carries see_through instead of an alpha.
    v.insert(v.end(), {c.r * r->tint.r, c.g * r->tint.g, c.b * r->tint.b, alpha, e.r, e.g, e.b, r->see_through, o.x, o.y,
                       sc.x, sc.y});
  }
  std::vector<RawBatch> out;
  for (auto& [key, data] : groups) {
    RawBatch b;
    const Texture* tex;
    // The order must match Key exactly: blend, queue and additive convert silently into one
    // another if swapped.
    std::tie(b.mesh, tex, b.shading, b.unlit, b.blend, b.queue, b.additive) = key;
    const Mesh* mesh = b.mesh;
    // For example, 84 floats are 3 instances.
    b.count = static_cast<GLsizei>(data.size() / 28);
    b.texture = tex ? gl_texture_id(*tex) : 0;
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
    // Attributes 0 to 2 read 3, 3 and 2 floats at bytes 0, 12 and 24 of Vertex, so a change to
    // that struct's layout must be repeated here.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    glGenBuffers(1, &b.ibo);
    // The vertex array remembers this binding, so it must be made while b.vao is bound; the draw
    // calls then need only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * 4), mesh->indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.inst);
    glBindBuffer(GL_ARRAY_BUFFER, b.inst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
    // Seven vec4 attributes, 3 to 9, spaced 16 bytes apart, fill the 112-byte stride; the first
    // four are the matrix columns. Divisor 1 advances them once per instance instead of once per
    // vertex.
    for (GLuint i = 0; i < 7; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, 112, reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
      glVertexAttribDivisor(3 + i, 1);
    }
    out.push_back(b);
  }
  // Unbinding keeps later element buffer bindings from changing the last batch's vertex array.
  glBindVertexArray(0);
  // Opaque first, by queue; then what blends, covering before adding, as the engine orders them.
  std::stable_sort(out.begin(), out.end(), [](const RawBatch& a, const RawBatch& b) {
    // false sorts before true, so opaque batches come first. The draw loop relies on this: it
    // switches blending on at the first blended batch and leaves it on for the rest.
    return std::tie(a.blend, a.queue, a.additive) < std::tie(b.blend, b.queue, b.additive);
  });
  return out;
}

// The sun's view of the ground ahead of the camera, worked out as the engine works it out.
Mat4 light_view_proj(const RenderSettings& rs, const Vec3& dir, const Camera& cam, int map_size) {
  // The floor of 1 keeps the box from collapsing and the texel size above zero.
  float e = std::max(rs.shadow_distance, 1.f);
  Vec3 fwd = cam.transform().forward();
  // The box is centred half its half-width ahead on the horizontal: with a shadow distance of 60
  // the focus lies 30 in front of the camera.
  Vec3 focus = cam.transform().position() + safe_normalize(Vec3(fwd.x, 0, fwd.z)) * (e * 0.5f);
  // A view matrix cannot be built when up is parallel to the view direction, so a nearly vertical
  // sun uses the z axis.
  Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // The eye sits 200 back and the depth range below is 400, which puts the focus in the middle of
  // the range.
  Mat4 view = glm::lookAtLH(focus - dir * 200.f, focus, up);
  float texel = 2 * e / static_cast<float>(map_size);
  Vec4 origin = view * Vec4(0, 0, 0, 1);
  // Shifts the view so that the world origin lands on a whole texel, which keeps shadow edges from
  // crawling as the camera moves. With a texel of 0.05 and origin.x 1.23, 24.6 texels round to 25,
  // or 1.25, so the shift is 0.02.
  Vec2 snap{std::round(origin.x / texel) * texel - origin.x, std::round(origin.y / texel) * texel - origin.y};
  view = glm::translate(Mat4(1), Vec3(snap, 0)) * view;
  return glm::orthoLH_NO(-e, e, -e, e, 0.f, 400.f) * view;
}

// GL objects of the hand-drawn frame, made once.
struct RawFrame {
  // Kept apart because the two passes cull against different volumes and may choose different
  // meshes for the same renderer.
  std::vector<RawBatch> batches, casters;
  GLuint mesh_prog = 0, depth_prog = 0, sky_prog = 0, sky_vao = 0, white = 0;
  // A framebuffer left at 0 means that stage is not used; binding 0 then reaches the window
  // itself.
  GLuint shadow_tex = 0, shadow_fbo = 0, msaa_fbo = 0, msaa_rb[2] = {0, 0};
  GLuint scale_fbo = 0, scale_tex = 0, scale_depth = 0;
  // size is the side of the square shadow map, w and h are the window's drawable pixels, and sw
  // and sh the pixels the scene is drawn at.
  int size = 0, w = 0, h = 0, sw = 0, sh = 0;
  Mat4 view{1}, vp{1}, light_vp{1};
  Vec3 eye{0}, sun_dir{0, -1, 0}, sun_color{0};
  int calls = 0;
  int64_t tris = 0;
};

// Needs the sizes in f filled in first. It creates the scaled and multisampled targets only when
// the quality level calls for them, and leaves their names 0 otherwise.
void make_targets(RawFrame& f, const QualityLevel& q) {
  glGenTextures(1, &f.shadow_tex);
  glBindTexture(GL_TEXTURE_2D, f.shadow_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, f.size, f.size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Makes a shadow sampler return the result of a depth comparison instead of the stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &f.shadow_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, f.shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, f.shadow_tex, 0);
  // The framebuffer holds depth only, so colour output is turned off to keep it complete.
  glDrawBuffer(GL_NONE);
  if (f.sw != f.w) {
    glGenFramebuffers(1, &f.scale_fbo);
    glGenTextures(1, &f.scale_tex);
    glBindTexture(GL_TEXTURE_2D, f.scale_tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, f.sw, f.sh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &f.scale_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, f.scale_depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, f.sw, f.sh);
    glBindFramebuffer(GL_FRAMEBUFFER, f.scale_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, f.scale_tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.scale_depth);
  }
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  // Asking for more samples than the driver supports is a GL error. A result of 1 or less skips
  // the multisampled target.
  int samples = std::min(q.msaa_samples, static_cast<int>(max_samples));
  if (samples > 1) {
    glGenFramebuffers(1, &f.msaa_fbo);
    glGenRenderbuffers(2, f.msaa_rb);
    glBindRenderbuffer(GL_RENDERBUFFER, f.msaa_rb[0]);
    // Uses the scaled size, because resolving a multisampled buffer cannot also stretch it.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, f.sw, f.sh);
    glBindRenderbuffer(GL_RENDERBUFFER, f.msaa_rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, f.sw, f.sh);
    glBindFramebuffer(GL_FRAMEBUFFER, f.msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, f.msaa_rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, f.msaa_rb[1]);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &f.white);
  glBindTexture(GL_TEXTURE_2D, f.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter expects mipmaps; with a single level the texture would count as
  // incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

// What the engine settles on for the held battle's view, worked out once: the renderers in view
// with their distance detail, and the casters in the sun's box with their coarse shapes. What
// remains for the engine each frame is its own work (transforms, culling, batching, uploads).
RawFrame make_raw_frame(World& world) {
  RawFrame f;
  RenderModule& module = *RenderModule::of(world);
  Camera& cam = *Camera::main(world);
  QualityLevel q = g_gl->quality_level();
  f.size = q.shadow_map_size;
  g_gl->drawable_size(f.w, f.h);
  // Fractions are dropped, but never below one pixel: 1280x720 at 0.75 becomes 960x540.
  f.sw = q.resolution_scale < 0.999f ? std::max(1, static_cast<int>(f.w * q.resolution_scale)) : f.w;
  f.sh = q.resolution_scale < 0.999f ? std::max(1, static_cast<int>(f.h * q.resolution_scale)) : f.h;
  f.view = cam.view_matrix();
  f.vp = cam.projection_matrix() * f.view;
  f.eye = cam.transform().position();
  const Light* sun = nullptr;
  // The first directional light that shines is the sun. Without one, the direction stays straight
  // down and the colour black.
  for (const Light* l : module.lights)
    if (l->light_type == LightType::Directional && l->intensity > 0) { sun = l; break; }
  if (sun) {
    f.sun_dir = safe_normalize(sun->transform().forward());
    f.sun_color = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
  }
  f.light_vp = light_view_proj(module.settings, f.sun_dir, cam, f.size);
  Vec4 planes[6];
  for (int i = 0; i < 3; ++i) {
    // glm indexes columns first, so r3 is the matrix's fourth row and ri its row i. A point is in
    // view when -w <= x <= w, and likewise for y and z; adding and subtracting the rows gives one
    // inward-facing plane for each side.
    Vec4 r3(f.vp[0][3], f.vp[1][3], f.vp[2][3], f.vp[3][3]), ri(f.vp[0][i], f.vp[1][i], f.vp[2][i], f.vp[3][i]);
    planes[2 * i] = r3 + ri;
    planes[2 * i + 1] = r3 - ri;
  }
  // With unit normals the plane test yields a true distance, which can be compared with a radius.
  for (auto& p : planes) p /= glm::length(Vec3(p));
  // A mesh is dropped only when its whole sphere lies outside some plane: at radius 2, a centre 3
  // outside goes and one 1.5 outside stays.
  f.batches = make_raw_batches(world, [&](const MeshRenderer& r, const Vec3& c, float radius) -> const Mesh* {
    if (!(cam.culling_mask & (1u << r.object().layer()))) return nullptr;
    for (const auto& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -radius) return nullptr;
    // The quality level stretches the switch distance: lod_distance 40 with detail_distance 1.5
    // changes to the coarse mesh beyond 60.
    bool far = r.lod_mesh && r.lod_distance > 0 && glm::length(c - f.eye) > r.lod_distance * q.detail_distance;
    return far ? r.lod_mesh.get() : r.mesh.get();
  });
  f.casters = make_raw_batches(world, [&](const MeshRenderer& r, const Vec3& c, float radius) -> const Mesh* {
    if (!r.cast_shadows) return nullptr;
    Vec4 p = f.light_vp * Vec4(c, 1);
    // The projection is orthographic, so w is 1 and no divide is needed. One clip unit across is
    // the shadow distance: at 60, a radius of 3 widens the limit to 1.05. In depth, 400 spans two
    // units, hence radius / 200.
    float slack = 1 + radius / std::max(module.settings.shadow_distance, 1.f);
    if (std::abs(p.x) > slack || std::abs(p.y) > slack || p.z < -1 - radius / 200 || p.z > 1 + radius / 200) return nullptr;
    // Unlike the camera pass, this takes the coarse mesh at any distance.
    return r.lod_mesh ? r.lod_mesh.get() : r.mesh.get();
  });
  for (RawBatch& b : f.casters) b.blend = false;
  f.mesh_prog = compile_program(gl_shaders::kMeshVertex, gl_shaders::kMeshFragment);
  f.depth_prog = compile_program(gl_shaders::kDepthVertex, gl_shaders::kDepthFragment);
  f.sky_prog = compile_program(gl_shaders::kSkyVertex, gl_shaders::kSkyFragment);
  // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &f.sky_vao);
  make_targets(f, q);
  return f;
}

void draw_raw_shadow(RawFrame& f) {
  glBindFramebuffer(GL_FRAMEBUFFER, f.shadow_fbo);
  glViewport(0, 0, f.size, f.size);
  // Clearing depth obeys the write mask, so writing must be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths away from the sun, more on slopes, so that surfaces do not shadow
  // themselves. It is switched off after the loop so the scene's own depths are not shifted.
  glPolygonOffset(1.1f, 2.f);
  glUseProgram(f.depth_prog);
  glUniformMatrix4fv(glGetUniformLocation(f.depth_prog, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(f.light_vp));
  for (const RawBatch& b : f.casters) {
    glBindVertexArray(b.vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
    ++f.calls;
    f.tris += static_cast<int64_t>(b.mesh->triangle_count()) * b.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Drawn before the meshes, neither testing nor writing depth, so everything after it covers it.
void draw_raw_sky(RawFrame& f, const RenderSettings& rs) {
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glUseProgram(f.sky_prog);
  auto su = [&](const char* n) { return glGetUniformLocation(f.sky_prog, n); };
  Mat4 inv_vp = glm::inverse(f.vp);
  glUniformMatrix4fv(su("u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(inv_vp));
  glUniform3fv(su("u_eye"), 1, glm::value_ptr(f.eye));
  glUniform3f(su("u_zenith"), rs.sky_color.r, rs.sky_color.g, rs.sky_color.b);
  glUniform3f(su("u_horizon"), rs.horizon_color.r, rs.horizon_color.g, rs.horizon_color.b);
  glUniform3fv(su("u_sun_dir"), 1, glm::value_ptr(f.sun_dir));
  glUniform3f(su("u_sun_glow"), rs.sun_glow.r, rs.sun_glow.g, rs.sun_glow.b);
  glUniform1f(su("u_clouds"), rs.cloud_cover);
  // A fixed time keeps the sky the same in every frame.
  glUniform1f(su("u_time"), 1);
  glBindVertexArray(f.sky_vao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++f.calls;
  glDepthMask(GL_TRUE);
  // The mesh pass does not enable the depth test itself; it relies on the state left here or by
  // the shadow pass.
  glEnable(GL_DEPTH_TEST);
}

void set_mesh_uniforms(const RawFrame& f, const RenderSettings& rs, const QualityLevel& q) {
  GLuint p = f.mesh_prog;
  glUseProgram(p);
  // A name the linked program does not use gives location -1, and GL ignores writes to it.
  auto u = [&](const char* n) { return glGetUniformLocation(p, n); };
  glUniformMatrix4fv(u("u_view_proj"), 1, GL_FALSE, glm::value_ptr(f.vp));
  glUniformMatrix4fv(u("u_light_vp"), 1, GL_FALSE, glm::value_ptr(f.light_vp));
  // Texture units 0 and 1 must agree with what raw_frame_ms binds: the batch's texture on 0, the
  // shadow map on 1.
  glUniform1i(u("u_tex"), 0);
  glUniform1i(u("u_shadow"), 1);
  glUniform1i(u("u_shadows"), 1);
  glUniform1i(u("u_shadow_taps"), q.shadow_taps);
  glUniform1f(u("u_shadow_texel"), 1.f / static_cast<float>(f.size));
  // A bias of 0.04 world units, divided by the light's depth range of 400 to become a 0 to 1
  // depth: 0.0001.
  glUniform1f(u("u_shadow_bias"), 0.04f / 400.f);
  // One and a half shadow texels in world units: distance 60 on a 2048 map gives 120 / 2048 * 1.5,
  // about 0.088. The width must follow light_view_proj.
  glUniform1f(u("u_normal_offset"), 2 * std::max(rs.shadow_distance, 1.f) / static_cast<float>(f.size) * 1.5f);
  glUniform1f(u("u_time"), 1);
  glUniform3f(u("u_sky_zenith"), rs.sky_color.r, rs.sky_color.g, rs.sky_color.b);
  glUniform3f(u("u_sky_horizon"), rs.horizon_color.r, rs.horizon_color.g, rs.horizon_color.b);
  const GroundLayers& gl = rs.ground;
  glUniform4f(u("u_ground_low"), gl.low.r, gl.low.g, gl.low.b, 1);
  glUniform4f(u("u_ground_mid"), gl.mid.r, gl.mid.g, gl.mid.b, 1);
  glUniform4f(u("u_ground_high"), gl.high.r, gl.high.g, gl.high.b, 1);
  glUniform4f(u("u_ground_steep"), gl.steep.r, gl.steep.g, gl.steep.b, 1);
  glUniform4f(u("u_ground_levels"), gl.low_to_mid, gl.mid_to_high, gl.steep_from, gl.detail_scale);
  glUniform3fv(u("u_sun_dir"), 1, glm::value_ptr(f.sun_dir));
  glUniform3fv(u("u_sun_color"), 1, glm::value_ptr(f.sun_color));
  glUniform3f(u("u_ambient"), rs.ambient.r, rs.ambient.g, rs.ambient.b);
  glUniform3fv(u("u_eye"), 1, glm::value_ptr(f.eye));
  glUniform3f(u("u_fog_color"), rs.fog_color.r, rs.fog_color.g, rs.fog_color.b);
  glUniform3f(u("u_fog"), rs.fog_start, rs.fog_end, rs.fog ? 1.f : 0.f);
  glUniform1i(u("u_point_count"), 0);
}

// The hand-drawn frame: shadow map, sky, opaque then blended batches, resolve, scale, swap.
double raw_frame_ms(RawFrame& f, const RenderSettings& rs, const QualityLevel& q) {
  auto t0 = std::chrono::steady_clock::now();
  f.calls = 0;
  f.tris = 0;
  draw_raw_shadow(f);
  // Draws into the multisampled target if there is one, else the scaled one, else the window.
  glBindFramebuffer(GL_FRAMEBUFFER, f.msaa_fbo ? f.msaa_fbo : f.scale_fbo);
  glViewport(0, 0, f.sw, f.sh);
  glClearColor(rs.sky_color.r, rs.sky_color.g, rs.sky_color.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (q.sky && rs.sky_gradient) draw_raw_sky(f, rs);
  set_mesh_uniforms(f, rs, q);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, f.shadow_tex);
  glActiveTexture(GL_TEXTURE0);
  GLint shading_loc = glGetUniformLocation(f.mesh_prog, "u_shading"), unlit_loc = glGetUniformLocation(f.mesh_prog, "u_unlit");
  glEnable(GL_CULL_FACE);
  bool blending = false;
  for (const RawBatch& b : f.batches) {
    if (b.blend && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      // Blended surfaces still test against the opaque depth but do not write their own, so they
      // cannot hide one another.
      glDepthMask(GL_FALSE);
    }
    // Source 0.5 at alpha 0.5 over 0.4 gives 0.65 when adding and 0.45 when covering.
    if (blending) glBlendFunc(GL_SRC_ALPHA, b.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(shading_loc, b.shading);
    glUniform1i(unlit_loc, b.unlit ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : f.white);
    glBindVertexArray(b.vao);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
    ++f.calls;
    f.tris += static_cast<int64_t>(b.mesh->triangle_count()) * b.count;
  }
  // The engine draws its next frame in the same GL context, so the write mask and blending are put
  // back.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  if (f.msaa_fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.msaa_fbo);
    // With no scaled target this is framebuffer 0, so the samples resolve straight into the
    // window.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, f.scale_fbo);
    glBlitFramebuffer(0, 0, f.sw, f.sh, 0, 0, f.sw, f.sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  if (f.scale_fbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, f.scale_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only this copy stretches, which is why it filters linearly.
    glBlitFramebuffer(0, 0, f.sw, f.sh, 0, 0, f.w, f.h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(g_gl->window());
  glFinish();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Engine frames and hand-drawn frames alternate, so both see the same machine load.
void BM_EngineVsRawGl(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no window");
    return;
  }
  RawFrame f = make_raw_frame(*g_world);
  const RenderSettings& rs = g_gl->settings;
  QualityLevel q = g_gl->quality_level();
  // Warms up both paths, so first-use costs stay out of the samples.
  for (int i = 0; i < 5; ++i) engine_frame_ms(), raw_frame_ms(f, rs, q);
  std::vector<double> ms, engine_ms;
  for (auto _ : state) {
    engine_ms.push_back(engine_frame_ms());
    ms.push_back(raw_frame_ms(f, rs, q));
  }
  report(state, ms, f.calls, f.tris);
  const FrameStats& s = g_gl->stats;
  state.counters["engine_p50_ms"] = percentile(engine_ms, 50);
  state.counters["engine_p99_ms"] = percentile(engine_ms, 99);
  state.counters["engine_draw_calls"] = s.draw_calls + s.shadow_draw_calls;
  state.counters["engine_triangles"] = static_cast<double>(s.triangles + s.shadow_triangles);
  // The floor avoids dividing by zero. Engine 6 ms over raw 5 ms gives 1.2.
  state.counters["ratio_p50"] = percentile(engine_ms, 50) / std::max(percentile(ms, 50), 1e-9);
  for (GLuint p : {f.mesh_prog, f.depth_prog, f.sky_prog}) glDeleteProgram(p);
  GLuint fbos[] = {f.shadow_fbo, f.msaa_fbo, f.scale_fbo};
  // GL ignores the name 0 when deleting, so targets that were never made need no check.
  glDeleteFramebuffers(3, fbos);
  GLuint textures[] = {f.shadow_tex, f.white, f.scale_tex};
  glDeleteTextures(3, textures);
  glDeleteRenderbuffers(2, f.msaa_rb);
  glDeleteRenderbuffers(1, &f.scale_depth);
  glDeleteVertexArrays(1, &f.sky_vao);
  // Joins both lists so one loop frees them. The batches' textures are left alone, since they came
  // from the engine's gl_texture_id and the engine still draws with them.
  f.batches.insert(f.batches.end(), f.casters.begin(), f.casters.end());
  for (const RawBatch& b : f.batches) {
    glDeleteVertexArrays(1, &b.vao);
    GLuint bufs[] = {b.vbo, b.ibo, b.inst};
    glDeleteBuffers(3, bufs);
  }
}

BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EngineVsRawGl)->Unit(benchmark::kMillisecond)->MinTime(6.0);

}  // namespace
}  // namespace tf

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  // The variable marks the second run, so a child that still finds no display goes on instead of
  // starting xvfb-run over and over.
  if ((!display || !*display) && !std::getenv("TF_BENCH_XVFB")) {
    // No display: run again under a virtual X server of the window's size.
    setenv("TF_BENCH_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x720x24")};
    // argv[0] goes along too, because xvfb-run takes the program to run as its first argument
    // after the options.
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);
    // Returns only on failure; on success the new program replaces this one.
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "render_bench: no display and xvfb-run could not start (%s)\n", std::strerror(errno));
    return 1;
  }
  tf::log().set_stderr(false);
  tf::EngineConfig config;
  config.seed = 1;
  config.data_dir = std::string(TF_SOURCE_DIR) + "/build/bench-data/render";
  // TF_BENCH_QUALITY=low|medium|high picks the level (default medium).
  const char* q = std::getenv("TF_BENCH_QUALITY");
  config.quality = q && *q ? q : "medium";
  tf::g_world = tf::create_engine(config);
  if (!config.headless) {
    // The cast holds only for a windowed engine, so it stays inside this branch.
    tf::g_gl = static_cast<tf::GlRenderModule*>(tf::RenderModule::of(*tf::g_world));
    // With vertical sync on, the swap would wait for the screen and hide the drawing time: at 60
    // Hz a 5 ms frame would measure about 16.7 ms.
    SDL_GL_SetSwapInterval(0);
    tf::build_battle(*tf::g_world);
  } else {
    std::fprintf(stderr, "render_bench: %s\n", config.headless_reason.c_str());
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared before the world goes, since the render module it points to belongs to that world.
  tf::g_gl = nullptr;
  tf::g_world->shutdown();
  tf::g_world.reset();
  return 0;
}
