#pragma once
// Particle effect: bursts and a steady rate, lifetime, speed in a cone about forward, size and
// colour over life, gravity. Simulated in frame step 7 in both backends; the windowed backend draws
// every system's particles as camera-facing quads in one batch.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"

namespace tf {

// What an effect looks like and how it emits: a plain value, so an effect's look can be named
// once (a preset) and given to a system in one assignment (`ps->settings() = kPreset`).
struct ParticleSettings {
  float duration = 1;       // seconds of one emission cycle
  bool looping = true;
  bool play_on_awake = true;
  float rate = 10;          // particles per second while playing
  int burst = 0;            // particles at the start of each cycle
  float lifetime = 1;
  float lifetime_spread = 0.2f;  // fraction of random variation
  float speed = 3;
  float spread_angle = 20;  // half angle of the cone of directions, degrees
  float start_size = 0.5f;
  float end_size = 0.1f;
  Color start_color{1, 0.9f, 0.6f, 1};
  Color end_color{0.4f, 0.4f, 0.4f, 0};
  float gravity = 0;        // multiple of 9.81 m/s² downward
  float drag = 0;           // share of speed lost per second (smoke slows and hangs)
  Vec3 start_offset{0};     // random spread of the start point, metres either way on each axis
  int max_particles = 500;  // held at 10000 at most
  TexturePtr texture{};     // none: a soft round dot
  bool additive = false;  // adds light (glows, sparks, flames) rather than covering
};

class ParticleSystem : public Component, public ParticleSettings {
  TF_COMPONENT(ParticleSystem)
 public:
  // The settings part of this system, for assigning a preset in one step.
  ParticleSettings& settings() { return *this; }
  const ParticleSettings& settings() const { return *this; }

  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
  };

  // Starts a new cycle (its burst at once).
  void Play();
  // Stops emitting; live particles finish unless `clear` is set.
  void Stop();
  void Clear();
  // Emits n particles now.
  void Emit(int n);
  bool is_playing() const { return playing_; }
  size_t alive() const { return particles_.size(); }
  const PooledVector<Particle>& particles() const { return particles_; }
  // Life fraction 0..1 to size and colour.
  float size_at(float t) const { return lerpf(start_size, end_size, t); }
  Color color_at(float t) const;

  // Advances dt seconds; emits at most `budget` new particles. Returns how many were emitted.
  int simulate(float dt, int budget);

  void on_activate() override;
  void on_deactivate() override;
  ~ParticleSystem() override;

 private:
  void spawn(int n);
  // max_particles held within the engine's limit (one warning per system when above it).
  int capacity_limit();
  PooledVector<Particle> particles_;  // pooled: effects are cloned and destroyed all battle long
  bool playing_ = false;
  bool started_ = false;
  float cycle_time_ = 0;
  float emit_accumulator_ = 0;
  bool registered_ = false;
  bool limit_warned_ = false;
  // Its own generator, so effects never shift the game's random sequence.
  Random rng_{0x5eed};
};

}  // namespace tf
