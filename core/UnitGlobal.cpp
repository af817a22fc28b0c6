#include "core/UnitGlobal.h"

std::string ScriptFolder;

// audio
std::vector<GroundSoundItemType> GroundSoundList;
