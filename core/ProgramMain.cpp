// The game's program entry.
#include <cstring>

#include "core/UnitProgram.h"
#include "platform/PlatformMemory.h"

namespace {

// A run that writes the memory report counts its own heap from before its code takes the
// first block, so its switch is looked for ahead of the static tables' making (the C library
// hands each constructor the program's arguments).
[[gnu::constructor(101)]] void CountTheProgramsBlocksForTheMemoryReport(int argc, char** argv, char**) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--memory-report") == 0) PlatformCountProgramBlocks();
}

}  // namespace

int main(int argc, char** argv) { return ProgramEntry(argc, argv); }
