#pragma once
// Small types the widgets, the immediate GUI and the UI backends share.
#include <string>
#include <string_view>

#include "engine/core/field_layout.h"
#include "engine/core/math.h"

namespace tf {

// An axis-aligned rectangle, origin top-left, y down (canvas units or screen pixels).
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const UiRect&) const = default;
};

enum class TextAlign {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
TF_ENUM_NAMES(TextAlign, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");

}  // namespace tf
