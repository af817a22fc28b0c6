// How the program's memory is laid out for a fast start. On the virtual machines the game
// is run on, the first touch of each 4 KB page is dear (tens of microseconds), and the
// start-up touches tens of megabytes for the first time: the world's fixed grids, the
// world file and its staging copy, the render targets. Large pages make that touch cheap.
// Call once, first thing in the program (the framework's start does).
#pragma once

#include <cstdint>

// Asks for large pages where the big blocks will lie (the program's fixed tables and the
// heap), and keeps big blocks in the heap once freed, so that the next big block reuses
// pages already touched rather than new ones.
void PlatformPrepareMemory();

// What the program holds at the moment, in bytes: the heap's blocks in use (small and
// mapped), the part of them the program's own C++ code holds (its operator new; the graphics
// driver's and the C libraries' blocks left out), the resident set and the resident set's
// peak so far. Under the address sanitizer both heap figures are the sanitizer's count.
struct PlatformMemoryUseType {
    int64_t Heap = 0, ProgramHeap = 0, Resident = 0, PeakResident = 0;
};
PlatformMemoryUseType PlatformMemoryUse();

// How many blocks the program's code has asked of operator new so far (0 under the address
// sanitizer, whose allocator stands in): the benchmarks count a loop's allocations with it.
int64_t PlatformAllocationCount();
