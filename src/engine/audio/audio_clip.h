#pragma once
// AudioClip: mono 16-bit PCM. Built-in clips come from a source the application installs (sounds
// synthesized in code, so no audio files are needed); code looks clips up by name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace tf {

class AudioClip {
 public:
  AudioClip(std::string name, int sample_rate, std::vector<int16_t> samples);
  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  // Length in seconds.
  float length() const { return samples_.empty() ? 0.f : static_cast<float>(samples_.size()) / sample_rate_; }

 private:
  std::string name_;
  int sample_rate_;
  std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// The clip of that name from the library (making the built-in clips on first use), or nullptr.
AudioClipPtr find_audio_clip(std::string_view name);
// Adds or replaces a clip in the library.
void register_audio_clip(AudioClipPtr clip);
// Names of every clip in the library, sorted.
std::vector<std::string> audio_clip_names();
// Builds the built-in clips now (start-up), so the first shot does not pay for synthesis.
void build_builtin_audio_clips();
// Where the built-in clips come from: called once, on first use, after each change of source.
// Clips registered by name beforehand are kept.
using BuiltinClipSource = std::vector<AudioClipPtr> (*)();
void set_builtin_clip_source(BuiltinClipSource source);

// Clip fields print and parse as the clip's library name.
template <>
struct FieldTraits<AudioClipPtr> {
  static constexpr bool settable = true;
  static std::string name() { return "clip"; }
  static std::string to_text(const AudioClipPtr& v) { return v ? v->name() : "null"; }
  static std::string from_text(AudioClipPtr& v, std::string_view s, const FieldContext&) {
    if (s == "null" || s.empty()) { v.reset(); return ""; }
    v = find_audio_clip(s);
    return v ? "" : "no audio clip '" + std::string(s) + "'";
  }
  static void copy(const AudioClipPtr& s, AudioClipPtr& d, const FieldContext&) { d = s; }
};

}  // namespace tf
