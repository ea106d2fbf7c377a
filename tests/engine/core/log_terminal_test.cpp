// The terminal's level: stderr shows lines from it up, plus notices unless it is error; the
// sinks (the log file) and the capture keep every line whatever it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace tf::testing {
namespace {

struct TerminalCase {
  LogLevel terminal;
  bool info, notice, warning, error;  // shown on the terminal
};

class LogTerminal : public ::testing::TestWithParam<TerminalCase> {
 protected:
  void TearDown() override { log().set_terminal_level(LogLevel::Info); }
};

TEST_P(LogTerminal, ShowsItsLevelAndNoticesWhileTheSinkKeepsEveryLine) {
  const TerminalCase c = GetParam();
  std::vector<std::string> sink;
  int id = log().add_sink([&sink](LogLevel, std::string_view line) { sink.emplace_back(line); });
  const uint64_t mark = log().capture_end();
  log().set_terminal_level(c.terminal);
  ::testing::internal::CaptureStderr();
  log_info("plain info ", 1);
  log_notice("notice ", 2);
  log_warning("warning ", 3);
  log_error("error ", 4);
  std::string terminal = ::testing::internal::GetCapturedStderr();
  log().remove_sink(id);
  EXPECT_EQ(terminal.find("[info] plain info 1\n") != std::string::npos, c.info) << terminal;
  EXPECT_EQ(terminal.find("[info] notice 2\n") != std::string::npos, c.notice) << terminal;
  EXPECT_EQ(terminal.find("[warning] warning 3\n") != std::string::npos, c.warning) << terminal;
  EXPECT_EQ(terminal.find("[error] error 4\n") != std::string::npos, c.error) << terminal;
  EXPECT_EQ(sink, (std::vector<std::string>{"[info] plain info 1", "[info] notice 2", "[warning] warning 3",
                                            "[error] error 4"}));
  auto kept = log().captured_since(mark);
  ASSERT_EQ(kept.size(), 4u);
  EXPECT_EQ(kept[1].level, LogLevel::Info);  // a notice is an info line everywhere else
  EXPECT_EQ(kept[1].text, "notice 2");
}

INSTANTIATE_TEST_SUITE_P(Levels, LogTerminal,
                         ::testing::Values(TerminalCase{LogLevel::Info, true, true, true, true},
                                           TerminalCase{LogLevel::Warning, false, true, true, true},
                                           TerminalCase{LogLevel::Error, false, false, false, true}),
                         [](const auto& info) { return std::string(log_level_name(info.param.terminal)); });

}  // namespace
}  // namespace tf::testing
