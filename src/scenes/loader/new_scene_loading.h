#pragma once
// NewSceneLoading: holds the loader scene for 2 seconds, then loads "MainMenu" in the background
// and lets the loader go once that load has finished. Its progress (the hold, then the load)
// drives the loader's bar and status line; a scene that cannot be loaded ends the wait with one
// error line and a message on screen.
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/scene_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace tf {

class NewSceneLoading : public Component {
  TF_COMPONENT(NewSceneLoading)
 public:
  // The scene to load and how long to hold first.
  std::string sceneName = "MainMenu";
  float holdSeconds = 2;
  // The bar (its fill follows the progress) and the status line; either may be empty.
  Ref<Image> progressBar;
  Ref<Label> statusLabel;

  void on_first_frame() override;
  void on_frame() override;
  // 0..1: the first half is the hold, the second the background load.
  float progress() const;
  bool failed() const { return failed_; }

 private:
  Routine LoadRoutine();
  void fail(const std::string& why);

  std::shared_ptr<SceneLoadOperation> operation_;
  float held_ = 0;
  bool failed_ = false;
};

}  // namespace tf
