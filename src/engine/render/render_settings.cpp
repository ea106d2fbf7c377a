/*
 * Maps quality levels to their fixed drawing figures, and to and from their lower-case names.
 */
#include "engine/render/render_settings.h"

namespace tf {

QualityLevel quality_level(Quality q) {
  switch (q) {
    case Quality::Low: return {1024, 150, 0.75f, 1, 0, 0.6f, false};
    case Quality::Medium: return {2048, 400, 1.0f, 4, 4, 1.0f, true};
    case Quality::High: return {2048, 1000, 1.0f, 16, 8, 1.6f, true};
  }
  // A value outside the enum gets the medium figures.
  return {2048, 400, 1.0f, 4, 4, 1.0f, true};
}

bool parse_quality(std::string_view text, Quality& out) {
  // A name that matches none exactly leaves `out` untouched.
  if (text == "low") out = Quality::Low;
  else if (text == "medium") out = Quality::Medium;
  else if (text == "high") out = Quality::High;
  else return false;
  return true;
}

const char* quality_name(Quality q) {
  switch (q) {
    case Quality::Low: return "low";
    case Quality::Medium: return "medium";
    case Quality::High: return "high";
  }
  return "medium";
}

}  // namespace tf
