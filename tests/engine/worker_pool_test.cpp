#include "engine/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Jobs that each wait until `expected` of them run at the same time.
struct Meeting {
  explicit Meeting(int n) : expected(n) {}
  // True when all came within the time.
  bool Attend() {
    std::unique_lock lock(mutex);
    ++arrived;
    changed.notify_all();
    return changed.wait_for(lock, std::chrono::seconds(5), [this] { return arrived >= expected; });
  }
  void Leave(bool together) {
    const std::lock_guard lock(mutex);
    ++left;
    if (together) ++met;
    changed.notify_all();
  }
  bool WaitUntilAllLeft() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(30), [this] { return left == expected; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  const int expected;
  int arrived = 0;
  int left = 0;
  int met = 0;  // jobs that found all the others there
};

TEST(WorkerPoolTest, GrowsToTheJobsAskedForAtOnce) {
  // A pool made for one thread, asked for eight jobs at once: the eight must
  // run together, else a scan on eight threads would run on fewer.
  WorkerPool pool(1);
  Meeting meeting(8);
  for (int i = 0; i < 8; ++i) {
    pool.Run([&meeting] { meeting.Leave(meeting.Attend()); }, 8);
  }
  ASSERT_TRUE(meeting.WaitUntilAllLeft());
  EXPECT_EQ(meeting.met, 8);
}

TEST(WorkerPoolTest, RunsEveryJobWithThreadsPreparedBefore) {
  WorkerPool pool(3);
  pool.Prepare(3);
  std::mutex mutex;
  std::condition_variable done;
  int ran = 0;
  for (int i = 0; i < 1000; ++i) {
    pool.Run(
        [&] {
          const std::lock_guard lock(mutex);
          ++ran;
          done.notify_all();
        },
        3);
  }
  std::unique_lock lock(mutex);
  EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(30), [&] { return ran == 1000; }));
}

TEST(WorkerPoolTest, AChildOfForkRunsJobsOnThreadsOfItsOwn) {
  // The parent's shared pool has threads; a child of fork inherits none of
  // them, so jobs it hands the shared pool must still run there.
#if defined(__SANITIZE_ADDRESS__)
  // This toolchain's address sanitizer takes no lock of its own around fork:
  // a parent thread still starting a thread at that moment leaves its lock
  // held in the child, whose first thread then waits for ever.
  GTEST_SKIP() << "fork with threads is not safe under this address sanitizer";
#endif
  Meeting parent(2);
  for (int i = 0; i < 2; ++i) {
    WorkerPool::Shared().Run([&parent] { parent.Leave(parent.Attend()); }, 2);
  }
  ASSERT_TRUE(parent.WaitUntilAllLeft());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(30);  // a child whose jobs never run ends by the alarm
    Meeting meeting(2);
    for (int i = 0; i < 2; ++i) {
      WorkerPool::Shared().Run([&meeting] { meeting.Leave(meeting.Attend()); }, 2);
    }
    _exit(meeting.WaitUntilAllLeft() && meeting.met == 2 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child's jobs did not run";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
