#pragma once
// CameraRig: the follow camera's boom. Each frame it sets the CameraFollowerTank's Offset behind
// the followed tank's turret (or its hull), drawn in before anything solid or leafy between the
// tank and that spot, keeps the camera out of every collider once the follower has moved it, and
// turns it to look over the tank. In a window it also fades whatever still stands between the
// camera and the tank to see-through. The camera's place never depends on what is drawn, so a
// run with a window and one without put it in the same spot.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace tf {

class CameraFollowerTank;
class MeshRenderer;
class RenderModule;

// Leaves the follow camera keeps out of: spheres in the object's own space (centre, radius).
// Nothing collides with them; tanks and shots pass through foliage.
class FoliageVolume : public Component {
  TF_COMPONENT(FoliageVolume)
 public:
  // Sphere centres and radii, in the object's space (scaled with it).
  std::vector<Vec3> centers;
  std::vector<float> radii;
};

class CameraRig : public Component {
  TF_COMPONENT(CameraRig)
 public:
  // Sit behind the hull's heading instead of the turret's.
  bool FollowHull = false;
  // Where the camera sits with nothing in the way, in the heading's frame about the tank.
  Vec3 Boom{0, 7, -13};
  // Height over the tank of the point the boom turns about and the casts start from.
  float PivotHeight = 2.5f;
  // The point looked at, in the heading's frame about the tank: with the boom out, and drawn
  // all the way in.
  Vec3 Look{0, 1.5f, 12};
  Vec3 NearLook{0, 1.2f, 6};
  // Share of the heading's change the boom follows per second.
  float TurnRate = 5;
  // Share per second by which the boom goes back out once the way is clear again.
  float OutRate = 2;
  // How far the camera keeps from what stops it, metres.
  float Margin = 0.4f;
  // See-through of what stands between, and how fast it fades in and out (per second).
  float FadeTo = 0.7f;
  float FadeRate = 4;
  // Renderers wider than this (the ground, the streets) never fade, metres.
  float MaxFadeSize = 30;

  void on_first_frame() override;
  void on_frame() override;

  // The boom's length now, as a share of its length with nothing in the way.
  float reach() const { return full_ > 0 ? distance_ / full_ : 1; }

 private:
  Quat heading_of(const SceneObject& tank) const;
  // Metres along `dir` from `pivot` the camera may go, up to `length`.
  float clear_distance(const Vec3& pivot, const Vec3& dir, float length) const;
  float before_foliage(const Vec3& pivot, const Vec3& dir, float reach) const;
  void set_offset(CameraFollowerTank& follow, const Vec3& tank, const Vec3& pivot, float dt);
  void keep_clear(const Vec3& pivot);
  void face(const Vec3& tank);
  void fade_between(const SceneObject& tank, float dt);
  bool on_screen(const RenderModule& render) const;
  bool stands_between(const MeshRenderer& r, const Vec3& eye, const Vec3& tank) const;

  Ref<CameraFollowerTank> follow_;
  float yaw_ = 0;       // the boom's heading, degrees
  float distance_ = 0;  // the boom's length now
  float full_ = 0;      // its length with nothing in the way
  std::vector<Vec4> foliage_;  // every foliage sphere in world space (centre, radius)
  // The spheres by ground cell: an entry for each cell a sphere's bounds (widened by Margin)
  // reach, sorted by cell, so a point asks only the spheres of its own cell.
  struct FoliageCell {
    int64_t cell;
    int sphere;
    bool operator<(const FoliageCell& o) const { return cell < o.cell || (cell == o.cell && sphere < o.sphere); }
  };
  std::vector<FoliageCell> foliage_cells_;
  static constexpr float kFoliageCellSize = 8;  // metres
  static int64_t foliage_cell(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
  void index_foliage();
};

}  // namespace tf
