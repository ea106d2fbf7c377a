#pragma once
// OpenAL Soft output: one buffer per clip, a bounded pool of sources, an inverse-distance model.
#include <memory>
#include <string>
#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace tf {

class OpenAlAudio : public AudioBackend {
 public:
  // Opens the default device; nullptr with `error` set when there is none.
  static std::unique_ptr<OpenAlAudio> open(std::string& error);
  ~OpenAlAudio() override;
  const char* name() const override { return "openal"; }
  uint32_t play(const AudioClipPtr& clip, const VoiceParams& params) override;
  void update_voice(uint32_t voice, const VoiceParams& params) override;
  void stop(uint32_t voice) override;
  bool playing(uint32_t voice) const override;
  void set_listener(const Vec3& position, const Vec3& forward, const Vec3& up) override;
  void update(float) override {}

 private:
  OpenAlAudio() = default;
  uint32_t buffer_for(const AudioClipPtr& clip);
  void apply(uint32_t source, const VoiceParams& params);

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::unordered_map<const AudioClip*, std::pair<AudioClipPtr, uint32_t>> buffers_;
  std::vector<uint32_t> free_sources_;
  std::pmr::unsynchronized_pool_resource voice_memory_;  // recycles the map's nodes
  std::pmr::unordered_map<uint32_t, uint32_t> voices_{&voice_memory_};  // voice id -> AL source
  uint32_t next_ = 1;
  Vec3 listener_{0};
  bool warned_full_ = false;
};

}  // namespace tf
