#include "scenes/content/tank_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/render/mesh_builder.h"
#include "scenes/content/models_fittings.h"

namespace tf {

namespace {

constexpr float kPi = 3.14159265f;

// What sets one tank design apart.
struct TankDesign {
  float length, width;     // over the tracks
  float track_h, track_w;  // height of the track loop, width of one track
  float hull_top;          // local y of the deck (the turret sits on it)
  float glacis, rear;      // how far the deck's front and back edges sit in from the hull's ends
  int wheels;              // road wheels a side
  float wheel_r;
  int turret;              // 0 round cast, 1 welded and angular, 2 low wedge, 3 box with bustle
  Vec3 turret_size;        // width, height, length
  float turret_z;          // turret centre ahead of the pivot
  float gun_len, gun_r;
  int brake;               // 0 none, 1 double baffle, 2 round, 3 baffle and fume extractor
  bool skirts;
  int extras;              // kStowage | kCans | kLinks | kLog | kBoxes | kSmoke
  int camo;                // camouflage scheme
};

enum : int { kStowage = 1, kCans = 2, kLinks = 4, kLog = 8, kBoxes = 16, kSmoke = 32 };

// Light to heavy, as the garage orders them; three enemy designs after.
const TankDesign kDesigns[13] = {
    // Scout: small and high, four wheels, a round turret and a short gun.
    {3.4f, 2.3f, 0.78f, 0.44f, 1.10f, 0.85f, 0.35f, 4, 0.30f, 0, {1.30f, 0.55f, 1.40f}, 0.05f, 2.0f, 0.07f, 0, false, kCans | kLog, 0},
    // Ranger: welded turret, five wheels, spare links on the nose.
    {3.7f, 2.45f, 0.82f, 0.48f, 1.10f, 0.95f, 0.40f, 5, 0.31f, 1, {1.45f, 0.58f, 1.65f}, 0.0f, 2.4f, 0.08f, 2, false, kLinks | kStowage, 1},
    // Viper: low and fast, skirts, a wedge turret.
    {3.9f, 2.5f, 0.74f, 0.50f, 1.05f, 1.15f, 0.45f, 5, 0.30f, 2, {1.55f, 0.46f, 1.90f}, -0.1f, 2.7f, 0.075f, 1, true, kSmoke, 2},
    // Bulwark: broad, six wheels, a box turret with a bustle.
    {4.1f, 2.75f, 0.92f, 0.56f, 1.12f, 0.75f, 0.35f, 6, 0.33f, 3, {1.75f, 0.66f, 1.90f}, -0.1f, 2.5f, 0.10f, 2, false, kBoxes | kStowage | kCans, 3},
    // Falcon: four big wheels, steeply sloped, long thin gun.
    {3.8f, 2.35f, 0.86f, 0.46f, 1.08f, 1.25f, 0.55f, 4, 0.42f, 1, {1.40f, 0.54f, 1.60f}, 0.05f, 2.9f, 0.065f, 3, false, kCans, 4},
    // Warden: round turret on a long hull, skirts, six wheels.
    {4.2f, 2.6f, 0.88f, 0.52f, 1.10f, 1.0f, 0.45f, 6, 0.32f, 0, {1.65f, 0.62f, 1.85f}, 0.0f, 2.8f, 0.09f, 3, true, kStowage | kLinks, 5},
    // Tempest: wedge turret, smoke dischargers, stowage.
    {4.2f, 2.6f, 0.84f, 0.52f, 1.08f, 1.2f, 0.5f, 5, 0.36f, 2, {1.70f, 0.52f, 2.05f}, -0.15f, 3.0f, 0.085f, 1, false, kSmoke | kStowage | kBoxes, 6},
    // Goliath: huge box turret, seven wheels, a log on the back.
    {4.5f, 2.95f, 0.98f, 0.62f, 1.14f, 0.8f, 0.35f, 7, 0.32f, 3, {2.00f, 0.74f, 2.20f}, -0.15f, 3.1f, 0.12f, 3, true, kLog | kBoxes | kCans, 7},
    // Phantom: sleek, low wedge, dark scheme, skirts.
    {4.3f, 2.7f, 0.80f, 0.56f, 1.06f, 1.35f, 0.6f, 6, 0.33f, 2, {1.85f, 0.48f, 2.25f}, -0.2f, 3.3f, 0.09f, 2, true, kSmoke, 8},
    // Titan: the heaviest: seven wheels, big cast turret, very long gun.
    {4.6f, 3.0f, 1.0f, 0.64f, 1.15f, 0.9f, 0.4f, 7, 0.34f, 0, {2.05f, 0.78f, 2.30f}, -0.1f, 3.6f, 0.13f, 3, true, kStowage | kLinks | kLog | kCans, 9},
    // The enemy's three: a squat box turret, a round one and an angular one.
    {3.9f, 2.6f, 0.86f, 0.52f, 1.10f, 0.9f, 0.4f, 5, 0.33f, 3, {1.65f, 0.62f, 1.75f}, -0.05f, 2.5f, 0.09f, 2, false, kBoxes | kCans, 10},
    {4.1f, 2.7f, 0.88f, 0.54f, 1.10f, 1.1f, 0.45f, 6, 0.32f, 0, {1.80f, 0.64f, 1.90f}, 0.0f, 2.7f, 0.10f, 1, true, kSmoke, 11},
    {4.0f, 2.6f, 0.84f, 0.52f, 1.08f, 1.0f, 0.45f, 5, 0.35f, 1, {1.60f, 0.58f, 1.80f}, 0.0f, 2.8f, 0.085f, 3, false, kLog | kStowage, 12},
};

// Where a design's tracks and gun sit: what the game reads (the objects are placed by it), with
// or without the meshes.
TankMeshes tank_frame(const TankDesign& s) {
  TankMeshes m;
  m.track_x = s.width * 0.5f - s.track_w * 0.5f;
  float y0 = s.hull_top - kTurretPivot.y, th = s.turret_size.y, tl = s.turret_size.z;
  float front = s.turret_z + tl * 0.5f;
  m.gun_height = y0 + th * 0.48f;
  switch (s.turret) {
    case 0:
    case 1: m.gun_z = front; break;
    case 2: m.gun_z = front - 0.05f; break;
    default: m.gun_z = front + 0.1f; break;
  }
  return m;
}

// The closed loop of one track (centred on x = 0) in the side view: top run, sprocket, front
// slope, ground run, rear slope, idler. Texture u runs along the loop so scrolling u rolls it.
MeshPtr track_mesh(const TankDesign& s, float links_per_metre) {
  MeshBuilder b;
  float zf = s.length * 0.5f, zr = -zf, yt = s.track_h, hw = s.track_w * 0.5f;
  const Vec2 loop[] = {{zf - 0.15f, yt}, {zf + 0.05f, yt - 0.28f}, {zf - 0.55f, 0.f},
                       {zr + 0.55f, 0.f}, {zr - 0.04f, yt - 0.32f}, {zr + 0.15f, yt}};
  Vec2 mid{0, yt * 0.5f};
  float run = 0;
  const float t = 0.08f;
  for (int i = 0; i < 6; ++i) {
    Vec2 p = loop[i], q = loop[(i + 1) % 6];
    Vec2 d = q - p;
    float len = glm::length(d);
    Vec2 n{-d.y / len, d.x / len};
    if (glm::dot(n, (p + q) * 0.5f - mid) < 0) n = -n;
    Vec2 pi = p - n * t, qi = q - n * t;
    size_t first = b.vertex_count();
    b.block({Vec3{-hw, pi.y, pi.x}, Vec3{hw, pi.y, pi.x}, Vec3{hw, qi.y, qi.x}, Vec3{-hw, qi.y, qi.x},
             Vec3{-hw, p.y, p.x}, Vec3{hw, p.y, p.x}, Vec3{hw, q.y, q.x}, Vec3{-hw, q.y, q.x}});
    for (size_t k = first; k < b.vertex_count(); ++k) {
      Vertex& v = b.vertices()[k];
      Vec2 zy{v.position.z, v.position.y};
      float along = glm::dot(zy - p, d / len);
      v.uv = {(run + along) * links_per_metre, (v.position.x + hw) / s.track_w};
    }
    run += len;
  }
  return b.build("track");
}

// What the steps that build one design's meshes share: the design, the meshes being filled, and
// the measures most steps read. Lengths along z, heights along y, the tank's middle at x = 0.
struct TankBuild {
  const TankDesign& s;
  TankMeshes& m;
  float L, W;      // length and width over the tracks
  float zf, zr;    // the hull's front and rear ends
  float yt, ht;    // top of the track loop, the deck
  float hx, tx;    // half width of the upper hull where it meets the tracks, and at the deck
  float y0;        // the turret's floor (the deck) in the turret's own frame
  float tw, th, tl, tz;  // the turret's width, height, length and centre ahead of the pivot
  float front, back;     // the turret's front and back faces
};

TankBuild measure_tank(const TankDesign& s, TankMeshes& m) {
  float L = s.length, W = s.width, zf = L * 0.5f, zr = -zf, yt = s.track_h, ht = s.hull_top;
  float hx = W * 0.5f - 0.02f, tx = hx - 0.16f;
  float y0 = ht - kTurretPivot.y, tw = s.turret_size.x, th = s.turret_size.y, tl = s.turret_size.z, tz = s.turret_z;
  float front = tz + tl * 0.5f, back = tz - tl * 0.5f;
  return {s, m, L, W, zf, zr, yt, ht, hx, tx, y0, tw, th, tl, tz, front, back};
}

void build_tracks(TankBuild& k) {
  k.m.track = track_mesh(k.s, 1.2f);
  MeshBuilder b;
  b.box({0, k.yt * 0.5f, 0}, {k.s.track_w, k.yt, k.L - 0.3f});
  k.m.track_low = b.build("track_low");
}

// Hull (camouflage): lower hull between the tracks with a sloped nose, upper hull over the
// tracks with the glacis and rear plates, fenders, skirts.
void build_hull(TankBuild& k) {
  const TankDesign& s = k.s;
  const float L = k.L, W = k.W, zf = k.zf, zr = k.zr, yt = k.yt, ht = k.ht, hx = k.hx, tx = k.tx;
  float inner = k.m.track_x - s.track_w * 0.5f - 0.02f;
  MeshBuilder h;
  h.set_projected_uv(0.32f);
  h.block({Vec3{-inner, 0.3f, zr + 0.35f}, Vec3{inner, 0.3f, zr + 0.35f}, Vec3{inner, 0.3f, zf - 0.75f},
           Vec3{-inner, 0.3f, zf - 0.75f}, Vec3{-inner, yt, zr + 0.05f}, Vec3{inner, yt, zr + 0.05f},
           Vec3{inner, yt, zf - 0.05f}, Vec3{-inner, yt, zf - 0.05f}});
  h.block({Vec3{-hx, yt, zr}, Vec3{hx, yt, zr}, Vec3{hx, yt, zf}, Vec3{-hx, yt, zf}, Vec3{-tx, ht, zr + s.rear},
           Vec3{tx, ht, zr + s.rear}, Vec3{tx, ht, zf - s.glacis}, Vec3{-tx, ht, zf - s.glacis}});
  for (float side : {-1.f, 1.f}) {
    h.box({side * k.m.track_x, yt + 0.02f, 0}, {s.track_w + 0.08f, 0.05f, L + 0.12f});
    if (s.skirts) h.box({side * (W * 0.5f + 0.04f), yt - 0.22f, -0.05f}, {0.05f, 0.42f, L - 0.5f});
  }
  k.m.hull = h.build("tank_hull");
  MeshBuilder b;
  b.tapered(0.3f, ht, {hx, zf - 0.2f}, {tx, zf - s.glacis * 0.7f});
  k.m.hull_low = b.build("tank_hull_low");
}

// Each side's road wheels, the sprocket at the front with its teeth, the idler at the back and,
// under small wheels, return rollers on top.
void add_running_gear(const TankBuild& k, Fittings& g) {
  const TankDesign& s = k.s;
  const float L = k.L, zf = k.zf, zr = k.zr, yt = k.yt;
  float step = (L - 1.1f) / std::max(1, s.wheels - 1);
  for (float side : {-1.f, 1.f}) {
    float x = side * k.m.track_x, w = s.track_w;
    auto wheel = [&](float z, float y, float r) {
      g.cyl(Swatch::Rubber, {x - w * 0.42f, y, z}, {x + w * 0.42f, y, z}, r, 12);
      g.cyl(Swatch::DarkSteel, {x - w * 0.46f, y, z}, {x + w * 0.46f, y, z}, r * 0.78f, 12);
      g.cyl(Swatch::Steel, {x - w * 0.52f, y, z}, {x + w * 0.52f, y, z}, r * 0.22f, 6);
    };
    for (int i = 0; i < s.wheels; ++i) wheel(zr + 0.55f + step * i, s.wheel_r + 0.06f, s.wheel_r);
    float sz = zf - 0.12f, sy = yt - 0.3f;
    wheel(sz, sy, 0.24f);
    for (int tooth = 0; tooth < 8; ++tooth) {
      float a = tooth * kPi / 4;
      g.box(Swatch::DarkSteel, {x, sy + std::sin(a) * 0.26f, sz + std::cos(a) * 0.26f}, {w * 0.3f, 0.07f, 0.07f},
            {a * 180 / kPi, 0, 0});
    }
    wheel(zr + 0.12f, yt - 0.32f, 0.22f);
    if (s.wheel_r < 0.4f)
      for (int i = 0; i + 1 < s.wheels; i += 2)
        g.cyl(Swatch::DarkSteel, {x - w * 0.3f, yt - 0.14f, zr + 0.9f + step * i}, {x + w * 0.3f, yt - 0.14f, zr + 0.9f + step * i}, 0.07f, 6);
  }
}

// Nose: headlights, tow hooks, driver's visor; back: exhausts and the engine grille.
void add_hull_details(const TankBuild& k, Fittings& g) {
  const TankDesign& s = k.s;
  const float W = k.W, zf = k.zf, zr = k.zr, yt = k.yt, ht = k.ht, hx = k.hx;
  float gz = zf - s.glacis * 0.35f, gy = yt + (ht - yt) * 0.65f;
  for (float side : {-1.f, 1.f}) {
    g.cyl(Swatch::Lamp, {side * (hx - 0.25f), yt + 0.12f, zf - 0.1f}, {side * (hx - 0.25f), yt + 0.12f, zf + 0.02f}, 0.08f, 8);
    g.box(Swatch::DarkSteel, {side * 0.5f, 0.42f, zf - 0.72f}, {0.12f, 0.14f, 0.2f});
    g.cyl(Swatch::Rust, {side * 0.6f, yt + 0.1f, zr - 0.02f}, {side * 0.6f, yt + 0.1f, zr - 0.3f}, 0.08f, 8);
  }
  float slope = std::atan2(ht - yt, s.glacis) * 180 / kPi;
  g.box(Swatch::Black, {-0.45f, gy + 0.03f, gz + 0.02f}, {0.45f, 0.09f, 0.12f}, {-slope, 0, 0});
  g.box(Swatch::DarkSteel, {-0.45f, gy + 0.09f, gz - 0.05f}, {0.6f, 0.05f, 0.3f}, {-slope, 0, 0});
  for (int i = 0; i < 4; ++i) g.box(Swatch::Black, {0, ht + 0.01f, zr + s.rear + 0.15f + i * 0.16f}, {W * 0.45f, 0.03f, 0.08f});
}

// What a design carries on the hull: spare links on the glacis, jerrycans, a log, bins on the fenders.
void add_hull_extras(const TankBuild& k, Fittings& g) {
  const TankDesign& s = k.s;
  const float W = k.W, zf = k.zf, zr = k.zr, yt = k.yt, ht = k.ht, hx = k.hx;
  float slope = std::atan2(ht - yt, s.glacis) * 180 / kPi;
  if (s.extras & kLinks)
    for (int i = 0; i < 5; ++i)
      g.box(Swatch::DarkSteel, {0.35f + (i - 2) * 0.3f, yt + (ht - yt) * 0.3f, zf - s.glacis * 0.8f + 0.06f}, {0.26f, 0.06f, 0.2f}, {-slope, 0, 0});
  if (s.extras & kCans)
    for (int i = 0; i < 3; ++i) g.box(Swatch::Olive, {-hx + 0.3f + i * 0.32f, yt + 0.25f, zr + 0.08f}, {0.26f, 0.42f, 0.14f});
  if (s.extras & kLog) g.cyl(Swatch::Wood, {-W * 0.42f, ht + 0.14f, zr + s.rear * 0.5f + 0.05f}, {W * 0.42f, ht + 0.14f, zr + s.rear * 0.5f + 0.05f}, 0.13f, 8);
  if (s.extras & kBoxes)
    for (float side : {-1.f, 1.f})
      for (int i = 0; i < 2; ++i) g.box(Swatch::Olive, {side * k.m.track_x, yt + 0.2f, zr + 0.7f + i * 0.75f}, {s.track_w * 0.9f, 0.34f, 0.6f});
}

// Running gear and hull fittings, painted from the swatches.
void build_gear(TankBuild& k) {
  Fittings g;
  add_running_gear(k, g);
  add_hull_details(k, g);
  add_hull_extras(k, g);
  k.m.gear = g.b.build("tank_gear");
  Fittings lo;
  for (float side : {-1.f, 1.f}) lo.box(Swatch::DarkSteel, {side * k.m.track_x, k.s.wheel_r + 0.06f, 0}, {k.s.track_w * 1.04f, k.s.wheel_r * 2, k.L - 1.0f});
  k.m.gear_low = lo.b.build("tank_gear_low");
}

// The turret's cast, welded, wedge or box shell with the mantlet round the gun.
void add_turret_shell(const TankBuild& k, MeshBuilder& t) {
  const float y0 = k.y0, tw = k.tw, th = k.th, tl = k.tl, tz = k.tz, front = k.front, back = k.back;
  const float gun_y = k.m.gun_height;
  switch (k.s.turret) {
    case 0:
      t.sphere({0, y0 + th * 0.32f, tz}, {tw, th * 1.9f, tl}, 8, 16);
      t.cylinder({-tw * 0.32f, gun_y, front - 0.12f}, {tw * 0.32f, gun_y, front - 0.12f}, th * 0.42f, 12);
      break;
    case 1:
      t.block({Vec3{-tw * 0.5f, y0, back}, Vec3{tw * 0.5f, y0, back}, Vec3{tw * 0.5f, y0, front - 0.15f},
               Vec3{-tw * 0.5f, y0, front - 0.15f}, Vec3{-tw * 0.36f, y0 + th, back + 0.12f}, Vec3{tw * 0.36f, y0 + th, back + 0.12f},
               Vec3{tw * 0.36f, y0 + th, front - 0.45f}, Vec3{-tw * 0.36f, y0 + th, front - 0.45f}});
      t.box({0, gun_y, front - 0.12f}, {tw * 0.42f, th * 0.7f, 0.3f});
      break;
    case 2:
      // A flat wedge: the front narrows to a point-like nose around the gun.
      t.block({Vec3{-tw * 0.5f, y0, back}, Vec3{tw * 0.5f, y0, back}, Vec3{tw * 0.5f, y0, front - 0.7f},
               Vec3{-tw * 0.5f, y0, front - 0.7f}, Vec3{-tw * 0.44f, y0 + th, back + 0.05f}, Vec3{tw * 0.44f, y0 + th, back + 0.05f},
               Vec3{tw * 0.42f, y0 + th, front - 0.8f}, Vec3{-tw * 0.42f, y0 + th, front - 0.8f}});
      for (float side : {-1.f, 1.f})
        t.block({Vec3{side * tw * 0.5f, y0, front - 0.7f}, Vec3{side * 0.2f, y0, front - 0.7f}, Vec3{side * 0.2f, y0, front},
                 Vec3{side * 0.2f, y0, front}, Vec3{side * tw * 0.42f, y0 + th, front - 0.8f}, Vec3{side * 0.2f, y0 + th, front - 0.8f},
                 Vec3{side * 0.2f, y0 + th, front - 0.1f}, Vec3{side * 0.2f, y0 + th, front - 0.1f}});
      t.box({0, gun_y, front - 0.25f}, {0.42f, th * 0.8f, 0.5f});
      break;
    default:
      t.tapered(y0, y0 + th, {tw * 0.5f, tl * 0.4f}, {tw * 0.46f, tl * 0.36f}, tz + tl * 0.08f, -0.05f);
      t.tapered(y0 + th * 0.3f, y0 + th * 0.95f, {tw * 0.44f, tl * 0.16f}, {tw * 0.42f, tl * 0.15f}, back + tl * 0.1f);
      t.box({0, gun_y, front + 0.02f}, {tw * 0.5f, th * 0.62f, 0.28f});
      break;
  }
}

// Turret in the turret's own frame: its floor sits on the deck.
void build_turret(TankBuild& k) {
  MeshBuilder t;
  t.set_projected_uv(0.32f);
  t.cylinder({0, k.y0 - 0.05f, k.tz}, {0, k.y0 + 0.08f, k.tz}, k.tw * 0.45f, 16);  // the ring
  add_turret_shell(k, t);
  k.m.turret = t.build("tank_turret");
  MeshBuilder b;
  b.tapered(k.y0, k.y0 + k.th, {k.tw * 0.5f, k.tl * 0.5f}, {k.tw * 0.38f, k.tl * 0.38f}, k.tz);
  k.m.turret_low = b.build("tank_turret_low");
}

// The commander's cupola at `cup`: its vision blocks, hatch, machine gun and ammunition box.
void add_cupola(Fittings& f, const Vec3& cup) {
  f.cyl(Swatch::Olive, cup - Vec3(0, 0.05f, 0), cup + Vec3(0, 0.16f, 0), 0.27f, 12);
  f.cyl(Swatch::DarkSteel, cup + Vec3(0, 0.16f, 0), cup + Vec3(0, 0.2f, 0), 0.24f, 12);
  for (int k = 0; k < 5; ++k) {
    float a = -0.6f + k * 0.3f;
    f.box(Swatch::Glass, cup + Vec3(std::sin(a) * 0.27f, 0.08f, std::cos(a) * 0.27f), {0.09f, 0.05f, 0.03f}, {0, a * 57.3f, 0});
  }
  f.box(Swatch::DarkSteel, cup + Vec3(0, 0.3f, 0.05f), {0.1f, 0.12f, 0.3f});
  f.cyl(Swatch::Black, cup + Vec3(0, 0.3f, 0.2f), cup + Vec3(0, 0.3f, 0.95f), 0.025f, 6);
  f.cyl(Swatch::DarkSteel, cup + Vec3(0.1f, 0.3f, -0.05f), cup + Vec3(0.1f, 0.28f, -0.25f), 0.05f, 6);  // its ammunition box
}

// Turret fittings: commander's cupola, loader's hatch, the antenna, stowage bin, smoke
// dischargers, the team's band.
void build_turret_fittings(TankBuild& k) {
  const TankDesign& s = k.s;
  const float y0 = k.y0, tw = k.tw, th = k.th, tl = k.tl, tz = k.tz, front = k.front, back = k.back;
  Fittings f;
  float top = y0 + th * (s.turret == 0 ? 0.92f : 1.f);
  Vec3 cup{tw * 0.22f, top, tz - tl * 0.12f};
  add_cupola(f, cup);
  f.cyl(Swatch::Olive, {-tw * 0.22f, top - 0.02f, tz - tl * 0.05f}, {-tw * 0.22f, top + 0.04f, tz - tl * 0.05f}, 0.22f, 10);
  f.cyl(Swatch::Black, {-tw * 0.32f, top, back + 0.12f}, {-tw * 0.32f, top + 1.7f, back + 0.1f}, 0.012f, 4);
  if (s.extras & kStowage) {
    f.box(Swatch::Canvas, {0, y0 + th * 0.55f, back - 0.22f}, {tw * 0.8f, th * 0.6f, 0.4f});
    f.cyl(Swatch::Khaki, {-tw * 0.38f, y0 + th * 0.95f, back - 0.15f}, {tw * 0.38f, y0 + th * 0.95f, back - 0.15f}, 0.11f, 8);
  }
  if (s.extras & kSmoke)
    for (float side : {-1.f, 1.f})
      for (int i = 0; i < 3; ++i)
        f.cyl(Swatch::DarkSteel, {side * tw * 0.44f, y0 + th * 0.55f + i * 0.1f, front - 0.5f},
              {side * (tw * 0.44f + 0.18f), y0 + th * 0.6f + i * 0.1f, front - 0.38f}, 0.04f, 6);
  bool enemy = s.camo >= 10;
  Swatch band = enemy ? Swatch::TeamRed : Swatch::White;
  for (float side : {-1.f, 1.f}) f.box(band, {side * tw * 0.47f, y0 + th * 0.55f, tz - tl * 0.1f}, {0.06f, 0.12f, tl * 0.42f});
  if (!enemy) f.box(Swatch::TeamBlue, {0, top + 0.005f, tz - tl * 0.28f}, {0.5f, 0.02f, 0.5f});
  k.m.turret_fit = f.b.build("tank_turret_fit");
  Fittings lo;
  lo.cyl(Swatch::Olive, cup - Vec3(0, 0.05f, 0), cup + Vec3(0, 0.2f, 0), 0.27f, 6);
  k.m.turret_fit_low = lo.b.build("tank_turret_fit_low");
}

// Gun along +y from the breech (the barrel object turns it forward): sleeve, tube, fume
// extractor and muzzle brake.
void build_gun(TankBuild& k) {
  const TankDesign& s = k.s;
  MeshBuilder gb;
  gb.set_projected_uv(0.32f);
  float r = s.gun_r, len = s.gun_len;
  gb.cylinder({0, 0, 0}, {0, 0.7f, 0}, r * 1.5f, 12);
  gb.cone({0, 0.7f, 0}, {0, 1.0f, 0}, r * 1.5f, 12);
  gb.cylinder({0, 0.6f, 0}, {0, len, 0}, r, 12);
  if (s.brake == 3) gb.cylinder({0, len * 0.55f, 0}, {0, len * 0.55f + 0.4f, 0}, r * 1.55f, 12);
  if (s.brake == 1 || s.brake == 3) {
    gb.box({0, len + 0.08f, 0}, {r * 3.0f, 0.12f, r * 2.1f});
    gb.box({0, len + 0.26f, 0}, {r * 3.0f, 0.12f, r * 2.1f});
    gb.cylinder({0, len, 0}, {0, len + 0.34f, 0}, r * 0.9f, 8);
  } else if (s.brake == 2) {
    gb.cylinder({0, len, 0}, {0, len + 0.3f, 0}, r * 1.7f, 12);
  } else {
    gb.cone({0, len + 0.12f, 0}, {0, len - 0.1f, 0}, r * 1.25f, 12);
  }
  k.m.barrel = gb.build("tank_barrel");
  MeshBuilder b;
  b.cylinder({0, 0, 0}, {0, len + 0.2f, 0}, r * 1.2f, 5);
  k.m.barrel_low = b.build("tank_barrel_low");
}

// Every mesh of a design, in the order the parts are built: tracks, hull, running gear, turret,
// its fittings, the gun.
TankMeshes build_tank_meshes(const TankDesign& s) {
  TankMeshes m = tank_frame(s);
  TankBuild k = measure_tank(s, m);
  build_tracks(k);
  build_hull(k);
  build_gear(k);
  build_turret(k);
  build_turret_fittings(k);
  build_gun(k);
  return m;
}

// A design's frame with meshes that hold no geometry, each named as the real one: for a world
// nobody sees, which needs where the parts sit but not their shapes. Kept apart from the real
// meshes, so a world drawn later never gets these.
TankMeshes bare_tank(const TankDesign& s) {
  static const std::array<MeshPtr, 12> bare = [] {
    const char* names[12] = {"tank_hull",   "tank_hull_low",   "tank_gear",           "tank_gear_low",
                             "track",       "track_low",       "tank_turret",         "tank_turret_fit",
                             "tank_turret_fit_low", "tank_turret_low", "tank_barrel", "tank_barrel_low"};
    std::array<MeshPtr, 12> out;
    for (size_t i = 0; i < out.size(); ++i) {
      out[i] = std::make_shared<Mesh>();
      out[i]->name = names[i];
    }
    return out;
  }();
  TankMeshes m = tank_frame(s);
  MeshPtr* parts[12] = {&m.hull,  &m.hull_low, &m.gear,       &m.gear_low,       &m.track,      &m.track_low,
                        &m.turret, &m.turret_fit, &m.turret_fit_low, &m.turret_low, &m.barrel, &m.barrel_low};
  for (size_t i = 0; i < bare.size(); ++i) *parts[i] = bare[i];
  return m;
}

}  // namespace

int tank_camo(int design) { return kDesigns[design].camo; }

const TankMeshes& tank_meshes(int design, bool drawn) {
  static std::mutex mutex;
  static std::map<int, TankMeshes> built, bare;
  std::lock_guard lock(mutex);
  auto& cache = drawn ? built : bare;
  auto it = cache.find(design);
  if (it == cache.end())
    it = cache.emplace(design, drawn ? build_tank_meshes(kDesigns[design]) : bare_tank(kDesigns[design])).first;
  return it->second;
}

}  // namespace tf
