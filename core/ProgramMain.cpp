// The game's program entry.
#include "core/UnitProgram.h"

int main(int argc, char** argv) { return ProgramEntry(argc, argv); }
