// Fresh memory costs a page fault at its first touch (about 2 µs a 4 KiB page
// on a virtual machine), paid by whichever thread touches it first. A result
// list that takes a new block every few milliseconds does so on the thread
// that also hands the scan's entries on, where every fault delays the whole
// search; a helper thread touches the next few blocks before they are needed.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/page_memory.h"

template <typename T>
class PageWarmer {
 public:
  // Keeps `ahead` arrays of `count` elements touched and ready.
  PageWarmer(size_t count, size_t ahead)
      : m_count(count), m_ahead(ahead), m_thread([this] { Run(); }) {}
  ~PageWarmer() { Stop(); }
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

  // An array of count elements, not cleared: a touched one when one is ready,
  // else a fresh one.
  PageArray<T> Take() {
    PageArray<T> array;
    {
      const std::lock_guard lock(m_mutex);
      if (!m_ready.empty()) {
        array = std::move(m_ready.front());
        m_ready.pop_front();
      }
    }
    m_wake.notify_one();
    return array ? std::move(array) : MapArray<T>(m_count);
  }

  // Stops the helper and gives the arrays it touched and nobody took.
  std::vector<PageArray<T>> Stop() {
    {
      const std::lock_guard lock(m_mutex);
      m_closing = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
    std::vector<PageArray<T>> rest;
    for (PageArray<T>& array : m_ready) rest.push_back(std::move(array));
    m_ready.clear();
    return rest;
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    while (!m_closing) {
      if (m_ready.size() >= m_ahead || m_outOfMemory) {
        m_wake.wait(lock);
        continue;
      }
      lock.unlock();
      // Without memory the helper only stops: the list's own allocation then
      // fails where it can be answered.
      PageArray<T> array = TryMapArray<T>(m_count);
      if (array) TouchPages(array.get(), m_count * sizeof(T));
      lock.lock();
      if (array) {
        m_ready.push_back(std::move(array));
      } else {
        m_outOfMemory = true;
      }
    }
  }

  const size_t m_count;
  const size_t m_ahead;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<PageArray<T>> m_ready;
  bool m_closing = false;
  bool m_outOfMemory = false;
  std::thread m_thread;  // last: it starts once everything above is in place
};
