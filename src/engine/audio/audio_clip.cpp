/*
 * Keeps the sound clips of the process in one map by name and makes lazy samples when they are
 * first read. Each lookup, listing or registration first runs ensure_built, which asks the
 * installed source for its clips once. The maps and clips take no lock.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"

namespace tf {

AudioClip::AudioClip(std::string name, int sample_rate, std::vector<int16_t> samples)
    : name_(std::move(name)),
      sample_rate_(sample_rate > 0 ? sample_rate : 22050),
      sample_count_(samples.size()),
      samples_(std::move(samples)) {}

// The rate fallback keeps length() from dividing by zero. Without a maker the count is 0, matching
// the empty samples_.
AudioClip::AudioClip(std::string name, int sample_rate, size_t sample_count, Maker maker)
    : name_(std::move(name)),
      sample_rate_(sample_rate > 0 ? sample_rate : 22050),
      sample_count_(maker ? sample_count : 0),
      maker_(maker) {}

const std::vector<int16_t>& AudioClip::samples() const {
  if (!maker_) return samples_;
  Maker make = maker_;
  // Cleared before the call, so the maker runs once and cannot recurse through this clip.
  maker_ = nullptr;
  AudioClipPtr made = make();
  if (!made || made->sample_count() != sample_count_ || made->sample_rate() != sample_rate_) {
    // The promised length is what callers already used: keep it, silent where nothing was made.
    log_error("audio: clip '", name_, "' was made with ", made ? made->sample_count() : 0, " samples at ",
              made ? made->sample_rate() : 0, " Hz, not the ", sample_count_, " at ", sample_rate_,
              " Hz it promised");
    // With 100 samples promised and 60 made, 40 zeros follow; of 150, the first 100 are kept.
    samples_.assign(sample_count_, 0);
    if (made)
      std::copy_n(made->samples().begin(), std::min(sample_count_, made->sample_count()), samples_.begin());
    return samples_;
  }
  // The made clip may itself be lazy, so its samples must exist before they are moved out.
  made->samples();
  samples_ = std::move(made->samples_);
  return samples_;
}

namespace {

struct Library {
  std::map<std::string, AudioClipPtr, std::less<>> clips;
  BuiltinClipSource source = nullptr;
  bool built = false;
};

Library& library() {
  static Library lib;
  return lib;
}

void ensure_built() {
  Library& lib = library();
  if (lib.built) return;
  // Set before the source runs, so a lookup made from inside it doesn't start a second build.
  lib.built = true;
  if (!lib.source) return;
  for (auto& clip : lib.source())
    if (!lib.clips.count(clip->name())) lib.clips[clip->name()] = clip;
}

}  // namespace

AudioClipPtr find_audio_clip(std::string_view name) {
  ensure_built();
  auto& clips = library().clips;
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

void register_audio_clip(AudioClipPtr clip) {
  if (!clip) return;
  ensure_built();
  library().clips[clip->name()] = std::move(clip);
}

std::vector<std::string> audio_clip_names() {
  ensure_built();
  std::vector<std::string> out;
  for (auto& [name, clip] : library().clips) out.push_back(name);
  return out;
}

void build_builtin_audio_clips() { ensure_built(); }

void set_builtin_clip_source(BuiltinClipSource source) {
  Library& lib = library();
  // Setting the same source again causes no rebuild. A new one is called at the next library use,
  // and clips already in the map stay.
  if (lib.source == source) return;
  lib.source = source;
  lib.built = false;
}

}  // namespace tf
