// Analytics lines: one valid JSON object per line whatever the name holds; nothing before
// collection is on; a file that cannot be written is said once, not thrown.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "common/headless_world.h"
#include "common/test_dir.h"
#include "engine/backends/sim/sim_analytics.h"
#include "engine/core/log.h"

namespace tf::testing {
namespace {

// The time is passed in rather than read from a clock, so the whole line is predictable and the
// test can demand exactly two members, time and event.
TEST(AnalyticsLine, NamesAreEscapedIntoOneValidObject) {
  const std::vector<std::string> names = {"level_won", "say \"hi\"", "two\nlines", "back\\slash",
                                          "Panzer über Straße 戦車", "bad \xff\xfe utf8", "../../etc/passwd", ""};
  for (const std::string& name : names) {
    std::string line = analytics_event_line(name, "2024-01-02T03:04:05.006Z");
    // Readers split the file at newlines, so a raw one inside a name would turn one event into two
    // broken records. The newline in "two\nlines" has to be written as an escape.
    EXPECT_EQ(line.find('\n'), std::string::npos) << name;
    auto j = nlohmann::json::parse(line);  // throws on invalid JSON
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 2u);
    EXPECT_EQ(j["time"], "2024-01-02T03:04:05.006Z");
    // Only the name with the bytes \xff\xfe is not valid UTF-8 and cannot come back byte for byte,
    // so for it just the object's shape and time are checked.
    if (name.find('\xff') == std::string::npos) {
      EXPECT_EQ(j["event"], name);
    }
  }
}

TEST(AnalyticsLine, TimestampIsUtcWithMilliseconds) {
  std::string t = utc_timestamp();
  // For a stamp like 2024-01-02T03:04:05.006Z the count is 10 for the date, 1 for T, 12 for the
  // time with milliseconds and 1 for Z, which makes 24.
  ASSERT_EQ(t.size(), 24u) << t;
  EXPECT_EQ(t[10], 'T');
  EXPECT_EQ(t.back(), 'Z');
}

class AnalyticsFile : public HeadlessWorld {
 protected:
  TestDir dir;
  SimDispatcher dispatcher{false};
  SimAdsConfig config;
  double now = 0;
};

TEST_F(AnalyticsFile, WritesOneLinePerEventOnceCollectionIsOn) {
  std::string path = dir.str() + "/analytics.jsonl";
  SimAnalytics a(dispatcher, config, now, path);
  a.log_event("before");  // dropped: collection is off
  a.set_collection_enabled(true);
  a.log_event("one \"quoted\"");
  a.log_event("zwei\nzeilen");
  // The file is read while the analytics object is still alive, so each line must have reached it
  // by the time log_event returned, not at destruction.
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> events;
  while (std::getline(in, line)) events.push_back(nlohmann::json::parse(line)["event"]);
  EXPECT_EQ(events, (std::vector<std::string>{"one \"quoted\"", "zwei\nzeilen"}));
  EXPECT_EQ(a.events_dropped(), 1u);
}

TEST_F(AnalyticsFile, AnUnwritableFileIsLoggedOnceAndNothingThrows) {
  SimAnalytics a(dispatcher, config, now, dir.str() + "/missing/folder/analytics.jsonl");
  a.set_collection_enabled(true);
  for (int i = 0; i < 5; ++i) EXPECT_NO_THROW(a.log_event("e"));
  EXPECT_EQ(log_count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_has("analytics: cannot write"));
}

TEST_F(AnalyticsFile, DependencyCheckReportsWhenDue) {
  SimAnalytics a(dispatcher, config, now, "");
  // Starts at a status other than the expected one, so a callback that came early or not at all
  // would show.
  DependencyStatus got = DependencyStatus::UnavailableOther;
  config.analytics_delay = 0.5;
  a.check_dependencies([&](DependencyStatus s) { got = s; });
  dispatcher.pump(0.4);
  EXPECT_EQ(got, DependencyStatus::UnavailableOther);
  dispatcher.pump(0.5);
  EXPECT_EQ(got, DependencyStatus::Available);
}

}  // namespace
}  // namespace tf::testing
