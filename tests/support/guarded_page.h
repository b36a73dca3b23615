// A page of memory that an inaccessible page follows, for tests that a search
// never reads past the end of its text: a text that ends at End() faults on
// any load beyond it.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

class GuardedPage {
 public:
  // The page is filled with fill.
  explicit GuardedPage(char fill) : m_page(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
    void* area =
        mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return;
    m_area = static_cast<char*>(area);
    if (mprotect(m_area + m_page, m_page, PROT_NONE) != 0) {
      munmap(m_area, 2 * m_page);
      m_area = nullptr;
      return;
    }
    std::memset(m_area, fill, m_page);
  }
  ~GuardedPage() {
    if (m_area) munmap(m_area, 2 * m_page);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;

  bool Ok() const { return m_area != nullptr; }
  // The first inaccessible byte; the text of size n ends there at End() - n.
  char* End() const { return m_area + m_page; }

 private:
  size_t m_page;
  char* m_area = nullptr;
};
