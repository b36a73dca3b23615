#include "engine/worker_pool.h"

#include <algorithm>

namespace {

// Threads being started at a time.
constexpr size_t kStartsAtOnce = 8;

}  // namespace

#include "engine/parallel_scan.h"

WorkerPool& WorkerPool::Shared() {
  // Never destroyed: the threads wait for work until the process ends, which
  // spares every exit a join and the unmapping of each thread's stack and
  // buffers (each one a flush of every core's address cache).
  static WorkerPool* const pool = new WorkerPool(static_cast<size_t>(WorkerThreads(0)));
  return *pool;
}

WorkerPool::WorkerPool(size_t threads) : m_wanted(threads) {}

WorkerPool::~WorkerPool() {
  {
    const std::lock_guard lock(m_mutex);
    m_closing = true;
  }
  m_jobReady.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void WorkerPool::Run(std::function<void()> job, size_t atOnce) {
  bool start = false;
  {
    const std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
    m_wanted = std::max(m_wanted, atOnce);
    start = m_starting == 0 && TakeStart();
  }
  if (start) {
    Start();
  } else {
    m_jobReady.notify_one();
  }
}

// A thread is started only for a job no waiting thread will take, so that a
// search of a small file starts one or two; a few at a time, each new thread
// starting more while jobs still wait, so that every core has a thread soon
// and the caller, which is handing out the work, starts hardly any.
bool WorkerPool::TakeStart() {
  if (m_starting >= kStartsAtOnce || m_jobs.size() <= m_idle + m_starting ||
      m_started >= m_wanted) {
    return false;
  }
  ++m_starting;
  ++m_started;
  return true;
}

void WorkerPool::Start() {
  std::thread thread([this] { Work(); });
  const std::lock_guard lock(m_mutex);
  m_threads.push_back(std::move(thread));
}

void WorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  --m_starting;
  for (;;) {
    ++m_idle;
    m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
    --m_idle;
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    size_t starts = 0;
    while (TakeStart()) ++starts;
    lock.unlock();
    for (; starts > 0; --starts) Start();
    job();
    lock.lock();
  }
}
