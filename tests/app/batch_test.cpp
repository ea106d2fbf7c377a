// Batch files: one battle a line, and a clear error for each kind of bad line.
#include <gtest/gtest.h>

#include "app/batch.h"

namespace tf::testing {

// One text holds a comment, an empty line, leading blanks, a Windows line end and a line without a
// seed. The large seed is 2^64 - 1, the highest a 64-bit seed can hold.
TEST(BatchFile, ReadsBattlesSkippingBlanksAndComments) {
  std::string error;
  auto b = parse_batch("# level tank seed\n1 1 7\n\n  11 10 18446744073709551615\r\n3 2\n", "farm.txt", error);
  // Stops the test here on failure, since the lines below dereference the result.
  ASSERT_TRUE(b) << error;
  ASSERT_EQ(b->size(), 3u);
  EXPECT_EQ((*b)[0].level, 1);
  EXPECT_EQ((*b)[0].seed, 7u);
  EXPECT_EQ((*b)[1].level, 11);
  EXPECT_EQ((*b)[1].tank, 10);
  EXPECT_EQ((*b)[1].seed, 18446744073709551615ull);
  EXPECT_FALSE((*b)[2].seed.has_value());  // a random seed, as a run without --seed
}

// A batch text and the whole message it must give.
struct BadLine {
  const char* text;
  const char* error;
};

class BatchFileErrors : public ::testing::TestWithParam<BadLine> {};

// Compares the full message, so any change of wording in the parser must be made here too.
TEST_P(BatchFileErrors, NameTheFileTheLineAndTheFault) {
  std::string error;
  EXPECT_FALSE(parse_batch(GetParam().text, "farm.txt", error));
  EXPECT_EQ(error, GetParam().error);
}

// The first case has a good line before the bad one: it shows that lines count from 1 and that one
// bad line refuses the whole file. The twenty nines overflow 64 bits and get the same message as
// text that is no number. The last case names no line, because the fault lies in the file as a
// whole. The generator names the cases by index, as Case0 and so on, since test names can't hold
// the texts.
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
                      BadLine{"# nothing\n\n", "farm.txt: names no battle"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(BatchFile, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(read_batch_file("/nonexistent/farm.txt", error));
  EXPECT_EQ(error, "/nonexistent/farm.txt: cannot be read");
}

// Three battles from seed 10 get 10, 11 and 12. Without a first seed there is nothing to count
// from, so later ones stay empty too.
TEST(BatchFile, RepeatedBattlesCountSeedsUp) {
  auto b = repeated_battles(3, 2, 4, 10);
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2].seed, 12u);
  EXPECT_EQ(b[2].level, 2);
  EXPECT_FALSE(repeated_battles(2, 1, 1, std::nullopt)[1].seed.has_value());
}

}  // namespace tf::testing
