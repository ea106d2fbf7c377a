#include "game/presentation/battle_stings.h"

#include "engine/audio/sound_source.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/core/identifiers.h"

namespace tf {

TF_COMPONENT_TYPE(BattleStings) {
  t.field("WinSting", &BattleStings::WinSting);
  t.field("LossSting", &BattleStings::LossSting);
  t.field("Music", &BattleStings::Music);
}

namespace {

// How loud the stings play against the music loop (0.45) and the guns.
constexpr float kStingVolume = 0.7f;

SoundSource* sting(World& w, SceneObject& parent, const char* name, const char* clip) {
  SceneObject* o = w.create_object(name, &parent);
  auto* s = o->add_component<SoundSource>();
  s->clip = find_audio_clip(clip);
  s->volume = kStingVolume;
  s->bus = AudioBus::Music;
  return s;
}

}  // namespace

void BattleStings::on_create() { instance = this; }

BattleStings* BattleStings::add_to(World& w, SceneObject& parent, SceneObject* music) {
  auto* stings = parent.add_component<BattleStings>();
  stings->WinSting = sting(w, parent, "WinSting", "win");
  stings->LossSting = sting(w, parent, "LossSting", "fail");
  stings->Music = music;
  return stings;
}

void BattleStings::Play(World& w, Outcome outcome) {
  BattleStings* self = instance.get();
  if (!self || self->played_[outcome]) return;
  // The music switch as the menu keeps it: 1 is off; anything else leaves the music on.
  if (prefs(w).get_int(keys::Sound) == 1) return;
  self->played_[outcome] = true;
  if (SceneObject* music = self->Music.get()) music->set_active(false);
  if (SoundSource* s = (outcome == Win ? self->WinSting : self->LossSting).get()) s->play();
}

}  // namespace tf
