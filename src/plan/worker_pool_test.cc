#include "plan/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

namespace morva {
namespace {

// Every task runs once, on however many threads.
TEST(WorkerPoolTest, RunsEachTaskOnce) {
  for (int threads : {1, 2, 5, 16}) {
    std::vector<std::atomic<int>> runs(97);
    inParallel(97, threads, [&](int task) { ++runs[task]; });
    for (const std::atomic<int>& count : runs) EXPECT_EQ(count.load(), 1) << threads << " threads";
  }
}

// A task's exception reaches the caller, whichever thread ran the task, and
// the pool runs the next work in full.
TEST(WorkerPoolTest, ATasksExceptionReachesTheCallerAndThePoolGoesOn) {
  struct Case {
    int failingTask;
    bool outOfMemory;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{63, false}, Case{200, true}}) {
    const auto failing = [&](int task) {
      if (task != c.failingTask) return;
      if (c.outOfMemory) throw std::bad_alloc();
      throw std::runtime_error("task failed");
    };
    if (c.outOfMemory)
      EXPECT_THROW(inParallel(256, 8, failing), std::bad_alloc) << c.failingTask;
    else
      EXPECT_THROW(inParallel(256, 8, failing), std::runtime_error) << c.failingTask;
    std::atomic<int> done{0};
    inParallel(256, 8, [&](int) { ++done; });
    EXPECT_EQ(done.load(), 256) << c.failingTask;
  }
}

// Each of the threads failing at once gives one exception and a pool that
// still works.
TEST(WorkerPoolTest, AllThreadsFailingGivesOneException) {
  std::atomic<int> entered{0};
  EXPECT_THROW(WorkerPool::instance().run(7,
                                          [&] {
                                            ++entered;
                                            throw std::runtime_error("each fails");
                                          }),
               std::runtime_error);
  EXPECT_EQ(entered.load(), 8);
  std::atomic<int> done{0};
  WorkerPool::instance().run(7, [&] { ++done; });
  EXPECT_EQ(done.load(), 8);
}

// Left to the machine, the threads are the CPUs the process may run on (as
// taskset or a container's share leaves them), up to 16; a count given is
// taken as it is.
TEST(WorkerPoolTest, ThreadsForTheMachineAreTheCpusAllowed) {
  cpu_set_t all;
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(threadsFor(0), std::min(CPU_COUNT(&all), 16));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(threadsFor(0), 1);
  ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(threadsFor(3), 3);
}

}  // namespace
}  // namespace morva
