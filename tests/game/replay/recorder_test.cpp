/*
 * Runs the recorder through its shared session(): begin_recording, record for each frame, then
 * finish_recording, which writes one file into the replays directory under the session's folder.
 * The files are read back with read, or given to load_playback, after which next_step and
 * next_frame hand the recording out again. The session outlives a test, so the fixture replaces it
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_dir.h"
#include "game/replay/recorder.h"

namespace tf::replay {
namespace {

namespace fs = std::filesystem;

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override {
    session() = Session{};
    session().folder = dir.str();
    // The three zeros are the level hash, level and tank, which finish_recording fills from its
    // arguments; the version and the seed 42 reach the file as given here.
    session().base = {"1.0.0", 0, 0, 0, 42, {{"skip_intro", 1}}};
  }
  void TearDown() override { session() = Session{}; }

  std::vector<std::string> replays() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "replays")) names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Records a battle of `frames` frames and writes it; returns the file.
  std::string battle(int frames, const std::string& result) {
    begin_recording();
    for (int i = 0; i < frames; ++i) record({1.f / 60, {0, i % 7 == 0 ? 1.f : 0.f, 0.25f, 0, 1u}});
    std::string error;
    std::string file = finish_recording(3, 2, 0xabcdefull, result, error);
    EXPECT_EQ(error, "");
    return file;
  }
  testing::TestDir dir;
};

TEST_F(Recorder, WritesTheBattleOnceAndItReadsBackWhole) {
  std::string file = battle(500, "result: win level=3 tank=3 kills=4 time=8.3 cash=4000 hash=00000000000000aa");
  ASSERT_FALSE(file.empty());
  std::string error;
  auto back = read(testing::read_file(file), file, "1.0.0", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->header.level, 3);
  EXPECT_EQ(back->header.tank, 2);
  EXPECT_EQ(back->header.seed, 42u);
  EXPECT_EQ(back->header.level_hash, 0xabcdefull);
  EXPECT_EQ(back->frames, session().recording.frames);
  EXPECT_EQ(back->frames.size(), 500u);
  // A second end of the same battle (a timeout after a win line) writes nothing more.
  std::string again = finish_recording(3, 2, 0, "result: timeout", error);
  EXPECT_EQ(again, "");
  EXPECT_EQ(replays().size(), 1u);
  // Frames after the end are not kept.
  record({0.5f, {}});
  EXPECT_EQ(session().recording.frames.size(), 500u);
}

TEST_F(Recorder, KeepsTheLastTwentyAndNoHalfWrittenFile) {
  std::vector<std::string> written;
  for (int i = 0; i < 23; ++i) written.push_back(fs::path(battle(5, "result: win n=" + std::to_string(i))).filename());
  std::vector<std::string> kept = replays();
  ASSERT_EQ(kept.size(), kKeptReplays);
  // The first 3 of the 23 files are gone. The kept names are sorted while written is in order of
  // writing, so names must sort by age even for battles that end moments apart.
  EXPECT_EQ(kept, std::vector<std::string>(written.begin() + 3, written.end()));
  for (const std::string& name : kept) EXPECT_EQ(fs::path(name).extension(), ".replay");
}

TEST_F(Recorder, ABattleOfTenMinutesDoesNotGrowTheFrames) {
  begin_recording();
  const Frame* before = session().recording.frames.data();
  // These are 36000 frames. Growing a vector moves its contents, so the address holds only if
  // begin_recording left room for them all.
  for (int i = 0; i < 600 * 60; ++i) record({1.f / 60, {}});
  EXPECT_EQ(session().recording.frames.data(), before);
}

TEST_F(Recorder, APlaybackHandsOutTheRecordedStepsInOrderAndWritesNoReplay) {
  std::string file = battle(3, "result: loss level=3");
  session() = Session{};
  session().folder = dir.str();
  std::string error;
  ASSERT_TRUE(load_playback(file, "1.0.0", error)) << error;
  // The 0.25 passed in gives way to the recorded 1/60, and asking uses up no frame, since all
  // three still follow.
  EXPECT_FLOAT_EQ(static_cast<float>(next_step(0.25)), 1.f / 60);
  for (int i = 0; i < 3; ++i) ASSERT_NE(next_frame(), nullptr) << i;
  EXPECT_EQ(next_frame(), nullptr);
  EXPECT_FLOAT_EQ(static_cast<float>(next_step(0.25)), 1.f / 60);  // the last step holds past the end
  begin_recording();
  record({1.f / 60, {}});
  EXPECT_EQ(finish_recording(3, 2, 0, "result: loss level=3", error), "");
  EXPECT_EQ(replays().size(), 1u);
}

TEST_F(Recorder, APlaybackRefusesAMissingOrForeignFileInOneLine) {
  std::string error;
  EXPECT_FALSE(load_playback(dir.file("none.replay"), "1.0.0", error));
  EXPECT_EQ(error, dir.file("none.replay") + ": cannot be read (no such file)");
  std::string file = battle(3, "result: win");
  // The file is intact and only the version asked for differs; a failed load must leave the
  // session out of playback.
  EXPECT_FALSE(load_playback(file, "2.0.0", error));
  EXPECT_NE(error.find("recorded by version 1.0.0"), std::string::npos) << error;
  EXPECT_FALSE(session().playing);
}

}  // namespace
}  // namespace tf::replay
