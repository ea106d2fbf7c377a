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
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      write_until_killed(dir.str(), fds[1]);
    }
    close(fds[1]);
    int32_t value = 0;
    // Wait for the first acknowledgement, so the kill lands in the write loop, not at start-up.
    ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value));
    ASSERT_GT(value, last_acked);
    last_acked = value;
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
    // Acknowledgements written before the kill are still in the pipe.
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) last_acked = value;
    close(fds[0]);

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
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      credit_until_killed(dir.str(), fds[1]);
    }
    close(fds[1]);
    int32_t acked = 0;
    ASSERT_EQ(read(fds[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked));
    {
      // The lock on and off until the kill, which may come while it is held.
      RawDb other(dir.file(PrefStore::kFileName));
      other.exec("PRAGMA busy_timeout = 100");
      const auto kill_at = std::chrono::steady_clock::now() + std::chrono::microseconds(kill_after_us(random));
      for (bool held = false; std::chrono::steady_clock::now() < kill_at;) {
        held = held ? !other.exec("ROLLBACK").empty() : other.exec("BEGIN IMMEDIATE").empty();
        std::this_thread::sleep_for(std::chrono::microseconds(hold_us(random)));
      }
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    }
    int32_t value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) acked = value;
    close(fds[0]);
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
