// The benchmark program's one replacement of the global allocation functions: it counts
// every operator new, so a benchmark can report the allocations of its timed work.
#pragma once

#include <cstdint>

int64_t BenchAllocationCount();  // operator new calls since the program started
