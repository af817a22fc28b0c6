// World tests start from empty map tables and catalogues, the default grid and the
// program-start clock; helpers add object types, placed objects and effects and size the map.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame.h"
#include "script/UnitEvents.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

// Every test starts from the program's start (tests/support/StartState.h); these put a part
// of it back within a test, between its cases.
// The clock, the light and the values they read; cheap.
inline void ResetDayForTest() {
    ResetGlobals();
    ResetFrame();  // the sky change's factors
    ResetSystemSettings();
    ResetDayTime();
    ResetEvents();
    MapObjectList.clear();
}
// Everything a world test reads.
inline void ResetWorldForTest() {
    ResetWorldTables();
    ResetCatalogues();
    ResetGrid();
    ResetDayForTest();
}

// An object type with one level of detail (the given last LOD distance) and a kind.
inline int32_t AddObjectType(float lodDistance, uint8_t kind = 0, int32_t model = -1) {
    ObjectItemType t;
    t.Kind = kind;
    t.LodDistances = {lodDistance / 2, lodDistance};
    t.Models = {model};
    t.FrontModes = {0};
    GroundObjectList.push_back(t);
    return int32_t(GroundObjectList.size()) - 1;
}

// A placed object of a type at a world point.
inline int32_t AddMapObject(int32_t type, float x, float z, float y = 0) {
    MapObjectItemType o;
    o.ObjectType = o.DisplayType = type;
    o.Position = Vector3(x, y, z);
    o.Direction = Vector3(0, 0, 1);
    o.Up = Vector3(0, 1, 0);
    MapObjectList.push_back(o);
    return int32_t(MapObjectList.size()) - 1;
}

// World x and z of the centre of a cell of the current map.
inline float CellCentreX(int32_t column) {
    return float(-(MapWidth / 2) * CellSizeX + column * CellSizeX) + CellSizeX / 2.0f;
}
inline float CellCentreZ(int32_t row) {
    return float((MapHeight / 2) * CellSizeZ - row * CellSizeZ) - CellSizeZ / 2.0f;
}

inline void UseMap(int32_t width, int32_t height) {
    MapWidth = width;
    MapHeight = height;
}

inline std::vector<int32_t> ListOf(const IntegerListType& list) { return {list.begin(), list.end()}; }

// Every non-empty list of a cell grid and a region grid (objects', effects'), each after its
// (negated) index, its rows sorted: what a rebuild files equals what a move or a placement
// filed, whatever the order within a list.
template <class Cells, class Regions>
std::vector<std::vector<int32_t>> RowsOfEachList(const Cells& cells, const Regions& regions) {
    std::vector<std::vector<int32_t>> lists;
    for (int32_t c = 0; c < MapWidth * MapHeight; ++c)
        if (!cells[c].Empty()) lists.push_back({-1 - c}), lists.push_back(ListOf(cells[c]));
    for (int32_t r = 0; r < RegionGridSize; ++r)
        if (!regions[r].Empty()) lists.push_back({-1 - r}), lists.push_back(ListOf(regions[r]));
    for (std::vector<int32_t>& list : lists) std::sort(list.begin(), list.end());
    return lists;
}
inline std::vector<std::vector<int32_t>> ObjectRowsOfEachList() { return RowsOfEachList(MapObjectCells, MapObjectRegions); }

class WorldTest : public ::testing::Test {};
