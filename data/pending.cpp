// Placeholders for the world-data services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that.
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Program.h"
#include "data/UnitFragments.h"
#include "data/UnitSceneImport.h"
#include "data/UnitWorldFile.h"
