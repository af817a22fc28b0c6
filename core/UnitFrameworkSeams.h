// What program start and the input callbacks call in neighbouring subsystems. Each is
// declared here under its own name until its subsystem's header declares it.
#pragma once

#include <cstdint>

#include "core/UnitFrame.h"     // GameFrame
#include "data/UnitStartup.h"   // LoadGameData
#include "script/UnitEvents.h"  // KeyPressEvent

void CreateSwapFile();  // "Objects.dat" in UserFolder, empty
void DeleteSwapFile();  // deletes "Objects.dat" when it exists
