#pragma once
// The tile runner's driving loop, synthesized once into the clip library as "runner_drive".
#include "engine/audio/audio_clip.h"

namespace tf::side {

inline constexpr const char* kRunnerLoopClip = "runner_drive";
// The clip (made and registered on first use).
AudioClipPtr runner_loop_clip();

}  // namespace tf::side
