/*
 * Times voices without sounding them, counting each clip down by real time until it ends or wraps
 * round for a loop.
 */
#include "engine/backends/null/audio_null.h"

namespace tf {

uint32_t NullAudio::play(const AudioClipPtr& clip, const VoiceParams& params) {
  if (!clip || clip->sample_count() == 0) return 0;
  uint32_t id = next_++;
  if (next_ == 0) next_ = 1;
  voices_[id] = Voice{clip->length(), clip->length(), params};
  return id;
}

void NullAudio::update_voice(uint32_t voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) it->second.params = params;
}

void NullAudio::update(float real_dt) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // At pitch 2 a 3-second clip runs out after 1.5 seconds.
    v.remaining -= real_dt * v.params.pitch;
    // A 2-second loop left at -0.5 resumes at 1.5; a zero length would never climb above zero.
    if (v.remaining <= 0 && v.params.loop && v.length > 0) {
      while (v.remaining <= 0) v.remaining += v.length;
    }
    if (v.remaining <= 0) it = voices_.erase(it);
    else ++it;
  }
}

}  // namespace tf
