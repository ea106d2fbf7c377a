// Synthesized clips, sound sources on the null backend, buses, the listener and the OpenAL
// backend on OpenAL Soft's silent driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "common/log_capture.h"
#include "engine/backends/openal/openal_audio.h"
#include "engine/services/config.h"
#include "engine/setup.h"
#include "engine/ui/module_world.h"
#include "game/content/game_clips.h"

namespace tf::testing {
namespace {

class AudioTest : public ModuleWorld {
 protected:
  // Makes a new object on each call, so two sources in one test never share one; a test that needs
  // another clip or bus changes it afterwards.
  SoundSource* source(const char* name = "Tank") {
    SceneObject* o = world->create_object(name);
    auto* s = o->add_component<SoundSource>();
    s->clip = find_audio_clip("engine_hum");
    return s;
  }
  // The cast to a reference throws std::bad_cast when the module runs on another backend, so a
  // wrong setup fails the test at once.
  const NullAudio& null_backend() { return dynamic_cast<const NullAudio&>(audio->backend()); }
};

TEST_F(AudioTest, SourcesPlayOnlyWhenActiveAndEnabled) {
  SoundSource* s = source();
  s->play();
  EXPECT_TRUE(s->is_playing());
  s->set_enabled(false);
  EXPECT_FALSE(s->is_playing());  // disabling stops it
  s->play();
  s->play_one_shot(find_audio_clip("cannon"));
  EXPECT_FALSE(s->is_playing());
  // Only the first play is on record: the play and the one-shot refused while disabled left none.
  EXPECT_EQ(audio->played_count(), 1u);
  // Enabled again first, so that the inactive object is the only reason left to refuse the next
  // play.
  s->set_enabled(true);
  s->object().set_active(false);
  s->play();
  EXPECT_EQ(audio->played_count(), 1u);
  s->object().set_active(true);
  s->clip = nullptr;
  s->play();  // no clip: nothing
  EXPECT_EQ(audio->played_count(), 1u);
}

TEST_F(AudioTest, VoicesEndWithTheirClipUnlessLooping) {
  SoundSource* s = source();
  s->clip = find_audio_clip("reload");  // 0.6 s
  s->play();
  step_seconds(0.3);
  EXPECT_TRUE(s->is_playing());
  // 0.8 s in all, past the clip's 0.6 s; the voice itself must be gone too, not just reported as
  // stopped.
  step_seconds(0.5);
  EXPECT_FALSE(s->is_playing());
  EXPECT_EQ(audio->voice_count(), 0u);
  s->loop = true;
  s->play();
  // More than three lengths of the clip, so only looping can explain a source that still plays.
  step_seconds(2);
  EXPECT_TRUE(s->is_playing());
  s->pitch = 2;  // twice as fast: a one-shot of the same clip ends in 0.3 s
  s->play_one_shot(s->clip);
  // The loop and the one-shot are separate voices. The source's loop flag is still set, yet the
  // one-shot must end while the loop goes on.
  EXPECT_EQ(audio->voice_count(), 2u);
  step_seconds(0.4);
  EXPECT_EQ(audio->voice_count(), 1u);
  // The remaining voice loops and would not end by itself, so its end must come from the destroyed
  // object; a frame is run before the count is read.
  world->destroy(&s->object());
  step();
  EXPECT_EQ(audio->voice_count(), 0u);
}

// The volume wanted is source volume times the source's own bus times master, or 0 when muted: the
// fourth case gives 1 * 0.3 * 0.5 = 0.15. The other buses hold different values there, so a mix-up
// of buses shows.
TEST_F(AudioTest, BusesMasterMuteAndSourceVolumeScaleWhatIsPlayed) {
  struct Case {
    AudioBus bus;
    float source_volume, effects, music, interface, master;
    bool muted;
    float want;
  } cases[] = {
      {AudioBus::Effects, 1, 1, 1, 1, 1, false, 1},
      {AudioBus::Effects, 0.5f, 0.5f, 1, 1, 1, false, 0.25f},
      {AudioBus::Music, 1, 0.1f, 0.4f, 1, 1, false, 0.4f},
      {AudioBus::Interface, 1, 0.1f, 0.4f, 0.3f, 0.5f, false, 0.15f},
      {AudioBus::Effects, 1, 1, 1, 1, 0, false, 0},
      {AudioBus::Music, 1, 1, 1, 1, 1, true, 0},
  };
  SoundSource* s = source();
  for (const auto& c : cases) {
    s->bus = c.bus;
    s->volume = c.source_volume;
    // Every bus, the master and the mute are set in each round, so no case inherits a value from
    // the one before.
    audio->set_bus_volume(AudioBus::Effects, c.effects);
    audio->set_bus_volume(AudioBus::Music, c.music);
    audio->set_bus_volume(AudioBus::Interface, c.interface);
    audio->set_master_volume(c.master);
    audio->set_muted(c.muted);
    s->play();
    EXPECT_NEAR(audio->played().back().volume, c.want, 1e-5);
  }
}

// A bus switched off starts nothing (nothing is recorded) and silences what plays on it; a
// sound without a source or point (a button's click) is the interface's; switched on again, a
// loop that plays from its activation starts again.
TEST_F(AudioTest, ASwitchedOffBusPlaysNothingAndItsLoopsComeBack) {
  SoundSource* music = source("Music");
  music->bus = AudioBus::Music;
  music->loop = true;
  music->play_on_activate = true;
  // Started by hand, because play_on_activate was set only after source() had added the component
  // to its object.
  music->play();
  step();
  ASSERT_TRUE(music->is_playing());
  audio->set_bus_on(AudioBus::Music, false);
  step();
  EXPECT_FLOAT_EQ(null_backend().loudest_gain(), 0.f);
  // Going inactive and active again would normally restart this source; with its bus off it must
  // stay silent.
  music->object().set_active(false);
  music->object().set_active(true);
  EXPECT_FALSE(music->is_playing());
  audio->set_bus_on(AudioBus::Interface, false);
  // Drops the music's record, so the count below covers only the click and the cannon.
  audio->clear_played();
  // The null source puts the click on the interface bus, which is off, so the single record
  // checked below is the cannon's.
  audio->start(nullptr, find_audio_clip("click"), 1, false);
  SoundSource* gun = source("Gun");
  gun->play_one_shot(find_audio_clip("cannon"));
  ASSERT_EQ(audio->played_count(), 1u);
  EXPECT_EQ(audio->played().back().clip, "cannon");
  audio->set_bus_on(AudioBus::Music, true);
  // No frame is stepped in between: switching the bus on restarts the loop within the call.
  EXPECT_TRUE(music->is_playing());
  audio->set_bus_on(AudioBus::Interface, true);
  audio->start(nullptr, find_audio_clip("click"), 1, false);
  EXPECT_EQ(audio->played().back().bus, AudioBus::Interface);
}

TEST_F(AudioTest, PointSoundsAndTheListenerFollowTheMainCamera) {
  SceneObject* cam = world->create_object("Main Camera");
  cam->set_tag("MainCamera");
  cam->transform().set_position({3, 4, 5});
  SoundSource::play_clip_at_point(*world, find_audio_clip("explosion"), {10, 0, 2});
  // With no source object to name, the record carries the point's coordinates instead.
  EXPECT_EQ(audio->played().back().source, "point 10,0,2");
  // The listener is compared only after a frame has run, here and after the camera's second move.
  step();
  EXPECT_EQ(null_backend().listener(), Vec3(3, 4, 5));
  cam->transform().set_position({-1, 0, 0});
  step();
  EXPECT_EQ(null_backend().listener(), Vec3(-1, 0, 0));
  // The point sound outlives any source.
  EXPECT_EQ(audio->voice_count(), 1u);
}

TEST_F(AudioTest, SoundsCommandListsAndChecksPlays) {
  SoundSource* s = source();
  // This form takes the clip's name; an unknown name logs a line and plays nothing, which is why
  // the command below counts 1 sound and not 2.
  s->PlayOneShot("cannon");
  s->PlayOneShot("no_such_clip");
  EXPECT_TRUE(log_has("no audio clip 'no_such_clip'"));
  run("sounds");
  EXPECT_NE(console->history().back().find("sounds 1 (null)"), std::string::npos);
  run("sounds expect cannon");
  EXPECT_FALSE(try_run("sounds expect explosion").ok);
  run("sounds clear");
  // The same check passed before the clear, so its failure shows that the records are gone.
  EXPECT_FALSE(try_run("sounds expect cannon").ok);
  // The clip field is written by clip name and must end up as the very clip the library returns
  // for it; a name the library lacks is refused.
  run("set /Tank SoundSource.clip alarm");
  EXPECT_EQ(s->clip, find_audio_clip("alarm"));
  EXPECT_FALSE(try_run("set /Tank SoundSource.clip nothing").ok);
}

TEST(OpenAl, PlaysOnTheSilentDriver) {
  install_game_clips();
  // Must come before the open below, since OpenAL Soft reads the variable only once per process.
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string error;
  auto al = OpenAlAudio::open(error);
  ASSERT_TRUE(al) << error;
  VoiceParams p;
  p.loop = true;
  p.spatial_blend = 0.5f;
  p.position = {10, 0, 0};
  uint32_t v = al->play(find_audio_clip("engine_hum"), p);
  ASSERT_NE(v, 0u);
  EXPECT_TRUE(al->playing(v));
  al->set_listener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
  // Nothing audible can be checked on the silent driver, so the listener and voice updates only
  // have to go through.
  al->update_voice(v, p);
  // The voice loops, so only this stop can account for it no longer playing.
  al->stop(v);
  EXPECT_FALSE(al->playing(v));
}

TEST(OpenAl, WithoutADeviceTheGameSaysSoOnceAndGoesOn) {
  install_game_clips();
  // OpenAL Soft reads its driver list once per process: only meaningful as a test of its own.
  setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
  std::string error;
  // An open that succeeds despite the bogus driver means the list was read earlier in the process,
  // so the missing device cannot be staged any more.
  if (auto al = OpenAlAudio::open(error)) GTEST_SKIP() << "OpenAL was started earlier in this process";
  // Declared before the world so that it outlives it and keeps the lines of its teardown off
  // stderr as well.
  LogCapture logs;
  World world;
  EngineConfig config;  // windowed: tries a device
  // Leaves out what making the world logged; the single warning counted below must come from
  // adding the module or from the frames.
  logs.restart();
  add_audio_module(world, config);
  // Several frames, so a warning repeated on each would be counted.
  for (int i = 0; i < 5; ++i) world.run_frame(1.0 / 60);
  EXPECT_EQ(logs.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(logs.contains("no audio device"));
  // Adding the module replaced the driver name set above with the silent one, and the change stays
  // in the process environment.
  EXPECT_STREQ(std::getenv("ALSOFT_DRIVERS"), "null");
  SoundSource::play_clip_at_point(world, find_audio_clip("cannon"), {0, 0, 0});
  // Plays are still recorded without a device, so code that plays sounds needs no special case.
  EXPECT_EQ(world.module<AudioModule>()->played_count(), 1u);
  world.shutdown();
}

}  // namespace
}  // namespace tf::testing
