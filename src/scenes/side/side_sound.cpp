#include "scenes/side/side_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tf::side {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// A low engine drone with a tyre hiss: every partial fits a whole number of cycles into the
// one-second clip, and the hiss is the same noise filtered twice round, so its filter enters the
// clip in the state it leaves it: the loop has no seam.
std::vector<int16_t> drive_samples() {
  std::vector<float> s(kRate);
  float hiss = 0;
  for (int pass = 0; pass < 2; ++pass) {
    uint32_t state = 777;
    for (int i = 0; i < kRate; ++i) {
      state = state * 1664525u + 1013904223u;
      float noise = static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
      hiss += 0.08f * (noise - hiss);
      if (pass == 0) continue;
      float t = static_cast<float>(i) / kRate;
      float throb = 1 + 0.2f * std::sin(2 * kPi * 8 * t);
      float tone = std::sin(2 * kPi * 55 * t) + 0.6f * std::sin(2 * kPi * 110 * t) + 0.25f * std::sin(2 * kPi * 165 * t);
      s[static_cast<size_t>(i)] = throb * tone * 0.5f + 0.6f * hiss;
    }
  }
  float peak = 1e-6f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(s[i] / peak * 0.7f * 32767.f));
  return pcm;
}

}  // namespace

AudioClipPtr runner_loop_clip() {
  if (AudioClipPtr clip = find_audio_clip(kRunnerLoopClip)) return clip;
  auto clip = std::make_shared<AudioClip>(kRunnerLoopClip, kRate, drive_samples());
  register_audio_clip(clip);
  return clip;
}

}  // namespace tf::side
