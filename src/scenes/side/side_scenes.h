#pragma once
// The side scenes, outside the road from the loader to the battle: the "Menu" hub that lists
// them (and leads back to the main menu), the tower shop, the number dial and the tile runner.
// Escape in any of them goes back to the hub; Escape in the hub goes back to the main menu.
namespace tf {

class World;

namespace side_scenes {
inline constexpr int kHubIndex = 10;
inline constexpr const char* kHubName = "Menu";
inline constexpr int kTowerShopIndex = 11;
inline constexpr const char* kTowerShopName = "TowerShop";
inline constexpr int kDialIndex = 12;
inline constexpr const char* kDialName = "NumberDial";
inline constexpr int kRunnerIndex = 13;
inline constexpr const char* kRunnerName = "TileRunner";
}  // namespace side_scenes

void build_side_hub_scene(World& world);
void build_tower_shop_scene(World& world);
void build_number_dial_scene(World& world);
void build_tile_runner_scene(World& world);

}  // namespace tf
