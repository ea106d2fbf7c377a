// The SDL input backend on synthetic events through the event hub (no window): mouse as a
// touch, keys by name, game controller sticks and buttons.
#include <gtest/gtest.h>

#include "engine/backends/sdl_gl/sdl_events.h"
#include "engine/backends/sdl_gl/sdl_input.h"
#include "engine/input/input_module.h"
#include "common/headless_world.h"

namespace tf::testing {
namespace {

// Feeds hand-built SDL events through dispatch_sdl_event and checks what the input module makes of
// them. The fixture puts an InputModule over an SdlInput into a headless world. Each test sends
// events, steps the world so that the module takes them in, and only then reads touches, keys,
// axes or buttons; events sent together are therefore seen in the same frame.
class SdlInputTest : public HeadlessWorld {
 protected:
  void SetUp() override {
    HeadlessWorld::SetUp();
    input = world->add_module(std::make_unique<InputModule>(std::make_unique<SdlInput>()));
  }
  void send(SDL_Event e) { dispatch_sdl_event(e); }
  void mouse_button(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    send(e);
  }
  void key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    send(e);
  }
  InputModule* input = nullptr;
};

TEST_F(SdlInputTest, MouseIsATouchAndKeysGoByName) {
  mouse_button(true, 100, 20);
  step();
  ASSERT_EQ(input->touch_count(), 1u);
  EXPECT_EQ(input->touch(0).finger_id, 0);
  // SDL counts y downwards from the top, so 20 becomes 720 - 20 = 700 in a view 720 high.
  EXPECT_EQ(input->pointer_position(), Vec2(100, 700));  // y flipped to the bottom-left origin
  SDL_Event touch_mouse{};
  touch_mouse.type = SDL_MOUSEBUTTONUP;
  touch_mouse.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a finger: ignored
  send(touch_mouse);
  step();
  EXPECT_TRUE(input->pointer_held());
  mouse_button(false, 100, 20);
  step();
  EXPECT_TRUE(input->pointer_up());

  key(SDLK_a, true);
  key(SDLK_LCTRL, true);
  key(SDLK_BACKQUOTE, true);
  step();
  EXPECT_TRUE(input->key("a"));
  EXPECT_TRUE(input->button("Fire1"));
  EXPECT_TRUE(input->key_down("backquote"));
  // Of the three held keys only A moves, hence a pure -1 on x.
  EXPECT_EQ(input->move_vector(), Vec2(-1, 0));
}

TEST_F(SdlInputTest, ControllerSticksFeedMovementAndLook) {
  auto axis = [&](SDL_GameControllerAxis a, Sint16 v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = v;
    send(e);
  };
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  // SDL gives up as negative, while the move vector below expects +1, so the sign must be turned
  // on the way.
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // stick pushed up
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 16384);
  step();
  EXPECT_NEAR(input->move_vector().x, 1, 1e-4);
  EXPECT_NEAR(input->move_vector().y, 1, 1e-4);
  EXPECT_GT(input->axis("Mouse X"), 0);
  // 1000 of 32767 is about 3% of the range; it must become exactly 0, not merely small.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 1000);  // resting drift reads 0
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  step();
  EXPECT_EQ(input->move_vector(), Vec2(0));
  EXPECT_EQ(input->axis("Mouse X"), 0);

  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  send(b);
  step();
  EXPECT_TRUE(input->button_down("Fire1"));
}

}  // namespace
}  // namespace tf::testing
