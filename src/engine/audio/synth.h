#pragma once
// Building blocks for sounds made in code: a float sample buffer, deterministic noise, a one-pole
// low-pass filter, envelopes and oscillators, and the conversion of a buffer to a 16-bit clip.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tf::synth {

inline constexpr int kSynthRate = 22050;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kRate = static_cast<float>(kSynthRate);

// A float buffer of a given length in seconds at kSynthRate.
struct Buffer {
  std::vector<float> s;
  explicit Buffer(float seconds) : s(samples_for(seconds), 0.f) {}
  // The length of a buffer of `seconds`, without making one.
  static size_t samples_for(float seconds) { return static_cast<size_t>(seconds * kRate); }
  size_t size() const { return s.size(); }
  float t(size_t i) const { return static_cast<float>(i) / kRate; }
};

// Deterministic white noise in -1..1.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.f;
  }
};

// One-pole low-pass filter; cutoff in Hz.
struct LowPass {
  float a, y = 0;
  explicit LowPass(float cutoff) : a(1.f - std::exp(-2.f * kPi * cutoff / kRate)) {}
  float step(float x) { return y += a * (x - y); }
};

inline float env_exp(float t, float decay) { return std::exp(-t / decay); }
inline float tri(float phase) { return 4.f * std::fabs(phase - std::floor(phase + 0.5f)) - 1.f; }
inline float square(float phase) { return phase - std::floor(phase) < 0.5f ? 1.f : -1.f; }
inline float note_hz(int semitones_from_a4) { return 440.f * std::pow(2.f, semitones_from_a4 / 12.f); }

// Scales to a peak of `peak` and converts to a 16-bit clip named `name`.
AudioClipPtr finish(const char* name, Buffer& b, float peak = 0.9f);

}  // namespace tf::synth
