#pragma once
// The game's sounds, synthesized in code: weapon shots, explosions, engine and track loops,
// interface clicks, radio chatter, the alarm, the win and fail stings and the music loop.
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tf {

// Every game clip, named "cannon", "machine_gun", "missile_launch", "explosion", "kill_blast",
// "engine_hum", "track_rattle", "reload", "click", "radio_chatter", "radio_roger",
// "intro_click", "alarm", "win", "fail",
// "music". Deterministic: the same samples every run.
std::vector<AudioClipPtr> synthesize_game_clips();
// Makes these the clip library's built-in clips, each with its length now and its samples
// synthesized when first played (a headless run, which only counts clip time, makes none).
void install_game_clips();

}  // namespace tf
