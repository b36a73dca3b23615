#include "engine/worker_pool.h"

#include <algorithm>

#include "engine/parallel_scan.h"

WorkerPool& WorkerPool::Shared() {
  // Never destroyed: the threads wait for work until the process ends, which
  // spares every exit a join and the unmapping of each thread's stack and
  // buffers (each one a flush of every core's address cache).
  static WorkerPool* const pool = new WorkerPool(static_cast<size_t>(WorkerThreads(0)));
  return *pool;
}

WorkerPool::WorkerPool(size_t threads) : m_machineThreads(threads) {}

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
    m_jobs.push_back(std::move(job));
    // A thread is started only for a job no waiting thread will take, so that
    // a search of a small file starts one or two.
    if (m_jobs.size() > m_idle && m_threads.size() < std::max(atOnce, m_machineThreads)) {
      m_threads.emplace_back([this] { Work(); });
    }
  }
  m_jobReady.notify_one();
}

void WorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    ++m_idle;
    m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
    --m_idle;
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
  }
}
