#include "game/content/game_clips.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>

#include "engine/audio/synth.h"

namespace tf {

namespace {

using namespace synth;

// A noise burst through a low-pass, with a sine thump under it: the base of shots and blasts.
void add_blast(Buffer& b, size_t start, float seconds, float cutoff, float decay, float thump_hz,
               float thump_gain, uint32_t seed) {
  Noise n(seed);
  LowPass lp(cutoff);
  // The inner min keeps the unsigned subtraction from wrapping: a start past the end gives length
  // 0, and a blast longer than the rest of the buffer is cut.
  size_t len = std::min(b.size() - std::min(b.size(), start), static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < len; ++i) {
    float t = b.t(i);
    float e = env_exp(t, decay);
    // Time counts from the blast's own start. The factor 1 - 0.3t bends the thump down, its
    // momentary pitch being thump_hz * (1 - 0.6t): the cannon's 55 Hz has fallen to 22 Hz after 1
    // s.
    b.s[start + i] += lp.step(n.next()) * e + thump_gain * std::sin(2 * kPi * thump_hz * t * (1 - 0.3f * t)) * e;
  }
}

// A metallic click: a short ring with a noise tick.
void add_click(Buffer& b, size_t start, float hz, float decay, uint32_t seed) {
  Noise n(seed);
  // A click lasts 0.08 s at most and is cut where the buffer ends, as in click(), which has just
  // 0.05 s.
  size_t len = std::min(b.size() - std::min(b.size(), start), static_cast<size_t>(0.08f * kRate));
  for (size_t i = 0; i < len; ++i) {
    float t = b.t(i);
    b.s[start + i] += (0.6f * std::sin(2 * kPi * hz * t) + 0.4f * n.next()) * env_exp(t, decay);
  }
}

AudioClipPtr cannon() {
  Buffer b(1.0f);
  add_blast(b, 0, 1.0f, 1800, 0.18f, 55, 1.4f, 11);
  return finish("cannon", b);
}

AudioClipPtr machine_gun() {
  Buffer b(0.14f);
  add_blast(b, 0, 0.14f, 5000, 0.03f, 160, 0.5f, 23);
  return finish("machine_gun", b);
}

AudioClipPtr missile_launch() {
  Buffer b(1.3f);
  Noise n(37);
  LowPass lp(900);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    // The factor t * 12 fades the sound in over the first 1/12 s.
    float e = std::min(1.f, t * 12) * env_exp(t, 0.6f);
    // The filter coefficient is set anew for each sample, so the cutoff climbs from 600 Hz to 3850
    // Hz at 1.3 s; the 900 given to the constructor is replaced before the first step.
    lp.a = 1.f - std::exp(-2.f * kPi * (600 + 2500 * t) / kRate);
    // The phase (200 + 300t) * t gives a momentary pitch of 200 + 600t, a whine rising from 200 Hz
    // to 980 Hz.
    b.s[i] = lp.step(n.next()) * e + 0.25f * std::sin(2 * kPi * (200 + 300 * t) * t) * e;
  }
  return finish("missile_launch", b);
}

AudioClipPtr explosion() {
  Buffer b(2.0f);
  add_blast(b, 0, 2.0f, 700, 0.45f, 40, 1.8f, 41);
  // A brighter, shorter second blast is added 0.05 s in, over the low one.
  add_blast(b, static_cast<size_t>(0.05f * kRate), 1.5f, 3000, 0.12f, 90, 0.3f, 43);
  return finish("explosion", b);
}

// A kill: deeper, longer and heavier than any shot. A hard crack, a body of low rumble, a sub-bass
// thump that falls in pitch, and the blast's long rolling tail.
AudioClipPtr kill_blast() {
  Buffer b(3.0f);
  add_blast(b, 0, 0.25f, 6000, 0.025f, 0, 0, 141);  // the crack
  add_blast(b, static_cast<size_t>(0.01f * kRate), 2.2f, 420, 0.55f, 0, 0, 143);
  Noise n(145);
  LowPass rumble(140);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    // The thump: 46 Hz sliding to 24 Hz over the first half second.
    float hz = 24 + 22 * env_exp(t, 0.35f);
    b.s[i] += 2.4f * std::sin(2 * kPi * hz * t) * env_exp(t, 0.5f) * std::min(1.f, t * 300);
    b.s[i] += 0.9f * rumble.step(n.next()) * env_exp(t, 1.1f) * std::min(1.f, t * 8);
  }
  return finish("kill_blast", b, 0.95f);
}

// Loops: every partial fits a whole number of cycles into the clip, so the loop has no seam.
AudioClipPtr engine_hum() {
  Buffer b(1.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    // The wobble must fit the clip too: 6 cycles in 1 s, beside 40, 80 and 120 for the tones. A
    // change of length has to keep all of these whole.
    float wobble = 1 + 0.15f * std::sin(2 * kPi * 6 * t);
    b.s[i] = wobble * (std::sin(2 * kPi * 40 * t) + 0.5f * std::sin(2 * kPi * 80 * t) +
                       0.3f * tri(120 * t) + 0.15f * square(40 * t));
  }
  return finish("engine_hum", b, 0.7f);
}

AudioClipPtr track_rattle() {
  Buffer b(0.5f);
  // Eight clicks 0.0625 s apart fill the 0.5 s exactly, so the spacing carries on across the loop.
  // Their pitch cycles through 1400, 1490 and 1580 Hz.
  for (int k = 0; k < 8; ++k) add_click(b, static_cast<size_t>(k * 0.0625f * kRate), 1400.f + 90 * (k % 3), 0.008f, 50u + k);
  return finish("track_rattle", b, 0.6f);
}

AudioClipPtr reload() {
  Buffer b(0.6f);
  add_click(b, 0, 2500, 0.02f, 61);
  add_click(b, static_cast<size_t>(0.35f * kRate), 1800, 0.03f, 62);
  return finish("reload", b);
}

AudioClipPtr click() {
  Buffer b(0.05f);
  add_click(b, 0, 3000, 0.006f, 71);
  return finish("click", b, 0.7f);
}

AudioClipPtr radio_chatter() {
  Buffer b(1.6f);
  Noise n(83);
  LowPass lo(2600), hi(500);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    float x = n.next();
    // Subtracting the lower low-pass from the higher leaves the band between 500 and 2600 Hz. Both
    // filters must be stepped with the same noise sample.
    float band = lo.step(x) - hi.step(x);
    // Syllables: a slow pulse train with a voice-like buzz under it.
    float syll = std::max(0.f, std::sin(2 * kPi * 4.5f * t + std::sin(2 * kPi * 1.3f * t)));
    float voice = 0.5f * tri((140 + 30 * std::sin(2 * kPi * 2 * t)) * t);
    // The beeps sit outside the syllable gate, so they sound in full over the first 0.08 s and the
    // last 0.1 s.
    float beep = (t < 0.08f || t > 1.5f) ? 0.6f * std::sin(2 * kPi * 1200 * t) : 0.f;
    b.s[i] = (band * 2.5f + voice) * syll * 0.8f + beep;
  }
  return finish("radio_chatter", b, 0.7f);
}

// "Roger": a squelch, two short voiced syllables through a radio band, and the release beep.
AudioClipPtr radio_roger() {
  Buffer b(0.75f);
  Noise n(97);
  LowPass lo(3000), hi(400);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    float x = n.next();
    float band = lo.step(x) - hi.step(x);
    float squelch = t < 0.06f ? 1.2f * band : 0.f;
    float syllable = (t > 0.1f && t < 0.3f) || (t > 0.36f && t < 0.58f) ? 1.f : 0.f;
    // The pitch changes at 0.33 s, inside the silent gap from 0.3 to 0.36 s, so the jump is not
    // heard.
    float pitch = t < 0.33f ? 170.f : 135.f;
    // The ramp is negative before 0.1 s, but syllable is 0 there. It reaches 1 at 0.125 s and so
    // softens the first syllable's start.
    float voice = syllable * (0.6f * tri(pitch * t) + 0.8f * band) * std::min(1.f, (t - 0.1f) * 40);
    float beep = t > 0.64f ? 0.5f * std::sin(2 * kPi * 1400 * t) : 0.f;
    b.s[i] = squelch + voice * 0.7f + beep;
  }
  return finish("radio_roger", b, 0.7f);
}

// The intro's button click: a softer, lower tick than the battle's.
AudioClipPtr intro_click() {
  Buffer b(0.07f);
  add_click(b, 0, 1700, 0.01f, 113);
  return finish("intro_click", b, 0.6f);
}

AudioClipPtr alarm() {
  Buffer b(1.0f);
  for (size_t i = 0; i < b.size(); ++i) {
    float t = b.t(i);
    // Both tones are at a whole cycle when they change at 0.5 s, 330 cycles of one and 440 of the
    // other, so the phase does not jump.
    float hz = t < 0.5f ? 660.f : 880.f;
    b.s[i] = 0.6f * square(hz * t) * 0.5f + 0.5f * std::sin(2 * kPi * hz * t);
  }
  return finish("alarm", b, 0.6f);
}

// A short tune of triangle-wave notes: (semitones from A4, start, length) each.
AudioClipPtr sting(const char* name, const std::vector<std::array<float, 3>>& notes, float seconds) {
  Buffer b(seconds);
  for (auto& [semi, start, len] : notes) {
    float hz = note_hz(static_cast<int>(semi));
    size_t s0 = static_cast<size_t>(start * kRate);
    // Clamped as in add_blast, so a note running past the buffer is cut.
    size_t n = std::min(b.size() - std::min(b.size(), s0), static_cast<size_t>(len * kRate));
    for (size_t i = 0; i < n; ++i) {
      float t = b.t(i);
      // Each note rises over 12.5 ms to avoid a click, and its decay scales with its length.
      float e = std::min(1.f, t * 80) * env_exp(t, len * 0.6f);
      b.s[s0 + i] += e * (tri(hz * t) + 0.3f * std::sin(2 * kPi * 2 * hz * t));
    }
  }
  return finish(name, b, 0.8f);
}

AudioClipPtr music() {
  // 120 beats a minute, 4 bars of 4 beats: 8 seconds, chords Am F C G.
  const float beat = 0.5f;
  Buffer b(16 * beat);
  const int roots[4] = {-24, -28, -21, -26};  // A2 F2 C3 G2 from A4
  const int thirds[4] = {3, 4, 4, 4};
  for (int bar = 0; bar < 4; ++bar) {
    for (int k = 0; k < 8; ++k) {  // eighth notes
      // The bass alternates between the root and its octave on each eighth note.
      int semi = roots[bar] + (k % 2 ? 12 : 0);
      // Two octaves above the bass, the chord is broken into root, third, fifth and octave, twice
      // a bar. Bar 0 gives semitones 0, 3, 7, 12, which are A4, C5, E5, A5.
      int arp = roots[bar] + 24 + (k % 4 == 0 ? 0 : (k % 4 == 1 ? thirds[bar] : (k % 4 == 2 ? 7 : 12)));
      float hz = note_hz(semi), ahz = note_hz(arp);
      size_t s0 = static_cast<size_t>((bar * 4 + k * 0.5f) * beat * kRate);
      // The last note starts at (12 + 3.5) * 0.5 = 7.75 s, within the 8 s buffer, so the
      // subtraction cannot wrap.
      size_t n = std::min(b.size() - s0, static_cast<size_t>(beat * 0.5f * kRate));
      for (size_t i = 0; i < n; ++i) {
        float t = b.t(i);
        float e = std::min(1.f, t * 200) * env_exp(t, 0.12f);
        b.s[s0 + i] += 0.8f * e * tri(hz * t) + 0.25f * e * square(ahz * t);
      }
    }
  }
  // A soft kick on every beat.
  for (int k = 0; k < 16; ++k) {
    size_t s0 = static_cast<size_t>(k * beat * kRate);
    for (size_t i = 0; i < static_cast<size_t>(0.15f * kRate) && s0 + i < b.size(); ++i) {
      float t = b.t(i);
      // The pitch term falls towards 60 Hz as its envelope decays, faster than the loudness does.
      b.s[s0 + i] += 0.9f * std::sin(2 * kPi * (60 + 80 * env_exp(t, 0.03f)) * t) * env_exp(t, 0.06f);
    }
  }
  return finish("music", b, 0.6f);
}

// A rising C major chord, C5 E5 G5 C6. Notes start before the previous one ends and are added
// together; the last ends at 1.44 s, inside the 1.5 s buffer.
AudioClipPtr win() {
  return sting("win", {{{3, 0.0f, 0.25f}}, {{7, 0.18f, 0.25f}}, {{10, 0.36f, 0.25f}}, {{15, 0.54f, 0.9f}}}, 1.5f);
}
// A falling C minor chord, C5 G4 E flat 4 C4, ending at 1.5 s of 1.6.
AudioClipPtr fail() {
  return sting("fail", {{{3, 0.0f, 0.35f}}, {{-2, 0.3f, 0.35f}}, {{-6, 0.6f, 0.35f}}, {{-9, 0.9f, 0.6f}}}, 1.6f);
}

// Each clip with its length in seconds (the length of its buffer above).
struct ClipRecipe {
  const char* name;
  // Must equal the length the maker gives its buffer, because lazy_game_clips sizes the clip from
  // it before any samples exist.
  float seconds;
  AudioClip::Maker make;
};
const ClipRecipe kRecipes[] = {
    {"cannon", 1.0f, cannon},
    {"machine_gun", 0.14f, machine_gun},
    {"missile_launch", 1.3f, missile_launch},
    {"explosion", 2.0f, explosion},
    {"kill_blast", 3.0f, kill_blast},
    {"engine_hum", 1.0f, engine_hum},
    {"track_rattle", 0.5f, track_rattle},
    {"reload", 0.6f, reload},
    {"click", 0.05f, click},
    {"radio_chatter", 1.6f, radio_chatter},
    {"radio_roger", 0.75f, radio_roger},
    {"intro_click", 0.07f, intro_click},
    {"alarm", 1.0f, alarm},
    {"win", 1.5f, win},
    {"fail", 1.6f, fail},
    {"music", 8.0f, music}};

// The clips with their lengths, each synthesized when first played.
std::vector<AudioClipPtr> lazy_game_clips() {
  std::vector<AudioClipPtr> out;
  for (const ClipRecipe& r : kRecipes)
    out.push_back(std::make_shared<AudioClip>(r.name, kSynthRate, Buffer::samples_for(r.seconds), r.make));
  return out;
}

}  // namespace

std::vector<AudioClipPtr> synthesize_game_clips() {
  std::vector<AudioClipPtr> out;
  for (const ClipRecipe& r : kRecipes) out.push_back(r.make());
  return out;
}

// The source is set before the build call, so the clips are already on offer when it runs.
void install_game_clips() {
  set_builtin_clip_source(lazy_game_clips);
  build_builtin_audio_clips();
}

}  // namespace tf
