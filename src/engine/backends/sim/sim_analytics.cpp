/*
 * Simulates an analytics service that answers an availability check after a delay and appends
 * collected events to a file as timestamped JSON lines. An event goes from log_event through
 * analytics_event_line to write_line, which opens the file on first use. Only the availability
 * check passes through the dispatcher; events are written directly on the caller's thread.
 */
#include "engine/backends/sim/sim_analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace tf {

std::string analytics_event_line(std::string_view name, std::string_view utc_time) {
  nlohmann::ordered_json j;
  j["event"] = std::string(name);
  j["time"] = std::string(utc_time);
  // Replace, not throw: a name that is not valid UTF-8 still makes a valid line.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string utc_timestamp() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  // The calendar fields stop at whole seconds, so the milliseconds come separately from the same
  // instant: 5123 % 1000 gives 123.
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

SimAnalytics::~SimAnalytics() {
  if (file_) std::fclose(file_);
}

void SimAnalytics::check_dependencies(std::function<void(DependencyStatus)> done) {
  if (!done) return;
  // The answer is fixed when the check is requested; switching the setting during the delay does
  // not alter it.
  DependencyStatus status = config_.analytics_available ? DependencyStatus::Available : DependencyStatus::UnavailableMissing;
  dispatcher_.schedule(now_ + config_.analytics_delay, [done = std::move(done), status] { done(status); });
}

bool SimAnalytics::write_line(const std::string& line, std::string& error) {
  if (!file_) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_) {
      error = std::strerror(errno);
      return false;
    }
  }
  // Cleared so that a failure which sets no errno is not reported with an older, unrelated reason.
  errno = 0;
  bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
  if (!ok) {
    error = errno ? std::strerror(errno) : "write failed";
    std::fclose(file_);  // reopened on the next event
    file_ = nullptr;
  }
  return ok;
}

void SimAnalytics::log_event(std::string_view name) {
  if (!collecting_) {
    ++dropped_;
    return;
  }
  // Counts events accepted for collection, whether or not there is a path or the write succeeds.
  ++written_;
  if (path_.empty()) return;
  std::string error;
  if (write_line(analytics_event_line(name, utc_timestamp()), error)) {
    failing_ = false;
    return;
  }
  // Reports only the first failure of a row; a successful write arms the message again.
  if (!failing_) log_error("analytics: cannot write ", path_, ": ", error);
  failing_ = true;
}

}  // namespace tf
