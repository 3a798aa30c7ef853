#include "plan/worker_pool.h"

#include <algorithm>
#include <atomic>

namespace morva {

namespace {

// The threads the paths run on when the model leaves it to the machine.
constexpr unsigned kMostThreads = 16;

}  // namespace

// The threads to run on for a model's `threads` (0: as many as the machine
// has, up to kMostThreads).
int threadsFor(int threads) {
  return threads > 0 ? threads : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads));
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
  while (static_cast<int>(workers_.size()) < helpers)
    workers_.emplace_back([this, index = static_cast<int>(workers_.size())] { serve(index); });
  body_ = &body;
  helpers_ = helpers;
  busy_ = helpers;
  ++generation_;
  wake_.notify_all();
  lock.unlock();
  body();
  lock.lock();
  done_.wait(lock, [&] { return busy_ == 0; });
  body_ = nullptr;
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
    body();
    lock.lock();
    if (--busy_ == 0) done_.notify_all();
  }
}

// Runs `work` for tasks 0 to tasks - 1 on up to threadsFor(threads)
// threads, each task on its own.
void inParallel(int tasks, int threads, const std::function<void(int task)>& work) {
  std::atomic<int> next{0};
  const std::function<void()> run = [&] {
    for (int task = next.fetch_add(1); task < tasks; task = next.fetch_add(1)) work(task);
  };
  const int helpers = std::min(threadsFor(threads), tasks) - 1;
  if (helpers <= 0) return run();
  WorkerPool::instance().run(helpers, run);
}

}  // namespace morva
