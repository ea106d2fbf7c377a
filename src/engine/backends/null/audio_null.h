#pragma once
// Silent audio for headless runs and machines without a device. Voices last as long as their
// clip would sound (at its pitch), so "is playing" behaves as with a device.
#include <memory_resource>
#include <unordered_map>

#include "engine/audio/audio_backend.h"

namespace tf {

class NullAudio : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  uint32_t play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void update_voice(uint32_t voice, const VoiceParams& params) override;
  void stop(uint32_t voice) override { voices_.erase(voice); }
  bool playing(uint32_t voice) const override { return voices_.count(voice) != 0; }
  void set_listener(const Vec3& position, const Vec3&, const Vec3&) override { listener_ = position; }
  void update(float real_dt) override;
  const Vec3& listener() const { return listener_; }
  // The highest gain among the voices sounding now (0 with none), for tests.
  float loudest_gain() const {
    float g = 0;
    for (const auto& [id, v] : voices_) g = v.params.gain > g ? v.params.gain : g;
    return g;
  }

 private:
  struct Voice {
    float remaining;  // seconds of clip left at pitch 1
    float length;
    VoiceParams params;
  };
  std::pmr::unsynchronized_pool_resource voice_memory_;  // recycles the map's nodes
  std::pmr::unordered_map<uint32_t, Voice> voices_{&voice_memory_};
  uint32_t next_ = 1;
  Vec3 listener_{0};
};

}  // namespace tf
