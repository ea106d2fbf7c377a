// The window lost under the game, under a virtual X server: another program destroys the window,
// or the server drops the game's connection (as when it stops). Either ends the run after the
// frame that meets it with one error line and the lost window's exit code, and the engine then
// shuts down without waiting on a display that is gone. The dropped connection leaves SDL's
// video unusable in this process, so that case runs last.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/log_capture.h"
#include "engine/services/application.h"
#include "engine/setup.h"

// Last: Xlib's macros (None, Bool, Status...) would clash with names in the engine's headers.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace tf {
namespace {

struct Loss {
  const char* name;
  // What another program does to the game's window.
  int (*act)(Display* other, ::Window window);
  const char* line;
};

class WindowLoss : public ::testing::TestWithParam<Loss> {
 protected:
  void SetUp() override {
    EngineConfig config;
    config.seed = 7;
    world = create_engine(config);
    if (config.headless) GTEST_SKIP() << "no window could be opened: " << config.headless_reason;
  }
  void TearDown() override {
    if (world) world->shutdown();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->run_frame(1.0 / 60.0);
  }

  testing::LogCapture logs;
  std::unique_ptr<World> world;
};

TEST_P(WindowLoss, EndsTheRunWithOneLineAndItsExitCode) {
  // Let the server's own events of the new window (mapping, focus) arrive and pass first.
  frames(3);
  SDL_Delay(200);
  frames(3);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) << SDL_GetError();
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  GetParam().act(other, info.info.x11.window);
  XSync(other, False);
  XCloseDisplay(other);

  for (int i = 0; i < 300 && !world->quit_requested(); ++i) {
    frames(1);
    SDL_Delay(5);
  }
  ASSERT_TRUE(world->quit_requested()) << "the game went on without its window";
  EXPECT_EQ(world->quit_code(), kWindowLostExitCode);
  EXPECT_TRUE(application(*world).window_lost());
  int lines = 0;
  for (const LogLine& l : logs.lines()) lines += l.text.find("window lost: ") != std::string::npos;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(logs.contains(std::string("window lost: ") + GetParam().line));
  world->shutdown();  // returns: nothing waits on a window or display that is gone
  world.reset();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowLoss,
    ::testing::Values(Loss{"Destroyed", &XDestroyWindow, "another program destroyed the game's window"},
                      Loss{"ConnectionDropped", &XKillClient, "the connection to display "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
