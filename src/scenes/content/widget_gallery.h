#pragma once
// A scene with one of each widget ("WidgetGallery", index 99), for console scripts and window
// smoke runs: its handlers write "gallery: ..." log lines.
namespace tf {

class World;

inline constexpr int kWidgetGalleryScene = 99;

void build_widget_gallery(World& world);

}  // namespace tf
