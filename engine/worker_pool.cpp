#include "engine/worker_pool.h"

#include "engine/parallel_scan.h"

WorkerPool& WorkerPool::Shared() {
  // Never destroyed: the threads wait for work until the process ends, which
  // spares every exit a join and the unmapping of each thread's stack and
  // buffers (each one a flush of every core's address cache).
  static WorkerPool* const pool = new WorkerPool(static_cast<size_t>(WorkerThreads(0)));
  return *pool;
}

WorkerPool::WorkerPool(size_t threads) {
  const std::lock_guard lock(m_mutex);
  // All at once: a scan spreads its first chunks over every core at once.
  while (m_threads.size() < threads) m_threads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_jobReady.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void WorkerPool::Run(std::function<void()> job, size_t atOnce) {
  {
    const std::lock_guard lock(m_mutex);
    while (m_threads.size() < atOnce) m_threads.emplace_back([this] { Work(); });
    m_jobs.push_back(std::move(job));
  }
  m_jobReady.notify_one();
}

void WorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}
