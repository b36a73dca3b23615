#include "platform/page_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

void PageRelease::operator()(void* memory) const noexcept {
  if (memory == nullptr) return;
  if (mappedBytes == 0) {
    std::free(memory);
  } else {
    munmap(memory, mappedBytes);
  }
}

void* MapPages(size_t bytes, PageSize pages) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX / 2 - kHugePageBytes) return nullptr;
  const size_t size = WholeHugePages(bytes);
  // One huge page more than needed, then the ends cut off, leaves a mapping
  // that starts at a huge page's boundary.
  const size_t mapped = size + kHugePageBytes;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePageBytes - 1) & ~uintptr_t{kHugePageBytes - 1};
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + mapped;
  if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  // Advice only: a system without huge pages refuses it, and the mapping works as it is.
  madvise(reinterpret_cast<void*>(aligned), size,
          pages == PageSize::kHugeWherePossible ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}
