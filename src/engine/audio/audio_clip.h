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

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
 public:
  // Makes a clip's samples (a clip of the same length and rate).
  using Maker = AudioClipPtr (*)();

  AudioClip(std::string name, int sample_rate, std::vector<int16_t> samples);
  // A clip whose samples are made on first use: its length is known before (playing it on a
  // backend that only counts time never makes it).
  AudioClip(std::string name, int sample_rate, size_t sample_count, Maker maker);
  const std::string& name() const { return name_; }
  int sample_rate() const { return sample_rate_; }
  // The samples, made now if the clip was made lazily.
  const std::vector<int16_t>& samples() const;
  size_t sample_count() const { return sample_count_; }
  // True once the samples exist.
  bool made() const { return maker_ == nullptr; }
  // Length in seconds.
  float length() const { return static_cast<float>(sample_count_) / static_cast<float>(sample_rate_); }

 private:
  std::string name_;
  int sample_rate_;
  size_t sample_count_;
  mutable std::vector<int16_t> samples_;
  mutable Maker maker_ = nullptr;
};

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
