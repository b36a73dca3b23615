// Giving back a large list's memory costs milliseconds: every mapping undone
// is a flush of each core's address cache, and a helper thread that touches
// pages must first finish its page. Whoever lets such things go need not wait
// for that.
#pragma once

#include <system_error>
#include <thread>
#include <utility>

// Destroys the things on a thread of its own, or here when no thread can be
// started. They must need nothing the caller may change or free meanwhile.
template <typename... Things>
void FreeAside(Things&&... things) {
  try {
    std::thread([... kept = std::move(things)] {}).detach();
  } catch (const std::system_error&) {
    // The things were moved into the thread's function, which is gone: freed here.
  }
}
