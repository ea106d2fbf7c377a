/*
 * Appends time-stamped lines to a log file and shifts it into numbered older files when it would
 * outgrow its limit. LogFileModule hooks the file into the process log as a sink, so each logged
 * line reaches write. A null file_ means closed, and write and flush then do nothing.
 */
#include "engine/services/log_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"

namespace tf {

namespace fs = std::filesystem;

LogFile::LogFile(std::string dir, size_t rotate_bytes, int keep)
    : dir_(std::move(dir)), rotate_bytes_(rotate_bytes), keep_(keep < 1 ? 1 : keep) {
  path_ = (fs::path(dir_) / kFileName).string();
}

LogFile::~LogFile() { close(); }

bool LogFile::open(std::string& reason) {
  close();
  file_ = std::fopen(path_.c_str(), "ae");
  if (!file_) {
    reason = path_ + ": " + std::strerror(errno);
    return false;
  }
  std::error_code ec;
  auto bytes = fs::file_size(path_, ec);
  // Counts what earlier runs left in the file, so the limit holds across restarts.
  size_ = ec ? 0 : static_cast<size_t>(bytes);
  return true;
}

void LogFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void LogFile::flush() {
  if (file_) std::fflush(file_);
}

// Shifts from the highest number down so no file overwrites one not yet moved. With keep_ 3: .3 is
// removed, .2 becomes .3, .1 becomes .2, and the current file becomes .1. Rename errors are
// ignored; open then reads the real size again.
void LogFile::rotate() {
  close();
  std::error_code ec;
  auto numbered = [this](int n) { return path_ + "." + std::to_string(n); };
  fs::remove(numbered(keep_), ec);
  for (int n = keep_ - 1; n >= 1; --n)
    if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
  fs::rename(path_, numbered(1), ec);
  std::string reason;
  open(reason);
}

void LogFile::write(std::string_view line) {
  if (!file_) return;
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  int millis = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char stamp[40];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  std::snprintf(stamp + n, sizeof stamp - n, ".%03dZ ", millis);
  size_t bytes = std::strlen(stamp) + line.size() + 1;
  // The stamp takes 25 bytes and the newline 1, so a 30-byte line needs 56: at a limit of 100,
  // size 40 still fits and size 50 rotates. An empty file never rotates, so an oversized line is
  // still written.
  if (size_ > 0 && size_ + bytes > rotate_bytes_) rotate();
  // Rotation may have failed to reopen the file.
  if (!file_) return;
  bool ok = std::fputs(stamp, file_) >= 0 && std::fwrite(line.data(), 1, line.size(), file_) == line.size() &&
            std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  size_ += bytes;
  // A full disk must not turn every later line into another failed write.
  if (!ok) close();
}

LogFileModule::LogFileModule(std::unique_ptr<LogFile> file) : file_(std::move(file)) {
  LogFile* f = file_.get();
  sink_ = log().add_sink([f](LogLevel, std::string_view line) { f->write(line); }, [f] { f->flush(); });
}

LogFileModule::~LogFileModule() {
  // The sink holds a raw pointer to the file, so it must go before the file is closed and freed.
  log().remove_sink(sink_);
  file_->close();
}

void LogFileModule::on_shutdown(World&) { file_->flush(); }

}  // namespace tf
