// Memory for the large arrays of a result list, each in a mapping of its own,
// so that freeing one gives its pages back to the system at once: no heap
// that grows under them and is trimmed later, while the user waits.
//
// The mappings never take transparent huge pages. A huge page would cost one
// fault where 4 KiB pages cost 512, but with the system's defragmentation on,
// such a fault can wait many milliseconds for memory to be compacted or
// provided, and on the virtual machine measured the first huge pages of a
// process came slower than small ones (3.2-5.4 ms a 2 MiB page against
// 1.6-1.8 ms for its 512 small pages), so that even the helper thread that
// touches a list's next blocks fell behind with them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

// Writes one byte of every page of fresh memory, so that its page faults are
// taken here. A read into untouched memory takes them inside the system call,
// where on a machine whose other threads are mapping memory at the same time
// (the first search of a process) a 64 KiB read was seen to take up to 35 ms
// instead of a few microseconds.
void TouchPages(void* memory, size_t bytes) noexcept;

// Frees what MapPages or HeapArray gave: unmaps a mapping of mappedBytes, or
// frees a heap array when that is 0.
struct PageRelease {
  size_t mappedBytes = 0;
  void operator()(void* memory) const noexcept;
};

template <typename T>
using PageArray = std::unique_ptr<T[], PageRelease>;

// A fresh mapping of bytes, not touched; nullptr when the system gives no memory.
void* MapPages(size_t bytes) noexcept;

// An array of count elements, not cleared, in a mapping of its own; empty
// when the system gives no memory. For trivial element types.
template <typename T>
PageArray<T> TryMapArray(size_t count) noexcept {
  if (count > SIZE_MAX / sizeof(T)) return {};
  const size_t bytes = count * sizeof(T);
  return PageArray<T>(static_cast<T*>(MapPages(bytes)), PageRelease{bytes});
}

// The same, but throws std::bad_alloc when the system gives no memory.
template <typename T>
PageArray<T> MapArray(size_t count) {
  PageArray<T> array = TryMapArray<T>(count);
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

// The same with its pages faulted in now (TouchPages), for a buffer that reads
// will land in.
template <typename T>
PageArray<T> TouchedHeapArray(size_t count) {
  PageArray<T> array = HeapArray<T>(count);
  TouchPages(array.get(), count * sizeof(T));
  return array;
}
