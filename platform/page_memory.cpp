#include "platform/page_memory.h"

#include <sys/mman.h>

void PageRelease::operator()(void* memory) const noexcept {
  if (memory == nullptr) return;
  if (mappedBytes == 0) {
    std::free(memory);
  } else {
    munmap(memory, mappedBytes);
  }
}

void* MapPages(size_t bytes) noexcept {
  if (bytes == 0) return nullptr;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  // Advice only (a system without huge pages refuses it): where the system
  // gives huge pages unasked, this mapping still takes none.
  madvise(memory, bytes, MADV_NOHUGEPAGE);
  return memory;
}

void TouchPages(void* memory, size_t bytes) noexcept {
  constexpr size_t kPageBytes = 4096;
  auto* const at = static_cast<volatile unsigned char*>(memory);
  // Touches lying at most a page apart, the last byte included, meet every
  // page however the memory is aligned.
  for (size_t offset = 0; offset < bytes; offset += kPageBytes) at[offset] = 0;
  if (bytes > 0) at[bytes - 1] = 0;
}
