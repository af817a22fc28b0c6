// What program start and the frame callback call in neighbouring units that do not
// exist yet. Each moves to its own unit's header when that unit is built.
#pragma once

#include "core/UnitFrame.h"  // GameFrame

void CreateSwapFile();  // "Objects.dat" in UserFolder, empty
void DeleteSwapFile();  // deletes "Objects.dat" when it exists
