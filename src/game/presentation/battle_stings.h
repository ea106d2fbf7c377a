#pragma once
// BattleStings: the short tunes that close a battle, a rising one when the win panel shows and a
// falling one when the fail panel does, each played once. They are music: on the music bus, and
// silent while the music switch ("Sound") is off. The battle's music loop stops for them.
#include "engine/core/class_statics.h"
#include "engine/scene/component.h"

namespace tf {

class SoundSource;

class BattleStings : public Component {
  TF_COMPONENT(BattleStings)
 public:
  enum Outcome { Win, Loss };
  // The two stings, and the battle's music loop they cut off.
  Ref<SoundSource> WinSting;
  Ref<SoundSource> LossSting;
  Ref<SceneObject> Music;

  // The stings of the current battle.
  static inline Ref<BattleStings> instance;

  // Plays the sting of `outcome` once per battle, if the battle has stings and music is on.
  static void Play(World& world, Outcome outcome);
  // Two sting sources under `parent` (the battle's audio object) and the component on it.
  static BattleStings* add_to(World& world, SceneObject& parent, SceneObject* music);
  // Whether the sting of `outcome` was played in this battle.
  bool played(Outcome outcome) const { return played_[outcome]; }

  void on_create() override;

 private:
  bool played_[2] = {false, false};
};

TF_CLASS_STATIC(Scene, BattleStings::instance, {});

}  // namespace tf
