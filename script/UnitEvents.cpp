#include "script/UnitEvents.h"

bool UseAllowed = false;
