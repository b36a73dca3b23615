// Memory for the large arrays of a result list, in mappings of their own
// aligned to the 2 MiB of a huge page, so that they can be given whole huge
// pages and are given back to the system whole when freed (no heap to trim).
//
// A huge page costs one fault where 4 KiB pages cost 512, but with the
// system's defragmentation on the first one can wait many milliseconds for
// memory to be compacted or provided; only a thread that nobody waits on asks
// for them. Memory for any other thread is marked never to take a huge page.
// Where the system has no huge pages, or refuses the advice, the mapping stays
// one of ordinary pages and works the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// The size and alignment that a huge page needs.
inline constexpr size_t kHugePageBytes = size_t{2} << 20;

// Frees what MapPages or HeapArray gave: unmaps a mapping of mappedBytes,
// or frees a heap array when that is 0.
struct PageRelease {
  size_t mappedBytes = 0;
  void operator()(void* memory) const noexcept;
};

template <typename T>
using PageArray = std::unique_ptr<T[], PageRelease>;

// Which pages a mapping may be given.
enum class PageSize { kSmallOnly, kHugeWherePossible };

// bytes rounded up to whole huge pages.
constexpr size_t WholeHugePages(size_t bytes) {
  return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

// A fresh mapping of WholeHugePages(bytes), starting at a huge page's
// boundary, not touched; nullptr when the system gives no memory.
void* MapPages(size_t bytes, PageSize pages) noexcept;

// An array of count elements, not cleared, in a mapping of its own; empty
// when the system gives no memory. For trivial element types.
template <typename T>
PageArray<T> TryMapArray(size_t count, PageSize pages) noexcept {
  if (count > SIZE_MAX / sizeof(T)) return {};
  const size_t bytes = count * sizeof(T);
  return PageArray<T>(static_cast<T*>(MapPages(bytes, pages)), PageRelease{WholeHugePages(bytes)});
}

// The same, but throws std::bad_alloc when the system gives no memory.
template <typename T>
PageArray<T> MapArray(size_t count, PageSize pages) {
  PageArray<T> array = TryMapArray<T>(count, pages);
  if (!array) throw std::bad_alloc();
  return array;
}

// An array of count elements, not cleared, from the heap, for what is not
// worth a mapping of its own; throws std::bad_alloc when there is no memory.
template <typename T>
PageArray<T> HeapArray(size_t count) {
  void* memory = count <= SIZE_MAX / sizeof(T) ? std::malloc(count * sizeof(T)) : nullptr;
  if (memory == nullptr) throw std::bad_alloc();
  return PageArray<T>(static_cast<T*>(memory), PageRelease{0});
}
