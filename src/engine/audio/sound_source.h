#pragma once
// SoundSource: a component that plays clips at its object's position. Disabled, or on an
// inactive object, it plays nothing; deactivating or destroying it stops its voices.
#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace tf {

// Which volume bus a source plays on: the world's sounds (guns, engines, explosions), music
// (loops and stings), and the interface (clicks, panels). Every bus also goes through the master.
enum class AudioBus { Effects = 0, Music = 1, Interface = 2 };
inline constexpr int kAudioBusCount = 3;
TF_ENUM_NAMES(AudioBus, "Effects", "Music", "Interface");

class SoundSource : public Component {
  TF_COMPONENT(SoundSource)
 public:
  AudioClipPtr clip;
  float volume = 1;          // 0..1
  float pitch = 1;           // playback speed
  bool loop = false;
  float spatial_blend = 0;   // 0 plain, 1 placed in the world
  bool play_on_activate = false;
  bool mute = false;
  AudioBus bus = AudioBus::Effects;

  // Plays `clip` from the start (restarting it when already playing).
  void play();
  void stop();
  // Plays a clip once beside whatever this source plays; volume_scale multiplies volume.
  void play_one_shot(const AudioClipPtr& one_shot, float volume_scale = 1);
  // True while the clip started by play() sounds.
  bool is_playing() const;
  // Plays a clip once at a world point, on the effects bus, fully placed.
  static void play_clip_at_point(World& world, const AudioClipPtr& clip, const Vec3& position,
                                 float volume = 1);

  // Handlers for bindings and the console.
  void Play() { play(); }
  void Stop() { stop(); }
  void PlayOneShot(std::string clip_name);

  void on_activate() override;
  void on_deactivate() override;
  void on_destroy() override;

 private:
  uint32_t voice_ = 0;
};

}  // namespace tf
