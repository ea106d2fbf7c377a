/*
 * Moves an object along z and keeps laying pooled tiles ahead of it. The first frame finds the
 * camera and sound source, has the pool manager clone each template and lays the opening tiles;
 * the frame update then adjusts speed, view and sound, lays at most one tile and moves the object.
 * The chosen identity passes from choose_next to lay_tile in num, and prevRand keeps it to avoid a
 * repeat. The pool manager must exist by the first frame, as pools are requested only there.
 */
#include "game/side/runner.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/core/log.h"
#include "game/core/identifiers.h"
#include "game/side/pool_manager.h"

namespace tf {

TF_COMPONENT_TYPE(Runner) {
  t.field("speed", &Runner::speed);
  t.field("acceleration", &Runner::acceleration);
  t.field("cam", &Runner::cam);
  t.field("aud", &Runner::aud);
  t.field("Tiles", &Runner::Tiles);
  t.field("zPos", &Runner::zPos);
  t.field("starTiles", &Runner::starTiles);
  t.field("prevRand", &Runner::prevRand);
  t.field("num", &Runner::num);
}

namespace {

// The finite test comes first because clamp would pass a NaN through unchanged.
float sane_speed(float s) { return std::isfinite(s) ? std::clamp(s, 0.f, 1.f) : 0.f; }

}  // namespace

void Runner::on_first_frame() {
  if (SceneObject* holder = world().find_with_tag(tags::MainCamera)) cam = holder->get_component<Camera>();
  aud = get_component<SoundSource>();
  speed = sane_speed(speed);
  if (PoolManager* pool = PoolManager::Instance.get())
    for (const Ref<SceneObject>& tile : Tiles)
      if (SceneObject* t = tile.get()) pool->CreatePool(t, kCopiesPerTile);
  // With the default fields this lays tiles at z 0 and 50 and leaves zPos at 100.
  for (int i = 0; i < starTiles; ++i) lay_tile();
}

bool Runner::choose_next() {
  // Identities of the templates there are, one entry per list slot (duplicates weigh more, as
  // drawing an index of the list would make them).
  std::vector<int32_t> ids;
  for (const Ref<SceneObject>& tile : Tiles)
    if (SceneObject* t = tile.get()) ids.push_back(PoolManager::identity(*t));
  if (ids.empty()) {
    if (!warned_empty_) log_warning("runner: ", describe(), " has no tile templates; no track is laid");
    warned_empty_ = true;
    return false;
  }
  // Drawing again while the draw repeats the last tile ends only if another template exists:
  // draw among the others directly, or repeat when there are none.
  std::vector<int32_t> others;
  for (int32_t id : ids)
    if (id != prevRand) others.push_back(id);
  // With identities 5, 5 and 8, a last tile of 8 leaves 5 and 5 to draw from, and a last tile of 5
  // leaves only 8.
  const std::vector<int32_t>& pick = others.empty() ? ids : others;
  num = pick[static_cast<size_t>(world().random().range(0, static_cast<int>(pick.size())))];
  return true;
}

void Runner::lay_tile() {
  if (!choose_next()) return;
  PoolManager* pool = PoolManager::Instance.get();
  if (!pool) {
    if (!warned_empty_) log_warning("runner: ", describe(), " finds no pool manager; no track is laid");
    warned_empty_ = true;
    return;
  }
  pool->Reuse(num, {0, 0, zPos}, quat_identity());
  // The early returns above skip these updates, so a failed attempt is repeated later at the same
  // z.
  prevRand = num;
  zPos += kTileLength;
}

void Runner::on_frame() {
  const float dt = time().delta_time;
  speed = sane_speed(speed);
  if (speed <= 1.2f) {
    InputModule* in = InputModule::of(world());
    // Braking weakens as the object slows: 1 per second at speed 1, but 0.5 at speed 0.25.
    acceleration = in && in->pointer_held() ? 0.15f : -std::sqrt(speed);
    speed += acceleration * dt;
    // The view changes ten times as fast as the speed: holding for one second widens it by 1.5
    // degrees.
    if (Camera* c = cam.get())
      c->field_of_view = std::clamp(c->field_of_view + acceleration * dt * 10, 60.f, 80.f);
  }
  // A braking step can overshoot below 0, and the square root for the pitch would then be NaN.
  speed = sane_speed(speed);
  if (SoundSource* a = aud.get()) {
    // Speed 0.4 gives a pitch of 2; the lower limit holds below about 0.16 and the upper from 0.9.
    a->pitch = std::clamp(std::sqrt(speed * 10), 1.25f, 3.f);
    a->volume = std::clamp(speed * 0.3f, 0.5f, 0.7f);
  }
  // One tile per frame keeps up, since a frame moves the object at most 1 unit and a tile covers
  // 50.
  if (zPos < transform().position().z + kLayAhead) lay_tile();
  transform().translate({0, 0, speed}, Space::World);
}

}  // namespace tf
