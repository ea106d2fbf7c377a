#pragma once
// Per-level look (sky, fog, ambient light) and the quality level that trades detail for speed.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace tf {

// Ground layers of the Ground shading: colour by height (low, middle, high) and for steep slopes,
// with the heights between them and the slope (1 - normal.y) where rock takes over.
struct GroundLayers {
  Color low{0.55f, 0.50f, 0.36f, 1};
  Color mid{0.34f, 0.52f, 0.22f, 1};
  Color high{0.42f, 0.46f, 0.28f, 1};
  Color steep{0.45f, 0.43f, 0.40f, 1};
  float low_to_mid = 0.2f;   // metres
  float mid_to_high = 6;     // metres
  float steep_from = 0.25f;  // 1 - normal.y
  float detail_scale = 0.25f;  // repeats of the detail noise per metre
};

struct RenderSettings {
  // Sky: zenith colour, horizon colour (fog should match it), sun disc and cloud cover 0..1.
  Color sky_color{0.45f, 0.62f, 0.85f, 1};
  Color horizon_color{0.72f, 0.80f, 0.88f, 1};
  bool sky_gradient = true;
  float cloud_cover = 0.4f;
  Color sun_glow{1.0f, 0.92f, 0.75f, 1};
  GroundLayers ground;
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
  int shadow_taps;  // 1 = one hardware-filtered tap, 4, 9 or 16 = a PCF grid
  int msaa_samples;  // 0 or 1: none
  float detail_distance;  // coarse versions of models beyond this (scales each renderer's own)
  bool sky;          // gradient, sun and clouds rather than a flat clear colour
};

QualityLevel quality_level(Quality q);
// "low", "medium", "high"; false for anything else.
bool parse_quality(std::string_view text, Quality& out);
const char* quality_name(Quality q);

}  // namespace tf
