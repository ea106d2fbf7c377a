/*
 * Draws the menu icons from formulas, as white square textures whose alpha holds the shape.
 * menu_icon looks a name up among the textures already made, then in the table of shapes, and has
 * draw sample the shape's function once a pixel. Those functions combine a few primitives through
 * unite and cut, all sharing one convention: negative inside, positive outside. The map of
 * finished textures has no lock, so calls must not overlap between threads.
 */
#include "scenes/common/menu_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/core/math.h"

namespace tf {

namespace {

constexpr int kSize = 64;

// Signed distances in icon units (the icon spans -1..1 on both axes, y down).
float box(Vec2 p, Vec2 half) {
  // d is how far p lies past each side. Outside, the length of its positive parts counts; inside,
  // the nearest side does: the centre of a box with half sizes 0.62 and 0.14 gives -0.14.
  Vec2 d = glm::abs(p) - half;
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f);
}
float circle(Vec2 p, float r) { return glm::length(p) - r; }
// r is the middle of the band and w half its thickness: 0.56 and 0.12 cover radii 0.44 to 0.68.
float ring(Vec2 p, float r, float w) { return std::abs(glm::length(p) - r) - w; }
float segment(Vec2 p, Vec2 a, Vec2 b, float w) {
  Vec2 pa = p - a, ba = b - a;
  // h is the place along the segment nearest to p, clamped so that the ends come out round. The
  // two ends must differ, or this divides zero by zero.
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h) - w;
}
// The corners must run clockwise as seen on screen (y down), so that each edge's normal points
// outward. In the other order no point is below zero for all three edges and the triangle
// vanishes.
float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  auto edge = [&](Vec2 e0, Vec2 e1) {
    Vec2 e = e1 - e0, n = glm::normalize(Vec2(e.y, -e.x));
    return glm::dot(p - e0, n);
  };
  return std::max({edge(a, b), edge(b, c), edge(c, a)});
}
float unite(float a, float b) { return std::min(a, b); }
// Takes b out of a by turning b's inside into outside, so the order of the arguments matters.
float cut(float a, float b) { return std::max(a, -b); }

// Each icon's signed distance at p: below zero inside the shape.
float play_icon(Vec2 p) { return triangle(p, {-0.45f, -0.62f}, {0.62f, 0}, {-0.45f, 0.62f}); }
float back_icon(Vec2 p) {
  return unite(segment(p, {0.25f, -0.6f}, {-0.35f, 0}, 0.12f), segment(p, {-0.35f, 0}, {0.25f, 0.6f}, 0.12f));
}
float next_icon(Vec2 p) {
  return unite(segment(p, {-0.25f, -0.6f}, {0.35f, 0}, 0.12f), segment(p, {0.35f, 0}, {-0.25f, 0.6f}, 0.12f));
}
float check_icon(Vec2 p) {
  return unite(segment(p, {-0.6f, 0.05f}, {-0.15f, 0.5f}, 0.13f), segment(p, {-0.15f, 0.5f}, {0.65f, -0.45f}, 0.13f));
}
float gear_icon(Vec2 p) {
  float a = std::atan2(p.y, p.x);
  // The cosine has eight periods round the circle, which makes eight teeth of radius 0.8 with gaps
  // at 0.66.
  float teeth = 0.66f + 0.14f * (std::cos(a * 8) > 0.2f ? 1.f : 0.f);
  return cut(circle(p, teeth), circle(p, 0.26f));
}
float exit_icon(Vec2 p) {
  float door = cut(box(p - Vec2(-0.25f, 0), {0.42f, 0.7f}), box(p - Vec2(-0.25f, 0), {0.28f, 0.56f}));
  float arrow = unite(segment(p, {-0.1f, 0}, {0.75f, 0}, 0.1f), unite(segment(p, {0.75f, 0}, {0.48f, -0.28f}, 0.1f),
                                                                      segment(p, {0.75f, 0}, {0.48f, 0.28f}, 0.1f)));
  // The box opens the right side of the door frame between y -0.2 and 0.2. The arrow joins after
  // that cut, otherwise its shaft would lose the same piece.
  return unite(cut(door, box(p - Vec2(0.15f, 0), {0.2f, 0.2f})), arrow);
}
float video_icon(Vec2 p) {
  // Subtracting 0.08 grows the box by that much and rounds its corners, so the half sizes become
  // 0.63 and 0.5.
  float body = box(p - Vec2(-0.15f, 0), {0.55f, 0.42f}) - 0.08f;
  float lens = triangle(p, {0.38f, 0}, {0.85f, -0.38f}, {0.85f, 0.38f});
  return cut(unite(body, lens), triangle(p, {-0.35f, -0.22f}, {0.05f, 0}, {-0.35f, 0.22f}));
}
float cart_icon(Vec2 p) {
  float basket = cut(triangle(p, {-0.7f, -0.45f}, {0.75f, -0.45f}, {0.45f, 0.2f}),
                     triangle(p, {-0.45f, -0.3f}, {0.5f, -0.3f}, {0.33f, 0.06f}));
  basket = unite(basket, box(p - Vec2(0.05f, 0.12f), {0.45f, 0.08f}));
  float handle = segment(p, {-0.9f, -0.7f}, {-0.7f, -0.45f}, 0.08f);
  float wheels = unite(circle(p - Vec2(-0.3f, 0.55f), 0.14f), circle(p - Vec2(0.35f, 0.55f), 0.14f));
  return unite(unite(basket, handle), wheels);
}
float music_icon(Vec2 p) {
  float heads = unite(circle(p - Vec2(-0.42f, 0.5f), 0.22f), circle(p - Vec2(0.42f, 0.35f), 0.22f));
  float stems = unite(box(p - Vec2(-0.24f, -0.1f), {0.06f, 0.6f}), box(p - Vec2(0.6f, -0.25f), {0.06f, 0.6f}));
  float beam = segment(p, {-0.24f, -0.66f}, {0.6f, -0.82f}, 0.12f);
  return unite(unite(heads, stems), beam);
}
float speaker_icon(Vec2 p) {
  float body = unite(box(p - Vec2(-0.5f, 0), {0.18f, 0.25f}), triangle(p, {-0.4f, 0}, {0.1f, -0.6f}, {0.1f, 0.6f}));
  // The box removes everything left of x 0.05, the centre of both rings, and leaves their right
  // halves as sound waves.
  float w1 = cut(ring(p - Vec2(0.05f, 0), 0.42f, 0.07f), box(p - Vec2(-0.4f, 0), {0.45f, 1}));
  float w2 = cut(ring(p - Vec2(0.05f, 0), 0.7f, 0.07f), box(p - Vec2(-0.4f, 0), {0.45f, 1}));
  return unite(body, unite(w1, w2));
}
float plus_icon(Vec2 p) { return unite(box(p, {0.62f, 0.14f}), box(p, {0.14f, 0.62f})); }
float star_icon(Vec2 p) {
  // Five points: the union of five thin triangles from the centre.
  float d = 1e9f;
  for (int i = 0; i < 5; ++i) {
    // The first point is straight up, as y runs down, and the others follow a fifth of a turn
    // apart. The inner corners lie half a step to either side at radius 0.36, so neighbouring
    // points share them.
    float a = -1.5708f + i * 1.2566f;
    Vec2 tip{std::cos(a) * 0.9f, std::sin(a) * 0.9f};
    Vec2 l{std::cos(a - 0.6283f) * 0.36f, std::sin(a - 0.6283f) * 0.36f};
    Vec2 r{std::cos(a + 0.6283f) * 0.36f, std::sin(a + 0.6283f) * 0.36f};
    d = std::min(d, triangle(p, l, tip, r));
  }
  // The triangles stop at the line between their inner corners, which leaves a pentagon open in
  // the middle; the circle fills it.
  return std::min(d, circle(p, 0.37f));
}
float tree_icon(Vec2 p) {
  float crown = std::min({triangle(p, {-0.5f, -0.05f}, {0, -0.85f}, {0.5f, -0.05f}),
                          triangle(p, {-0.62f, 0.35f}, {0, -0.45f}, {0.62f, 0.35f})});
  float side = triangle(p - Vec2(-0.55f, 0.2f), {-0.32f, 0.35f}, {0, -0.25f}, {0.32f, 0.35f});
  return std::min({crown, side, box(p - Vec2(0, 0.55f), {0.09f, 0.22f})});
}
float city_icon(Vec2 p) {
  float d = std::min({box(p - Vec2(-0.55f, 0.3f), {0.2f, 0.5f}), box(p - Vec2(-0.12f, 0.05f), {0.2f, 0.75f}),
                      box(p - Vec2(0.32f, 0.25f), {0.2f, 0.55f}), box(p - Vec2(0.7f, 0.45f), {0.15f, 0.35f})});
  // The windows are cut only from the tallest tower, the one centred at x -0.12.
  for (float y : {-0.45f, -0.15f, 0.15f, 0.45f}) d = std::max(d, -box(p - Vec2(-0.12f, y), {0.07f, 0.06f}));
  return d;
}
float dunes_icon(Vec2 p) {
  // Both centres lie below the icon, so only the tops of the circles show, at y 0.3 and 0.55.
  float dune = std::min(circle(p - Vec2(-0.35f, 1.15f), 0.85f), circle(p - Vec2(0.55f, 1.35f), 0.8f));
  float cactus = std::min({box(p - Vec2(0.35f, -0.05f), {0.08f, 0.5f}), box(p - Vec2(0.18f, -0.12f), {0.17f, 0.06f}),
                           box(p - Vec2(0.05f, -0.28f), {0.06f, 0.2f}), box(p - Vec2(0.5f, 0.02f), {0.15f, 0.06f}),
                           box(p - Vec2(0.62f, -0.16f), {0.06f, 0.2f})});
  return std::min({dune, cactus, circle(p - Vec2(-0.5f, -0.5f), 0.2f)});
}
float person_icon(Vec2 p) {
  return unite(circle(p - Vec2(0, -0.38f), 0.3f),
               cut(circle(p - Vec2(0, 0.75f), 0.62f), box(p - Vec2(0, 1.2f), {1, 0.42f})));
}
float grid_icon(Vec2 p) {
  float d = 1e9f;
  for (float x : {-0.42f, 0.42f})
    for (float y : {-0.42f, 0.42f}) d = std::min(d, box(p - Vec2(x, y), {0.3f, 0.3f}) - 0.05f);
  return d;
}

float restart_icon(Vec2 p) {
  // A ring open at the top right, its arrow head at the gap pointing on round.
  float arc = cut(ring(p, 0.56f, 0.12f), triangle(p, {0, 0}, {0.2f, -1.2f}, {1.2f, -0.5f}));
  return unite(arc, triangle(p, {0.02f, -0.9f}, {0.36f, -0.5f}, {-0.04f, -0.26f}));
}
float home_icon(Vec2 p) {
  float roof = triangle(p, {-0.85f, -0.05f}, {0, -0.8f}, {0.85f, -0.05f});
  float walls = cut(box(p - Vec2(0, 0.35f), {0.55f, 0.42f}), box(p - Vec2(0, 0.5f), {0.16f, 0.27f}));
  return unite(roof, walls);
}
float tank_icon(Vec2 p) {
  float hull = triangle(p, {-0.95f, 0.05f}, {0.95f, 0.05f}, {0.75f, 0.3f});
  hull = unite(hull, triangle(p, {-0.95f, 0.05f}, {0.75f, 0.3f}, {-0.75f, 0.3f}));
  float turret = box(p - Vec2(-0.1f, -0.15f), {0.38f, 0.17f}) - 0.04f;
  float gun = segment(p, {0.2f, -0.18f}, {0.98f, -0.26f}, 0.06f);
  float track = box(p - Vec2(0, 0.52f), {0.78f, 0.15f}) - 0.07f;
  // Starts far outside so that the first wheel always wins the minimum. The wheels are gathered
  // first, then cut from the track as holes.
  float wheels = 1e9f;
  for (float x : {-0.56f, -0.19f, 0.19f, 0.56f}) wheels = std::min(wheels, circle(p - Vec2(x, 0.52f), 0.09f));
  return unite(unite(hull, turret), unite(gun, cut(track, wheels)));
}

using Shape = float (*)(Vec2);

// Every icon by the name the widgets ask for.
struct IconRow {
  std::string_view name;
  Shape shape;
};
// A new icon needs its function and a row here. Names must be unique: emplace keeps the first row
// of a name and ignores later ones.
constexpr IconRow kIcons[] = {
    {"play", play_icon},   {"back", back_icon},       {"next", next_icon},   {"check", check_icon},
    {"gear", gear_icon},   {"exit", exit_icon},       {"video", video_icon}, {"cart", cart_icon},
    {"music", music_icon}, {"speaker", speaker_icon}, {"plus", plus_icon},   {"star", star_icon},
    {"tree", tree_icon},   {"city", city_icon},       {"dunes", dunes_icon}, {"person", person_icon},
    {"grid", grid_icon},   {"restart", restart_icon}, {"home", home_icon}, {"tank", tank_icon},
};

// Built on the first call and kept. std::less<> lets find take a string_view without making a
// string.
const std::map<std::string, Shape, std::less<>>& shapes() {
  static const std::map<std::string, Shape, std::less<>> s = [] {
    std::map<std::string, Shape, std::less<>> m;
    for (const IconRow& row : kIcons) m.emplace(row.name, row.shape);
    return m;
  }();
  return s;
}

TexturePtr draw(Shape shape, std::string_view name) {
  std::vector<uint8_t> px(kSize * kSize * 4, 255);
  const float unit = 2.f / kSize;  // one pixel in icon units
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples at pixel centres, so x runs from -0.984 to 0.984 over the 64 columns.
      Vec2 p{(x + 0.5f) * unit - 1, (y + 0.5f) * unit - 1};
      // Scaling the sample point up shrinks the icon: a shape's edge at 1 is drawn at about 0.93,
      // which leaves a margin.
      float d = shape(p * 1.08f);
      // Smooths the edge over about one pixel: a distance of 0 gives half alpha, half a pixel
      // inside gives full alpha and half a pixel outside gives none.
      float a = std::clamp(0.5f - d / unit, 0.f, 1.f);
      px[static_cast<size_t>((y * kSize + x) * 4 + 3)] = static_cast<uint8_t>(a * 255);
    }
  return std::make_shared<Texture>(kSize, kSize, std::move(px), "icon:" + std::string(name));
}

}  // namespace

// Returns null for an unknown name, so the caller must be ready for that. A known icon is drawn at
// its first request; later requests share the same texture, which the map keeps alive even when no
// widget holds it.
TexturePtr menu_icon(std::string_view name) {
  static std::map<std::string, TexturePtr, std::less<>> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  auto s = shapes().find(name);
  if (s == shapes().end()) return nullptr;
  TexturePtr t = draw(s->second, name);
  made.emplace(std::string(name), t);
  return t;
}

}  // namespace tf
