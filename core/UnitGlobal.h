// The world data model: every global table and value of the engine.
#pragma once

#include <string>

extern std::string ScriptFolder;  // the data folder's script folder, ends with "/"

// audio
#include <cstdint>
#include <vector>

#include "core/UnitMath.h"

// An ambient sound definition ("GroundSoundList.dat"); the ambient update keeps the state fields.
struct GroundSoundItemType {
    std::string Name;
    int32_t Sound = -1; // its sound in the ambient bank
    float MinDistance = 0, MaxDistance = 0;
    uint8_t Directional = 0;
    uint8_t Condition = 0;
    uint8_t Placement = 0;
    uint8_t OneShot = 0;
    uint8_t AmbientSwitch = 0;
    uint8_t Playing = 0;   // the ambient update started the sound and has not stopped it
    float Attenuation = 1; // 0 full .. 1 silent
    Vector3Type SourcePoint;
};
extern std::vector<GroundSoundItemType> GroundSoundList; // ambient sound definitions
