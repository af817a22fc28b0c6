// Placeholders for the script-engine services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that.
#include "base/UnitGlobal_Script.h"
#include "script/UnitEvents.h"

// Placeholder: no key has a handler yet.
void KeyPressEvent(int32_t) {}
