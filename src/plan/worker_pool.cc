#include "plan/worker_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>

namespace morva {

namespace {

// The threads the paths run on when the model leaves it to the machine.
constexpr unsigned kMostThreads = 16;

}  // namespace

// The machine's threads are the CPUs this process may run on (a container's
// or taskset's share), not all that the machine has.
int threadsFor(int threads) {
  if (threads > 0) return threads;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  return std::clamp(usable, 1, static_cast<int>(kMostThreads));
}

// Threads kept for the paths' work, started when first needed and kept
// waiting until the program ends: starting threads anew for each step of
// the work would cost as much as a step.
WorkerPool& WorkerPool::instance() {
  static WorkerPool pool;
  return pool;
}

void WorkerPool::run(int helpers, const std::function<void()>& body) {
  const std::lock_guard<std::mutex> oneRun(oneRun_);
  std::unique_lock<std::mutex> lock(mutex_);
  // A thread the system refuses (a limit on processes or on memory for its
  // stack) leaves the run to the workers there are, down to the caller.
  try {
    while (static_cast<int>(workers_.size()) < helpers)
      workers_.emplace_back([this, index = static_cast<int>(workers_.size())] { serve(index); });
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  helpers = std::min(helpers, static_cast<int>(workers_.size()));
  body_ = &body;
  helpers_ = helpers;
  busy_ = helpers;
  failure_ = nullptr;
  ++generation_;
  wake_.notify_all();
  lock.unlock();
  // The workers read `body` until they are done, so the caller's own
  // exception waits for them.
  std::exception_ptr callerFailure;
  try {
    body();
  } catch (...) {
    callerFailure = std::current_exception();
  }
  lock.lock();
  done_.wait(lock, [&] { return busy_ == 0; });
  body_ = nullptr;
  std::exception_ptr failure = callerFailure ? callerFailure : failure_;
  failure_ = nullptr;
  lock.unlock();
  if (failure) std::rethrow_exception(failure);
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void WorkerPool::serve(int index) {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
    if (stopping_) return;
    seen = generation_;
    if (index >= helpers_) continue;
    const std::function<void()>& body = *body_;
    lock.unlock();
    std::exception_ptr failure;
    try {
      body();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    if (--busy_ == 0) done_.notify_all();
  }
}

// Runs `work` for tasks 0 to tasks - 1 on up to threadsFor(threads)
// threads, each task on its own.
void inParallel(int tasks, int threads, const std::function<void(int task)>& work) {
  std::atomic<int> next{0};
  const std::function<void()> run = [&] {
    for (int task = next.fetch_add(1); task < tasks; task = next.fetch_add(1)) {
      try {
        work(task);
      } catch (...) {
        next.store(tasks);  // the other threads take no further task
        throw;
      }
    }
  };
  const int helpers = std::min(threadsFor(threads), tasks) - 1;
  if (helpers <= 0) return run();
  WorkerPool::instance().run(helpers, run);
}

}  // namespace morva
