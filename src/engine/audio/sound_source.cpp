/*
 * Lets a scene component start and stop sounds through its world's AudioModule, and stays silent
 * when that world has none. Only the voice started by play() is remembered; one-shots are handed
 * over and their ids dropped, so stop() leaves them sounding. Deactivation and destruction end
 * both kinds through the module.
 */
#include "engine/audio/sound_source.h"

#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace tf {

TF_COMPONENT_TYPE(SoundSource) {
  t.field("clip", &SoundSource::clip);
  t.field("volume", &SoundSource::volume);
  t.field("pitch", &SoundSource::pitch);
  t.field("loop", &SoundSource::loop);
  t.field("spatial_blend", &SoundSource::spatial_blend);
  t.field("play_on_activate", &SoundSource::play_on_activate);
  t.field("mute", &SoundSource::mute);
  t.field("bus", &SoundSource::bus);
  t.handler("Play", &SoundSource::Play);
  t.handler("Stop", &SoundSource::Stop);
  t.handler("PlayOneShot", &SoundSource::PlayOneShot);
}

void SoundSource::play() {
  if (!is_active_and_enabled() || !clip) return;
  AudioModule* audio = AudioModule::of(world());
  if (!audio) return;
  // Without this the old voice would sound on beside the new one, with its id lost.
  if (voice_) audio->stop(voice_);
  // The scale is 1 because the module multiplies in this source's own volume.
  voice_ = audio->start(this, clip, 1.f, loop);
}

void SoundSource::stop() {
  if (!voice_) return;
  if (AudioModule* audio = AudioModule::of(world())) audio->stop(voice_);
  voice_ = 0;
}

void SoundSource::play_one_shot(const AudioClipPtr& one_shot, float volume_scale) {
  if (!is_active_and_enabled() || !one_shot) return;
  if (AudioModule* audio = AudioModule::of(world())) audio->start(this, one_shot, volume_scale, false);
}

// A clip that ends by itself leaves voice_ set, so the module has to be asked.
bool SoundSource::is_playing() const {
  if (!voice_) return false;
  AudioModule* audio = AudioModule::of(world());
  return audio && audio->playing(voice_);
}

// The voice has no owner, so it plays on whatever happens to the object that asked for it.
void SoundSource::play_clip_at_point(World& world, const AudioClipPtr& clip, const Vec3& position, float volume) {
  if (!clip) return;
  if (AudioModule* audio = AudioModule::of(world)) audio->start(nullptr, clip, volume, false, &position);
}

void SoundSource::PlayOneShot(std::string clip_name) {
  AudioClipPtr c = find_audio_clip(clip_name);
  if (!c) {
    log_warning(describe(), ": no audio clip '", clip_name, "'");
    return;
  }
  play_one_shot(c);
}

void SoundSource::on_activate() {
  if (play_on_activate) play();
}

void SoundSource::on_deactivate() {
  if (AudioModule* audio = AudioModule::of(world())) audio->stop_all_of(this);
  voice_ = 0;
}

void SoundSource::on_destroy() {
  if (AudioModule* audio = AudioModule::of(world())) audio->stop_all_of(this);
  voice_ = 0;
}

}  // namespace tf
