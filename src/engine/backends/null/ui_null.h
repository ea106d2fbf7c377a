#pragma once
// Headless UI: widgets lay out and take touches as when windowed; nothing is drawn. What would
// be drawn in the last frame is kept, so tests can see which widgets show.
#include <string>
#include <vector>

#include "engine/ui/ui_backend.h"

namespace tf {

struct UiDrawRecord {
  enum Kind { Rect, Image, Text, Circle } kind;
  UiRect px;
  std::string text;
  Color color;
};

class NullUi : public UiBackend {
 public:
  const char* name() const override { return "null"; }
  bool begin(const Screen&) override {
    frame_.clear();
    return true;
  }
  void end() override {
    last_.swap(frame_);  // both keep their capacity, so a steady frame allocates nothing
    frame_.clear();
  }
  void fill_rect(const UiRect& px, const Color& c, float) override { frame_.push_back({UiDrawRecord::Rect, px, {}, c}); }
  void image(const UiRect& px, const Texture&, const Color& c, Vec2, Vec2) override {
    frame_.push_back({UiDrawRecord::Image, px, {}, c});
  }
  void text(const UiRect& px, std::string_view s, float, const Color& c, TextAlign) override {
    frame_.push_back({UiDrawRecord::Text, px, std::string(s), c});
  }
  void circle(Vec2 center, float r, const Color& c, bool) override {
    frame_.push_back({UiDrawRecord::Circle, {center.x - r, center.y - r, 2 * r, 2 * r}, {}, c});
  }
  // What the last complete frame would have drawn, in order.
  const std::vector<UiDrawRecord>& last_frame() const { return last_; }
  bool drew_text(std::string_view s) const {
    for (const auto& r : last_)
      if (r.kind == UiDrawRecord::Text && r.text == s) return true;
    return false;
  }

 private:
  std::vector<UiDrawRecord> frame_, last_;
};

}  // namespace tf
