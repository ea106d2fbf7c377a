// What the engine holds for the whole process, from the settings: the audio buses, the ads and the
// window. Game components that follow a setting (controls, cameras, the HUD) read it themselves.
#include "engine/audio/audio_module.h"
#include "engine/core/class_statics.h"
#include "engine/platform/ad_services.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_module.h"
#include "game/core/identifiers.h"
#include "game/settings/settings.h"

namespace tf::settings {

namespace {

// Part of the interface switches' rule: 0 is on, 1 is off, any other value leaves it as it was.
void follow_switch(AudioModule& audio, AudioBus bus, int value) {
  if (value == 0) audio.set_bus_on(bus, true);
  if (value == 1) audio.set_bus_on(bus, false);
}

void apply_audio(World& world, AudioModule& audio) {
  auto volume = [&](Setting s) { return static_cast<float>(get(world, s)) / 100.f; };
  audio.set_master_volume(volume(Setting::MasterVolume));
  audio.set_bus_volume(AudioBus::Music, volume(Setting::MusicVolume));
  audio.set_bus_volume(AudioBus::Effects, volume(Setting::EffectsVolume));
  audio.set_bus_volume(AudioBus::Interface, volume(Setting::InterfaceVolume));
  PrefStore& store = prefs(world);
  follow_switch(audio, AudioBus::Music, store.get_int(keys::Sound));
  follow_switch(audio, AudioBus::Interface, store.get_int(keys::Click));
}

// The stored preset, lowered to low for this run on a small device (the ad orchestrator lowers
// the device's own level at start the same way).
Quality stored_quality(World& world) {
  if (small_device(world)) return Quality::Low;
  return static_cast<Quality>(get(world, Setting::Quality));
}

// The window's values as last applied: each is set again only when its own setting moved, so
// what changed it since (F11, the console's quality) stands until the player changes the setting.
struct Applied {
  int quality = -1, scale = -1, fullscreen = -1, fps_cap = -1;
};
Applied g_window;

void apply_window(World& world, RenderModule& render) {
  const RunOverrides& run = run_overrides();
  auto moved = [](int& last, int now) {
    if (last == now) return false;
    last = now;
    return true;
  };
  const Quality q = stored_quality(world);
  if (!run.quality && moved(g_window.quality, static_cast<int>(q))) render.set_quality(q);
  const int scale = get(world, Setting::ResolutionScale);
  if (moved(g_window.scale, scale)) render.set_resolution_scale(static_cast<float>(scale) / 100.f);
  const int fullscreen = get(world, Setting::Fullscreen);
  if (!run.window && moved(g_window.fullscreen, fullscreen)) render.set_fullscreen(fullscreen == 1);
  const int cap = get(world, Setting::FpsCap);
  if (!run.fps_cap && moved(g_window.fps_cap, cap)) render.set_fps_cap(cap);
}

uint64_t g_applied = ~uint64_t{0};
const World* g_applied_world = nullptr;
// What was applied belongs to the process's run: a fresh start (and every test) applies afresh.
const bool kAppliedRegistered = ClassStatics::add_entry(
    {"settings::applied", StaticsLife::Process,
     [] {
       g_window = {};
       g_applied = ~uint64_t{0};
       g_applied_world = nullptr;
     },
     [] { return g_applied_world == nullptr; }});

}  // namespace

void apply_engine_settings(World& world) {
  // A new world (a test's, the next run's) gets every value afresh.
  if (g_applied_world != &world) g_window = {};
  if (AudioModule* audio = AudioModule::of(world)) apply_audio(world, *audio);
  if (RenderModule* render = RenderModule::of(world)) apply_window(world, *render);
  if (AdServices* ads = ad_services(world)) ads->backend().set_fill(get(world, Setting::SampleAds) == 1);
  if (UiModule* ui = UiModule::of(world)) ui->set_ui_scale(static_cast<float>(get(world, Setting::UiScale)) / 100.f);
  g_applied = stamp(world);
  g_applied_world = &world;
}

void refresh_engine_settings(World& world) {
  if (g_applied_world == &world && g_applied == stamp(world)) return;
  apply_engine_settings(world);
}

}  // namespace tf::settings
