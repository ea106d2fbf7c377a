// Kill -9 trials: a child process writes increasing values and acknowledges each one after its
// write returns; it is killed at a random moment, and the file must then hold at least the last
// acknowledged value and pass SQLite's integrity check. TF_CRASH_TRIALS sets the number of trials
// (tools/prefs_crash_trials.sh runs 100).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "common/log_capture.h"
#include "common/raw_db.h"
#include "common/test_dir.h"
#include "engine/core/log.h"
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

}  // namespace
}  // namespace tf::testing
