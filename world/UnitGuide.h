// The guide: the character named "HELP" that comes down to the player when called, talks,
// and flies ahead to what it was told to find. The world reset and the world file place and
// keep it, the script commands call and send it, the game tick moves it and the camera stops
// short of it while it talks. ResetGuide puts the state back to the program-start values.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

extern int32_t HelpInstance, HelpCharacter;  // its MapCharacterList and CharacterList rows, -1 none
extern bool HelpCalled, HelpGuiding, HelpSuppressed;
extern float HelpHeight, HelpBaseHeight;
extern Vector3Type HelpTarget;
extern bool HelpTargetIsItem;  // the guide's target is a placed item
extern int32_t HelpTargetRow;  // the row of the guide's target, -1 none

void ResetGuide();  // no guide, not called, guiding or suppressed, heights 0, no target

// The guide holds the player back until it is suppressed; a world without a guide ("HELP"
// not placed, or a row gone stale) has nothing to wait for.
bool GuideSuppressed();
