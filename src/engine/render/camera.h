#pragma once
// Camera component. Screen points are pixels with the origin at the bottom-left (y up), as
// touch positions are reported; the virtual headless screen is 1280x720.
#include "engine/physics/raycast.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace tf {

class Camera : public Component {
  TF_COMPONENT(Camera)
 public:
  float field_of_view = 60;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 1000;
  // Normalised viewport rectangle on the screen (x, y, width, height).
  Vec4 viewport{0, 0, 1, 1};
  uint32_t culling_mask = 0xFFFFFFFFu;
  float depth = 0;           // drawing order, lower first
  Color clear_color{0.45f, 0.62f, 0.85f, 1};
  // Clears with the level's sky colour (RenderSettings) instead of clear_color.
  bool use_sky_color = true;
  TexturePtr target;         // render to texture instead of the screen

  // The enabled camera tagged "MainCamera", else nullptr.
  static Camera* main(World& world);
  // The camera now drawing, or the main camera outside drawing.
  static Camera* current(World& world);

  // Width / height of what it draws to.
  float aspect() const;
  Mat4 view_matrix() const;
  Mat4 projection_matrix() const;
  // World point to screen pixels (x, y) and depth in world units along forward (z).
  Vec3 world_to_screen_point(const Vec3& world) const;
  // Ray from the camera through a screen pixel.
  Ray screen_point_to_ray(const Vec2& screen) const;
  // Size in pixels of what it draws to (its viewport's part of the screen or target).
  Vec2 pixel_size() const;
  // Bottom-left corner of its viewport in pixels.
  Vec2 pixel_origin() const;

  void on_activate() override;
  void on_deactivate() override;
  ~Camera() override;

 private:
  bool registered_ = false;
  // The last view worked out and the pose it was worked out from (the matrix inverse is most of
  // a screen point's cost; the lock-on marks ask for several a frame from one pose).
  mutable Vec3 view_position_{0};
  mutable Quat view_rotation_{1, 0, 0, 0};
  mutable Mat4 view_{1};
  mutable bool view_known_ = false;
};

}  // namespace tf
