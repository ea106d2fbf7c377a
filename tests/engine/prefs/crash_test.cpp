// Kill -9 trials: a child process writes increasing values and acknowledges each one after its
// write returns; it is killed at a random moment, and the file must then hold at least the last
// acknowledged value and pass SQLite's integrity check. The same for credits made while another
// process takes the file's write lock on and off, so that the kill lands anywhere on the pending
// path (writing the side file, storing it, removing it). TF_CRASH_TRIALS sets the number of
// trials (tools/prefs_crash_trials.sh runs 100).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <filesystem>
#include <random>
#include <thread>

#include "common/log_capture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/core/log.h"
#include "engine/prefs/pending_file.h"
#include "engine/prefs/pref_store.h"

namespace tf::testing {
namespace {

// The child: never returns into the test framework.
[[noreturn]] void write_until_killed(const std::string& dir, int ack_fd) {
  log().set_stderr(false);
  auto store = PrefStore::open(dir);
  if (!store->persistent()) _exit(3);
  int32_t next = store->get_int("counter") + 1;
  for (;; ++next) {
    // Two keys in one commit: after the crash they must still agree.
    if (!store->write_all({{"counter", next}, {"twin", next}})) _exit(4);
    if (write(ack_fd, &next, sizeof next) != static_cast<ssize_t>(sizeof next)) _exit(5);
  }
}

int trials() {
  const char* env = std::getenv("TF_CRASH_TRIALS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 5;
}

// A child process running `body(dir, ack_fd)` until it is killed, each of its writes
// acknowledged on a pipe once the write has returned.
class AckingChild {
 public:
  AckingChild(void (*body)(const std::string& dir, int ack_fd), const std::string& dir) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(dir, fds[1]);  // never returns
    }
    close(fds[1]);
    acks_ = fds[0];
  }
  ~AckingChild() {
    if (acks_ >= 0) close(acks_);
  }
  AckingChild(const AckingChild&) = delete;
  AckingChild& operator=(const AckingChild&) = delete;

  // Waits for the first acknowledgement (so a kill lands in the write loop, not at start-up);
  // false when none came.
  bool first(int32_t& value) { return pid_ > 0 && read(acks_, &value, sizeof value) == static_cast<ssize_t>(sizeof value); }
  // Kills the child; false when it had ended by itself. `last` becomes the last value it
  // acknowledged (those written before the kill are still in the pipe).
  bool kill_nine(int32_t& last) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    for (int32_t value = 0; read(acks_, &value, sizeof value) == static_cast<ssize_t>(sizeof value);) last = value;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int acks_ = -1;
};

TEST(PrefCrashTest, KillNineNeverLosesAnAcknowledgedWrite) {
  LogCapture logs;
  TestDir dir;
  std::random_device seed_source;
  const unsigned seed = seed_source();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delay_us(0, 60000);
  int32_t last_acked = 0;
  int unacknowledged_commits = 0;
  for (int trial = 0; trial < trials(); ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    AckingChild child(write_until_killed, dir.str());
    int32_t value = 0;
    ASSERT_TRUE(child.first(value));
    ASSERT_GT(value, last_acked);
    last_acked = value;
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ASSERT_TRUE(child.kill_nine(last_acked)) << "the writer ended by itself";

    {
      RawDb raw(dir.file(PrefStore::kFileName));
      ASSERT_EQ(raw.text("PRAGMA integrity_check"), "ok");
      long long counter = std::atoll(raw.value("counter").c_str());
      // The write in flight at the kill may have committed without its acknowledgement.
      EXPECT_GE(counter, last_acked);
      EXPECT_LE(counter, last_acked + 1);
      EXPECT_EQ(raw.value("twin"), std::to_string(counter));
      if (counter == last_acked + 1) ++unacknowledged_commits;
    }
    logs.restart();
    auto store = PrefStore::open(dir.str());
    EXPECT_EQ(logs.count(LogLevel::Warning) + logs.count(LogLevel::Error), 0u);
    EXPECT_GE(store->get_int("counter"), last_acked);
    last_acked = store->get_int("counter");  // the next child goes on from here
  }
  std::printf("%d kill -9 trials, %d writes acknowledged, %d killed between commit and acknowledgement\n",
              trials(), last_acked, unacknowledged_commits);
}

// The child of the pending-path trials: credits of 1 to two keys, acknowledged once stored or
// kept pending, with the store's waits for the lock kept short.
[[noreturn]] void credit_until_killed(const std::string& dir, int ack_fd) {
  log().set_stderr(false);
  PrefStoreOptions quick;
  quick.busy_timeout_ms = 3;
  quick.retry_timeout_ms = 1;
  quick.retry_every_ms = 0;
  auto store = PrefStore::open(dir, quick);
  if (!store->persistent()) _exit(3);
  const PrefChange credit = PrefChange("a credit").add("counter", 1, 0, INT32_MAX).add("twin", 1, 0, INT32_MAX);
  for (int32_t n = 1;; ++n) {
    store->retry_when_due();
    PrefStore::Saved saved = store->apply(credit);
    if (saved != PrefStore::Saved::Stored && saved != PrefStore::Saved::Pending) _exit(4);
    if (write(ack_fd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
    // A pause between credits, as a game makes them, in which another process can take the lock
    // (SQLite's wait for it is not fair: a writer without pauses would keep it for ever).
    usleep(300);
  }
}

TEST(PrefCrashTest, KillNineOnThePendingPathLeavesEachCreditMadeOnceOrPendingNeverLostOrTwice) {
  LogCapture logs;
  TestDir dir;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> hold_us(0, 8000), kill_after_us(2000, 40000);
  int32_t total = 0;
  int killed_with_side_file = 0;
  for (int trial = 0; trial < trials() * 4; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    AckingChild child(credit_until_killed, dir.str());
    int32_t acked = 0;
    ASSERT_TRUE(child.first(acked));
    {
      // The lock on and off until the kill, which may come while it is held.
      RawDb other(dir.file(PrefStore::kFileName));
      other.exec("PRAGMA busy_timeout = 100");
      const auto kill_at = std::chrono::steady_clock::now() + std::chrono::microseconds(kill_after_us(random));
      for (bool held = false; std::chrono::steady_clock::now() < kill_at;) {
        held = held ? !other.exec("ROLLBACK").empty() : other.exec("BEGIN IMMEDIATE").empty();
        std::this_thread::sleep_for(std::chrono::microseconds(hold_us(random)));
      }
      ASSERT_TRUE(child.kill_nine(acked)) << "the child ended by itself";
    }
    if (std::filesystem::exists(dir.file(PendingFile::kFileName))) ++killed_with_side_file;
    // Opening again stores what was pending.
    auto store = PrefStore::open(dir.str());
    const int32_t counter = store->get_int("counter");
    EXPECT_GE(counter, total + acked) << "a credit was lost";
    EXPECT_LE(counter, total + acked + 1) << "a credit was made twice";
    EXPECT_EQ(store->get_int("twin"), counter);
    EXPECT_EQ(store->pending_count(), 0u);
    EXPECT_EQ(RawDb(dir.file(PrefStore::kFileName)).value("counter"), std::to_string(counter));
    total = counter;
    if (HasFailure()) break;
  }
  EXPECT_GT(killed_with_side_file, 0) << "no kill landed while a credit was pending";
  std::printf("%d kill -9 trials on the pending path, %d credits, %d killed with changes pending\n", trials() * 4,
              total, killed_with_side_file);
}

}  // namespace
}  // namespace tf::testing
