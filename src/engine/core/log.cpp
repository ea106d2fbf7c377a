/*
 * Sends each line that passes the level to stderr, stdout and the registered sinks, then stores
 * its text without the level prefix in a bounded in-memory capture. The capture is two rings, one
 * of text bytes and one of line records, addressed by counters that only grow and are reduced
 * modulo the ring size on access. Callers take capture_end() as a mark and later ask what came
 * after it. One mutex covers output, sinks and capture.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tf {

namespace {
// The capture keeps at most this many lines and this much of their text (the oldest go first).
constexpr uint64_t kCaptureLines = 200000;
constexpr uint64_t kCaptureBytes = 8u << 20;
// Longer lines are kept cut to this length.
constexpr uint64_t kCaptureLineMax = 64u << 10;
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
  // The match is exact, so "Info" fails, and an unknown name leaves `level` as it was.
  for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (text == log_level_name(l)) {
      level = l;
      return true;
    }
  }
  return false;
}

void Log::write_line(LogLevel level, std::string_view text, bool notice) {
  if (level < level_) return;
  const LogLevel terminal = terminal_level_;
  // A notice shows even below the terminal level unless that is Error: with Warning, an Info
  // notice is printed but a plain Info line is not.
  const bool on_terminal = level >= terminal || (notice && terminal < LogLevel::Error);
  thread_local std::string line;  // kept per thread: formatting a line allocates nothing
  line.clear();
  line += '[';
  line += log_level_name(level);
  line += "] ";
  line += text;
  std::lock_guard lock(mutex_);
  if (stderr_ && on_terminal) std::fprintf(stderr, "%s\n", line.c_str());
  if (stdout_) std::fprintf(stdout, "%s\n", line.c_str());
  for (auto& sink : sinks_) sink.write(level, line);
  capture(level, text);
}

// Needs mutex_ held by the caller, as write_line does.
void Log::capture(LogLevel level, std::string_view text) {
  if (!text_ring_) {
    // Made on first use and never zeroed: the system hands out pages as lines fill them.
    text_ring_.reset(new char[kCaptureBytes]);
    line_ring_.reset(new CapturedLine[kCaptureLines]);
  }
  const uint64_t length = std::min<uint64_t>(text.size(), kCaptureLineMax);
  const uint64_t end = text_end_ + length;
  // Drops the oldest lines until the new one fits: a line starting at 100 is kept while `end` is
  // at most 8388708, because beyond that its first bytes get overwritten.
  if (capture_end_ - capture_first_ == kCaptureLines) ++capture_first_;
  while (capture_first_ < capture_end_ && end - captured_line(capture_first_).start > kCaptureBytes) ++capture_first_;
  const uint64_t at = text_end_ % kCaptureBytes;
  // A line wraps at most once: at 8388600 with length 20, 8 bytes go to the end of the ring and 12
  // to its front.
  const uint64_t first_part = std::min(length, kCaptureBytes - at);
  if (length > 0) {
    std::memcpy(text_ring_.get() + at, text.data(), first_part);
    std::memcpy(text_ring_.get(), text.data() + first_part, length - first_part);
  }
  line_ring_[capture_end_ % kCaptureLines] = {level, static_cast<uint32_t>(length), text_end_};
  ++capture_end_;
  text_end_ = end;
}

const Log::CapturedLine& Log::captured_line(uint64_t seq) const { return line_ring_[seq % kCaptureLines]; }

std::string_view Log::captured_text(const CapturedLine& line, std::string& scratch) const {
  const uint64_t at = line.start % kCaptureBytes;
  // The view points into the ring, or into `scratch` when the line wraps, so it holds only until
  // that memory is reused; callers keep mutex_ held meanwhile.
  if (at + line.length <= kCaptureBytes) return {text_ring_.get() + at, line.length};
  const uint64_t first_part = kCaptureBytes - at;
  scratch.assign(text_ring_.get() + at, first_part);
  scratch.append(text_ring_.get(), line.length - first_part);
  return scratch;
}

int Log::add_sink(Sink sink, Flush flush) {
  std::lock_guard lock(mutex_);
  sinks_.push_back({next_sink_, std::move(sink), std::move(flush)});
  return next_sink_++;
}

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
  return capture_end_;
}

std::vector<LogLine> Log::captured_since(uint64_t from) const {
  std::lock_guard lock(mutex_);
  std::vector<LogLine> out;
  std::string scratch;
  // A mark older than the oldest kept line starts there instead; one at capture_end_ yields
  // nothing.
  for (uint64_t i = std::max(from, capture_first_); i < capture_end_; ++i) {
    const CapturedLine& line = captured_line(i);
    out.push_back({line.level, std::string(captured_text(line, scratch))});
  }
  return out;
}

bool Log::captured_contains(uint64_t from, std::string_view text) const {
  std::lock_guard lock(mutex_);
  std::string scratch;
  for (uint64_t i = std::max(from, capture_first_); i < capture_end_; ++i)
    if (captured_text(captured_line(i), scratch).find(text) != std::string_view::npos) return true;
  return false;
}

size_t Log::count_since(uint64_t from, LogLevel level) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (uint64_t i = std::max(from, capture_first_); i < capture_end_; ++i)
    if (captured_line(i).level == level) ++n;
  return n;
}

void Log::clear_capture() {
  std::lock_guard lock(mutex_);
  // The counters are not set back to zero, so marks taken earlier stay valid.
  capture_first_ = capture_end_;
}

Log& log() {
  static Log instance;
  return instance;
}

}  // namespace tf
