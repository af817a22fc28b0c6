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
// peak so far. Under the address sanitizer the heap is the sanitizer's count, and the
// program's part the blocks its own code asked for, told by each block's allocation stack
// once PlatformCountProgramBlocks has run (the whole heap until then).
struct PlatformMemoryUseType {
    int64_t Heap = 0, ProgramHeap = 0, Resident = 0, PeakResident = 0;
};
PlatformMemoryUseType PlatformMemoryUse();

// Under the address sanitizer, tells the program's own blocks from the others from now on.
// That costs every block a look at its allocation stack as it is taken and as it is given
// back, a tenth more time for a test program, so only a run that judges its heap asks. Call
// it before the program's code takes its first block, from a static constructor of the first
// priority (the game's main file does for --memory-report): a block taken before and given
// back after would come off a count it never joined. Elsewhere the program's operator new
// counts its blocks always, and this does nothing.
void PlatformCountProgramBlocks();

// How many blocks the program's code has asked of operator new so far (0 under the address
// sanitizer, whose allocator stands in): the benchmarks count a loop's allocations with it.
int64_t PlatformAllocationCount();
