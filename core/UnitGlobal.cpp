#include "core/UnitGlobal.h"

std::string ScriptFolder;
