/*
 * Checks the text form of a replay: write turns a Replay into lines closed by a checksum, and read
 * gives it back only when the format, version, checksum, lines and result hash all hold. Most
 * tests start from the one recording that sample builds. Faults are made by editing the written
 * text, or by sealing a bad body with a matching checksum.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/replay/replay_file.h"

namespace tf::replay {
namespace {

Replay sample() {
  Replay r;
  r.header = {"1.4.0", hash_bytes("{\"level\": 3}"), 3, 2, 77, {{"ControlSensitivity", 120}, {"HoldToFire", 1}}};
  Frame f;
  f.dt = 1.f / 60;
  // f carries over from one pass to the next, so each change lasts until another replaces it. The
  // runs are frames 0-39, 40-89, 90-119, 120 alone, 121-199 and 200-299.
  for (int i = 0; i < 300; ++i) {
    if (i == 40) f.controls.joy_y = 1;
    if (i == 90) f.controls.turn_x = -0.3125f;
    if (i == 120) f.controls.buttons = 1;
    if (i == 121) f.controls.buttons = 0;
    if (i == 200) f.dt = 1.f / 30;  // a slow frame
    r.frames.push_back(f);
  }
  r.result = "result: win level=3 tank=2 kills=4 time=61.2 cash=4000 hash=0123456789abcdef";
  return r;
}

TEST(ReplayFile, RoundTripsExactlyAndKeepsOnlyChanges) {
  const Replay r = sample();
  const std::string text = write(r);
  std::string error;
  auto back = read(text, "a.replay", "1.4.0", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, r);
  // 300 frames, six changes: a line per change and a repeat line per run, not a line per frame.
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 30);
}

TEST(ReplayFile, OneChangedActionChangesTheFile) {
  Replay r = sample();
  const std::string before = write(r);
  // Frame 150 lies inside the run 121-199, so the change splits a run that was stored as a repeat.
  r.frames[150].controls.buttons = 2;
  EXPECT_NE(hash_bytes(write(r)), hash_bytes(before));
}

// Every fault is refused with one line naming the file and what is wrong.
TEST(ReplayFile, FaultsAreRefusedWithOneClearLine) {
  const std::string good = write(sample());
  std::string flipped = good;
  // Flips one bit and keeps the length, so the checksum line is still in place and only its value
  // gives the damage away.
  flipped[good.size() / 2] ^= 0x04;
  std::string other_format = good;
  // The first line, up to its format number, is 18 characters long. The checksum is left stale
  // here, yet the expected message is about the format, so read must check the format first.
  other_format.replace(0, 18, "tankfront replay 9");
  struct Case {
    const char* what;
    std::string text;
    const char* version;
    const char* message;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "1.4.0", "r.replay: cut short (the file does not end with its checksum)"},
      {"cut in the checksum", good.substr(0, good.size() - 5), "1.4.0", "r.replay: cut short (the file does not end with its checksum)"},
      {"a flipped byte", flipped, "1.4.0", "r.replay: damaged (its checksum does not match its contents)"},
      {"another version", good, "1.5.0", "r.replay: recorded by version 1.4.0; this is version 1.5.0"},
      {"another format", other_format, "1.4.0", "r.replay: a replay of another format (this game reads format 1)"},
      {"not a replay", "{\"level\": 1}\n", "1.4.0", "r.replay: not a replay file"},
      {"empty", "", "1.4.0", "r.replay: not a replay file"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(read(c.text, "r.replay", c.version, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(ReplayFile, AWellSealedFileWithABadLineOrNoResultIsRefused) {
  // Sealed with a correct checksum, so only the line checks can catch these.
  auto sealed = [](std::string body) { return body + "check " + [&] {
    char buf[24];
    // The checksum covers the body up to the check line, not that line itself, and is written as
    // 16 hex digits; the cast matches %llx on every platform.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash_bytes(body)));
    return std::string(buf);
  }() + "\n"; };
  std::string error;
  EXPECT_FALSE(read(sealed("tankfront replay 1\nversion 1.4.0\nf 3c888889 j zz 00000000\n"), "x", "1.4.0", error));
  EXPECT_EQ(error, "x: line 3: bad j values");
  // With no result the error names the last line of the body; the check line is not counted.
  EXPECT_FALSE(read(sealed("tankfront replay 1\nversion 1.4.0\nf 3c888889\n"), "x", "1.4.0", error));
  EXPECT_EQ(error, "x: line 3: no result line and hash (the battle did not end)");
  EXPECT_FALSE(read(sealed("tankfront replay 1\nversion 1.4.0\nresult: win\nhash 0000000000000000\n"), "x", "1.4.0", error));
  EXPECT_EQ(error, "x: line 4: the result's hash does not match it");
}

}  // namespace
}  // namespace tf::replay
