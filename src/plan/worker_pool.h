// The threads that the market paths' work runs on.
//
// threadsFor(threads) is the number of threads to run on: `threads` when it
// is above zero, else as many as the CPUs the process may run on, up to 16.
//
// WorkerPool::instance() holds threads started when first needed and kept
// waiting until the program ends. run(helpers, body) runs `body` on the
// calling thread and on `helpers` of those workers at once, and returns when
// all of them are done; one run at a time, and `body` must not run the pool
// itself. A thread the system refuses to start makes the run go on fewer
// threads, down to the caller's alone. An exception thrown by `body` on any
// of the threads reaches the caller of run() once all are done (the first
// of them when several throw); the pool stays usable.
//
// inParallel(tasks, threads, work) runs work(0) to work(tasks - 1), each task
// once, on up to threadsFor(threads) threads (the caller's among them). An
// exception thrown by a task reaches the caller once the threads are done;
// the tasks not yet begun are then not run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace morva {

int threadsFor(int threads);

class WorkerPool {
 public:
  static WorkerPool& instance();

  void run(int helpers, const std::function<void()>& body);

  ~WorkerPool();

 private:
  WorkerPool() = default;

  // Worker `index` takes part in each run that wants that many helpers.
  void serve(int index);

  std::mutex oneRun_, mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> workers_;
  const std::function<void()>* body_ = nullptr;
  std::exception_ptr failure_;  // the first exception of a worker in this run
  int helpers_ = 0, busy_ = 0;
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
};

void inParallel(int tasks, int threads, const std::function<void(int task)>& work);

}  // namespace morva
