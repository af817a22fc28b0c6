// The world data model, player panels group: the player controller's switches and panels
// that start-up sets and saved games keep: the money, the script switches of the load, save
// and best-score menus, the map panel of the script command GPS, the use target's row and
// the quest narration.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"

extern int32_t Money;
extern bool LoadEnabled, SaveEnabled, TopsEnabled;  // LOAD_ENABLED, SAVE_ENABLED, TOPS_ENABLED

struct GpsPanelType {  // the map panel of the script command GPS
    bool Shown = false;
    uint8_t TargetKind = 0;
    int32_t Target = -1;
    Vector3Type Position;
    std::string Label;
    float Distance = 100000.0f;
};
extern GpsPanelType GpsPanel;
extern int32_t UseTarget;                      // the row the cursor's use names, -1 none
extern int32_t NarrationQuest, NarrationInfo;  // the quest narration PlayQuestNarration plays, -1 none

void ResetPlayerState();  // the start-up values above

constexpr uint8_t GpsPointKind = 5;  // the GPS points at GpsPanel.Position, not at a row
