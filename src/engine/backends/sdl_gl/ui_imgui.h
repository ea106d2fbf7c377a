#pragma once
// UI drawing with Dear ImGui: widgets and the immediate GUI go to the background draw list of the
// window module's GUI frame; the in-game console is an ImGui window. The window module owns the
// ImGui context and frame; without one nothing is drawn.
#include <string>

#include "engine/ui/ui_backend.h"

struct ImFont;
struct ImDrawList;

namespace tf {

class ImGuiUi : public UiBackend {
 public:
  const char* name() const override { return "imgui"; }
  void prepare() override;
  bool begin(const Screen& screen) override;
  void fill_rect(const UiRect& px, const Color& color, float rounding) override;
  void image(const UiRect& px, const Texture& texture, const Color& tint, Vec2 uv0, Vec2 uv1) override;
  void text(const UiRect& px, std::string_view text, float size_px, const Color& color, TextAlign align) override;
  void circle(Vec2 center_px, float radius_px, const Color& color, bool filled) override;
  void polygon(std::span<const Vec2> points_px, const Color& fill, const Color& outline, float outline_px) override;
  Vec2 measure_text(std::string_view text, float size_px) const override;
  void console_window(CommandHost& console, bool& open) override;
  void set_top_layer(bool on) override { top_layer_ = on; }

 private:
  ImDrawList* draw_list() const;
  bool top_layer_ = false;
  // Pixels to ImGui's window coordinates (they differ on HiDPI screens).
  float to_points_ = 1;
  ImFont* font_ = nullptr;
  bool font_tried_ = false;
  void* context_ = nullptr;  // the context the font was added to
  std::string input_;
  bool scroll_to_end_ = false;
  size_t seen_history_ = 0;
};

}  // namespace tf
