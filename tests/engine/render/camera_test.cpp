/*
 * Checks how cameras map world points to pixels and back to rays, and how the main and current
 * camera are chosen. Expected values are worked out by hand for a 1280 by 720 screen with its
 * origin at the bottom left and depth in z. The later tests change the viewport, target, enabled
 * state and object activity, and expect the answers to follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "render_fixture.h"

namespace tf::testing {
namespace {

class CameraTest : public RenderWorld {
 protected:
  Camera* make_camera(const std::string& name, Vec3 pos, Vec3 euler, const char* tag = "MainCamera") {
    SceneObject* o = world->create_object(name);
    o->set_tag(tag);
    o->transform().set_position(pos);
    o->transform().set_euler_angles(euler);
    return o->add_component<Camera>();
  }
};

TEST_F(CameraTest, ProjectsOntoTheVirtualScreen) {
  Camera* cam = make_camera("Cam", {0, 0, 0}, {0, 0, 0});
  step();
  EXPECT_EQ(world->screen().width, 1280);
  EXPECT_FLOAT_EQ(cam->aspect(), 1280.f / 720.f);
  // Tangent of half the 60 degree vertical field. At depth 10 the top edge is 5.77 up, and the
  // right edge is that times 1280/720, or 10.26 across.
  const float t = std::tan(glm::radians(30.f));
  struct Case {
    Vec3 world;
    Vec3 screen;
  } cases[] = {
      {{0, 0, 10}, {640, 360, 10}},                       // straight ahead: the centre
      {{0, t * 10, 10}, {640, 720, 10}},                  // top edge (60 degrees vertical)
      {{0, -t * 5, 5}, {640, 0, 5}},                      // bottom edge
      {{t * 10 * 1280 / 720.f, 0, 10}, {1280, 360, 10}},  // right edge: x is right
      {{-t * 20 * 1280 / 720.f, 0, 20}, {0, 360, 20}},
  };
  for (const auto& c : cases) {
    Vec3 s = cam->world_to_screen_point(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 0.05f);
    EXPECT_NEAR(s.z, c.screen.z, 1e-3f);
  }
  // Callers can tell a point behind the camera only by the sign of z.
  EXPECT_LT(cam->world_to_screen_point({0, 0, -4}).z, 0) << "points behind report negative depth";
}

TEST_F(CameraTest, RaysGoBackThroughProjectedPoints) {
  struct Pose {
    Vec3 pos, euler;
    Vec4 viewport;
    float fov;
  } poses[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}, 60},
      {{3, 10, -12}, {35, 20, 0}, {0, 0, 1, 1}, 45},
      {{-5, 2, 7}, {-10, 200, 15}, {0.5f, 0.25f, 0.5f, 0.5f}, 80},
  };
  const Vec3 points[] = {{0, 0, 20}, {4, 1, 6}, {-3, -2, 30}, {10, 5, 1}};
  for (const auto& pose : poses) {
    Camera* cam = make_camera("Cam", pose.pos, pose.euler, "Untagged");
    cam->viewport = pose.viewport;
    cam->field_of_view = pose.fov;
    for (Vec3 p : points) {
      Vec3 s = cam->world_to_screen_point(p);
      // Points behind the camera or too near have no ray to check. The third pose is turned by 200
      // degrees, so {0, 0, 20} is behind it and is skipped.
      if (s.z <= cam->near_clip) continue;
      Ray r = cam->screen_point_to_ray({s.x, s.y});
      EXPECT_NEAR(glm::length(r.direction), 1, 1e-4f);
      Vec3 to = p - r.origin;
      // Distance from the point to the ray's line: what remains of the offset once its part along
      // the direction is taken off. This holds only for a unit direction, hence the length check
      // above.
      float miss = glm::length(to - r.direction * glm::dot(to, r.direction));
      EXPECT_LT(miss, 1e-2f) << "pose " << pose.pos.x << " point " << p.x;
      // The miss distance is the same for a ray pointing the opposite way, so the direction needs
      // its own check.
      EXPECT_GT(glm::dot(to, r.direction), 0) << "the ray points away from the scene";
    }
  }
}

TEST_F(CameraTest, ViewportAndTargetSetWhatItDrawsTo) {
  Camera* cam = make_camera("Cam", {0, 0, 0}, {0, 0, 0});
  // The viewport holds x, y, width and height as fractions of the screen. This is the right half,
  // pixels 640 to 1280, so the centre lands on 960 and the aspect is 640 to 720.
  cam->viewport = {0.5f, 0, 0.5f, 1};
  Vec3 s = cam->world_to_screen_point({0, 0, 10});
  EXPECT_NEAR(s.x, 960, 0.05f);
  EXPECT_FLOAT_EQ(cam->aspect(), 640.f / 720.f);
  cam->viewport = {0, 0, 1, 1};
  // With a target set, pixels are counted on the texture instead of the screen: the centre of 256
  // is 128.
  cam->target = Texture::render_target(256, 128, "map");
  EXPECT_TRUE(cam->target->is_render_target());
  EXPECT_EQ(cam->pixel_size(), Vec2(256, 128));
  EXPECT_NEAR(cam->world_to_screen_point({0, 0, 10}).x, 128, 0.05f);
}

TEST_F(CameraTest, MainIsTheEnabledTaggedCameraAndCurrentFallsBackToIt) {
  EXPECT_EQ(Camera::main(*world), nullptr);
  Camera* other = make_camera("Other", {0, 0, 0}, {0, 0, 0}, "Untagged");
  Camera* first = make_camera("First", {0, 0, 0}, {0, 0, 0});
  Camera* second = make_camera("Second", {0, 0, 0}, {0, 0, 0});
  // Both tagged cameras qualify, and the one created first wins.
  EXPECT_EQ(Camera::main(*world), first);
  first->set_enabled(false);
  EXPECT_EQ(Camera::main(*world), second);
  // An inactive object rules its camera out just as a disabled component does.
  second->object().set_active(false);
  EXPECT_EQ(Camera::main(*world), nullptr);
  second->object().set_active(true);
  EXPECT_EQ(Camera::current(*world), second);
  // The camera being drawn takes precedence in current(), even without the tag. Clearing it
  // restores the fallback to main.
  render->drawing_camera = other;
  EXPECT_EQ(Camera::current(*world), other);
  render->drawing_camera = nullptr;
  // Other and Second remain; First is still disabled.
  EXPECT_EQ(render->cameras.size(), 2u) << "the disabled camera is not listed";
  world->destroy(&other->object());
  step();
  EXPECT_EQ(render->cameras.size(), 1u);
}

}  // namespace
}  // namespace tf::testing
