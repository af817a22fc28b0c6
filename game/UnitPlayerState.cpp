/*
 * Defines player globals, resets them to their start values and derives the arrow model from the
 * GPS target.
 */
#include "game/UnitPlayerState.h"

#include "render/UnitHud.h"
#include "render/UnitInterface.h"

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

void SetGpsArrow() {
    const uint8_t kind = GpsPanel.TargetKind;
    // The point kind ignores Target; the kinds below it need one, so kind 1 with Target -1 gives
    // model -1.
    const bool pointing = kind == GpsPointKind || (kind >= 1 && kind < GpsPointKind && GpsPanel.Target >= 0);
    GpsArrowModel = pointing ? HelpDirMesh : -1;
}
