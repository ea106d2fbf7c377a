/*
 * Maps the ad enums to fixed text and banner formats to their size. Position and format names come
 * from tables indexed by the enum's number, the video and dependency names from switches. Format
 * names are parsed back through the same table, so both directions agree.
 */
#include <cstring>
#include <iterator>

#include "engine/platform/ad_network.h"
#include "engine/platform/analytics.h"
#include "engine/platform/video_network.h"

namespace tf {

namespace {
// Order must follow AdFormat's numbers, 0 to 3, as both directions index by them.
constexpr const char* kFormatNames[] = {"banner", "rect", "interstitial", "rewarded"};
constexpr const char* kPositionNames[] = {"top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "centre"};
}  // namespace

const char* ad_position_name(AdScreenPosition position) {
  // A negative value becomes a huge size_t, so the single bound check rejects it too.
  auto i = static_cast<size_t>(position);
  return i < std::size(kPositionNames) ? kPositionNames[i] : "unknown";
}

// The mask keeps the index within the four names; an out-of-range value wraps, so 5 gives "rect".
const char* ad_format_name(AdFormat format) { return kFormatNames[static_cast<int>(format) & 3]; }

// Matches exact lower-case names; on false, `format` keeps its old value.
bool parse_ad_format(const std::string& text, AdFormat& format) {
  for (int i = 0; i < 4; ++i) {
    if (text == kFormatNames[i]) {
      format = static_cast<AdFormat>(i);
      return true;
    }
  }
  return false;
}

AdSizeDp ad_size_dp(AdFormat format) {
  switch (format) {
    case AdFormat::Banner: return {320, 50};
    case AdFormat::MediumRectangle: return {300, 250};
    default: return {0, 0};
  }
}

const char* video_show_state_name(VideoShowState state) {
  switch (state) {
    case VideoShowState::Skipped: return "SKIPPED";
    case VideoShowState::Completed: return "COMPLETED";
    case VideoShowState::Unknown: return "UNKNOWN";
  }
  // Reached only by a number that is none of the enumerators.
  return "UNKNOWN";
}

const char* dependency_status_name(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

}  // namespace tf
