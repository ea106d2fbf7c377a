#pragma once
// The game's log: info, warning and error lines to optional extra sinks (the log file), to an
// in-memory capture that the console's expect commands and tests read, and to stderr. The
// terminal has a level of its own: the log file and the capture keep every line, while stderr
// shows only lines at or above the terminal's level, plus notices (info lines a player running
// from a terminal wants to see: the log file's place, a bot's progress).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <charconv>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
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
  void write(LogLevel level, std::string_view text) { write_line(level, text, false); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  // An info line that the terminal shows unless its level is error.
  void notice(std::string_view text) { write_line(LogLevel::Info, text, true); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Lines below this level are dropped everywhere (the capture included).
  void set_level(LogLevel level) { level_ = level; }
  LogLevel level() const { return level_; }
  // The lowest level stderr shows (notices aside); the sinks and the capture are not affected.
  void set_terminal_level(LogLevel level) { terminal_level_ = level; }
  LogLevel terminal_level() const { return terminal_level_; }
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
  void write_line(LogLevel level, std::string_view text, bool notice);

  mutable std::mutex mutex_;
  // Atomic: other threads (SDK call-backs) log while the game thread changes these.
  std::atomic<LogLevel> level_{LogLevel::Info};
  std::atomic<LogLevel> terminal_level_{LogLevel::Info};
  std::atomic<bool> stderr_{true};
  std::atomic<bool> stdout_{false};
  struct SinkEntry {
    int id;
    Sink write;
    Flush flush;
  };
  std::vector<SinkEntry> sinks_;
  int next_sink_ = 1;
  // Capture: the newest lines, their text side by side in one ring of bytes and their records
  // in a ring of their own, both made once, so writing a line allocates nothing.
  struct CapturedLine {
    LogLevel level;
    uint32_t length;
    uint64_t start;  // position of its first byte in all the text ever captured
  };
  void capture(LogLevel level, std::string_view text);
  // The text of a captured line; `scratch` holds it when it wraps round the end of the ring.
  std::string_view captured_text(const CapturedLine& line, std::string& scratch) const;
  const CapturedLine& captured_line(uint64_t seq) const;
  std::unique_ptr<char[]> text_ring_;
  std::unique_ptr<CapturedLine[]> line_ring_;
  uint64_t capture_first_ = 0;  // sequence number of the oldest line kept
  uint64_t capture_end_ = 0;    // sequence number of the next line
  uint64_t text_end_ = 0;       // bytes captured so far
};

// The process-wide log.
Log& log();

namespace detail {
// Appends one piece the way an output stream would print it; numbers and text without a stream.
template <typename T>
void append_part(std::string& out, const T& part) {
  if constexpr (std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char>) {
    out += static_cast<char>(part);
  } else if constexpr (std::is_same_v<T, bool>) {
    out += part ? '1' : '0';
  } else if constexpr (std::is_integral_v<T>) {
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, part).ptr);
  } else if constexpr (std::is_floating_point_v<T>) {
    char buf[48];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, part, std::chars_format::general, 6).ptr);
  } else if constexpr (std::is_pointer_v<T> && std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
    if (part) out += part;
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    out += std::string_view(part);
  } else {
    std::ostringstream stream;
    stream << part;
    out += stream.str();
  }
}
template <typename... Parts>
void log_parts(LogLevel level, bool notice, const Parts&... parts) {
  if (level < log().level()) return;
  // One buffer per thread, kept: a steady stream of lines allocates nothing.
  thread_local std::string line;
  line.clear();
  (append_part(line, parts), ...);
  if (notice) log().notice(line);
  else log().write(level, line);
}
}  // namespace detail

// Builds a line from pieces: cat("kills ", n).
template <typename... Parts>
std::string cat(const Parts&... parts) {
  std::string out;
  (detail::append_part(out, parts), ...);
  return out;
}
template <typename... Parts>
void log_info(const Parts&... parts) { detail::log_parts(LogLevel::Info, false, parts...); }
// An info line the terminal shows too (Log::notice).
template <typename... Parts>
void log_notice(const Parts&... parts) { detail::log_parts(LogLevel::Info, true, parts...); }
template <typename... Parts>
void log_warning(const Parts&... parts) { detail::log_parts(LogLevel::Warning, false, parts...); }
template <typename... Parts>
void log_error(const Parts&... parts) { detail::log_parts(LogLevel::Error, false, parts...); }

}  // namespace tf
