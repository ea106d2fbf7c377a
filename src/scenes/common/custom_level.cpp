/*
 * Hands a layout over to the next battle: a copy stays in CustomLevel while its kill rules go with
 * the request, and battle_layout picks that copy up again.
 */
#include "scenes/common/custom_level.h"

#include "game/core/stored_level.h"
#include "scenes/common/level_checks.h"

namespace tf {

void play_custom_level(const LevelLayout& layout) {
  const LevelRules rules = level_rules(layout);
  CustomLevel::layout = layout;
  request_custom_battle({rules.row, rules.switch_count, rules.win_count, layout.level > 0});
}

bool play_level_file(const std::string& path, std::string& error) {
  auto layout = load_level_file(path, error);
  if (!layout) return false;
  play_custom_level(*layout);
  return true;
}

std::optional<LevelLayout> battle_layout(int level, std::string& error) {
  // A layout left from an earlier custom battle is ignored once a stored level is played.
  if (custom_battle() && CustomLevel::layout) return CustomLevel::layout;
  return load_level_layout(level, error);
}

}  // namespace tf
