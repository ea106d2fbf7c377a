/*
 * Runs a coroutine beside a per-frame display. LoadRoutine waits, looks the scene up and starts
 * the load, while on_frame turns the shared held_ and operation_ into a bar fill and a percentage.
 * Once operation_ is set the hold stops counting, and once failed_ is set the status text is left
 * alone.
 */
#include "scenes/loader/new_scene_loading.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/core/log.h"

namespace tf {

TF_COMPONENT_TYPE(NewSceneLoading) {
  t.field("sceneName", &NewSceneLoading::sceneName);
  t.field("holdSeconds", &NewSceneLoading::holdSeconds);
  t.field("progressBar", &NewSceneLoading::progressBar);
  t.field("statusLabel", &NewSceneLoading::statusLabel);
}

void NewSceneLoading::on_first_frame() { start_routine(LoadRoutine()); }

Routine NewSceneLoading::LoadRoutine() {
  co_await wait_seconds(holdSeconds);
  // on_frame adds up the hold separately from this wait and may be a little short, so the first
  // half is filled here.
  held_ = 1;
  const SceneInfo* scene = world().scenes().by_name(sceneName);
  if (!scene) {
    fail("no scene named '" + sceneName + "'");
    co_return;
  }
  operation_ = world().load_scene_async(scene->index);
  co_await wait_until([this] { return operation_->done; });
  // Still here once the load is done: it did not replace this scene.
  if (world().active_scene_name() != sceneName) fail("the load of '" + sceneName + "' did not finish");
}

void NewSceneLoading::fail(const std::string& why) {
  failed_ = true;
  log_error("loader: cannot open the main menu: ", why);
  if (Label* l = statusLabel.get()) {
    l->text = "The main menu could not be loaded.";
    l->color = {1, 0.45f, 0.4f, 1};
  }
}

float NewSceneLoading::progress() const {
  // A hold of zero or less counts as already complete, so progress then starts at 0.5.
  float hold = holdSeconds > 0 ? std::clamp(held_, 0.f, 1.f) : 1.f;
  float load = operation_ ? std::clamp(operation_->progress, 0.f, 1.f) : 0.f;
  // A finished load counts as full even if its last reported progress was lower. With the hold
  // over and a load at 0.6, the result is 0.5 + 0.3 = 0.8.
  if (operation_ && operation_->done) load = 1;
  return 0.5f * hold + 0.5f * load;
}

void NewSceneLoading::on_frame() {
  // The test on holdSeconds also guards the division. With a hold of 2 s, a frame of 0.1 s adds
  // 0.05.
  if (!operation_ && holdSeconds > 0 && !failed_) held_ = std::min(1.f, held_ + time().delta_time / holdSeconds);
  if (Image* bar = progressBar.get()) bar->fill_amount = progress();
  Label* l = statusLabel.get();
  if (l && !failed_) l->text = "Loading  " + std::to_string(static_cast<int>(std::lround(progress() * 100))) + "%";
}

}  // namespace tf
