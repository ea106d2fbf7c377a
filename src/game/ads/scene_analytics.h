#pragma once
// SceneAnalytics: the analytics events a scene logs through the ad orchestrator's LogEvent (a
// name, no parameters). Buttons and panel events call LogEvent with the event's name as their
// fixed argument; with watchPurchases set it also logs "tank_N_bought" (N the garage slot, 2 to
// 10) for each tank that becomes owned while the scene runs, whatever bought it.
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace tf {

class SceneAnalytics : public Component {
  TF_COMPONENT(SceneAnalytics)
 public:
  // Watch the garage's purchases (the main menu).
  bool watchPurchases = false;

  // Logs one event by name (nothing when the run has no orchestrator).
  void LogEvent(std::string eventName);

  void on_first_frame() override;
  void on_frame() override;

 private:
  void note_owned();
  uint64_t cash_seen_ = 0;
  std::array<bool, 9> owned_{};  // garage slots 2..10 (the first tank is owned from the start)
};

}  // namespace tf
