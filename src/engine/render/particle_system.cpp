#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_module.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/world.h"
#include "engine/core/log.h"

namespace tf {

namespace {

// No effect holds more particles than this, whatever its max_particles says: the largest budget
// of any quality level is a tenth of it, and a bad value (set from the console or scene data)
// must not reserve gigabytes.
constexpr int kParticleLimit = 10000;

}  // namespace

TF_COMPONENT_TYPE(ParticleSystem) {
  t.field("duration", &ParticleSystem::duration);
  t.field("looping", &ParticleSystem::looping);
  t.field("play_on_awake", &ParticleSystem::play_on_awake);
  t.field("rate", &ParticleSystem::rate);
  t.field("burst", &ParticleSystem::burst);
  t.field("lifetime", &ParticleSystem::lifetime);
  t.field("lifetime_spread", &ParticleSystem::lifetime_spread);
  t.field("speed", &ParticleSystem::speed);
  t.field("spread_angle", &ParticleSystem::spread_angle);
  t.field("start_size", &ParticleSystem::start_size);
  t.field("end_size", &ParticleSystem::end_size);
  t.field("start_color", &ParticleSystem::start_color);
  t.field("end_color", &ParticleSystem::end_color);
  t.field("gravity", &ParticleSystem::gravity);
  t.field("drag", &ParticleSystem::drag);
  t.field("start_offset", &ParticleSystem::start_offset);
  t.field("additive", &ParticleSystem::additive);
  t.field("max_particles", &ParticleSystem::max_particles);
  t.field("texture", &ParticleSystem::texture);
  t.handler("Play", &ParticleSystem::Play);
  t.handler("Stop", &ParticleSystem::Stop);
  t.handler("Clear", &ParticleSystem::Clear);
  t.handler("Emit", &ParticleSystem::Emit);
}

Color ParticleSystem::color_at(float t) const {
  return {lerpf(start_color.r, end_color.r, t), lerpf(start_color.g, end_color.g, t),
          lerpf(start_color.b, end_color.b, t), lerpf(start_color.a, end_color.a, t)};
}

int ParticleSystem::capacity_limit() {
  if (max_particles > kParticleLimit && !limit_warned_) {
    limit_warned_ = true;
    log_warning("particle system on '", object().name(), "': max_particles ", max_particles, " is above ",
                kParticleLimit, "; holding ", kParticleLimit);
  }
  return std::clamp(max_particles, 0, kParticleLimit);
}

void ParticleSystem::Play() {
  if (particles_.capacity() == 0) {
    // Room for as many as can live at once (bursts of the cycles a particle outlives, plus the
    // rate), so pooled effects played again and again stop growing their list.
    float longest = std::max(0.01f, lifetime * (1 + std::max(0.f, lifetime_spread)));
    float cycles = 1 + std::ceil(longest / std::max(duration, 0.01f));
    float expected = static_cast<float>(std::max(0, burst)) * cycles + std::max(0.f, rate) * longest + 1;
    if (std::isfinite(expected))
      particles_.reserve(static_cast<size_t>(std::clamp(expected, 1.f, static_cast<float>(std::max(1, capacity_limit())))));
  }
  playing_ = true;
  started_ = true;
  cycle_time_ = 0;
  emit_accumulator_ = 0;
  spawn(burst);
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { particles_.clear(); }
void ParticleSystem::Emit(int n) { spawn(n); }

void ParticleSystem::spawn(int n) {
  n = std::min(n, capacity_limit() - static_cast<int>(particles_.size()));
  if (n <= 0) return;
  Random& rng = rng_;
  Vec3 origin = transform().position();
  Quat rot = transform().rotation();
  float half = glm::radians(clampf(spread_angle, 0, 180));
  for (int i = 0; i < n; ++i) {
    // Uniform direction inside the cone about forward.
    float cos_t = lerpf(1.f, std::cos(half), rng.value());
    float sin_t = std::sqrt(std::max(0.f, 1 - cos_t * cos_t));
    float phi = rng.range(0.f, 6.2831853f);
    Vec3 dir{sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
    Particle p;
    p.position = origin;
    if (start_offset != Vec3(0))
      p.position += Vec3(rng.range(-1.f, 1.f) * start_offset.x, rng.range(-1.f, 1.f) * start_offset.y,
                         rng.range(-1.f, 1.f) * start_offset.z);
    p.velocity = rot * dir * speed;
    p.lifetime = std::max(0.01f, lifetime * (1 + lifetime_spread * rng.range(-1.f, 1.f)));
    particles_.push_back(p);
  }
}

int ParticleSystem::simulate(float dt, int budget) {
  if (play_on_awake && !started_) {
    started_ = true;
    Play();
  }
  started_ = true;
  Vec3 g{0, -9.81f * gravity, 0};
  float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return 0;
  size_t before = particles_.size();
  cycle_time_ += dt;
  // Held below the cap, so a huge or non-finite rate converts to a count without overflow.
  const float per_second = std::isfinite(rate) ? std::max(0.f, rate) : 0.f;
  emit_accumulator_ = std::min(emit_accumulator_ + per_second * std::max(0.f, dt), static_cast<float>(kParticleLimit));
  int n = static_cast<int>(emit_accumulator_);
  emit_accumulator_ -= static_cast<float>(n);
  spawn(std::min(n, std::max(budget, 0)));
  if (cycle_time_ >= duration) {
    if (looping) {
      cycle_time_ -= duration;
      spawn(std::min(burst, std::max(budget, 0)));
    } else {
      playing_ = false;
    }
  }
  return static_cast<int>(particles_.size() - std::min(before, particles_.size()));
}

void ParticleSystem::on_activate() {
  // Playing on awake means on each activation, so effects taken again from a pool replay.
  started_ = false;
  if (auto* m = RenderModule::of(world())) {
    RenderModule::add_to(m->particle_systems, this);
    registered_ = true;
  }
}

void ParticleSystem::on_deactivate() {
  if (!registered_) return;
  registered_ = false;
  if (auto* m = RenderModule::of(world())) RenderModule::remove_from(m->particle_systems, this);
}

ParticleSystem::~ParticleSystem() { on_deactivate(); }

}  // namespace tf
