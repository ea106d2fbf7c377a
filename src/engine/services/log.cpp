/*
 * Formats log lines and fans them out to stderr, stdout, the registered sinks and a bounded
 * capture, all under one mutex. Captured lines are addressed by a running sequence number:
 * capture_base_ belongs to the oldest line kept, and readers turn a number into a deque index by
 * subtracting it. A reader notes capture_end() first, then asks for what came after.
 */
#include "engine/services/log.h"

#include <cstdio>

namespace tf {

namespace {
constexpr size_t kCaptureLimit = 200000;
}

const char* log_level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

bool parse_log_level(std::string_view text, LogLevel& level) {
  for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (text == log_level_name(l)) {
      level = l;
      return true;
    }
  }
  return false;
}

// The level test comes before the lock, so dropped lines cost no formatting. Sinks run with the
// mutex held and it is not recursive, so a sink must not log or add or remove sinks.
void Log::write(LogLevel level, std::string_view text) {
  if (level < level_) return;
  std::string line;
  line.reserve(text.size() + 12);
  line += '[';
  line += log_level_name(level);
  line += "] ";
  line += text;
  std::lock_guard lock(mutex_);
  if (stderr_) std::fprintf(stderr, "%s\n", line.c_str());
  if (stdout_) std::fprintf(stdout, "%s\n", line.c_str());
  for (auto& sink : sinks_) sink.write(level, line);
  // The capture keeps the bare text, without the "[info] " tag the other outputs get.
  capture_.push_back({level, std::string(text)});
  if (capture_.size() > kCaptureLimit) {
    capture_.pop_front();
    // Moves with the dropped line, so the remaining lines keep their sequence numbers.
    ++capture_base_;
  }
}

int Log::add_sink(Sink sink, Flush flush) {
  std::lock_guard lock(mutex_);
  sinks_.push_back({next_sink_, std::move(sink), std::move(flush)});
  return next_sink_++;
}

// Takes the lock that sink calls run under, so no other thread is still inside the sink once this
// returns.
void Log::remove_sink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const SinkEntry& s) { return s.id == id; });
}

void Log::flush() {
  std::lock_guard lock(mutex_);
  std::fflush(stdout);
  std::fflush(stderr);
  for (auto& sink : sinks_)
    if (sink.flush) sink.flush();
}

uint64_t Log::capture_end() const {
  std::lock_guard lock(mutex_);
  return capture_base_ + capture_.size();
}

std::vector<LogLine> Log::captured_since(uint64_t from) const {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out;
  // With a base of 3, from 5 starts at index 2; from 1 names a dropped line and starts at index 0.
  size_t start = from > capture_base_ ? static_cast<size_t>(from - capture_base_) : 0;
  for (size_t i = start; i < capture_.size(); ++i) out.push_back(capture_[i]);
  return out;
}

bool Log::captured_contains(uint64_t from, std::string_view text) const {
  std::lock_guard lock(mutex_);
  size_t start = from > capture_base_ ? static_cast<size_t>(from - capture_base_) : 0;
  for (size_t i = start; i < capture_.size(); ++i)
    if (capture_[i].text.find(text) != std::string::npos) return true;
  return false;
}

size_t Log::count_since(uint64_t from, LogLevel level) const {
  std::lock_guard lock(mutex_);
  size_t start = from > capture_base_ ? static_cast<size_t>(from - capture_base_) : 0;
  size_t n = 0;
  for (size_t i = start; i < capture_.size(); ++i)
    if (capture_[i].level == level) ++n;
  return n;
}

void Log::clear_capture() {
  std::lock_guard lock(mutex_);
  // Numbering goes on after a clear: base 10 with 4 lines becomes 14, so capture_end() does not
  // change.
  capture_base_ += capture_.size();
  capture_.clear();
}

Log& log() {
  static Log instance;
  return instance;
}

}  // namespace tf
