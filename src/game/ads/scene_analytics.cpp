/*
 * Keeps a copy of which garage slots are owned and, once the cash version changes, reads the
 * stored purchases again and logs the slots that went from not owned to owned.
 */
#include "game/ads/scene_analytics.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/ads/ad_calls.h"
#include "game/core/identifiers.h"
#include "game/core/progress_math.h"

namespace tf {

TF_COMPONENT_TYPE(SceneAnalytics) {
  t.field("watchPurchases", &SceneAnalytics::watchPurchases);
  t.handler("LogEvent", &SceneAnalytics::LogEvent);
}

void SceneAnalytics::LogEvent(std::string eventName) { ads::LogEvent(eventName); }

void SceneAnalytics::on_first_frame() {
  // This first reading is the baseline, so tanks already owned when the scene starts log nothing.
  cash_seen_ = progress::cash_version();
  note_owned();
}

// A purchase takes cash, so the owned slots are read again only when the cash has moved.
void SceneAnalytics::on_frame() {
  if (!watchPurchases || progress::cash_version() == cash_seen_) return;
  cash_seen_ = progress::cash_version();
  std::array<bool, 9> before = owned_;
  note_owned();
  // Index 0 is slot 2, so a purchase newly seen at index 3 logs "tank_5_bought".
  for (size_t i = 0; i < owned_.size(); ++i)
    if (owned_[i] && !before[i]) ads::LogEvent("tank_" + std::to_string(i + 2) + "_bought");
}

void SceneAnalytics::note_owned() {
  const PrefStore& store = prefs(world());
  for (size_t i = 0; i < owned_.size(); ++i) owned_[i] = store.get_int(keys::TankPurchase[i]) == 1;
}

}  // namespace tf
