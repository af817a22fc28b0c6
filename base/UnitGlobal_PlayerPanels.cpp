/*
 * Defines the player's switches and panel state; ResetPlayerState repeats the plain initial
 * values, so a changed default must change in both places.
 */
#include "base/UnitGlobal_PlayerPanels.h"

int32_t Money = 0;
bool LoadEnabled = true, SaveEnabled = true, TopsEnabled = true;
GpsPanelType GpsPanel;
int32_t UseTarget = -1;
int32_t NarrationQuest = -1, NarrationInfo = -1;

void ResetPlayerState() {
    Money = 0;
    LoadEnabled = SaveEnabled = TopsEnabled = true;
    GpsPanel = GpsPanelType{};
    UseTarget = -1;
    NarrationQuest = NarrationInfo = -1;
}
