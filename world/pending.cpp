// Placeholders for the world services that the frame driver already calls. Each entry
// does the least (or nothing) and is deleted when the real unit lands; nothing may
// depend on what a placeholder does.
#include <cmath>

#include "base/UnitGlobal.h"
#include "base/UnitUtils.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

std::vector<ViewRingOffset>
    ViewRings[ViewRingCount];  // placeholder: defined by the grid unit, filled by BuildViewRings

// Placeholders: world grid; the conversions as the grid defines them, cut toward zero.
int32_t GetCellX(float x, float) {
    return TruncFloat((x + float((MapWidth / 2) * CellSizeX)) / float(CellSizeX));
}
int32_t GetCellY(float, float z) {
    return -TruncFloat((z - float((MapHeight / 2) * CellSizeZ)) / float(CellSizeZ));
}
int32_t GetRegionX(float x, float) {
    return TruncFloat((x + float((RegionCountX / 2) * RegionSize)) / float(RegionSize));
}
int32_t GetRegionY(float, float z) {
    return -TruncFloat((z - float((RegionCountY / 2) * RegionSize)) / float(RegionSize));
}
void RebuildObjectGrid() {}               // placeholder: world grid
void RebuildFXGrid() {}                   // placeholder: world grid
void RebuildAttachedSoundSourceList() {}  // placeholder: world grid
void ResetObjectTypeSwitches() {          // placeholder: world grid
    for (ObjectItemType& t : GroundObjectList) {
        t.VisibleSwitch = t.VisibleSwitchDefault;
        t.EnabledSwitch = t.EnabledSwitchDefault;
    }
}
void MoveCharacterCell(int32_t, int32_t, int32_t, int32_t, int32_t) {}  // placeholder: world grid

float GetGroundHeight(float, float) { return -1000.0f; }  // placeholder: terrain, no ground anywhere
void FitObjectsToGround() {}                              // placeholder: terrain

// Placeholder: camera control; the camera stands above the player, looking along its forward.
void UpdateCamera(bool, float) {
    const PoseStateType& p = PlayerPose;
    Camera.SetCameraPosition(p.Position.x, p.Position.y + SystemSettings.CAMERAWALKHEIGHT, p.Position.z);
    Camera.SetCameraDirection(p.Forward.x, p.Forward.y, p.Forward.z, 0, 1, 0);
}
void ComputeStrategyBounds() {}  // placeholder: camera control

// Placeholder: day and night; keeps the clock's fraction of the day only.
void SetTimeOfDay(bool, float hours) {
    const float day = hours / 24.0f;
    TimeOfDay = day - std::floor(day);
}
void UpdateSceneLight() {}  // placeholder: day and night
