/*
 * Counts the CPUs in the affinity mask; if that call fails, hardware_concurrency stands in, whose
 * possible 0 becomes 1.
 */
#include "platform/usable_cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

int UsableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                        ? CPU_COUNT(&cpus)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::max(cores, 1);
}
