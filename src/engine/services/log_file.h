#pragma once
// The log file: tankfront.log in the data directory, each line stamped with UTC time and
// flushed as it is written. It is kept small: past 1 MB it becomes tankfront.log.1 (older ones
// move up to .2 and .3; the oldest is dropped) and a new file starts.
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/module.h"

namespace tf {

class LogFile {
 public:
  static constexpr const char* kFileName = "tankfront.log";
  static constexpr size_t kRotateBytes = 1024 * 1024;
  static constexpr int kKeep = 3;

  LogFile(std::string dir, size_t rotate_bytes = kRotateBytes, int keep = kKeep);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Opens the file for appending; false with a reason.
  bool open(std::string& reason);
  // Appends one formatted line ("[info] text"). A failed write or rotation closes the file.
  void write(std::string_view line);
  void flush();
  void close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  void rotate();

  std::string dir_;
  std::string path_;
  size_t rotate_bytes_;
  int keep_;
  std::FILE* file_ = nullptr;
  size_t size_ = 0;
};

// Owns the log file and keeps it attached to the process log for the world's lifetime.
class LogFileModule : public EngineModule {
 public:
  explicit LogFileModule(std::unique_ptr<LogFile> file);
  ~LogFileModule() override;
  const char* name() const override { return "logfile"; }
  void on_shutdown(World&) override;
  LogFile& file() { return *file_; }

 private:
  std::unique_ptr<LogFile> file_;
  int sink_ = 0;
};

}  // namespace tf
