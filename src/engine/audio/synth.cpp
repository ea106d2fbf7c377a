/*
 * Scales a float buffer so that its loudest sample reaches the wanted peak, then packs it into a
 * 16-bit clip.
 */
#include "engine/audio/synth.h"

#include <algorithm>

namespace tf::synth {

AudioClipPtr finish(const char* name, Buffer& b, float peak) {
  // The tiny floor keeps a silent buffer from dividing by zero. At peak 0.9 the loudest sample
  // becomes 29490.
  float m = 1e-6f;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(b.s[i] / m * peak * 32767.f));
  return std::make_shared<AudioClip>(name, kSynthRate, std::move(pcm));
}

}  // namespace tf::synth
