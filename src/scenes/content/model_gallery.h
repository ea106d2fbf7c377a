#pragma once
// A scene that shows the game's models on open ground ("ModelGallery", index 98): the ten garage
// tanks side by side, the enemy's tanks, base, post, aircraft and soldiers, and a burning wreck.
// For screenshots of the look and for checking the models build.
namespace tf {

class World;

inline constexpr int kModelGalleryScene = 98;

void build_model_gallery(World& world);

}  // namespace tf
