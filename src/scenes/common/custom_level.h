#pragma once
// The level of a custom battle: a level file of the player's own or a copy of a built-in one
// (--level-file), or the editor's level being play-tested. It is held for the process beside its
// rules (game/core/stored_level.h), never written to the store, and the battle's build takes it in
// place of the stored level's file.
#include <optional>
#include <string>

#include "engine/core/class_statics.h"
#include "scenes/common/level_data.h"

namespace tf {

// Where the custom battle's level lives for the process.
struct CustomLevel {
  static inline std::optional<LevelLayout> layout;
};
[[maybe_unused]] static const bool tf_custom_level_registered = ClassStatics::add_entry(
    {"CustomLevel::layout", StaticsLife::Process, [] { CustomLevel::layout.reset(); },
     [] { return !CustomLevel::layout.has_value(); }});

// Asks for `layout` (one the loader's rules accept) as the next battle, a custom battle.
void play_custom_level(const LevelLayout& layout);
// Loads a level file and asks for it as the next battle; false with the loader's message.
bool play_level_file(const std::string& path, std::string& error);
// The layout of the battle being built: the custom level in a custom battle, else the file of the
// built-in `level` (1..11).
std::optional<LevelLayout> battle_layout(int level, std::string& error);

}  // namespace tf
