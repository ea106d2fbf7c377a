#pragma once
// Scene index 2, the battle: the level environment from its layout file, the ten player tanks,
// enemies with damage receivers, the two bases of the level's kill-table row, health-box spots and
// template, cameras, sun, sounds, the interface, and the battle flow manager wired to all of it.
namespace tf {

class World;

// Builds the battle for the stored level ("CurrentLevels") and tank (countingR).
void build_battle_scene(World& world);

// How the battle is played: by the player, or by the autoplay bot.
struct BattleOptions {
  bool autoplay = false;
  // Hand the battle over at once, without the level's intro.
  bool skip_intro = false;
};
BattleOptions& battle_options();

}  // namespace tf
