#pragma once
// Where a banner is placed on the screen. The game's callers pass only TopLeft and BottomLeft.
#include <functional>
#include <optional>

#include "engine/scene/reflect.h"

namespace tf {

enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
TF_ENUM_NAMES(AdPosition, "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center");

// The position of a number 0..6, or nothing.
inline std::optional<AdPosition> ad_position_from_int(int value) {
  if (value < 0 || value > 6) return std::nullopt;
  return static_cast<AdPosition>(value);
}

// A button bound by name with a number passes that number as the position; a number outside
// 0..6 does not fit the handler, which then is not called.
template <>
struct RecordConversion<AdPosition> {
  static inline std::function<std::optional<AdPosition>(int)> from_int = ad_position_from_int;
  static inline std::function<std::optional<AdPosition>(float)> from_float;
};

}  // namespace tf
