// The threads the text scan runs its work on, started once and kept for the
// life of the process: a search need not wait for threads to start, and the
// buffers a thread keeps for its work stay with it from search to search.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
 public:
  // The pool of the process, of up to one thread per core the process may run
  // on; it lives until the process ends.
  static WorkerPool& Shared();

  // Threads are started as jobs come, up to `threads`.
  explicit WorkerPool(size_t threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Runs the job on one of the threads; a caller that wants more jobs at once
  // than the pool's size may have it grown up to `atOnce` threads.
  void Run(std::function<void()> job, size_t atOnce);

  // Starts up to `threads` threads before any job comes, for a caller that
  // knows work is coming and has other things to do first.
  void Prepare(size_t threads);

 private:
  bool TakeStart();
  size_t TakeStarts();
  void Start(size_t threads);
  void Work();

  std::mutex m_mutex;
  std::condition_variable m_jobReady;
  std::deque<std::function<void()>> m_jobs;
  std::vector<std::thread> m_threads;
  size_t m_wanted;        // the most threads asked for
  size_t m_prepared = 0;  // threads to start before jobs come
  size_t m_started = 0;   // threads started, some perhaps not yet in m_threads
  size_t m_idle = 0;      // threads waiting for a job
  size_t m_starting = 0;  // threads started that have not yet begun their work
  bool m_closing = false;
};
