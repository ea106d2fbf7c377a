#pragma once
// The game's log: info, warning and error lines to stderr, to optional extra sinks (the log file)
// and to an in-memory capture that the console's expect commands and tests read.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class LogLevel : uint8_t { Info = 0, Warning = 1, Error = 2 };

// "info", "warning", "error".
const char* log_level_name(LogLevel level);
// The level named by text ("info", "warning" or "error"); false for anything else.
bool parse_log_level(std::string_view text, LogLevel& level);

// One captured log line.
struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view formatted)>;
  using Flush = std::function<void()>;

  // Writes one line: "[info] TEXT" and so on. Thread-safe.
  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Lines below this level are dropped everywhere (the capture included).
  void set_level(LogLevel level) { level_ = level; }
  LogLevel level() const { return level_; }
  // stderr echo on or off (on by default).
  void set_stderr(bool on) { stderr_ = on; }
  // stdout echo on or off (the console's "log on|off").
  void set_stdout(bool on) { stdout_ = on; }
  bool stdout_echo() const { return stdout_; }
  // Adds a sink (the log file), called under the log's lock; `flush` runs on flush().
  // Returns its id for remove_sink.
  int add_sink(Sink sink, Flush flush = {});
  void remove_sink(int id);
  // Flushes stdout, stderr and every sink that buffers.
  void flush();

  // Capture: every line ever written, by sequence number. Old lines are dropped past a bound.
  uint64_t capture_end() const;
  // Lines with sequence numbers in [from, capture_end()).
  std::vector<LogLine> captured_since(uint64_t from) const;
  // True when a line in [from, end) contains text.
  bool captured_contains(uint64_t from, std::string_view text) const;
  // Number of lines in [from, end) at the given level.
  size_t count_since(uint64_t from, LogLevel level) const;
  void clear_capture();

 private:
  mutable std::mutex mutex_;
  // Atomic: other threads (SDK call-backs) log while the game thread changes these.
  std::atomic<LogLevel> level_{LogLevel::Info};
  std::atomic<bool> stderr_{true};
  std::atomic<bool> stdout_{false};
  struct SinkEntry {
    int id;
    Sink write;
    Flush flush;
  };
  std::vector<SinkEntry> sinks_;
  int next_sink_ = 1;
  std::deque<LogLine> capture_;
  uint64_t capture_base_ = 0;  // sequence number of capture_.front()
};

// The process-wide log.
Log& log();

// Builds a line from pieces: log_info("kills ", n).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}
template <typename... Parts>
void log_info(const Parts&... parts) { log().info(cat(parts...)); }
template <typename... Parts>
void log_warning(const Parts&... parts) { log().warning(cat(parts...)); }
template <typename... Parts>
void log_error(const Parts&... parts) { log().error(cat(parts...)); }

}  // namespace tf
