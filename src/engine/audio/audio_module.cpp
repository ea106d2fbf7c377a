/*
 * Turns play requests into backend voices and keeps those voices in step with the world. A request
 * passes through start, which checks the bus, computes the gain, logs the play and asks the
 * backend for a voice id; that id is the key under which the voice is kept. Setters for volume,
 * bus and mute only change stored state, which on_end_frame applies to running voices through
 * params_for. on_attach must come before the first frame ends, since it sets the clock reading
 * that the backend's time steps are measured from.
 */
#include "engine/audio/audio_module.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/scene/commands.h"
#include "engine/scene/world.h"

namespace tf {

namespace {
constexpr size_t kRecordLimit = 256;
const char* bus_name(AudioBus b) {
  switch (b) {
    case AudioBus::Music: return "music";
    case AudioBus::Interface: return "interface";
    case AudioBus::Effects: break;
  }
  return "effects";
}
// Clamping keeps a bus value outside the enum from indexing past the per-bus arrays.
int bus_index(AudioBus b) { return std::clamp(static_cast<int>(b), 0, kAudioBusCount - 1); }
}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend, bool muted)
    : backend_(std::move(backend)), muted_(muted) {
  if (!backend_) throw std::invalid_argument("the audio module needs a backend");
  // A battle's busiest moment fits from the start: the map's buckets and its pool of nodes never
  // grow mid-battle (nodes made and dropped here stay in the pool for the voices to come).
  voices_.reserve(256);
  for (uint32_t id = 1; id <= 128; ++id) voices_.try_emplace(id);
  voices_.clear();
}

AudioModule::~AudioModule() = default;

AudioModule* AudioModule::of(World& world) { return world.module<AudioModule>(); }

void AudioModule::on_attach(World& world) {
  world_ = &world;
  build_builtin_audio_clips();
  // Every record slot made now, with room for an object path: recording a play reuses them.
  for (size_t i = 0; i < kRecordLimit; ++i) played_.push_back().source.reserve(64);
  played_.clear();
  // Counting from the attach time keeps the first frame's step from including the time that passed
  // before it.
  last_real_time_ = world.time().real_time;
}

// A null clip or a switched-off bus returns 0 before anything is logged. Past those checks the
// play is logged even when the backend then refuses it, and a muted play is logged with volume 0.
uint32_t AudioModule::start(SoundSource* source, const AudioClipPtr& clip, float volume, bool loop,
                            const Vec3* point) {
  if (!clip) return 0;
  const AudioBus bus = source ? source->bus : point ? AudioBus::Effects : AudioBus::Interface;
  if (!bus_on(bus)) return 0;
  Voice v;
  v.source = source;
  // The raw pointer stays set after the source is destroyed, which lets on_end_frame tell a voice
  // that lost its source from one that never had any.
  v.owner = source;
  v.volume = volume;
  v.fixed = point != nullptr;
  v.bus = bus;
  v.params.loop = loop;
  if (point) {
    v.params.position = *point;
    v.params.spatial_blend = 1;
  }
  // params_for starts from the stored params, so loop, position and blend have to be set before
  // this call.
  v.params = params_for(v);

  if (played_.size() == kRecordLimit) played_.pop_front();
  SoundRecord& rec = played_.push_back();
  rec.frame = world_ ? world_->time().frame_count : 0;
  rec.clip = clip->name();
  // A reused slot can still hold an earlier play's text, and the branches below append to it.
  rec.source.clear();
  if (source) {
    source->object().append_path(rec.source);
  } else if (point) {
    rec.source += "point ";
    append_vec3(rec.source, v.params.position);
  } else {
    rec.source += "interface";
  }
  rec.bus = v.bus;
  rec.volume = v.params.gain;
  rec.pitch = v.params.pitch;
  rec.loop = loop;
  ++played_count_;

  uint32_t id = backend_->play(clip, v.params);
  // Id 0 means no voice, so it is never stored.
  if (id) voices_[id] = std::move(v);
  return id;
}

// Works on a copy of the voice's params. A live source overrides pitch, blend and position;
// without one the stored values stand. For example, voice volume 0.5, bus 0.8 and master 0.5 give
// 0.2, and a source volume of 2 raises that to 0.4. The result is capped at 4, and mute is applied
// last.
VoiceParams AudioModule::params_for(const Voice& v) const {
  VoiceParams p = v.params;
  const int bus = bus_index(v.bus);
  float gain = bus_on_[bus] ? v.volume * bus_volume_[bus] * master_volume_ : 0.f;
  if (const SoundSource* s = v.source.get()) {
    gain *= s->mute ? 0.f : std::max(0.f, s->volume);
    p.pitch = std::clamp(s->pitch, 0.01f, 8.f);
    p.spatial_blend = std::clamp(s->spatial_blend, 0.f, 1.f);
    p.position = s->transform().position();
  }
  p.gain = muted_ ? 0.f : std::clamp(gain, 0.f, 4.f);
  return p;
}

void AudioModule::stop(uint32_t voice) {
  if (!voice) return;
  backend_->stop(voice);
  voices_.erase(voice);
}

// Voices started at a fixed point are left to finish, even when this source started them.
void AudioModule::stop_all_of(const SoundSource* source) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (it->second.owner == source && !it->second.fixed) {
      backend_->stop(it->first);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
}

bool AudioModule::playing(uint32_t voice) const { return voices_.count(voice) && backend_->playing(voice); }

void AudioModule::set_bus_volume(AudioBus bus, float volume) {
  // A NaN would pass through clamp unchanged, so non-finite volumes become 0.
  bus_volume_[bus_index(bus)] = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

float AudioModule::bus_volume(AudioBus bus) const { return bus_volume_[bus_index(bus)]; }

void AudioModule::set_master_volume(float volume) {
  master_volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

void AudioModule::set_bus_on(AudioBus bus, bool on) {
  bool& now = bus_on_[bus_index(bus)];
  if (now == on) return;
  now = on;
  // Switching off stops no voice: params_for gives the bus gain 0 from the next on_end_frame, and
  // voices that are still running by the time it is switched on are heard again.
  if (!on || !world_) return;
  // A loop that was to play from its activation, refused while the bus was off, starts now.
  for (SoundSource* s : world_->find_components<SoundSource>())
    if (s->bus == bus && s->loop && s->play_on_activate && s->is_active_and_enabled() && !s->is_playing()) s->play();
}

bool AudioModule::bus_on(AudioBus bus) const { return bus_on_[bus_index(bus)]; }

void AudioModule::on_platform_events(World&) {
  if (notice_.empty()) return;
  if (notice_warning_) log_warning(notice_);
  else log_info(notice_);
  notice_.clear();
}

void AudioModule::follow_listener(World& world) {
  SceneObject* cam = world.find_with_tag("MainCamera");
  // Without a camera the listener stays where it was last put.
  if (!cam) return;
  const Transform& t = cam->transform();
  backend_->set_listener(t.position(), t.forward(), t.up());
}

void AudioModule::on_end_frame(World& world) {
  follow_listener(world);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // A voice whose source was destroyed is stopped even if its clip has not ended, which also
    // ends loops that nothing else could stop.
    bool gone = v.owner && !v.source.get();
    if (gone || !backend_->playing(it->first)) {
      backend_->stop(it->first);
      it = voices_.erase(it);
      continue;
    }
    VoiceParams p = params_for(v);
    if (!v.fixed) v.params.position = p.position;
    backend_->update_voice(it->first, p);
    ++it;
  }
  double now = world.time().real_time;
  // The difference is taken in double before narrowing, so long sessions keep their precision, and
  // a clock that steps back counts as 0.
  backend_->update(static_cast<float>(std::max(0.0, now - last_real_time_)));
  last_real_time_ = now;
}

void AudioModule::on_shutdown(World&) {
  for (auto& [id, v] : voices_) backend_->stop(id);
  voices_.clear();
}

// Both commands capture this, so the console must not run them after the module is destroyed.
void AudioModule::register_commands(CommandHost& console) {
  console.add("buses", "buses: the master gain and each bus's volume and switch", [this](CommandHost& c, const CommandArgs& a) {
    if (a.size() != 1) return CommandResult::fail("usage: buses");
    std::string line = cat("buses master ", format_float(master_volume_));
    for (AudioBus b : {AudioBus::Music, AudioBus::Effects, AudioBus::Interface})
      line += cat(" ", bus_name(b), " ", format_float(bus_volume(b)), bus_on(b) ? "" : " off");
    c.print(line);
    return CommandResult{};
  });
  console.add("sounds", "sounds [clear | expect CLIP | expect-not CLIP]: the sounds played", [this](CommandHost& c, const CommandArgs& a) {
    if (a.size() >= 3 && (a[1] == "expect" || a[1] == "expect-not")) {
      bool found = false;
      // Only the records still in the log are searched: a clip played once and followed by 256
      // other plays is no longer found.
      for (const SoundRecord& r : played_) found = found || r.clip == a[2];
      bool want = a[1] == "expect";
      if (found != want)
        return CommandResult::fail(want ? "sound '" + a[2] + "' was not played" : "sound '" + a[2] + "' was played");
      return CommandResult{};
    }
    if (a.size() == 2 && a[1] == "clear") {
      clear_played();
      return CommandResult{};
    }
    if (a.size() != 1) return CommandResult::fail("usage: sounds [clear | expect CLIP | expect-not CLIP]");
    for (const auto& r : played_)
      c.print(cat("sound ", r.clip, " frame ", r.frame, " ", bus_name(r.bus), " volume ", format_float(r.volume),
                  " pitch ", format_float(r.pitch), r.loop ? " loop" : "", " from ", r.source));
    // The total can exceed the lines printed: after 300 plays it says 300 while 256 are listed.
    c.print(cat("sounds ", played_count_, " (", backend_->name(), muted_ ? ", muted" : "", ")"));
    return CommandResult{};
  });
}

}  // namespace tf
