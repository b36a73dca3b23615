// How many cores this process may run on: its CPU affinity (taskset, a
// container's cpuset), not the machine's count, so that "one thread per
// core" never starts more threads than can run at once.
#pragma once

// At least 1.
int UsableCores();
