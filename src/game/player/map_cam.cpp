/*
 * Copies the target's ground position each frame, and joins camera and image through one shared
 * texture.
 */
#include "game/player/map_cam.h"

#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace tf {

TF_COMPONENT_TYPE(MapCam) { t.field("target", &MapCam::target); }

void MapCam::on_frame() {
  SceneObject* followed = target.get();
  if (!followed) return;
  const Vec3 at = followed->transform().position();
  Transform& self = transform();
  // A target at (3, 1, 7) and a camera at height 40 give (3, 40, 7).
  self.set_position({at.x, self.position().y, at.z});
}

void attach_minimap(Camera& camera, Image& image, int pixels) {
  TexturePtr texture = Texture::render_target(pixels, pixels, "minimap");
  camera.target = texture;
  image.texture = texture;
}

}  // namespace tf
