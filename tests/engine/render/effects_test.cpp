/*
 * Checks the moving effects (particles, trails, lines and the grow-and-fade component) and the
 * quality presets that limit them. Most tests set up a component, step the world at a fixed rate
 * and compare counts, positions or colours with values worked out from the settings. Settings go
 * in before the first step, because that is when a particle system plays its burst.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/grow_fade.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene_object.h"
#include "render_fixture.h"

namespace tf::testing {
namespace {

class EffectsTest : public RenderWorld {
 protected:
  // A one-shot emitter: 20 particles at once and none after. Without spread they share one
  // lifetime and die together, so a test can expect exactly 20 or 0.
  ParticleSystem* emitter(const std::string& name) {
    SceneObject* o = world->create_object(name);
    auto* p = o->add_component<ParticleSystem>();
    p->rate = 0;
    p->burst = 20;
    p->lifetime = 0.5f;
    p->lifetime_spread = 0;
    p->looping = false;
    p->duration = 0.5f;
    return p;
  }
};

TEST_F(EffectsTest, BurstsLiveTheirLifetimeAndFall) {
  ParticleSystem* p = emitter("Blast");
  p->gravity = 1;
  p->speed = 0;
  step();
  EXPECT_EQ(p->alive(), 20u);
  step_seconds(0.25);
  // With speed 0 only gravity moves the particles. A pull of 1 unit per second squared would give
  // a drop of just 0.03 by now, so the setting has to act as a multiplier of a stronger pull.
  for (const auto& q : p->particles()) EXPECT_LT(q.position.y, -0.1f);
  EXPECT_EQ(p->color_at(0), p->start_color);
  EXPECT_FLOAT_EQ(p->size_at(1), p->end_size);
  // 0.65 s in all, past both the lifetime and the duration of 0.5 s.
  step_seconds(0.4);
  EXPECT_EQ(p->alive(), 0u);
  EXPECT_FALSE(p->is_playing()) << "a one-shot effect stops after its duration";
  EXPECT_EQ(render->stats.particles, 0);
}

TEST_F(EffectsTest, RateEmitsSteadilyWithinTheQualityBudget) {
  ParticleSystem* a = emitter("A");
  ParticleSystem* b = emitter("B");
  // Together these want 1200 particles in the second that follows, none of which dies within it.
  // Their own maximum is far above that, which leaves the quality budget as the limit.
  for (auto* p : {a, b}) {
    p->burst = 0;
    p->rate = 600;
    p->lifetime = 5;
    p->looping = true;
    p->max_particles = 10000;
  }
  render->set_quality(Quality::Low);
  step_seconds(1);
  int budget = quality_level(Quality::Low).particle_budget;
  EXPECT_EQ(render->stats.particles, budget);
  EXPECT_EQ(static_cast<int>(a->alive() + b->alive()), budget);
  // The system created first must not use up the whole budget.
  EXPECT_GT(b->alive(), 0u);
}

TEST_F(EffectsTest, TrailsKeepRecentPointsOnly) {
  SceneObject* o = world->create_object("Shell");
  auto* t = o->add_component<TrailRenderer>();
  t->time = 0.5f;
  t->min_distance = 0.5f;
  // Each frame moves 1 unit, more than the minimum distance, so each adds a point. Half a second
  // holds 30 gaps between frames, hence about 31 points.
  for (int i = 0; i < 60; ++i) {
    o->transform().set_position({i * 1.f, 0, 0});
    step();
  }
  // One point a frame, half a second of them.
  EXPECT_NEAR(static_cast<double>(t->points().size()), 31, 1);
  EXPECT_FLOAT_EQ(t->points().back().position.x, 59);
  step(3);  // standing still adds nothing
  EXPECT_FLOAT_EQ(t->points().back().position.x, 59);
  t->emitting = false;
  // With emitting off, the points already laid must still age out, which takes 0.5 s.
  step_seconds(0.6);
  EXPECT_TRUE(t->points().empty());
}

TEST_F(EffectsTest, LocalLinesFollowTheirObject) {
  SceneObject* o = world->create_object("Aim");
  o->transform().set_position({0, 1, 0});
  auto* l = o->add_component<LineRenderer>();
  l->points = {{0, 0, 0}, {0, 0, 5}};
  l->world_space = false;
  // The object's position is added to local points: (0, 0, 5) under an object at (0, 1, 0) gives
  // (0, 1, 5). In world space they are returned unchanged.
  EXPECT_EQ(l->world_points()[1], Vec3(0, 1, 5));
  l->world_space = true;
  EXPECT_EQ(l->world_points()[1], Vec3(0, 0, 5));
}

TEST_F(EffectsTest, ClonedEffectsKeepTheirSettings) {
  ParticleSystem* p = emitter("Template");
  p->start_color = {0, 1, 0, 1};
  p->additive = true;
  p->drag = 2;
  p->start_offset = {1, 0, 1};
  SceneObject* copy = world->clone(p->object());
  auto* q = copy->get_component<ParticleSystem>();
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->start_color, p->start_color);
  EXPECT_TRUE(q->additive) << "glowing effects stay glowing in their pooled copies";
  EXPECT_EQ(q->drag, 2);
  EXPECT_EQ(q->start_offset, Vec3(1, 0, 1));
  EXPECT_EQ(q->burst, 20);
  step();
  // The copy was made before the template's first step, and still has to play a burst of its own.
  EXPECT_EQ(q->alive(), 20u);
}

TEST_F(EffectsTest, AbsurdBudgetsRatesAndBurstsStayWithinTheEnginesLimit) {
  ParticleSystem* p = emitter("Storm");
  p->max_particles = 2147483647;
  p->burst = 2147483647;
  // Practically endless, so no particle dies and makes room; only the cap can hold the count down.
  p->lifetime = 1e38f;
  p->looping = true;
  mark_log();
  step();  // plays on awake: the burst
  EXPECT_LE(p->alive(), 10000u);
  p->Emit(2147483647);
  // Infinity can't be converted to a particle count, and comparisons with NaN are false, so a
  // simple upper limit could let it through.
  for (float rate : {1e30f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    p->rate = rate;
    p->Clear();
    // Each restart also asks for the huge burst again, on top of the rate.
    p->Play();
    step(3);
    EXPECT_LE(p->alive(), 10000u);
  }
  // The oversized maximum is reported once, not again on each frame or restart.
  EXPECT_EQ(log_count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log_has("max_particles 2147483647"));
}

// An effect taken again from a pool replays its play-on-awake parts; drag slows particles.
TEST_F(EffectsTest, ReactivatedEffectsReplayAndDragSlows) {
  ParticleSystem* p = emitter("Puff");
  p->speed = 10;
  p->drag = 5;
  step();
  ASSERT_EQ(p->alive(), 20u);
  float first = glm::length(p->particles()[0].velocity);
  step_seconds(0.1);
  // Exponential decay with a drag of 5 leaves about 0.61 of the speed after 0.1 s, well under the
  // limit of 0.8.
  EXPECT_LT(glm::length(p->particles()[0].velocity), first * 0.8f);
  step_seconds(1);
  EXPECT_EQ(p->alive(), 0u);
  // Switching the object off and on stands for its return to a pool and its next use.
  p->object().set_active(false);
  p->object().set_active(true);
  step();
  EXPECT_EQ(p->alive(), 20u) << "a second activation plays the burst again";
}

TEST_F(EffectsTest, GrowFadeGrowsThenFadesAndRestartsOnActivation) {
  SceneObject* o = world->create_object("Ring");
  auto* r = o->add_component<MeshRenderer>();
  r->mesh = shared_mesh("ring");
  auto* g = o->add_component<GrowFade>();
  g->start_scale = Vec3(1);
  g->end_scale = Vec3(5);
  g->duration = 1;
  g->hold = 0.5f;
  g->ease_out = false;
  // Linear growth from 1 to 5 is at 3 halfway.
  EXPECT_EQ(g->scale_at(0.5f), Vec3(3));
  EXPECT_FLOAT_EQ(g->alpha_at(0.25f), 1) << "held at full";
  // Alpha stays full for the first half, then falls to 0 at the end, so three quarters of the way
  // is half faded.
  EXPECT_FLOAT_EQ(g->alpha_at(0.75f), 0.5f);
  EXPECT_FLOAT_EQ(g->alpha_at(2), 0);
  EXPECT_EQ(g->scale_at(2), Vec3(5)) << "stays at its end size";
  g->ease_out = true;
  EXPECT_GT(g->scale_at(0.5f).x, 3) << "eased out: ahead of linear";
  step_seconds(1.5);
  EXPECT_EQ(o->transform().local_scale(), Vec3(5));
  EXPECT_FLOAT_EQ(r->tint.a, 0);
  o->set_active(false);
  o->set_active(true);
  // No step comes between activation and these checks: the reset has to happen during activation,
  // or a reused effect could show its old size for a frame.
  EXPECT_EQ(o->transform().local_scale(), Vec3(1));
  EXPECT_FLOAT_EQ(r->tint.a, 1);
}

// The quality presets differ in what a player sees: anti-aliasing, shadow softness and size,
// particles, detail distance, the sky.
TEST(QualityPresets, EachStepUpShowsMore) {
  QualityLevel lo = quality_level(Quality::Low), mid = quality_level(Quality::Medium), hi = quality_level(Quality::High);
  // Both 0 and 1 samples mean no multisampling.
  EXPECT_LE(lo.msaa_samples, 1);
  EXPECT_EQ(mid.msaa_samples, 4);
  EXPECT_GE(hi.msaa_samples, 4);
  EXPECT_EQ(mid.shadow_map_size, 2048);
  EXPECT_GT(hi.shadow_taps, mid.shadow_taps);
  EXPECT_GT(mid.shadow_taps, lo.shadow_taps);
  EXPECT_GT(hi.particle_budget, mid.particle_budget);
  EXPECT_GT(hi.detail_distance, mid.detail_distance);
  EXPECT_GT(mid.detail_distance, lo.detail_distance);
  EXPECT_FALSE(lo.sky);
  EXPECT_TRUE(mid.sky && hi.sky);
}

}  // namespace
}  // namespace tf::testing
