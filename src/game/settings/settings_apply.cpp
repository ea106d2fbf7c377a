// What the engine holds for the whole process, from the settings: the audio buses and the
// window. Game components that follow a setting (controls, cameras, the HUD) read it themselves.
#include "engine/audio/audio_module.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_module.h"
#include "engine/scene/world.h"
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

void apply_window(World& world, RenderModule& render) {
  const RunOverrides& run = run_overrides();
  if (!run.quality) {
    Quality q = stored_quality(world);
    if (render.quality() != q) render.set_quality(q);
  }
  render.set_resolution_scale(static_cast<float>(get(world, Setting::ResolutionScale)) / 100.f);
  if (!run.window) render.set_fullscreen(get(world, Setting::Fullscreen) == 1);
  if (!run.fps_cap) render.set_fps_cap(get(world, Setting::FpsCap));
}

uint64_t g_applied = ~uint64_t{0};
const World* g_applied_world = nullptr;

}  // namespace

void apply_engine_settings(World& world) {
  if (AudioModule* audio = AudioModule::of(world)) apply_audio(world, *audio);
  if (RenderModule* render = RenderModule::of(world)) apply_window(world, *render);
  g_applied = stamp(world);
  g_applied_world = &world;
}

void refresh_engine_settings(World& world) {
  if (g_applied_world == &world && g_applied == stamp(world)) return;
  apply_engine_settings(world);
}

}  // namespace tf::settings
