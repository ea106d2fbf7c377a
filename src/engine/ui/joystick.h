#pragma once
// Joystick: the on-screen stick. A touch that goes down on it drags the knob; its horizontal and
// vertical values (-1..1, up and right positive) follow the knob's offset over `size`, with a
// dead zone. The keyboard (WASD, arrows), a gamepad's left stick and the console's stick drive it
// too; the strongest source wins.
#include "engine/ui/widget.h"

namespace tf {

class Joystick : public Widget {
  TF_COMPONENT(Joystick)
 public:
  // Values below this (of the full throw) read 0; the rest is rescaled to reach 1.
  float dead_zone = 0.1f;
  // How far (canvas units) the knob travels from the centre for a full value.
  float radius = 90;
  // Floating: the stick's centre is where the touch lands inside its rectangle (drawn there while
  // held), not the rectangle's centre.
  bool floating = false;
  Color base_color{1, 1, 1, 0.25f};
  Color knob_color{1, 1, 1, 0.7f};
  // Called when the stick is first held (by touch, keys or pad) and when it is let go.
  std::vector<UiBinding> on_press;
  std::vector<UiBinding> on_release;
  // Outputs, updated each frame at the input step.
  float horizontal = 0;
  float vertical = 0;

  Joystick() { place({0.15f, 0.75f}, {0, 0}, {220, 220}); }

  // The dead zone and clamping applied to a raw stick value.
  Vec2 shape(Vec2 raw) const;
  // The touch's raw offset (-1..1 each), 0 when no touch holds the stick.
  Vec2 touch_value() const { return touch_; }

  void draw(const UiPainter& p) override;
  bool handles_pointer() const override { return true; }
  void pointer_down(Vec2 p) override {
    touched_ = true;
    origin_ = p;
    pointer_drag(p);
  }
  void pointer_drag(Vec2 p) override;
  void pointer_up(Vec2, bool) override {
    touch_ = Vec2(0);
    touched_ = false;
  }
  void ui_update(UiModule& ui) override;
  void on_deactivate() override;

 private:
  void set_held(bool held);
  // Where the stick is centred now: the touch's landing point while a floating stick is held.
  Vec2 centre() const { return floating && touched_ ? origin_ : rect().center(); }
  Vec2 touch_{0};
  Vec2 origin_{0};
  bool touched_ = false;
  bool held_ = false;
};

}  // namespace tf
