// Stand-ins for the units program start and the frame callback call, until they are
// built. Nothing may rely on what these do.
#include "core/UnitFrameworkSeams.h"

#include "core/UnitGlobal.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"

#include <fstream>

void CreateSwapFile() {
    std::ofstream(ResolvePath(UserFolder + "Objects.dat"), std::ios::binary | std::ios::trunc);
}

void DeleteSwapFile() { PlatformDeleteFile(UserFolder + "Objects.dat"); }
