/*
 * Plays voices on a fixed pool of OpenAL sources made when the device opens. play() takes a source
 * from the pool, attaches the clip's cached buffer and maps a new id to it; stop(), or a later
 * play() that finds the voice ended, puts the source back. A source is therefore either in the
 * pool or in the voice map, and the destructor relies on that to delete them all. The listener
 * position is kept here too, because placing a partly spatial voice needs it.
 */
#include "engine/backends/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/core/log.h"

namespace tf {

namespace {
constexpr int kMaxSources = 48;
ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }
}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::open(std::string& error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    error = "no OpenAL device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    error = "no OpenAL context could be made";
    return nullptr;
  }
  std::unique_ptr<OpenAlAudio> audio(new OpenAlAudio());
  audio->device_ = device;
  audio->context_ = context;
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  for (int i = 0; i < kMaxSources; ++i) {
    ALuint s = 0;
    alGenSources(1, &s);
    // A device may offer fewer sources than asked for; the pool then holds those made so far.
    if (alGetError() != AL_NO_ERROR) break;
    // Under the clamped inverse model, with the default rolloff, gain is full up to 6 units, half
    // at 12, and falls no further past 400.
    alSourcef(s, AL_REFERENCE_DISTANCE, 6.f);
    alSourcef(s, AL_MAX_DISTANCE, 400.f);
    audio->free_sources_.push_back(s);
  }
  log_info("audio: OpenAL output with ", audio->free_sources_.size(), " voices");
  return audio;
}

OpenAlAudio::~OpenAlAudio() {
  for (auto& [id, s] : voices_) {
    alSourceStop(s);
    free_sources_.push_back(s);
  }
  // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
  // Both need the context, which is released and destroyed after them.
  for (ALuint s : free_sources_) alDeleteSources(1, &s);
  for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
  alcMakeContextCurrent(nullptr);
  if (context_) alcDestroyContext(ctx(context_));
  if (device_) alcCloseDevice(dev(device_));
}

uint32_t OpenAlAudio::buffer_for(const AudioClipPtr& clip) {
  auto it = buffers_.find(clip.get());
  if (it != buffers_.end()) return it->second.second;
  ALuint b = 0;
  alGenBuffers(1, &b);
  const auto& pcm = clip->samples();
  alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->sample_rate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    log_warning("audio: clip '", clip->name(), "' could not be loaded");
    return 0;
  }
  // The entry holds the clip as well as the buffer: keeping it alive stops its address, the key,
  // from being reused by another clip.
  buffers_[clip.get()] = {clip, b};
  return b;
}

// With the listener at x 0 and the voice at x 10, a blend of 0.5 puts the source at x 5.
void OpenAlAudio::apply(uint32_t s, const VoiceParams& p) {
  alSourcef(s, AL_GAIN, p.gain);
  alSourcef(s, AL_PITCH, p.pitch);
  alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  // A partly placed voice sits between the listener and its point.
  Vec3 pos = listener_ + (p.position - listener_) * p.spatial_blend;
  // A plain voice is pinned to the listener itself, so distance and direction do not change it
  // even when the listener moves before the next update.
  if (p.spatial_blend <= 0.001f) {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
  } else {
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    // Our z forward is OpenAL's -z.
    alSource3f(s, AL_POSITION, pos.x, pos.y, -pos.z);
  }
}

uint32_t OpenAlAudio::play(const AudioClipPtr& clip, const VoiceParams& params) {
  // Reclaim sources whose voices ended.
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (!playing(it->first)) {
      free_sources_.push_back(it->second);
      it = voices_.erase(it);
    } else {
      ++it;
    }
  }
  if (free_sources_.empty()) {
    // The flag is never reset, so a busy scene logs this once rather than at every dropped sound.
    if (!warned_full_) log_warning("audio: every voice is busy; extra sounds are dropped");
    warned_full_ = true;
    return 0;
  }
  // The buffer is fetched before a source leaves the pool, so a clip that fails to load costs no
  // source.
  ALuint buffer = buffer_for(clip);
  if (!buffer) return 0;
  ALuint s = free_sources_.back();
  free_sources_.pop_back();
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  apply(s, params);
  alSourcePlay(s);
  uint32_t id = next_++;
  // After wrapping, ids restart at 1 because 0 tells the caller nothing plays.
  if (next_ == 0) next_ = 1;
  voices_[id] = s;
  return id;
}

void OpenAlAudio::update_voice(uint32_t voice, const VoiceParams& params) {
  auto it = voices_.find(voice);
  if (it != voices_.end()) apply(it->second, params);
}

void OpenAlAudio::stop(uint32_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  alSourceStop(it->second);
  alSourcei(it->second, AL_BUFFER, 0);
  free_sources_.push_back(it->second);
  voices_.erase(it);
}

bool OpenAlAudio::playing(uint32_t voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  ALint state = 0;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_INITIAL;
}

void OpenAlAudio::set_listener(const Vec3& position, const Vec3& forward, const Vec3& up) {
  listener_ = position;
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  // Forward and up take the same z flip as positions; otherwise sounds would come from the wrong
  // side.
  float orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace tf
