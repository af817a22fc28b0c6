// Placeholders for the world services that the frame driver already calls. Each entry
// does the least (or nothing) and is deleted when the real unit lands; nothing may
// depend on what a placeholder does.
#include <cmath>

#include "base/UnitGlobal.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

std::vector<ViewRingOffset>
    ViewRings[ViewRingCount];  // placeholder: defined by the grid unit, filled by BuildViewRings

int32_t GetCellX(float, float) { return 0; }                            // placeholder: world grid
int32_t GetCellY(float, float) { return 0; }                            // placeholder: world grid
void MoveCharacterCell(int32_t, int32_t, int32_t, int32_t, int32_t) {}  // placeholder: world grid

float GetGroundHeight(float, float) { return -1000.0f; }  // placeholder: terrain, no ground anywhere

// Placeholder: day and night; keeps the clock's fraction of the day only.
void SetTimeOfDay(bool, float hours) {
    const float day = hours / 24.0f;
    TimeOfDay = day - std::floor(day);
}
void UpdateSceneLight() {}  // placeholder: day and night
