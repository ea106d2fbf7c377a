#pragma once
// Headless UI: widgets lay out and take touches as when windowed; nothing is drawn. What would
// be drawn in the last frame is kept, so tests can see which widgets show; a run that keeps no
// frames (the headless game) skips widget drawing altogether.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/ui_backend.h"

namespace tf {

struct UiDrawRecord {
  enum Kind { Rect, Image, Text, Circle, Polygon } kind;
  UiRect px;
  std::string text;
  Color color;
  std::vector<Vec2> points;  // a polygon's, in order
};

class NullUi : public UiBackend {
 public:
  explicit NullUi(bool keep_frames = true) : keep_frames_(keep_frames) {}
  const char* name() const override { return "null"; }
  bool shows_widgets() const override { return keep_frames_; }
  bool begin(const Screen&) override {
    used_ = 0;
    return true;
  }
  void end() override {
    // Records (and their text buffers) are reused frame after frame, so drawing allocates
    // nothing once the buffers have grown to the interface's size.
    std::swap(frame_, last_);
    last_used_ = used_;
    used_ = 0;
  }
  void fill_rect(const UiRect& px, const Color& c, float) override { put(UiDrawRecord::Rect, px, {}, c); }
  void image(const UiRect& px, const Texture&, const Color& c, Vec2, Vec2) override {
    put(UiDrawRecord::Image, px, {}, c);
  }
  void text(const UiRect& px, std::string_view s, float, const Color& c, TextAlign) override {
    put(UiDrawRecord::Text, px, s, c);
  }
  void circle(Vec2 center, float r, const Color& c, bool) override {
    put(UiDrawRecord::Circle, {center.x - r, center.y - r, 2 * r, 2 * r}, {}, c);
  }
  // Kept as its bounding box; `points` holds the points of the last polygon.
  void polygon(std::span<const Vec2> pts, const Color& fill, const Color&, float) override {
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
    put(UiDrawRecord::Polygon, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, {}, fill);
    UiDrawRecord& r = frame_[used_ - 1];
    r.points.assign(pts.begin(), pts.end());
  }
  // What the last complete frame would have drawn, in order.
  std::span<const UiDrawRecord> last_frame() const { return {last_.data(), last_used_}; }
  bool drew_text(std::string_view s) const {
    for (const auto& r : last_frame())
      if (r.kind == UiDrawRecord::Text && r.text == s) return true;
    return false;
  }

 private:
  void put(UiDrawRecord::Kind kind, const UiRect& px, std::string_view text, const Color& c) {
    if (used_ == frame_.size()) frame_.emplace_back();
    UiDrawRecord& r = frame_[used_++];
    r.kind = kind;
    r.px = px;
    r.text.assign(text);
    r.color = c;
    r.points.clear();
  }
  std::vector<UiDrawRecord> frame_, last_;
  size_t used_ = 0, last_used_ = 0;
  bool keep_frames_ = true;
};

}  // namespace tf
