#pragma once
// Runner: moves its object forward along the world z axis without end while a track is laid
// ahead of it from tile templates, 50 units a tile, never the same template twice in a row.
// Holding the primary pointer accelerates, letting go slows down; the main camera's field of
// view widens with acceleration and narrows with deceleration, and the object's sound rises in
// pitch with speed. Tiles come from the PoolManager, two copies per template.
//
// With fewer than two distinct templates the next tile repeats the last (the no-repeat draw has
// nothing else to choose); with none at all nothing is laid and one warning says so. A negative
// or non-finite speed counts as 0.
#include "engine/scene/component.h"

namespace tf {

class Camera;
class SoundSource;
class SceneObject;

class Runner : public Component {
  TF_COMPONENT(Runner)
 public:
  static constexpr float kTileLength = 50;
  static constexpr float kLayAhead = 100;
  static constexpr int kCopiesPerTile = 2;

  // Forward movement in units per frame, kept between 0 and 1.
  float speed = 0;
  // Change of speed per second, recomputed every frame.
  float acceleration = 0;
  // The tile templates.
  Array<Ref<SceneObject>> Tiles;

  // World z at which the next tile goes.
  float next_tile_z() const { return zPos; }
  // Identity of the template of the last tile laid (0 before the first).
  int32_t last_tile() const { return prevRand; }

  void on_first_frame() override;
  void on_frame() override;

 private:
  // Chooses the next template into num; false when there is none to choose.
  bool choose_next();
  void lay_tile();

  Ref<Camera> cam;
  Ref<SoundSource> aud;
  float zPos = 0;
  int32_t starTiles = 2;
  int32_t prevRand = 0;
  int32_t num = 0;
  bool warned_empty_ = false;
};

}  // namespace tf
