#pragma once
// Per-level look (sky, fog, ambient light) and the quality level that trades detail for speed.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace tf {

struct RenderSettings {
  Color sky_color{0.45f, 0.62f, 0.85f, 1};
  bool fog = true;
  Color fog_color{0.62f, 0.70f, 0.80f, 1};
  float fog_start = 60;
  float fog_end = 260;
  Color ambient{0.35f, 0.37f, 0.42f, 1};
  // Half extent of the square the sun's shadow map covers, centred ahead of the camera.
  float shadow_distance = 60;
};

enum class Quality { Low, Medium, High };

// What a quality level picks.
struct QualityLevel {
  int shadow_map_size;
  int particle_budget;
  float resolution_scale;
  int shadow_taps;  // 1 = one hardware-filtered tap, 4 or 9 = a PCF grid
};

QualityLevel quality_level(Quality q);
// "low", "medium", "high"; false for anything else.
bool parse_quality(std::string_view text, Quality& out);
const char* quality_name(Quality q);

}  // namespace tf
