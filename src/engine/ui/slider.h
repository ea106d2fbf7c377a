#pragma once
// Slider: a value between min_value and max_value, dragged along its width; calls its bound
// handlers with the new value when it changes.
#include "engine/ui/widget.h"

namespace tf {

class Slider : public Widget {
  TF_COMPONENT(Slider)
 public:
  float value = 0;
  float min_value = 0;
  float max_value = 1;
  bool whole_numbers = false;
  bool interactable = true;
  Color background_color{0.15f, 0.15f, 0.18f, 0.9f};
  Color fill_color{0.35f, 0.65f, 0.3f, 1};
  Color handle_color{0.95f, 0.95f, 0.95f, 1};
  // Dark ticks dividing the track into this many parts (0: none), and an outline round it (none
  // while clear): a bar that reads by its marks, not its colour alone.
  int ticks = 0;
  Color outline_color{0, 0, 0, 0};
  std::vector<UiBinding> on_value_changed;

  // Clamps (and rounds for whole numbers); calls the handlers when the value changed.
  void set_value(float v);
  // Position of the value between min and max, 0..1.
  float normalized() const;

  void draw(const UiPainter& p) override;
  bool handles_pointer() const override { return interactable; }
  void pointer_down(Vec2 p) override { pointer_drag(p); }
  void pointer_drag(Vec2 p) override;

  void SetValue(float v) { set_value(v); }
};

}  // namespace tf
