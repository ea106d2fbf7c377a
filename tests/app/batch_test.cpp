// Batch files: one battle a line, a clear error for each kind of bad line, and a bound on the
// file's size, its lines and their length, so a device or a huge file is refused at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/batch.h"
#include "common/test_dir.h"

namespace tf::testing {

// Five lines give three battles: the comment and the blank line are dropped, while leading spaces
// and a carriage return are tolerated. The long seed is the largest 64-bit unsigned value, so a
// parser that went through a signed or floating type would fail here.
TEST(BatchFile, ReadsBattlesSkippingBlanksAndComments) {
  std::string error;
  auto b = parse_batch("# level tank seed\n1 1 7\n\n  11 10 18446744073709551615\r\n3 2\n", "farm.txt", error);
  ASSERT_TRUE(b) << error;
  ASSERT_EQ(b->size(), 3u);
  EXPECT_EQ((*b)[0].level, 1);
  EXPECT_EQ((*b)[0].seed, 7u);
  EXPECT_EQ((*b)[1].level, 11);
  EXPECT_EQ((*b)[1].tank, 10);
  EXPECT_EQ((*b)[1].seed, 18446744073709551615ull);
  EXPECT_FALSE((*b)[2].seed.has_value());  // a random seed, as a run without --seed
}

// The text is a whole batch, possibly several lines, and the error is the complete message
// expected for it.
struct BadLine {
  const char* text;
  const char* error;
};

class BatchFileErrors : public ::testing::TestWithParam<BadLine> {};

// Parses from memory; "farm.txt" is only the name to be quoted in the message, so no such file is
// needed.
TEST_P(BatchFileErrors, NameTheFileTheLineAndTheFault) {
  std::string error;
  EXPECT_FALSE(parse_batch(GetParam().text, "farm.txt", error));
  EXPECT_EQ(error, GetParam().error);
}

// Lines count from 1, and one bad line refuses the batch even after a good one. Levels end at 11
// but tanks at 10, so swapped bounds would show. The seed -4 must not wrap round to a huge
// unsigned number, and the row of nines is too large for 64 bits. A batch with no battles is the
// file's fault as a whole, so that message has no line number.
INSTANTIATE_TEST_SUITE_P(
    Lines, BatchFileErrors,
    ::testing::Values(BadLine{"1 1 1\n12 1 1\n", "farm.txt:2: level 12 is not in 1-11"},
                      BadLine{"0 1\n", "farm.txt:1: level 0 is not in 1-11"},
                      BadLine{"1 11 3\n", "farm.txt:1: tank 11 is not in 1-10"},
                      BadLine{"one 1 1\n", "farm.txt:1: wants LEVEL TANK [SEED]"},
                      BadLine{"1\n", "farm.txt:1: wants LEVEL TANK [SEED]"},
                      BadLine{"1 1 -4\n", "farm.txt:1: seed '-4' is not a whole number"},
                      BadLine{"1 1 4x\n", "farm.txt:1: seed '4x' is not a whole number"},
                      BadLine{"1 1 99999999999999999999\n", "farm.txt:1: seed '99999999999999999999' is not a whole number"},
                      BadLine{"1 1 4 5\n", "farm.txt:1: unexpected '5' after the seed"},
                      BadLine{"1 1 \x1b]0;x\x07\n", "farm.txt:1: seed '\\x1b]0;x\\x07' is not a whole number"},
                      BadLine{"# nothing\n\n", "farm.txt: names no battle"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BatchFile, WhatCannotBeABatchIsRefusedNamingTheFileAndTheBound) {
  TestDir dir;
  const std::string sparse = dir.file("sparse.txt"), long_line = dir.file("long.txt"), many = dir.file("many.txt");
  // resize_file needs an existing file, so the comma expression writes an empty one first and then
  // yields its path.
  std::filesystem::resize_file((write_file(sparse, ""), sparse), 10ull << 30);  // 10 GB, no disk used
  write_file(long_line, "1 1 1\n# " + std::string(5000, 'x') + "\n");
  std::string lines;
  // The <= writes one line more than the bound. At 4 bytes each that is about 4 MB, well under the
  // size limit, so only the line count can cause the refusal.
  for (int i = 0; i <= kMaxBattles; ++i) lines += "1 1\n";
  write_file(many, lines);
  struct Case {
    std::string path;
    std::string error;
  };
  // /dev/zero gives neither a newline nor an end, so the line length is the bound that stops it.
  // The long line is a comment, which shows that the limit covers skipped lines too.
  const Case cases[] = {
      {"/dev/zero", "/dev/zero: line 1 is longer than 4096 bytes (not a batch file?)"},
      {sparse, sparse + ": is larger than 33554432 bytes (not a batch file?)"},
      {long_line, long_line + ": line 2 is longer than 4096 bytes (not a batch file?)"},
      {many, many + ": has more than 1000000 lines (not a batch file?)"},
      {dir.str(), dir.str() + ": is a folder, not a batch file"},
      {"/nonexistent/farm.txt", "/nonexistent/farm.txt: cannot be read: No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(read_batch_file(c.path, error));
    EXPECT_EQ(error, c.error);
  }
}

// The game itself stops with exit 2 before any battle, naming the option, the file and the bound.
TEST(BatchFile, TheGameRefusesADeviceBeforeAnyBattle) {
  std::vector<std::string> args = {"tankfront", "--headless", "--batch", "/dev/zero"};
  std::vector<char*> argv;
  // These pointers reach into the strings of args, which must neither grow nor go away before
  // run_app returns.
  for (auto& a : args) argv.push_back(a.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int code = run_app(static_cast<int>(argv.size()), argv.data());
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // no result line
  EXPECT_EQ(code, 2);
  EXPECT_EQ(err, "tankfront: --batch: /dev/zero: line 1 is longer than 4096 bytes (not a batch file?)\n");
}

// From a first seed of 10 the three battles get 10, 11 and 12. With no first seed there is nothing
// to count from, and the seed stays unset.
TEST(BatchFile, RepeatedBattlesCountSeedsUp) {
  auto b = repeated_battles(3, 2, 4, 10);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2].seed, 12u);
  EXPECT_EQ(b[2].level, 2);
  EXPECT_FALSE(repeated_battles(2, 1, 1, std::nullopt)[1].seed.has_value());
}

}  // namespace tf::testing
