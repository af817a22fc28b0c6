/*
 * Holds the guide's shared state as globals; a field added here needs its starting value repeated
 * in ResetGuide.
 */
#include "world/UnitGuide.h"

#include "base/UnitGlobal_Map.h"

int32_t HelpInstance = -1, HelpCharacter = -1;
bool HelpCalled = false, HelpGuiding = false, HelpSuppressed = false;
float HelpHeight = 0, HelpBaseHeight = 0;
Vector3Type HelpTarget;
bool HelpTargetIsItem = false;
int32_t HelpTargetRow = -1;

void ResetGuide() {
    HelpInstance = HelpCharacter = -1;
    HelpCalled = HelpGuiding = HelpSuppressed = false;
    HelpHeight = HelpBaseHeight = 0;
    HelpTarget = Vector3Type{};
    HelpTargetIsItem = false;
    HelpTargetRow = -1;
}

bool GuideSuppressed() {
    // The size is read on each call, so once the list shrinks to 3 rows, a HelpInstance of 3 gives
    // true.
    return HelpSuppressed || HelpInstance < 0 || HelpInstance >= int32_t(MapCharacterList.size());
}
