#pragma once
// The seam between the audio module and a sound library: OpenAL Soft when a device opens,
// the null backend (silent, voices timed by the clip length) headless or without a device.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace tf {

// How one voice sounds now. Gain already includes the bus and mute.
struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  // 0: plain stereo at the listener; 1: fully placed at `position`.
  float spatial_blend = 0;
  Vec3 position{0};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // "openal" or "null".
  virtual const char* name() const = 0;
  // Starts a voice; its id, or 0 when it cannot play.
  virtual uint32_t play(const AudioClipPtr& clip, const VoiceParams& params) = 0;
  virtual void update_voice(uint32_t voice, const VoiceParams& params) = 0;
  virtual void stop(uint32_t voice) = 0;
  // False once a voice has ended or was stopped.
  virtual bool playing(uint32_t voice) const = 0;
  virtual void set_listener(const Vec3& position, const Vec3& forward, const Vec3& up) = 0;
  // Once a frame, with the real seconds since the last call.
  virtual void update(float real_dt) = 0;
};

}  // namespace tf
