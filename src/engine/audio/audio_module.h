#pragma once
// AudioModule: plays clips through a backend, follows the "MainCamera" object with the
// listener, applies the master gain, the effects, music and interface buses and the mute switch,
// and records every play (console: sounds, buses).
//
// A bus can also be switched off: nothing starts on it (nothing is played or recorded) and what
// already plays on it is silent, whatever its volume, until it is switched on again. A sound
// with neither a source nor a point (a button's own click) plays on the interface bus.
#include <memory>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_source.h"
#include "engine/core/ring_buffer.h"
#include "engine/scene/module.h"
#include "engine/scene/ref.h"

namespace tf {


// One recorded play.
struct SoundRecord {
  uint64_t frame = 0;
  std::string clip;
  std::string source;  // the source's object path, or "point x,y,z"
  AudioBus bus = AudioBus::Effects;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
};

// The recent plays, oldest first (kept records: recording a play allocates nothing once the
// ring has grown).
using SoundLog = RingBuffer<SoundRecord>;

class AudioModule : public EngineModule {
 public:
  explicit AudioModule(std::unique_ptr<AudioBackend> backend, bool muted = false);
  // A line said once, at the first frame (why there is no sound), so scripts can expect it.
  void set_notice(std::string line, bool warning) {
    notice_ = std::move(line);
    notice_warning_ = warning;
  }
  ~AudioModule() override;
  const char* name() const override { return "audio"; }
  void on_attach(World& world) override;
  void on_platform_events(World& world) override;
  void on_end_frame(World& world) override;
  void register_commands(CommandHost& console) override;
  void on_shutdown(World& world) override;

  // The module of a world, or nullptr.
  static AudioModule* of(World& world);

  // ---- playing (SoundSource calls these)
  // Starts a voice for `source`, or at a fixed point, or (neither) plain at the listener;
  // returns its id, 0 when nothing plays.
  uint32_t start(SoundSource* source, const AudioClipPtr& clip, float volume, bool loop,
                 const Vec3* point = nullptr);
  void stop(uint32_t voice);
  // Stops every voice of a source.
  void stop_all_of(const SoundSource* source);
  bool playing(uint32_t voice) const;

  // ---- volume (each 0..1; a voice's gain is its own volume x its bus x the master)
  void set_bus_volume(AudioBus bus, float volume);
  float bus_volume(AudioBus bus) const;
  void set_master_volume(float volume);
  float master_volume() const { return master_volume_; }
  // A bus switched off plays nothing (see above); every bus starts on. Switched on, its looping
  // sources that play from their activation and are active start again.
  void set_bus_on(AudioBus bus, bool on);
  bool bus_on(AudioBus bus) const;
  void set_muted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  const AudioBackend& backend() const { return *backend_; }
  // Recent plays, oldest first (bounded), and the count since start or the last clear.
  const SoundLog& played() const { return played_; }
  uint64_t played_count() const { return played_count_; }
  void clear_played() { played_.clear(); played_count_ = 0; }
  size_t voice_count() const { return voices_.size(); }

 private:
  struct Voice {
    Ref<SoundSource> source;
    const SoundSource* owner = nullptr;  // identity only, never followed
    float volume = 1;
    bool fixed = false;
    AudioBus bus = AudioBus::Effects;
    VoiceParams params;
  };
  VoiceParams params_for(const Voice& v) const;
  void follow_listener(World& world);

  World* world_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  bool muted_ = false;
  float bus_volume_[kAudioBusCount] = {1, 1, 1};
  bool bus_on_[kAudioBusCount] = {true, true, true};
  float master_volume_ = 1;
  // Voices come and go with every shot: their map's nodes are recycled from a pool of its own.
  std::pmr::unsynchronized_pool_resource voice_memory_;
  std::pmr::unordered_map<uint32_t, Voice> voices_{&voice_memory_};
  SoundLog played_;
  uint64_t played_count_ = 0;
  double last_real_time_ = 0;
  std::string notice_;
  bool notice_warning_ = false;
};

}  // namespace tf
