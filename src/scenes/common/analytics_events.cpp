/*
 * Logs analytics events by hanging bindings on a scene's buttons and panels. Each menu or battle
 * setup first makes one "Analytics" object; its bindings all point at that object's LogEvent
 * handler and carry the event's name as the argument. Panels are looked up by name, so they must
 * exist before the setup runs. A side scene's opening needs no binding and goes straight to the ad
 * calls.
 */
#include "scenes/common/analytics_events.h"

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/ads/ad_calls.h"
#include "game/ads/scene_analytics.h"
#include "game/presentation/panel_events.h"

namespace tf {

namespace {

// A click of a button bound to component.handler logs `event`.
struct ButtonEvent {
  std::string_view component;
  std::string_view handler;
  std::string_view event;
};

constexpr ButtonEvent kMenuButtons[] = {
    {"MainMenu", "PlayFn", "garage_opened"},
    {"MainMenu", "SettingFn", "settings_opened"},
};

// The intro's skip buttons, one per level.
constexpr int kSkipButtons = 11;

UiBinding log_call(SceneObject* analytics, std::string event) {
  return UiBinding{Ref<SceneObject>(analytics), "SceneAnalytics", "LogEvent", std::move(event), true};
}

SceneAnalytics* add_analytics_object(World& world) {
  return world.create_object("Analytics")->add_component<SceneAnalytics>();
}

// The panel's showing logs `event`.
void log_when_shown(World& world, SceneObject* analytics, std::string_view panel, std::string event) {
  PanelEvents* events = panel_events_on(world, panel);
  // A missing panel costs only its own event: this warns and returns, and the rest of the setup
  // goes on.
  if (!events) return log_warning("analytics: no panel '", panel, "' in this scene");
  events->onShown.push_back(log_call(analytics, std::move(event)));
}

}  // namespace

void add_menu_analytics(World& world) {
  SceneAnalytics* a = add_analytics_object(world);
  a->watchPurchases = true;
  for (const ButtonEvent& e : kMenuButtons)
    also_on_click(world, e.component, e.handler, log_call(&a->object(), std::string(e.event)));
}

void add_battle_analytics(World& world, SceneObject& manager, int level) {
  SceneObject* a = &add_analytics_object(world)->object();
  // The index counts from 0 but event names from 1: index 0 gives level_1_started, index 10
  // level_11_started.
  const std::string n = std::to_string(level + 1);
  // The manager's object is activated once, at the hand-over: its first frame is the start.
  manager.add_component<PanelEvents>()->onShown.push_back(log_call(a, "level_" + n + "_started"));
  log_when_shown(world, a, "WinPanel", "level_" + n + "_won");
  log_when_shown(world, a, "LoosePanel", "level_" + n + "_failed");
  // Runs from Skip1Fn to Skip11Fn whatever the level, and each logs the same event.
  for (int k = 1; k <= kSkipButtons; ++k)
    also_on_click(world, "CameraManager", "Skip" + std::to_string(k) + "Fn", log_call(a, "intro_skipped"));
  also_on_click(world, "SettingsOpener", "Open", log_call(a, "settings_opened"));
}

void log_side_game_opened(std::string_view scene_name) {
  ads::LogEvent("side_game_opened_" + std::string(scene_name));
}

}  // namespace tf
