#include "engine/render/render_module.h"

#include "engine/core/log.h"
#include "engine/render/animation_controller.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"

namespace tf {

RenderModule::RenderModule() {
  // Pooled weapon objects enlist their renderers each time they are handed out; lists made big
  // enough for a busy battle at the start do not grow (allocate) at a new peak mid-battle.
  constexpr size_t kReserved = 2048;
  cameras.reserve(64);
  lights.reserve(kReserved);
  mesh_renderers.reserve(4 * kReserved);
  particle_systems.reserve(kReserved);
  line_renderers.reserve(kReserved);
  trail_renderers.reserve(kReserved);
  animators.reserve(kReserved);
}

RenderModule* RenderModule::of(World& world) { return world.module<RenderModule>(); }

bool RenderModule::drawn(World& world) {
  RenderModule* r = of(world);
  return r && r->windowed();
}

bool RenderModule::request_screenshot(const std::string&, std::string& error) {
  error = "screenshot needs a window; this run is headless";
  return false;
}

void RenderModule::on_animate(World& world) {
  float dt = world.time().delta_time;
  // Copies: handlers called by animation events may add or remove controllers. The copy is kept
  // from frame to frame, so a steady scene's controllers cost no allocation.
  std::vector<Ref<AnimationController>>& controllers = animators_work_;
  controllers.assign(animators.begin(), animators.end());
  for (auto& ref : controllers)
    if (AnimationController* a = ref.get(); a && a->is_active_and_enabled())
      world.guarded(a, "animation", [a, dt] { a->advance(dt); });

  // One budget for all effects: a system may emit only what the others leave.
  int budget = quality_level().particle_budget;
  int live = 0;
  for (ParticleSystem* p : particle_systems) live += static_cast<int>(p->alive());
  for (ParticleSystem* p : particle_systems) {
    int before = static_cast<int>(p->alive());
    p->simulate(dt, budget - live);
    live += static_cast<int>(p->alive()) - before;
  }
  int total = live;
  stats.particles = total;
  for (TrailRenderer* t : trail_renderers) t->update(world.time().time);
}

void RenderModule::on_end_frame(World& world) {
  // The real time between frames, uncapped (headless: the simulated clock's fixed step).
  double now = world.time().real_time;
  if (frames_timed_++) stats.add_frame_time(now - last_real_time_);
  last_real_time_ = now;
}

void RenderModule::register_commands(CommandHost& console) {
  console.add("screenshot", "screenshot FILE: PNG of the window after the next frame",
              [this](CommandHost&, const CommandArgs& args) {
                if (args.size() != 2) return CommandResult::fail("usage: screenshot FILE");
                std::string error;
                if (!request_screenshot(args[1], error)) return CommandResult::fail("screenshot: " + error);
                CommandResult r;
                r.wait_frames = 1;
                return r;
              });
  console.add("stats",
              "stats [reset|slow]: fps and frame time p50/p99 since the last reset, draw calls and triangles of the "
              "cameras and of the shadow map, particles; reset starts a new window; slow lists its slowest frames",
              [this](CommandHost& c, const CommandArgs& args) {
                std::string what = args.size() > 1 ? args[1] : "";
                if (args.size() > 2 || (!what.empty() && what != "reset" && what != "slow"))
                  return CommandResult::fail("usage: stats [reset|slow]");
                if (what == "reset") {
                  stats.reset();
                  c.print("stats: a new window");
                } else if (what == "slow") {
                  for (const std::string& line : stats.slowest_summary()) c.print(line);
                } else {
                  c.print(stats.summary() + (windowed() ? "" : " (headless)"));
                }
                return CommandResult{};
              });
}

}  // namespace tf
