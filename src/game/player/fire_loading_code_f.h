#pragma once
// FireLoadingCodeF and FiringResumeWorkF lock the fire button behind a loading overlay and
// release it: the lock disables the button and shows the two overlay objects; the release, bound
// to the overlay's end, undoes it. Nothing here times the lock; the overlay does.
#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class FireLoadingCodeF : public Component {
  TF_COMPONENT(FireLoadingCodeF)
 public:
  // The lock the release acts on: the last one created.
  static inline Ref<FireLoadingCodeF> instance;
  // The object carrying the fire button.
  Ref<SceneObject> showLoadingImg;
  // The two overlay objects shown while the button is locked.
  Ref<SceneObject> showLoadingImgfff;
  Ref<SceneObject> showLoadingImgfffNew;

  // Locks the fire button.
  void showLoadingFireF();

  void on_create() override;
};

class FiringResumeWorkF : public Component {
  TF_COMPONENT(FiringResumeWorkF)
 public:
  // Releases the fire button of FireLoadingCodeF::instance.
  void showLoadingFireFinishf();
};

TF_CLASS_STATIC(Scene, FireLoadingCodeF::instance, {});

}  // namespace tf
