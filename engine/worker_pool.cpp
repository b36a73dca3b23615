#include "engine/worker_pool.h"

#include <pthread.h>

#include <algorithm>

#include "engine/parallel_scan.h"

namespace {

// Threads being started at a time.
constexpr size_t kStartsAtOnce = 8;

WorkerPool* g_shared = nullptr;

// Makes the process's pool; again in a child of fork, which has none of its
// parent's threads and whose inherited pool may have been locked by one of
// them: the child starts a pool of its own, leaving the inherited one untouched.
void MakeSharedPool() {
  g_shared = new WorkerPool(static_cast<size_t>(WorkerThreads(0)));
}

}  // namespace

WorkerPool& WorkerPool::Shared() {
  // Never destroyed: the threads wait for work until the process ends, which
  // spares every exit a join and the unmapping of each thread's stack and
  // buffers (each one a flush of every core's address cache).
  static const bool made = [] {
    MakeSharedPool();
    pthread_atfork(nullptr, nullptr, MakeSharedPool);
    return true;
  }();
  (void)made;
  return *g_shared;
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
    Start(1);
  } else {
    m_jobReady.notify_one();
  }
}

// A thread is started only for a job no waiting thread will take, so that a
// search of a small file starts one or two; a few at a time, each new thread
// starting more while jobs still wait, so that every core has a thread soon
// and the caller, which is handing out the work, starts hardly any.
bool WorkerPool::TakeStart() {
  const bool needed = m_jobs.size() > m_idle + m_starting || m_started < m_prepared;
  if (m_starting >= kStartsAtOnce || !needed || m_started >= m_wanted) return false;
  ++m_starting;
  ++m_started;
  return true;
}

size_t WorkerPool::TakeStarts() {
  size_t starts = 0;
  while (TakeStart()) ++starts;
  return starts;
}

void WorkerPool::Start(size_t threads) {
  for (; threads > 0; --threads) {
    std::thread thread([this] { Work(); });
    const std::lock_guard lock(m_mutex);
    m_threads.push_back(std::move(thread));
  }
}

void WorkerPool::Prepare(size_t threads) {
  size_t starts = 0;
  {
    const std::lock_guard lock(m_mutex);
    m_wanted = std::max(m_wanted, threads);
    m_prepared = std::max(m_prepared, threads);
    starts = TakeStarts();
  }
  Start(starts);
}

void WorkerPool::Work() {
  std::unique_lock lock(m_mutex);
  --m_starting;
  // Threads prepared for work that has not come yet start one another.
  const size_t starts = TakeStarts();
  lock.unlock();
  Start(starts);
  lock.lock();
  for (;;) {
    ++m_idle;
    m_jobReady.wait(lock, [this] { return m_closing || !m_jobs.empty(); });
    --m_idle;
    if (m_jobs.empty()) return;
    std::function<void()> job = std::move(m_jobs.front());
    m_jobs.pop_front();
    const size_t more = TakeStarts();
    lock.unlock();
    Start(more);
    job();
    lock.lock();
  }
}
