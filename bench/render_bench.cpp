// Frame time of the renderer under a (virtual) X server at 1280x720: a 2000-object scene with a
// shadowing sun, point lights, a chunked terrain and 300 particles drawn through the engine, and
// the same meshes, lights and shadow pass drawn by a minimal GL program with static buffers.
// Counters: p50_ms / p99_ms (raw GL in BM_EngineVsRawGl), engine_p50_ms / engine_p99_ms,
// ratio_p50 (engine / raw, goal <= 1.2), draw calls and triangles of a frame.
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
#include "scenes/content/models.h"
#include "engine/render/particle_system.h"
#include "game/content/game_textures.h"
#include "engine/render/terrain.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"

namespace tf {

std::unique_ptr<World> g_world;
// Borrowed from g_world, which owns the module. It stays null when there is no window, and the
// benchmarks test it before any GL call.
GlRenderModule* g_gl = nullptr;
void build_scene(World& world);
void build_content(World& world);

// Fills the world with the view that the benchmarks draw. Sizes, colours and places are computed
// from loop indices, so each run gets the same scene.
void build_scene(World& world) {
  RenderModule& r = *RenderModule::of(world);
  r.settings.fog = true;
  SceneObject* cam = world.create_object("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform().set_position({64, 25, -10});
  cam->transform().look_at({64, 0, 50});
  // The content 1000 units to the east lies beyond this far plane, so the view of the props
  // doesn't draw it.
  cam->add_component<Camera>()->far_clip = 400;
  SceneObject* sun = world.create_object("Sun");
  sun->transform().set_euler_angles({50, 30, 0});
  sun->add_component<Light>()->light_type = LightType::Directional;
  for (int i = 0; i < 4; ++i) {
    SceneObject* l = world.create_object("Flash");
    l->transform().set_position({40.f + i * 16, 2, 20.f + i * 6});
    auto* pl = l->add_component<Light>();
    pl->color = {1, 0.6f, 0.2f, 1};
    pl->intensity = 2;
    pl->range = 12;
  }
  TerrainDesc d;
  d.cols = d.rows = 129;
  d.cell = 1;
  // Heights go in row by row with x running fastest, cols * rows values in all. 129 samples at
  // spacing 1 give ground from 0 to 128.
  for (int z = 0; z < d.rows; ++z)
    for (int x = 0; x < d.cols; ++x) d.heights.push_back(0.8f * std::sin(x * 0.15f) * std::cos(z * 0.11f));
  build_terrain(world, d, make_material({1, 1, 1, 1}, grass_texture()));
  ModelBuilder mb(world);
  const char* shapes[] = {"box", "cylinder", "sphere", "cone"};
  for (int i = 0; i < 2000; ++i) {
    // 50 columns by 40 rows, 2.4 apart: the last prop, i = 1999, has gx 49 and gz 39 and stands at
    // x 121.6, z 97.6, still on the 128-wide ground.
    int gx = i % 50, gz = i / 50;
    // Five reds and three blues make 15 colours. With the four shapes, a pair of shape and colour
    // repeats after 60 props.
    Color c{0.3f + 0.1f * (i % 5), 0.4f, 0.3f + 0.1f * (i % 3), 1};
    mb.part(nullptr, "Prop", shapes[i % 4], {4 + gx * 2.4f, 1.2f, 4 + gz * 2.4f}, Vec3(1.2f), ModelBuilder::solid(c),
            {0, i * 7.f, 0});
  }
  SceneObject* fx = world.create_object("Smoke");
  fx->transform().set_position({64, 2, 30});
  fx->transform().set_euler_angles({-90, 0, 0});
  auto* ps = fx->add_component<ParticleSystem>();
  // The live count levels off at rate times lifetime, 300 * 1 = 300, which is also the cap and the
  // number of quads in the hand-drawn frame. Change them together, or the two frames no longer
  // draw the same load.
  ps->rate = 300;
  ps->lifetime = 1;
  ps->lifetime_spread = 0;
  ps->max_particles = 300;
  ps->spread_angle = 40;
  build_content(world);
}

// The game's own content, 1 km to the east of the props: the ten garage tanks, enemy tanks,
// soldiers, a base, posts, houses with their fittings, trees, rocks and bushes on ground shaded
// by height and slope.
const Vec3 kContentAt{1000, 0, 0};

// Lays the models out in rows, nearest first along +z from kContentAt, so that one camera looking
// that way has them at many distances.
void build_content(World& world) {
  ModelBuilder mb(world);
  TerrainDesc d;
  d.cols = d.rows = 97;
  d.cell = 2;
  for (int z = 0; z < d.rows; ++z)
    for (int x = 0; x < d.cols; ++x) d.heights.push_back(1.5f * std::sin(x * 0.12f) * std::cos(z * 0.09f));
  auto ground = make_material({1, 1, 1, 1}, ground_detail_texture("jungle"));
  ground->shading = Shading::Ground;
  ground->texture_scale = {40, 40};
  SceneObject* t = build_terrain(world, d, ground);
  // 97 samples at spacing 2 span 192, so moving the corner by -96 centres the ground on kContentAt
  // in x. In z it runs from -20 to 172.
  t->transform().set_position(kContentAt - Vec3(96, 0, 20));
  // Turns a place relative to kContentAt into a world position. The height is a fixed 0.2 and
  // isn't read from the terrain.
  auto at = [&](float x, float z) { return kContentAt + Vec3(x, 0.2f, z); };
  for (int i = 0; i < 10; ++i) {
    SceneObject* o = mb.player_tank("Tank", i);
    o->transform().set_position(at(-27 + i * 6.f, 20));
    o->transform().set_euler_angles({0, 200, 0});
  }
  const Color enemy[] = {{0.45f, 0.18f, 0.14f, 1}, {0.35f, 0.33f, 0.3f, 1}, {0.22f, 0.22f, 0.25f, 1}};
  for (int i = 0; i < 6; ++i) mb.tank("Enemy", enemy[i % 3])->transform().set_position(at(-30 + i * 12.f, 60));
  for (int i = 0; i < 12; ++i) mb.soldier("Soldier", {1, 1, 1, 1})->transform().set_position(at(-12 + i * 2.f, 40));
  mb.base("Base", {0.55f, 0.5f, 0.42f, 1})->transform().set_position(at(30, 80));
  for (int i = 0; i < 3; ++i) mb.post("Post", {0.4f, 0.38f, 0.3f, 1})->transform().set_position(at(-40 + i * 20.f, 90));
  for (int i = 0; i < 12; ++i)
    mb.city_house("House", i % 9, 1 + i % 4, 9, 9)->transform().set_position(at(-60 + (i % 6) * 20.f, 110 + (i / 6) * 20.f));
  // Four rows of 15: i = 59 gives column 14 and row 3, so x 70 and z 176.
  for (int i = 0; i < 60; ++i) mb.tree("Tree", nullptr, i % 4)->transform().set_position(at(-70 + (i % 15) * 10.f, 140 + (i / 15) * 12.f));
  for (int i = 0; i < 40; ++i) mb.bush("Bush", i % 3)->transform().set_position(at(-60 + (i % 20) * 6.f, 30 + (i / 20) * 45.f));
  for (int i = 0; i < 12; ++i) mb.rock("Rock", nullptr, i % 3)->transform().set_position(at(-50 + i * 9.f, 75));
}

namespace {

// Nearest-rank percentile, with p from 0 to 100. It sorts its own copy, so the caller's samples
// keep their order. With 101 samples p99 reads index 99; an empty list gives 0.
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

void BM_EngineFrame(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<double> ms;
  for (int i = 0; i < 30; ++i) g_world->run_frame(1.0 / 60);  // warm up: uploads, particles
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    g_world->run_frame(1.0 / 60);
    // GL calls only queue work. Waiting here makes the time cover the drawing itself and keeps it
    // out of the next frame's time.
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Read after the loop, so the counts are those of the last frame, not a sum or a mean.
  const FrameStats& s = g_gl->stats;
  report(state, ms, s.draw_calls, s.triangles);
  state.counters["particles"] = s.particles;
}

// ---- the same frame drawn by hand: static instance buffers, one call per mesh and pass.

struct RawBatch {
  // Borrowed from the scene and read again at each draw for its index count, so the mesh must
  // outlive the batch.
  const Mesh* mesh;
  // Created by make_raw_batches and deleted at the end of engine_vs_raw. Copies of a batch share
  // these names, so they may be deleted through one copy only.
  GLuint vao = 0, vbo = 0, ibo = 0, inst = 0;
  GLsizei count = 0;
  bool caster = true;
  // Zero means no texture, and the white one is bound instead. The name comes from gl_texture_id,
  // so the clean-up leaves it alone.
  GLuint texture = 0;
  int shading = 0;
};

// Needs a current GL context. The caller gets the program's name and has to delete it.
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
  // An attached shader is only marked for deletion here and goes away with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  return p;
}

// Picks the mesh one renderer is drawn with in a pass, or nullptr to leave it out.
using MeshChoice = std::function<const Mesh*(const MeshRenderer&, const Vec3& centre, float radius)>;

std::vector<RawBatch> make_raw_batches(World& world, const MeshChoice& choose) {
  // Renderers are grouped by mesh, so each mesh becomes one instanced draw. Texture, shading and
  // shadow casting are kept per mesh too, so the last renderer visited decides them for the whole
  // group.
  std::map<const Mesh*, std::vector<float>> per_mesh;
  std::map<const Mesh*, bool> casts;
  std::map<const Mesh*, GLuint> textures;
  std::map<const Mesh*, int> shading;
  for (MeshRenderer* r : RenderModule::of(world)->mesh_renderers) {
    Mat4 m = r->object().transform().local_to_world();
    Vec3 centre = Vec3(m * Vec4(r->mesh->bounds_center, 1));
    // The bounding sphere grows by the longest of the matrix's three axes, so it still encloses a
    // mesh stretched unevenly: radius 1 under scale (1, 2, 1) becomes 2.
    float radius = r->mesh->bounds_radius * std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    const Mesh* mesh = choose(*r, centre, radius);
    if (!mesh) continue;
    auto& v = per_mesh[mesh];
    // Each instance takes 28 floats: 16 for the matrix, 4 for the colour and 8 constants. The
    // count below divides by 28 and the attribute stride is 28 * 4 = 112 bytes, so a change here
    // must reach both.
    v.insert(v.end(), glm::value_ptr(m), glm::value_ptr(m) + 16);
    Color c = r->material ? r->material->color : Color{};
    v.insert(v.end(), {c.r, c.g, c.b, c.a, 0, 0, 0, 1, 0, 0, 1, 1});
    casts[mesh] = r->cast_shadows;
    textures[mesh] = r->material && r->material->texture ? gl_texture_id(*r->material->texture) : 0;
    shading[mesh] = r->material ? static_cast<int>(r->material->shading) : 0;
  }
  std::vector<RawBatch> out;
  for (auto& [mesh, data] : per_mesh) {
    RawBatch b{mesh};
    b.count = static_cast<GLsizei>(data.size() / 28);
    b.caster = casts[mesh];
    b.texture = textures[mesh];
    b.shading = shading[mesh];
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)), mesh->vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // An attribute remembers the buffer bound to GL_ARRAY_BUFFER at this call. That is why vbo is
    // bound for attributes 0 to 2 and inst only afterwards, for 3 to 9.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    // The offsets are written by hand: they rely on Vertex holding three floats at byte 0, three
    // at 12 and two at 24. Reordering its fields would feed the shader wrong data without an
    // error.
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    glGenBuffers(1, &b.ibo);
    // The bound vertex array records this binding, so a draw only has to bind b.vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * 4), mesh->indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &b.inst);
    glBindBuffer(GL_ARRAY_BUFFER, b.inst);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
    // Seven vec4 attributes at locations 3 to 9: the matrix takes four, one per column, then come
    // the colour and the two constant vectors. Divisor 1 advances them once per instance instead
    // of once per vertex.
    for (GLuint i = 0; i < 7; ++i) {
      glEnableVertexAttribArray(3 + i);
      glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, 112, reinterpret_cast<void*>(static_cast<uintptr_t>(i * 16)));
      glVertexAttribDivisor(3 + i, 1);
    }
    out.push_back(b);
  }
  // Unbinds the last batch, so later buffer and attribute calls can't change its vertex array.
  glBindVertexArray(0);
  return out;
}

// Engine frames and hand-drawn frames alternate, so both see the same machine load. The hand
// drawn frame does what the engine's does at this quality: the sky, the shadow map, anti-aliased
// drawing resolved to the screen.
void engine_vs_raw(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no window");
    return;
  }
  World& world = *g_world;
  Camera* cam = Camera::main(world);
  for (int i = 0; i < 10; ++i) world.run_frame(1.0 / 60);  // settle on this view
  // The view is read once and used for the hand-drawn frames throughout, so the camera has to stay
  // still until the function returns.
  Mat4 view = cam->view_matrix();
  Mat4 vp = cam->projection_matrix() * view;
  Vec3 eye = cam->transform().position();
  // The same geometry the engine settles on for this fixed view, worked out once: objects in
  // view with their distance detail, and coarse shapes for the casters. What remains is the
  // engine's per-frame work (transforms, culling, batching, uploads) against none at all.
  Vec4 planes[6];
  // A point is in view when each of its clip coordinates lies between -w and w. Adding row i of
  // the matrix to the w row, or subtracting it, turns each bound into a plane that is positive
  // inside. glm indexes by column first, so vp[c][3] walks along the w row.
  for (int i = 0; i < 3; ++i) {
    Vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]), ri(vp[0][i], vp[1][i], vp[2][i], vp[3][i]);
    planes[2 * i] = r3 + ri;
    planes[2 * i + 1] = r3 - ri;
  }
  // With normals of length 1 the plane equation gives a distance in world units, which can be
  // compared with a radius.
  for (auto& p : planes) p /= glm::length(Vec3(p));
  std::vector<RawBatch> batches = make_raw_batches(world, [&](const MeshRenderer& r, const Vec3& c, float radius) -> const Mesh* {
    // Drops a sphere only if it lies wholly behind some plane: with radius 2, a centre at -3 is
    // left out and one at -1 stays.
    for (const auto& p : planes)
      if (glm::dot(Vec3(p), c) + p.w < -radius) return nullptr;
    bool far = r.lod_mesh && r.lod_distance > 0 && glm::length(c - eye) > r.lod_distance;
    return far ? r.lod_mesh.get() : r.mesh.get();
  });
  // Ground last, as the engine orders it, so both shade the same pixels.
  std::stable_sort(batches.begin(), batches.end(), [](const RawBatch& a, const RawBatch& b) { return a.caster > b.caster; });
  // Casters near the view only, as the engine culls them to the light's box.
  std::vector<RawBatch> casters = make_raw_batches(world, [&](const MeshRenderer& r, const Vec3& c, float) -> const Mesh* {
    // The distance is measured on the ground plane, so the camera's height doesn't shrink the
    // circle of casters.
    if (!r.cast_shadows || glm::length(Vec2(c.x - eye.x, c.z - eye.z)) > 150) return nullptr;
    return r.lod_mesh ? r.lod_mesh.get() : r.mesh.get();
  });
  // These are the engine's own shader sources, so the ratio doesn't measure a difference in
  // shaders.
  GLuint mesh_prog = compile_program(gl_shaders::kMeshVertex, gl_shaders::kMeshFragment);
  GLuint depth_prog = compile_program(gl_shaders::kDepthVertex, gl_shaders::kDepthFragment);
  GLuint part_prog = compile_program(gl_shaders::kParticleVertex, gl_shaders::kParticleFragment);
  GLuint sky_prog = compile_program(gl_shaders::kSkyVertex, gl_shaders::kSkyFragment);
  GLuint sky_vao;
  // The sky draw reads no vertex buffer, but a core GL context still refuses to draw without a
  // bound vertex array, hence an empty one.
  glGenVertexArrays(1, &sky_vao);
  // Shadow map size, shadow taps, sample count and sky follow the engine's current level, so both
  // renderers work at the same quality.
  QualityLevel q = g_gl->quality_level();
  const int size = q.shadow_map_size;
  GLuint shadow_tex, shadow_fbo;
  glGenTextures(1, &shadow_tex);
  glBindTexture(GL_TEXTURE_2D, shadow_tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // The default minifying filter expects mipmaps. This texture has one level, so without this line
  // it would be incomplete and unusable for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // A lookup now returns the result of comparing a reference depth with the stored one, and the
  // linear filter blends neighbouring results into a softer edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glGenFramebuffers(1, &shadow_fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_tex, 0);
  // The framebuffer has a depth attachment only, so colour output is switched off for it.
  glDrawBuffer(GL_NONE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // A fixed white texture and 300 particle quads.
  GLuint white;
  const uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  GLuint pvao, pquad, pinst;
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  std::vector<float> particles;
  for (int i = 0; i < 300; ++i) particles.insert(particles.end(), {64.f + (i % 17) * 0.2f, 2.f + i * 0.02f, 30, 0.4f, 1, 1, 1, 0.5f});
  glGenVertexArrays(1, &pvao);
  glBindVertexArray(pvao);
  glGenBuffers(1, &pquad);
  glBindBuffer(GL_ARRAY_BUFFER, pquad);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glGenBuffers(1, &pinst);
  glBindBuffer(GL_ARRAY_BUFFER, pinst);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles.size() * 4), particles.data(), GL_STREAM_DRAW);
  for (GLuint i = 1; i <= 2; ++i) {
    glEnableVertexAttribArray(i);
    // A particle is two vec4s, 8 floats or 32 bytes: attribute 1 starts at byte 0 and attribute 2
    // at byte 16.
    glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(static_cast<uintptr_t>((i - 1) * 16)));
    glVertexAttribDivisor(i, 1);
  }
  glBindVertexArray(0);

  Vec3 dir = glm::normalize(world.find("Sun")->transform().forward());
  // A point 30 ahead of the camera at its own height. The forward direction is flattened before it
  // is normalised, so the camera needs some horizontal heading: looking straight down would
  // normalise a zero vector.
  Vec3 focus = eye + glm::normalize(Vec3(cam->transform().forward().x, 0, cam->transform().forward().z)) * 30.f;
  // The light's box is 120 by 120 around the focus. Its eye sits 200 back against the light and
  // the depth range is 400, so the focus lies halfway and casters on both sides fit.
  Mat4 light_vp = glm::orthoLH_NO(-60.f, 60.f, -60.f, 60.f, 0.f, 400.f) * glm::lookAtLH(focus - dir * 200.f, focus, Vec3(0, 1, 0));
  int w, h;
  g_gl->drawable_size(w, h);
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  int samples = std::min(q.msaa_samples, static_cast<int>(max_samples));
  GLuint msaa_fbo = 0, msaa_rb[2] = {0, 0};
  // With one sample or fewer msaa_fbo stays 0, which is the window's own framebuffer: the frame is
  // then drawn there directly and the resolve is skipped.
  if (samples > 1) {
    glGenFramebuffers(1, &msaa_fbo);
    glGenRenderbuffers(2, msaa_rb);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_rb[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_rb[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_rb[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaa_rb[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  const RenderSettings& rs = RenderModule::of(world)->settings;
  Mat4 inv_vp = glm::inverse(vp);
  std::vector<float> lpos, lcol;
  for (Light* l : RenderModule::of(world)->lights)
    if (l->light_type == LightType::Point) {
      // Range travels as the fourth position component and intensity is multiplied into the
      // colour: a flash of {1, 0.6, 0.2} at intensity 2 is sent as {2, 1.2, 0.4}.
      Vec3 p = l->transform().position();
      lpos.insert(lpos.end(), {p.x, p.y, p.z, l->range});
      lcol.insert(lcol.end(), {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity});
    }
  std::vector<double> ms, engine_ms;
  int calls = 0;
  int64_t tris = 0;
  for (auto _ : state) {
    auto e0 = std::chrono::steady_clock::now();
    g_world->run_frame(1.0 / 60);
    glFinish();
    engine_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - e0).count());
    auto t0 = std::chrono::steady_clock::now();
    // Reset for each frame, so the reported counts belong to one frame however many are run.
    calls = 0;
    tris = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_fbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The engine's frame ran just before and may have left other GL state, so the hand-drawn frame
    // sets what it needs each time.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the casters' stored depth slightly away from the light, so lit surfaces don't shadow
    // themselves in stripes. It is switched off again before the visible pass.
    glPolygonOffset(1.5f, 3.f);
    glUseProgram(depth_prog);
    glUniformMatrix4fv(glGetUniformLocation(depth_prog, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(light_vp));
    for (const RawBatch& b : casters) {
      glBindVertexArray(b.vao);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
      ++calls;
      tris += static_cast<int64_t>(b.mesh->triangle_count()) * b.count;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
    glViewport(0, 0, w, h);
    glClearColor(0.45f, 0.62f, 0.85f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (q.sky) {
      // The sky ignores depth and writes none, so whatever is drawn after it covers it at any
      // distance.
      glDisable(GL_DEPTH_TEST);
      glDepthMask(GL_FALSE);
      glUseProgram(sky_prog);
      auto su = [&](const char* n) { return glGetUniformLocation(sky_prog, n); };
      glUniformMatrix4fv(su("u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(inv_vp));
      glUniform3fv(su("u_eye"), 1, glm::value_ptr(eye));
      glUniform3f(su("u_zenith"), rs.sky_color.r, rs.sky_color.g, rs.sky_color.b);
      glUniform3f(su("u_horizon"), rs.horizon_color.r, rs.horizon_color.g, rs.horizon_color.b);
      glUniform3fv(su("u_sun_dir"), 1, glm::value_ptr(dir));
      glUniform3f(su("u_sun_glow"), rs.sun_glow.r, rs.sun_glow.g, rs.sun_glow.b);
      glUniform1f(su("u_clouds"), rs.cloud_cover);
      glUniform1f(su("u_time"), 1);
      glBindVertexArray(sky_vao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++calls;
      // Depth writes must come back before the meshes are drawn, or they couldn't hide one
      // another.
      glDepthMask(GL_TRUE);
      glEnable(GL_DEPTH_TEST);
    }
    glEnable(GL_CULL_FACE);
    glUseProgram(mesh_prog);
    auto u = [&](const char* n) { return glGetUniformLocation(mesh_prog, n); };
    glUniformMatrix4fv(u("u_view_proj"), 1, GL_FALSE, glm::value_ptr(vp));
    glUniformMatrix4fv(u("u_light_vp"), 1, GL_FALSE, glm::value_ptr(light_vp));
    glUniform1i(u("u_tex"), 0);
    glUniform1i(u("u_shadow"), 1);
    glUniform1i(u("u_shadows"), 1);
    glUniform1i(u("u_shadow_taps"), q.shadow_taps);
    glUniform1f(u("u_shadow_texel"), 1.f / size);
    glUniform1f(u("u_shadow_bias"), 0.0001f);
    glUniform1f(u("u_normal_offset"), 0.06f);
    glUniform3f(u("u_sky_zenith"), rs.sky_color.r, rs.sky_color.g, rs.sky_color.b);
    glUniform3f(u("u_sky_horizon"), rs.horizon_color.r, rs.horizon_color.g, rs.horizon_color.b);
    const GroundLayers& gl = rs.ground;
    glUniform4f(u("u_ground_low"), gl.low.r, gl.low.g, gl.low.b, 1);
    glUniform4f(u("u_ground_mid"), gl.mid.r, gl.mid.g, gl.mid.b, 1);
    glUniform4f(u("u_ground_high"), gl.high.r, gl.high.g, gl.high.b, 1);
    glUniform4f(u("u_ground_steep"), gl.steep.r, gl.steep.g, gl.steep.b, 1);
    glUniform4f(u("u_ground_levels"), gl.low_to_mid, gl.mid_to_high, gl.steep_from, gl.detail_scale);
    glUniform3fv(u("u_sun_dir"), 1, glm::value_ptr(dir));
    glUniform3f(u("u_sun_color"), 1, 1, 1);
    glUniform3f(u("u_ambient"), 0.35f, 0.37f, 0.42f);
    glUniform3fv(u("u_eye"), 1, glm::value_ptr(eye));
    glUniform3f(u("u_fog_color"), 0.62f, 0.7f, 0.8f);
    glUniform3f(u("u_fog"), 60, 260, 1);
    glUniform1i(u("u_unlit"), 0);
    // Counts come from the float arrays: four lights make 12 colour floats, 12 / 3 = 4, and 16
    // position floats, 16 / 4 = 4.
    glUniform1i(u("u_point_count"), static_cast<GLint>(lcol.size() / 3));
    glUniform4fv(u("u_point_pos"), static_cast<GLsizei>(lpos.size() / 4), lpos.data());
    glUniform3fv(u("u_point_color"), static_cast<GLsizei>(lcol.size() / 3), lcol.data());
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadow_tex);
    // Unit 1 keeps the shadow map for the whole pass. Going back to unit 0 makes the texture binds
    // in the loop land where u_tex reads and not over the shadow map.
    glActiveTexture(GL_TEXTURE0);
    // Looked up once, as it is set for each batch.
    GLint shading_loc = u("u_shading");
    for (const RawBatch& b : batches) {
      glUniform1i(shading_loc, b.shading);
      glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : white);
      glBindVertexArray(b.vao);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices.size()), GL_UNSIGNED_INT, nullptr, b.count);
      ++calls;
      tris += static_cast<int64_t>(b.mesh->triangle_count()) * b.count;
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are still tested against the scene's depth but don't write their own, so a
    // transparent quad can't cut out one behind it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(part_prog);
    glUniformMatrix4fv(glGetUniformLocation(part_prog, "u_view_proj"), 1, GL_FALSE, glm::value_ptr(vp));
    // The first two columns of the inverse view are the camera's right and up axes in world space,
    // which turn the quads to face it.
    Mat4 inv = glm::inverse(view);
    glUniform3fv(glGetUniformLocation(part_prog, "u_right"), 1, glm::value_ptr(Vec3(inv[0])));
    glUniform3fv(glGetUniformLocation(part_prog, "u_up"), 1, glm::value_ptr(Vec3(inv[1])));
    glBindVertexArray(pvao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, 300);
    ++calls;
    // glClear obeys the depth mask too: left off, the next clear of a depth buffer would do
    // nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    if (msaa_fbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // Copying from a multisampled buffer averages its samples. Both rectangles have the same
      // size, as such a copy requires, and only colour is needed on the screen.
      glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    SDL_GL_SwapWindow(g_gl->window());
    glFinish();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  report(state, ms, calls, tris);
  state.counters["engine_p50_ms"] = percentile(engine_ms, 50);
  state.counters["engine_p99_ms"] = percentile(engine_ms, 99);
  state.counters["engine_draw_calls"] = g_gl->stats.draw_calls;
  state.counters["engine_triangles"] = static_cast<double>(g_gl->stats.triangles);
  // The floor of 1e-9 keeps the ratio finite when the hand-drawn median is zero.
  state.counters["ratio_p50"] = percentile(engine_ms, 50) / std::max(percentile(ms, 50), 1e-9);
  if (msaa_fbo) {
    glDeleteFramebuffers(1, &msaa_fbo);
    glDeleteRenderbuffers(2, msaa_rb);
  }
  glDeleteVertexArrays(1, &sky_vao);
  glDeleteProgram(sky_prog);
  // Casters have buffers of their own even where a mesh is in both lists, so one loop over the
  // joined list deletes each name once.
  batches.insert(batches.end(), casters.begin(), casters.end());
  for (const RawBatch& b : batches) {
    glDeleteVertexArrays(1, &b.vao);
    GLuint bufs[] = {b.vbo, b.ibo, b.inst};
    glDeleteBuffers(3, bufs);
  }
}

void BM_EngineVsRawGl(benchmark::State& state) { engine_vs_raw(state); }

// The same comparison looking at the game's content instead of the plain props.
void BM_ContentVsRawGl(benchmark::State& state) {
  if (!g_gl) {
    state.SkipWithError("no window");
    return;
  }
  Transform& cam = Camera::main(*g_world)->transform();
  // The camera is shared by all benchmarks, so its place and rotation are put back afterwards and
  // the order of the benchmarks doesn't change what they see.
  Vec3 p = cam.position();
  Quat r = cam.rotation();
  // Has to come before engine_vs_raw, which works out culling, detail and the light's box from the
  // camera on entry.
  cam.set_position(kContentAt + Vec3(0, 14, -22));
  cam.look_at(kContentAt + Vec3(0, 0, 60));
  engine_vs_raw(state);
  cam.set_position(p);
  cam.set_rotation(r);
}

// The library may call a benchmark several times with growing iteration counts until the minimum
// time is reached. Set-up then runs again, and the percentiles come from the last call's frames.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EngineVsRawGl)->Unit(benchmark::kMillisecond)->MinTime(6.0);
BENCHMARK(BM_ContentVsRawGl)->Unit(benchmark::kMillisecond)->MinTime(6.0);

}  // namespace
}  // namespace tf

// Written out instead of BENCHMARK_MAIN because the window and the scene must exist before the
// first benchmark and be torn down after the last.
int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  // The marker variable stops an endless chain: a process started through xvfb-run finds it set
  // and carries on even without a display.
  if ((!display || !*display) && !std::getenv("TF_BENCH_XVFB")) {
    // No display: run again under a virtual X server of the window's size.
    setenv("TF_BENCH_XVFB", "1", 1);
    // -a picks a free display number, and -s takes the server's options as one single argument.
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                               const_cast<char*>("-screen 0 1280x720x24")};
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    // execvp finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    // On success this process is replaced and the call never returns, so the lines below run only
    // on failure.
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "render_bench: no display and xvfb-run could not start (%s)\n", std::strerror(errno));
    return 1;
  }
  tf::log().set_stderr(false);
  tf::EngineConfig config;
  config.seed = 1;
  // TF_BENCH_QUALITY=low|medium|high picks the level (default medium).
  const char* q = std::getenv("TF_BENCH_QUALITY");
  config.quality = q && *q ? q : "medium";
  tf::g_world = tf::create_engine(config);
  // Tested after create_engine, as this function doesn't set headless itself. The cast is
  // unchecked and relies on a windowed engine using the GL module.
  if (!config.headless) {
    tf::g_gl = static_cast<tf::GlRenderModule*>(tf::RenderModule::of(*tf::g_world));
    // Without this a swap could wait for the display's refresh, and frame times would show the
    // refresh rate instead of the work.
    SDL_GL_SetSwapInterval(0);
    tf::build_scene(*tf::g_world);
  } else {
    std::fprintf(stderr, "render_bench: %s\n", config.headless_reason.c_str());
  }
  // Reached without a window as well: the benchmarks then report "no window" as an error.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Cleared first, since the module it points to goes away with the world.
  tf::g_gl = nullptr;
  tf::g_world->shutdown();
  // Destroyed here and not with the other globals after main, while the libraries it uses are
  // still up.
  tf::g_world.reset();
  return 0;
}
