#pragma once
// Small behaviours of the menu scene's content: what the menu's own component leaves to the
// scene (how a locked level looks, what the loading panel says, the cash chip, the panels that
// close themselves, the frame-rate and graphics panels, the turning stage, the camera moves).
#include <string>

#include "engine/scene/component.h"

namespace tf {

class Label;
class Image;
class MenuButton;

// Shows `holder` exactly while any of `panels` is active (the level start button belongs to the
// level panels and must not float over the garage).
class ShowWhileAny : public Component {
  TF_COMPONENT(ShowWhileAny)
 public:
  Array<Ref<SceneObject>> panels;
  Ref<SceneObject> holder;
  void on_frame() override;
};

// A level tile: the lock shows while the tile's button is not interactable, and the tile is
// framed while it is the chosen level.
class LevelTile : public Component {
  TF_COMPONENT(LevelTile)
 public:
  int level = 0;
  Ref<SceneObject> lock;
  Ref<SceneObject> number;  // hidden while locked, the lock stands in its place
  Ref<SceneObject> chosen_marker;  // ShowSelectTankBtn: a choice is pending while it is shown
  void on_frame() override;
};

// The level start button's text names the chosen level.
class StartLevelLabel : public Component {
  TF_COMPONENT(StartLevelLabel)
 public:
  void on_frame() override;

 private:
  int shown_ = -1;
};

// Progress from the store, kept current: on a button's subtitle, either the level Continue
// starts (group -1) or how many levels of group `group` (0 jungle, 1 city, 2 desert) are open.
class ProgressText : public Component {
  TF_COMPONENT(ProgressText)
 public:
  int group = -1;
  void on_frame() override;

 private:
  int shown_ = -1000;
};

// The level panel's subtitle of front `group` (0 jungle, 1 city, 2 desert), kept true for what is
// open: how to open a locked front, how many of its levels are open, or that all are.
class FrontNote : public Component {
  TF_COMPONENT(FrontNote)
 public:
  int group = 0;
  void on_frame() override;
  // The note for `unlocked` ("UnlockLevels": levels 1..unlocked+1 are open).
  static std::string text(int group, int unlocked);

 private:
  int shown_ = -1000;
};

// A label showing the player's cash ("KillPrice") in plain decimal, as the garage writes it.
class CashLabel : public Component {
  TF_COMPONENT(CashLabel)
 public:
  void on_frame() override;

 private:
  long long shown_ = -1;
};

// Deactivates `target` (or its own object): the close buttons of panels no menu handler closes.
class PanelCloser : public Component {
  TF_COMPONENT(PanelCloser)
 public:
  Ref<SceneObject> target;
  void Close();
};

// Loads a scene by name (the extras hub).
class SceneByName : public Component {
  TF_COMPONENT(SceneByName)
 public:
  std::string scene;
  void Open();
};

// The loading panel: names the level being loaded and fills its bar while it shows.
class LoadingInfo : public Component {
  TF_COMPONENT(LoadingInfo)
 public:
  Ref<Label> title;
  Ref<Image> bar;
  float seconds = 1.4f;
  void on_activate() override;
  void on_frame() override;

 private:
  float shown_for_ = 0;
};

// Frame rate and frame time, measured over the last half second of real time.
class FrameRateLabel : public Component {
  TF_COMPONENT(FrameRateLabel)
 public:
  void on_frame() override;

 private:
  int frames_ = 0;
  float elapsed_ = 0;
};

// The graphics panel: picks the render quality and shows the current one.
class QualityChoice : public Component {
  TF_COMPONENT(QualityChoice)
 public:
  Ref<Label> current;
  Array<Ref<MenuButton>> buttons;  // low, medium, high
  void Lite();
  void Balanced();
  void Full();
  void on_frame() override;

 private:
  void pick(int q);
};

// The settings panel's quality row: the preset that is set, on its button.
class QualityPresetText : public Component {
  TF_COMPONENT(QualityPresetText)
 public:
  void on_frame() override;

 private:
  int shown_ = -1;
};

// Shows `face` while the garage's tank on display is owned.
class OwnedBadge : public Component {
  TF_COMPONENT(OwnedBadge)
 public:
  Ref<SceneObject> face;
  void on_frame() override;
};

// Shows the text of another label (the profile preview repeats the stored name).
class LabelMirror : public Component {
  TF_COMPONENT(LabelMirror)
 public:
  Ref<Label> source;
  std::string when_empty;
  void on_frame() override;
};

// Turns its object about the vertical axis (degrees per second of game time).
class Turntable : public Component {
  TF_COMPONENT(Turntable)
 public:
  float speed = 12;
  void on_frame() override;
};

// Pulses an image's alpha (the bars of unlocked levels).
class PulseAlpha : public Component {
  TF_COMPONENT(PulseAlpha)
 public:
  float phase = 0;
  void on_frame() override;
};

}  // namespace tf
