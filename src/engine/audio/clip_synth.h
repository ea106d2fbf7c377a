#pragma once
// Synthesis of the game's built-in sounds into PCM: weapon shots, explosions, engine and track
// loops, interface clicks, radio chatter, the alarm, the win and fail stings and the music loop.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tf {

inline constexpr int kSynthRate = 22050;

// Every built-in clip, named "cannon", "machine_gun", "missile_launch", "explosion",
// "engine_hum", "track_rattle", "reload", "click", "radio_chatter", "alarm", "win", "fail",
// "music". Deterministic: the same samples every run.
std::vector<AudioClipPtr> synthesize_builtin_clips();

}  // namespace tf
