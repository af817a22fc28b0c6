// Placeholders for the world-data services that the engine core already calls. Each
// entry does the least its callers rely on and is deleted when the real unit lands;
// nothing may depend on what a placeholder does beyond that.
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Program.h"
#include "data/UnitFragments.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitSceneImport.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldReset.h"
#include "world/UnitDayTime.h"

#include <algorithm>

// Placeholder: reads nothing; the map tables stay as they are.
void LoadWorld(const std::string&, int32_t, int32_t) {
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    GameJustLoaded = true;
}

// Placeholder: writes nothing.
void SaveWorld(const std::string&, int32_t, int32_t) {}

// Placeholder: writes nothing.
void SaveTopScores() {}

// Placeholder: the terrain, per-cell list and time-of-day part of the reset; the weather
// is not reset yet.
void ResetWorld() {
    for (GroundCellType& cell : GroundCellGrid) ResetGroundCell(cell);
    std::fill(std::begin(GroundHeightGrid), std::end(GroundHeightGrid), 0.0f);
    std::fill(std::begin(GroundAlphaGrid), std::end(GroundAlphaGrid), uint8_t(255));
    std::fill(std::begin(GroundColorGrid), std::end(GroundColorGrid), 0xFFFFFFFFu);
    for (IntegerListType* grid :
         {MapObjectCells, MapItemCells, MapFXCells, MapSoundSourceCells, MapAnimalCells, MapCharacterCells})
        for (int32_t i = 0; i < CellGridSize; ++i) grid[i].Clear();
    // With TIMEFLOW off the light of the earlier day stays: the call is not forced.
    SetTimeOfDay(/*force=*/false, 12);
    UpdateSceneLight();
}

// Placeholder: appends nothing.
void LoadObjectsFile(const std::string&) {}

// Placeholder: imports nothing.
void ImportMapFile(const std::string&, float) {}
