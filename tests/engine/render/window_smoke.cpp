// Windowed smoke test: opens the real window (under a virtual X server in CI), draws a scene with
// meshes, a shadowing sun, a point light, particles, a trail and a render target, takes a
// screenshot through the console and checks what the picture shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "common/log_capture.h"
#include "common/test_dir.h"
#include "engine/backends/sdl_gl/window_entry.h"
#include "engine/console/console.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "scenes/content/models.h"
#include "engine/render/particle_system.h"
#include "game/content/game_textures.h"
#include "engine/render/render_module.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/setup.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace tf {
namespace {

constexpr Color kSky{0.20f, 0.40f, 0.80f, 1};

struct Rgb {
  float r, g, b;
};

class Picture {
 public:
  bool load(const std::string& path) { return read_png(path, w, h, px); }
  // Pixel at screen point (origin bottom-left, as cameras report), channels 0..1.
  Rgb at_screen(float x, float y) const { return at(static_cast<int>(x), h - 1 - static_cast<int>(y)); }
  Rgb at(int x, int y) const {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
  }
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

float luminance(Rgb c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class WindowSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.seed = 7;
    config.quality = "high";
    world = create_engine(config);
    if (config.headless) GTEST_SKIP() << "no window could be opened: " << config.headless_reason;
    render = RenderModule::of(*world);
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->windowed());
  }
  void TearDown() override {
    if (world) world->shutdown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->run_frame(1.0 / 60.0);
  }
  void build_scene() {
    render->settings.sky_color = kSky;
    // One colour top to bottom and no clouds: the corner check below reads the sky exactly.
    render->settings.horizon_color = kSky;
    render->settings.cloud_cover = 0;
    render->settings.fog = false;
    SceneObject* cam = world->create_object("Main Camera");
    cam->set_tag("MainCamera");
    cam->transform().set_position({0, 8, -12});
    cam->transform().look_at({0, 0, 0});
    camera = cam->add_component<Camera>();

    SceneObject* sun = world->create_object("Sun");
    sun->transform().set_euler_angles({60, 90, 0});  // light travels down and toward +x
    auto* l = sun->add_component<Light>();
    l->light_type = LightType::Directional;

    ModelBuilder mb(*world);
    ground = mb.part(nullptr, "Ground", "plane", {0, 0, 0}, {20, 1, 20}, make_material({0.5f, 0.5f, 0.5f, 1}));
    ground->get_component<MeshRenderer>()->cast_shadows = false;
    mb.part(nullptr, "Pillar", "box", {0, 2, 0}, {2, 4, 2}, ModelBuilder::solid({0.8f, 0.3f, 0.2f, 1}));
    SceneObject* tank = mb.tank("Tank", {0.3f, 0.45f, 0.25f, 1});
    tank->transform().set_position({-6, 0, 6});
    SceneObject* tree = mb.tree("Tree");
    tree->transform().set_position({6, 0, 8});
    auto* textured = mb.part(nullptr, "Crate", "box", {-4, 0.5f, -3}, Vec3(1), make_material({1, 1, 1, 1}, camouflage_texture()));
    (void)textured;
    // A field of small boxes: instancing keeps them in a handful of calls.
    for (int i = 0; i < 400; ++i)
      mb.part(nullptr, "Stud", "box", {-9.5f + (i % 20), 0.05f, 9 + 0.5f * (i / 20)}, Vec3(0.3f, 0.1f, 0.3f),
              ModelBuilder::solid({0.9f, 0.9f, 0.2f, 1}));

    SceneObject* lamp = world->create_object("Lamp");
    lamp->transform().set_position({-6, 0.6f, 1});
    auto* pl = lamp->add_component<Light>();
    pl->light_type = LightType::Point;
    pl->color = {1, 0, 0, 1};
    pl->intensity = 3;
    pl->range = 3;

    smoke = world->create_object("Sparks");
    smoke->transform().set_position({4, 1, -4});
    smoke->transform().set_euler_angles({-90, 0, 0});  // emit upward
    auto* ps = smoke->add_component<ParticleSystem>();
    ps->rate = 200;
    ps->speed = 0.5f;
    ps->lifetime = 2;
    ps->start_size = 1.2f;
    ps->end_size = 1.0f;
    ps->start_color = {1, 0, 1, 1};
    ps->end_color = {1, 0, 1, 1};
    particles = ps;

    runner = world->create_object("Tracer");
    runner->transform().set_position({-8, 3, -6});
    trail = runner->add_component<TrailRenderer>();
    trail->time = 5;
    trail->width = 0.5f;

    SceneObject* map_cam = world->create_object("MiniMapCamera");
    map_cam->transform().set_position({0, 40, 0});
    map_cam->transform().set_euler_angles({90, 0, 0});
    auto* mc = map_cam->add_component<Camera>();
    minimap = Texture::render_target(256, 256, "minimap");
    mc->target = minimap;
  }

  std::unique_ptr<World> world;
  RenderModule* render = nullptr;
  Camera* camera = nullptr;
  SceneObject* ground = nullptr;
  SceneObject* smoke = nullptr;
  SceneObject* runner = nullptr;
  ParticleSystem* particles = nullptr;
  TrailRenderer* trail = nullptr;
  TexturePtr minimap;
};

TEST_F(WindowSmoke, DrawsTheSceneAndTakesAScreenshot) {
  build_scene();
  // A panel of widgets in the bottom-right corner, drawn over the scene.
  SceneObject* canvas = world->create_object("Canvas");
  canvas->add_component<Canvas>()->stretch();
  SceneObject* panel_obj = world->create_object("Panel", canvas);
  auto* panel = panel_obj->add_component<Image>();
  panel->place({1, 1}, {-170, -100}, {300, 160});
  panel->color = {0.1f, 0.8f, 0.2f, 1};
  SceneObject* title = world->create_object("Title", panel_obj);
  auto* label = title->add_component<Label>();
  label->place({0.5f, 0}, {0, 30}, {280, 40});
  label->text = "Widgets";
  SceneObject* button_obj = world->create_object("Button", panel_obj);
  auto* button = button_obj->add_component<Button>();
  button->place({0.5f, 1}, {0, -40}, {200, 50});
  button->text = "Press";
  for (int i = 0; i < 30; ++i) {
    runner->transform().set_position({-8 + i * 0.3f, 3, -6});
    frames(1);
  }
  EXPECT_EQ(world->screen().width, 1280);
  EXPECT_EQ(world->screen().height, 720);
  EXPECT_GT(particles->alive(), 50u);
  EXPECT_GT(trail->points().size(), 10u);
  EXPECT_NE(minimap->gpu_id, 0u) << "the render target was never drawn";
  // 400 studs, a tank, a tree, the sky and the rest: instancing keeps the calls few.
  EXPECT_LE(render->stats.draw_calls, 36) << render->stats.summary();
  EXPECT_GT(render->stats.triangles, 1000);

  const char* env = std::getenv("TF_SMOKE_SHOT");
  std::string path = env && *env ? env : (std::filesystem::temp_directory_path() / "tankfront_render_smoke.png").string();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::remove(path);
  Console console(*world);
  for (auto& m : world->modules()) m->register_commands(console);
  console.add_script_text("smoke", "screenshot \"" + path + "\"\nframes 1\n");
  world->on_frame_start = [&console](World&) { console.update(); };
  frames(3);
  ASSERT_FALSE(console.failed());
  Picture pic;
  ASSERT_TRUE(pic.load(path)) << "no screenshot at " << path;
  std::printf("smoke screenshot: %s\n", path.c_str());
  ASSERT_EQ(pic.w, 1280);
  ASSERT_EQ(pic.h, 720);

  // The sky at the top-left corner.
  Rgb corner = pic.at(2, 2);
  EXPECT_NEAR(corner.r, kSky.r, 0.02f);
  EXPECT_NEAR(corner.g, kSky.g, 0.02f);
  EXPECT_NEAR(corner.b, kSky.b, 0.02f);

  // Not blank: many distinct colours.
  std::vector<bool> seen(1 << 15);
  int distinct = 0;
  for (size_t i = 0; i < pic.px.size(); i += 4) {
    int key = (pic.px[i] >> 3) << 10 | (pic.px[i + 1] >> 3) << 5 | (pic.px[i + 2] >> 3);
    if (!seen[key]) seen[key] = true, ++distinct;
  }
  EXPECT_GT(distinct, 50);

  // The pillar's shadow falls toward +x: ground there is much darker than on the lit side.
  Vec3 shaded = camera->world_to_screen_point({2.2f, 0, 0});
  Vec3 lit = camera->world_to_screen_point({-2.6f, 0, 0});
  float ls = luminance(pic.at_screen(shaded.x, shaded.y)), ll = luminance(pic.at_screen(lit.x, lit.y));
  EXPECT_LT(ls, ll * 0.7f) << "shadow " << ls << " vs lit " << ll;

  // The red point light reddens the ground below it.
  Vec3 lamp = camera->world_to_screen_point({-6, 0, 1});
  Vec3 away = camera->world_to_screen_point({2, 0, -7});
  Rgb under = pic.at_screen(lamp.x, lamp.y), plain = pic.at_screen(away.x, away.y);
  EXPECT_GT(under.r - under.g, plain.r - plain.g + 0.15f)
      << "under " << under.r << "," << under.g << "," << under.b << " at " << lamp.x << "," << lamp.y
      << " plain " << plain.r << "," << plain.g << "," << plain.b;

  // The widget panel: its own green beside the label and button (top-left origin here).
  Rgb green = pic.at(1280 - 170 - 130, 720 - 100);
  EXPECT_GT(green.g, 0.6f) << green.r << "," << green.g << "," << green.b;
  EXPECT_LT(green.r, 0.25f);

  // Magenta particles where the emitter is.
  Vec3 spark = camera->world_to_screen_point({4, 1.5f, -4});
  Rgb s = pic.at_screen(spark.x, spark.y);
  EXPECT_GT(s.r, s.g + 0.3f);
  EXPECT_GT(s.b, s.g + 0.3f);
}

// The shader programs are kept in the data folder: the next start loads them all instead of
// compiling them, and a kept file that no longer fits (another driver's, damaged) is compiled
// again and replaced. A frame that only clears makes one program, so a few such frames make all.
TEST(WindowPrograms, KeptForTheNextStartAndCompiledAgainWhenTheirFileIsStale) {
  testing::TestDir dir;
  auto start = [&] {
    testing::LogCapture logs;
    EngineConfig config;
    config.seed = 1;
    config.data_dir = dir.str();
    auto world = create_engine(config);
    if (config.headless) return std::string("headless");
    for (int i = 0; i < 8; ++i) world->run_frame(1.0 / 60);
    world->shutdown();
    for (const LogLine& l : logs.lines())
      if (l.text.find("render: shaders ready") != std::string::npos) return l.text;
    return std::string("no shaders-ready line");
  };
  std::string first = start();
  if (first == "headless") GTEST_SKIP() << "no window could be opened";
  EXPECT_NE(first.find("(0 kept from an earlier start, 5 compiled)"), std::string::npos) << first;
  const std::string mesh = dir.str() + "/shaders/mesh.program";
  if (!std::filesystem::exists(mesh)) GTEST_SKIP() << "the driver offers no program binaries";
  EXPECT_NE(start().find("(5 kept from an earlier start, 0 compiled)"), std::string::npos);
  std::filesystem::resize_file(mesh, 40);  // cut short, as a full disk might leave it
  EXPECT_NE(start().find("(4 kept from an earlier start, 1 compiled)"), std::string::npos);
  EXPECT_NE(start().find("(5 kept from an earlier start, 0 compiled)"), std::string::npos) << "the file was made anew";
}

TEST_F(WindowSmoke, WindowEventsReachTheGame) {
  build_scene();
  // The window as SDL knows it (the module's own window, its GL context current here).
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  auto fullscreen = [&] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; };
  // Let the server's own events of the new window (mapping, focus) arrive and pass first.
  frames(3);
  SDL_Delay(200);
  frames(3);
  std::vector<bool> paused;
  world->screen().pause_listeners.push_back([&](bool p) { paused.push_back(p); });
  int seen = 0;
  // The hub of the window module this program opened (the same one the window pumps).
  std::string error;
  const WindowBackend* backend = window_backend(error);
  ASSERT_NE(backend, nullptr) << error;
  int id = backend->add_event_listener([&](const SDL_Event& e) { seen += e.type == SDL_USEREVENT; });
  auto push_window = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
  };
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  push_window(SDL_WINDOWEVENT_FOCUS_LOST);
  push_window(SDL_WINDOWEVENT_MINIMIZED);  // still paused: no second notice
  frames(1);
  EXPECT_EQ(seen, 1) << "every polled event goes on to the listeners";
  EXPECT_EQ(paused, std::vector<bool>{true});
  EXPECT_FALSE(world->screen().focused);
  push_window(SDL_WINDOWEVENT_RESTORED);
  push_window(SDL_WINDOWEVENT_FOCUS_GAINED);
  frames(1);
  EXPECT_EQ(paused, (std::vector<bool>{true, false}));

  // Resizing: the screen follows the drawable size and the camera its aspect.
  SDL_SetWindowSize(window, 800, 600);
  for (int i = 0; i < 10 && world->screen().width != 800; ++i) frames(1);
  EXPECT_EQ(world->screen().width, 800);
  EXPECT_EQ(world->screen().height, 600);
  EXPECT_FLOAT_EQ(camera->aspect(), 800.f / 600.f);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  SDL_PushEvent(&key);
  frames(1);
  EXPECT_TRUE(fullscreen()) << "F11 toggles fullscreen";
  SDL_PushEvent(&key);
  frames(1);
  EXPECT_FALSE(fullscreen());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  frames(1);
  EXPECT_TRUE(world->quit_requested()) << "closing the window quits";
  EXPECT_EQ(world->quit_code(), 0) << "the player's own close is a plain end";
  backend->remove_event_listener(id);
}

}  // namespace
}  // namespace tf
