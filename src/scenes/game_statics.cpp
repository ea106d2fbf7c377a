/*
 * Each reset names the lifetimes ClassStatics sweeps: Scene alone, or Scene and then Process.
 */
#include "scenes/game_statics.h"

#include "engine/core/class_statics.h"

namespace tf {

void reset_scene_statics() { ClassStatics::reset(StaticsLife::Scene); }

void reset_game_statics() {
  ClassStatics::reset(StaticsLife::Scene);
  ClassStatics::reset(StaticsLife::Process);
}

}  // namespace tf
