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

// Placeholder: the terrain and per-cell list part of the reset; the time of day and the
// weather are not reset yet.
void ResetWorld() {
    for (GroundCellType& cell : GroundCellGrid) ResetGroundCell(cell);
    std::fill(std::begin(GroundHeightGrid), std::end(GroundHeightGrid), 0.0f);
    std::fill(std::begin(GroundAlphaGrid), std::end(GroundAlphaGrid), uint8_t(255));
    std::fill(std::begin(GroundColorGrid), std::end(GroundColorGrid), 0xFFFFFFFFu);
    for (IntegerListType* grid :
         {MapObjectCells, MapItemCells, MapFXCells, MapSoundSourceCells, MapAnimalCells, MapCharacterCells})
        for (int32_t i = 0; i < CellGridSize; ++i) grid[i].Clear();
}

// Placeholder: appends nothing.
void LoadObjectsFile(const std::string&) {}

// Placeholder: imports nothing.
void ImportMapFile(const std::string&, float) {}
