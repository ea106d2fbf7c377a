/*
 * Checks that log lines reach disk stamped, size-limited and filtered by level. Each test works in
 * its own temporary folder and reads the files back as text, so it sees what was really written.
 * The first three tests drive a LogFile directly; the last two hand an opened one to a
 * LogFileModule and write through the process-wide log. That log outlives each test, so settings
 * changed on it are put back before the test ends.
 */
#include "engine/services/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/log_capture.h"
#include "common/test_dir.h"
#include "engine/core/log.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;

TEST(LogFileTest, LinesAreStampedAndAppendedAcrossOpens) {
  TestDir dir;
  std::string reason;
  {
    LogFile file(dir.str());
    ASSERT_TRUE(file.open(reason)) << reason;
    file.write("[info] first");
  }
  LogFile file(dir.str());
  ASSERT_TRUE(file.open(reason));
  file.write("[error] second");
  std::string text = read_file(dir.file("tankfront.log"));  // flushed line by line
  // regex_match must cover the whole text, so a second open that truncated the file would fail
  // here, as would any extra line.
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[info\] first\n)"
                                                R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[error\] second\n)")))
      << text;
}

TEST(LogFileTest, RotatesPastTheLimitAndKeepsThreeOldFiles) {
  TestDir dir;
  std::string reason;
  const size_t limit = 1000;
  LogFile file(dir.str(), limit, 3);
  ASSERT_TRUE(file.open(reason));
  // Stamped lines take 39 to 41 bytes, 8090 in all, about twice what four files of 1000 bytes can
  // hold, so the oldest lines must be dropped.
  for (int i = 0; i < 200; ++i) file.write("[info] line " + std::to_string(i));
  const std::string base = dir.file("tankfront.log");
  for (const char* suffix : {"", ".1", ".2", ".3"}) {
    ASSERT_TRUE(fs::exists(base + suffix)) << suffix;
    EXPECT_LE(fs::file_size(base + suffix), limit) << suffix;
  }
  EXPECT_FALSE(fs::exists(base + ".4"));
  EXPECT_NE(read_file(base).find("line 199\n"), std::string::npos);
  // Each older file ends where the next newer one begins.
  auto first_number = [&](const std::string& path) {
    std::smatch m;
    // The match points into this string, so it has to stay a named local until stoi has run.
    std::string text = read_file(path);
    std::regex_search(text, m, std::regex(R"(line (\d+))"));
    return std::stoi(m[1]);
  };
  EXPECT_GT(first_number(base), first_number(base + ".1"));
  EXPECT_GT(first_number(base + ".1"), first_number(base + ".2"));
  EXPECT_GT(first_number(base + ".2"), first_number(base + ".3"));
}

TEST(LogFileTest, DefaultLimitIsOneMegabyte) {
  TestDir dir;
  std::string reason;
  LogFile file(dir.str());
  ASSERT_TRUE(file.open(reason));
  // 100 characters, plus a 25-byte stamp and a newline, make 126 bytes a line. 8322 lines come to
  // 1048572 bytes, just under the limit, so one rotation happens.
  const std::string line = "[info] " + std::string(93, 'x');
  for (int i = 0; i < 12000; ++i) file.write(line);  // about 1.5 MB with the stamps
  ASSERT_TRUE(fs::exists(dir.file("tankfront.log.1")));
  EXPECT_LE(fs::file_size(dir.file("tankfront.log.1")), 1024u * 1024u);
  EXPECT_GT(fs::file_size(dir.file("tankfront.log.1")), 1000u * 1000u);
}

TEST(LogFileTest, ModuleCarriesTheProcessLogUntilItGoes) {
  TestDir dir;
  std::string reason;
  auto file = std::make_unique<LogFile>(dir.str());
  ASSERT_TRUE(file->open(reason));
  log().set_stderr(false);
  {
    // The module takes ownership, and the end of this scope detaches the file from the log.
    LogFileModule module(std::move(file));
    log_warning("while attached");
  }
  log_warning("after detaching");
  log().set_stderr(true);
  std::string text = read_file(dir.file("tankfront.log"));
  EXPECT_NE(text.find("[warning] while attached"), std::string::npos);
  EXPECT_EQ(text.find("after detaching"), std::string::npos);
}

TEST(LogLevelTest, LinesBelowTheLevelAreDroppedEverywhere) {
  TestDir dir;
  std::string reason;
  auto file = std::make_unique<LogFile>(dir.str());
  ASSERT_TRUE(file->open(reason));
  LogFileModule module(std::move(file));
  LogCapture logs;
  // Starts at Info, so the drop below proves that parsing changed it.
  LogLevel level = LogLevel::Info;
  ASSERT_TRUE(parse_log_level("warning", level));
  log().set_level(level);
  log_info("quiet info");
  log_warning("loud warning");
  log_error("loud error");
  log().set_level(LogLevel::Info);
  EXPECT_FALSE(logs.contains("quiet info"));
  EXPECT_TRUE(logs.contains("loud warning"));
  std::string text = read_file(dir.file("tankfront.log"));
  EXPECT_EQ(text.find("quiet info"), std::string::npos);
  EXPECT_NE(text.find("loud error"), std::string::npos);
  // Level names are case-sensitive, and unknown or empty ones are refused.
  for (const char* bad : {"Info", "debug", ""}) EXPECT_FALSE(parse_log_level(bad, level)) << bad;
}

}  // namespace
}  // namespace tf::testing
