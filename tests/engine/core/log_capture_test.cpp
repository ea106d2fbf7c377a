#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace tf::testing {
namespace {

struct Point {
  int x, y;
};
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << '(' << p.x << ',' << p.y << ')'; }

// Pieces of a line print as an output stream would print them.
TEST(LogFormatTest, PiecesPrintLikeAStream) {
  auto streamed = [](const auto&... parts) {
    std::ostringstream out;
    (out << ... << parts);
    return out.str();
  };
  const char* none = nullptr;
  std::string s = "text";
  std::string_view sv = "view";
  EXPECT_EQ(cat("kills ", 3, " of ", 10u), streamed("kills ", 3, " of ", 10u));
  EXPECT_EQ(cat(-7LL, ' ', true, false), streamed(-7LL, ' ', true, false));
  EXPECT_EQ(cat(static_cast<unsigned char>('A'), static_cast<signed char>('b')),
            streamed(static_cast<unsigned char>('A'), static_cast<signed char>('b')));
  for (double d : {0.0, 1.5, -2.25, 1e-5, 123456789.0, 0.1 + 0.2, 1e300})
    EXPECT_EQ(cat(d), streamed(d)) << d;
  for (float f : {0.5f, 3.14159265f, -1e-7f, 65536.f}) EXPECT_EQ(cat(f), streamed(f)) << f;
  EXPECT_EQ(cat(std::numeric_limits<double>::infinity()), streamed(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(cat(s, sv, std::string("tmp")), "textviewtmp");
  EXPECT_EQ(cat("[", none, "]"), "[]");
  EXPECT_EQ(cat("at ", Point{3, -4}), "at (3,-4)");  // a type with its own stream output
}

TEST(LogCaptureTest, KeepsTheNewestLinesAcrossTheEndOfItsRing) {
  log().set_stderr(false);
  // Lines of 60 000 characters: about 140 fill the capture's text, so older ones are dropped and
  // some line is stored across the end of the ring.
  auto line = [](int i) {
    std::string text = "begin-" + std::to_string(i) + "-";
    text.resize(60000, 'x');
    return text + "-end-" + std::to_string(i);
  };
  const uint64_t mark = log().capture_end();
  for (int i = 0; i < 400; ++i) log_warning(line(i));
  log_info("short after the long ones");
  log().set_stderr(true);
  EXPECT_EQ(log().capture_end(), mark + 401);
  EXPECT_FALSE(log().captured_contains(mark, "begin-0-"));
  EXPECT_FALSE(log().captured_contains(mark, "-end-200"));
  EXPECT_TRUE(log().captured_contains(mark, "short after the long ones"));
  // Every line still kept is whole, wherever it lies in the ring.
  auto kept = log().captured_since(mark);
  ASSERT_GT(kept.size(), 100u);
  ASSERT_LT(kept.size(), 200u);
  const int first = 400 - static_cast<int>(kept.size() - 1);
  for (size_t k = 0; k + 1 < kept.size(); ++k) {
    ASSERT_EQ(kept[k].text, line(first + static_cast<int>(k))) << k;
    ASSERT_EQ(kept[k].level, LogLevel::Warning);
  }
  for (int i = first; i < 400; ++i) ASSERT_TRUE(log().captured_contains(mark, "-end-" + std::to_string(i))) << i;
  EXPECT_EQ(log().count_since(mark, LogLevel::Warning), kept.size() - 1);
  // An empty line and a clear.
  log().set_stderr(false);
  log_info("");
  log().set_stderr(true);
  EXPECT_EQ(log().captured_since(log().capture_end() - 1).at(0).text, "");
  log().clear_capture();
  EXPECT_TRUE(log().captured_since(mark).empty());
  EXPECT_FALSE(log().captured_contains(mark, "short after"));
}

}  // namespace
}  // namespace tf::testing
