#include "base/UnitGlobal_Map.h"

#include <algorithm>
#include <cstring>

int32_t CellSizeX = 8, CellSizeZ = 8;
int32_t MapWidth = MaxMapSize, MapHeight = MaxMapSize;

// The grids are zero at program start and live in zero-filled storage: an untouched
// page costs no memory until a map is loaded.
GroundCellType GroundCellGrid[CellGridSize];
float GroundHeightGrid[CornerGridSize];
uint8_t GroundAlphaGrid[CornerGridSize];
uint32_t GroundColorGrid[CornerGridSize];

std::vector<MapObjectItemType> MapObjectList;
std::vector<MapItemItemType> MapItemList;
std::vector<MapFXItemType> MapFXList;
std::vector<MapSoundSourceItemType> MapSoundSourceList;
std::vector<MapAnimalItemType> MapAnimalList;
std::vector<CharacterInstanceType> MapCharacterList;
std::vector<MapGrounDensityItemType> MapGroundDensityList;
std::vector<ActiveObjectItemType> ActiveObjectList;
std::vector<MapItemItemType> StoredItemList;

// The index grids are never destroyed: the process's end frees them, and walking six
// million handles at every exit would cost more than a whole test program's start.
namespace {
union IndexGridStore {
    struct {
        IntegerListType Cells[6][CellGridSize];
        IntegerListType Regions[2][RegionGridSize];
    } Grids;
    constexpr IndexGridStore() : Grids() {}
    ~IndexGridStore() {}
};
IndexGridStore IndexGrids;
}  // namespace

IntegerListType (&MapObjectCells)[CellGridSize] = IndexGrids.Grids.Cells[0];
IntegerListType (&MapItemCells)[CellGridSize] = IndexGrids.Grids.Cells[1];
IntegerListType (&MapFXCells)[CellGridSize] = IndexGrids.Grids.Cells[2];
IntegerListType (&MapSoundSourceCells)[CellGridSize] = IndexGrids.Grids.Cells[3];
IntegerListType (&MapAnimalCells)[CellGridSize] = IndexGrids.Grids.Cells[4];
IntegerListType (&MapCharacterCells)[CellGridSize] = IndexGrids.Grids.Cells[5];
IntegerListType (&MapObjectRegions)[RegionGridSize] = IndexGrids.Grids.Regions[0];
IntegerListType (&MapFXRegions)[RegionGridSize] = IndexGrids.Grids.Regions[1];
IntegerListType AlwaysVisibleObjectList;
IntegerListType AttachedSoundSourceList;

int32_t CellIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= MapWidth || row >= MapHeight) return -1;
    return row * MapWidth + column;
}

int32_t CornerIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column > MapWidth || row > MapHeight) return -1;
    return row * (MapWidth + 1) + column;
}

int32_t RegionIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= RegionCountX || row >= RegionCountY) return -1;
    return row * RegionCountX + column;
}

void ResetGroundCell(GroundCellType& cell) {
    cell.Layer1 = 0;
    cell.Layer1Saved = 0;
    cell.Layer2 = cell.Layer2Saved = -1;
    cell.ShadeLayer = cell.ShadeLayerSaved = -1;
    cell.DensityPatch = -1;
}

// Zeroes a grid page by page, writing only pages that hold something: a grid no map has
// touched then stays unbacked by memory, and a reset of an empty world costs only reads.
static void ZeroUntouched(void* grid, size_t bytes) {
    constexpr size_t Page = 4096;
    static const uint8_t zero[Page] = {};
    uint8_t* p = static_cast<uint8_t*>(grid);
    for (size_t at = 0; at < bytes; at += Page) {
        const size_t n = std::min(Page, bytes - at);
        if (std::memcmp(p + at, zero, n) != 0) std::memset(p + at, 0, n);
    }
}

uint32_t MapGeneration = 0;

void ResetWorldTables() {
    ++MapGeneration;
    CellSizeX = CellSizeZ = 8;
    MapWidth = MapHeight = MaxMapSize;
    ZeroUntouched(GroundCellGrid, sizeof GroundCellGrid);
    ZeroUntouched(GroundHeightGrid, sizeof GroundHeightGrid);
    ZeroUntouched(GroundAlphaGrid, sizeof GroundAlphaGrid);
    ZeroUntouched(GroundColorGrid, sizeof GroundColorGrid);
    ClearMapRows();
    TrimIntegerListStore();
}

void ClearMapRows() {
    MapObjectList.clear();
    MapItemList.clear();
    MapFXList.clear();
    MapSoundSourceList.clear();
    MapAnimalList.clear();
    MapCharacterList.clear();
    MapGroundDensityList.clear();
    ActiveObjectList.clear();
    StoredItemList.clear();
    for (IntegerListType* grid :
         {MapObjectCells, MapItemCells, MapFXCells, MapSoundSourceCells, MapAnimalCells, MapCharacterCells})
        ClearLists(grid, CellGridSize);
    ClearLists(MapObjectRegions, RegionGridSize);
    ClearLists(MapFXRegions, RegionGridSize);
    AlwaysVisibleObjectList.Clear();
    AttachedSoundSourceList.Clear();
}
