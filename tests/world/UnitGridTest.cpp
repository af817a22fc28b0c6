// The world grid: conversions at the map's edges, the view rings, the list orders the
// rebuilds and the movers leave, and the movers' handling of stale and off-map cells.
#include "tests/support/WorldTestSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "base/UnitObjectKinds.h"
#include "data/UnitWorldReset.h"
#include "script/ObjectRows.h"
#include "world/UnitEffects.h"

namespace {

using GridTest = WorldTest;

TEST_F(GridTest, ConversionsAtTheEdgesOfTheDefaultMap) {
    struct Case {
        float X, Z;
        int32_t Column, Row, RegionColumn, RegionRow;
    };
    const Case cases[] = {
        {-4096, 4096, 0, 0, 0, 0},            // the top-left corner
        {-4100, 4100, 0, 0, 0, 0},            // less than a cell outside: cut toward zero
        {-4105, 4105, -1, -1, 0, 0},          // more than a cell outside
        {4096, -4096, 1024, 1024, 128, 128},  // the far edges lie outside
        {0, 0, 512, 512, 64, 64},
        {-0.5f, 0.5f, 511, 511, 63, 63},
        {7.99f, -7.99f, 512, 512, 64, 64},
        // A damaged file's far position (past the int32 range of cells and regions): 2^30
        // with its sign, which callers can negate and add ring offsets to.
        {-1e12f, 1e12f, -(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30)},
        {1e12f, -1e12f, 1 << 30, 1 << 30, 1 << 30, 1 << 30},
        {-3e38f, 3e38f, -(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << ", " << c.Z);
        EXPECT_EQ(GetCellX(c.X, c.Z), c.Column);
        EXPECT_EQ(GetCellY(c.X, c.Z), c.Row);
        EXPECT_EQ(GetRegionX(c.X, c.Z), c.RegionColumn);
        EXPECT_EQ(GetRegionY(c.X, c.Z), c.RegionRow);
    }
}

TEST_F(GridTest, ASmallMapSitsInTheMiddleRegions) {
    UseMap(64, 64);
    EXPECT_EQ(GetCellX(-256, 0), 0);
    EXPECT_EQ(GetCellY(0, 256), 0);
    EXPECT_EQ(GetCellX(255.9f, 0), 63);
    for (int32_t cell = 0; cell < 64; ++cell) {
        EXPECT_EQ(GetCellRegionX(cell), 60 + cell / 8);
        EXPECT_EQ(GetCellRegionY(cell), 60 + cell / 8);
        EXPECT_EQ(GetCellRegionX(cell), GetRegionX(CellCentreX(cell), 0));
        EXPECT_EQ(GetCellRegionY(cell), GetRegionY(0, CellCentreZ(cell)));
    }
}

TEST_F(GridTest, ViewRingsRunFromTheFarthestOffsetToTheCentre) {
    ViewRingRadius[0] = 0;
    ViewRingRadius[1] = 1;
    BuildViewRings();
    ASSERT_EQ(ViewRings[0].size(), 1u);
    EXPECT_EQ(ViewRings[0][0].ColumnOffset, 0);
    EXPECT_EQ(ViewRings[0][0].RowOffset, 0);
    ASSERT_EQ(ViewRings[1].size(), 9u);
    EXPECT_EQ(ViewRings[1].front().ColumnOffset, -1);  // the first corner in fill order
    EXPECT_EQ(ViewRings[1].front().RowOffset, -1);
    EXPECT_EQ(ViewRings[1].back().ColumnOffset, 0);
    EXPECT_EQ(ViewRings[1].back().RowOffset, 0);
    for (int32_t k = 0; k < ViewRingCount; ++k) {
        const int32_t r = ViewRingRadius[k];
        const std::vector<ViewRingOffset>& ring = ViewRings[k];
        ASSERT_EQ(ring.size(), size_t((2 * r + 1) * (2 * r + 1)));
        auto d = [](const ViewRingOffset& o) {
            return o.ColumnOffset * o.ColumnOffset + o.RowOffset * o.RowOffset;
        };
        for (size_t i = 1; i < ring.size(); ++i) EXPECT_GE(d(ring[i - 1]), d(ring[i]));
    }
    EXPECT_EQ(ViewRings[5].size(), 625u);  // radius 12 by default
}

// The rings are ordered as a plain selection sort orders them (the first of equal maxima
// swapped into place), which scrambles equal distances in its own way; the drawing passes
// walk cells in that order, so it must stay. The reference is that sort itself.
TEST_F(GridTest, ViewRingsKeepTheSelectionSortsOrderOfEqualDistances) {
    auto selectionSorted = [](int32_t r) {
        std::vector<ViewRingOffset> ring;
        for (int32_t c = -r; c <= r; ++c)
            for (int32_t w = -r; w <= r; ++w) ring.push_back({c, w});
        auto d = [](const ViewRingOffset& o) {
            return o.ColumnOffset * o.ColumnOffset + o.RowOffset * o.RowOffset;
        };
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < ring.size(); ++j)
                if (d(ring[j]) > d(ring[best])) best = j;
            std::swap(ring[i], ring[best]);
        }
        return ring;
    };
    // 2: a ring small enough to read; 5 and 12: the defaults; 32: the largest a script sets;
    // 5 again, twice: a radius made before comes back whole, whatever was done to the ring.
    for (const int32_t r : {0, 1, 2, 5, 12, 32, 5, 5}) {
        ViewRingRadius[2] = r;
        ViewRings[2].assign(3, ViewRingOffset{9, 9});
        BuildViewRings();
        const std::vector<ViewRingOffset> expected = selectionSorted(r);
        ASSERT_EQ(ViewRings[2].size(), expected.size()) << "radius " << r;
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(ViewRings[2][i].ColumnOffset, expected[i].ColumnOffset) << "radius " << r << " at " << i;
            ASSERT_EQ(ViewRings[2][i].RowOffset, expected[i].RowOffset) << "radius " << r << " at " << i;
        }
    }
}

// Rows 0..3 of one cell with last LOD distances 20, 10, 20, 30: the exchange pattern
// gives 3, 2, 0, 1 (a stable sort would give 3, 0, 2, 1).
TEST_F(GridTest, RebuildOrdersCellListsByTheExchangePattern) {
    const int32_t t10 = AddObjectType(10), t20 = AddObjectType(20), t30 = AddObjectType(30);
    for (const int32_t t : {t20, t10, t20, t30}) AddMapObject(t, 1, 1);
    RebuildObjectGrid();
    const int32_t cell = CellIndex(512, 511);
    EXPECT_EQ(ListOf(MapObjectCells[cell]), (std::vector<int32_t>{3, 2, 0, 1}));
    EXPECT_EQ(MapObjectList[0].CellX, 512);
    EXPECT_EQ(MapObjectList[0].CellY, 511);
    EXPECT_EQ(MapObjectList[0].RegionX, 64);
    EXPECT_EQ(MapObjectList[0].RegionY, 63);
}

TEST_F(GridTest, ACrowdedCellIsSortedLikeAShortOne) {
    const int32_t types[3] = {AddObjectType(20), AddObjectType(10), AddObjectType(30)};
    for (int32_t i = 0; i < 300; ++i) AddMapObject(types[(i * 7) % 3], 1, 1);
    RebuildObjectGrid();
    const std::vector<int32_t> rows = ListOf(MapObjectCells[CellIndex(512, 511)]);
    ASSERT_EQ(rows.size(), 300u);
    auto key = [](int32_t row) {
        return GroundObjectList[size_t(MapObjectList[size_t(row)].ObjectType)].LodDistances.back();
    };
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_GE(key(rows[i - 1]), key(rows[i]));
}

// A script may crowd one cell with thousands of objects; their lists are ordered in n log n
// steps, and still exactly as the exchange pattern orders them, which scrambles equal keys
// in its own way. The reference is that pattern itself, over the rows in filing order.
TEST_F(GridTest, LongListsKeepTheExchangePatternsOrderOfEqualKeys) {
    auto exchangeOrdered = [](std::vector<int32_t> rows, auto key, auto beats) {
        for (size_t i = 0; i + 1 < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
                if (beats(key(rows[j]), key(rows[i]))) std::swap(rows[i], rows[j]);
        return rows;
    };
    struct Case {
        int32_t Count, Types;
        bool Runs;  // types in long runs rather than scattered
    };
    // 65: just past a short list; one type: all keys equal; 2: the near and far kinds' split
    // alone; 40: many small groups; 1,500: past the old sort's buffer.
    const Case cases[] = {{65, 3, false}, {65, 1, false}, {200, 2, false}, {200, 40, false},
                          {300, 5, true}, {1500, 7, false}, {1500, 3, true}};
    const uint8_t kinds[] = {0, ObjectKindSwayStrong, ObjectKindSplit, 3, ObjectKindSplitSway};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " objects of " << c.Types << " types");
        MapObjectList.clear();
        GroundObjectList.clear();
        std::vector<int32_t> types;
        for (int32_t t = 0; t < c.Types; ++t)
            types.push_back(AddObjectType(float(10 + (t * 7) % 5 * 10), kinds[t % 5]));
        uint32_t seed = 12345;
        for (int32_t i = 0; i < c.Count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int32_t t = c.Runs ? (i / 37 + int32_t(seed >> 30)) % c.Types : int32_t((seed >> 16) % uint32_t(c.Types));
            AddMapObject(types[size_t(t)], 1, 1);
        }
        RebuildObjectGrid();
        std::vector<int32_t> filed(size_t(c.Count));
        for (int32_t i = 0; i < c.Count; ++i) filed[size_t(i)] = i;
        auto typeOf = [](int32_t row) -> const ObjectItemType& { return GroundObjectList[size_t(MapObjectList[size_t(row)].ObjectType)]; };
        const auto lod = [&](int32_t row) { return typeOf(row).LodDistances.back(); };
        const auto split = [&](int32_t row) { return IsNearSplitKind(typeOf(row).Kind) ? 1 : 0; };
        EXPECT_EQ(ListOf(MapObjectCells[CellIndex(512, 511)]),
                  exchangeOrdered(filed, lod, [](float j, float i) { return j > i; }));
        EXPECT_EQ(ListOf(MapObjectRegions[RegionIndex(64, 63)]),
                  exchangeOrdered(filed, split, [](int32_t j, int32_t i) { return i > j; }));
    }
}

TEST_F(GridTest, RebuildPutsTheSplitKindsLastAndAlwaysVisibleObjectsApart) {
    const int32_t k12 = AddObjectType(10, ObjectKindSwayStrong), plain = AddObjectType(10),
                  k13 = AddObjectType(10, ObjectKindSplitSway), k14 = AddObjectType(10, ObjectKindSplit),
                  k15 = AddObjectType(10, ObjectKindAlwaysVisible), always = AddObjectType(10);
    GroundObjectList[size_t(always)].AlwaysRender = true;
    for (const int32_t t : {k12, plain, k13, plain, k14, k15, always}) AddMapObject(t, 1, 1);
    AddMapObject(plain, 5000, 0);  // off the map: no list of a cell
    RebuildObjectGrid();
    const int32_t region = RegionIndex(64, 63);
    EXPECT_EQ(ListOf(MapObjectRegions[region]), (std::vector<int32_t>{1, 3, 2, 0, 4}));
    EXPECT_EQ(ListOf(AlwaysVisibleObjectList), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(MapObjectCells[CellIndex(512, 511)].Count(), 7);
    EXPECT_EQ(MapObjectList[7].CellX, 1137);
}

// On a 64 x 64 map (the sample world's size) a move must file the object where a rebuild
// would have filed it: the same cell lists, and the same rows in each region (a region list
// is ordered differently after a move than after a rebuild).
TEST_F(GridTest, AMoveOnASmallMapAgreesWithARebuild) {
    UseMap(64, 64);
    const int32_t near = AddObjectType(10), far = AddObjectType(40);
    AddMapObject(near, CellCentreX(3), CellCentreZ(3));
    AddMapObject(far, CellCentreX(3), CellCentreZ(3));
    AddMapObject(far, CellCentreX(20), CellCentreZ(30));
    RebuildObjectGrid();
    EXPECT_EQ(MapObjectList[0].RegionX, 60);
    EXPECT_EQ(MapObjectList[2].RegionY, 63);

    MapObjectItemType& o = MapObjectList[0];
    o.Position = Vector3(CellCentreX(20), 0, CellCentreZ(30));
    const int32_t column = GetCellX(o.Position.x, o.Position.z), row = GetCellY(o.Position.x, o.Position.z);
    MoveMapObjectCell(o.CellX, o.CellY, 0, column, row);

    auto snapshot = [] {
        std::vector<std::vector<int32_t>> lists;
        for (int32_t c = 0; c < 64 * 64; ++c)
            if (!MapObjectCells[c].Empty()) lists.push_back(ListOf(MapObjectCells[c]));
        for (int32_t r = 0; r < RegionGridSize; ++r) {
            if (MapObjectRegions[r].Empty()) continue;
            std::vector<int32_t> rows = ListOf(MapObjectRegions[r]);
            std::sort(rows.begin(), rows.end());
            lists.push_back({-r});
            lists.push_back(rows);
        }
        return lists;
    };
    const auto moved = snapshot();
    EXPECT_EQ(ListOf(MapObjectCells[CellIndex(20, 30)]), (std::vector<int32_t>{2, 0}));
    RebuildObjectGrid();
    EXPECT_EQ(snapshot(), moved);
}

// Every object list of a small map, for comparing a per-row filing with a rebuild.
std::vector<std::vector<int32_t>> ObjectListsOfSmallMap() {
    std::vector<std::vector<int32_t>> lists;
    for (int32_t c = 0; c < MapWidth * MapHeight; ++c)
        if (!MapObjectCells[c].Empty()) lists.push_back({-1 - c}), lists.push_back(ListOf(MapObjectCells[c]));
    for (int32_t r = 0; r < RegionGridSize; ++r)
        if (!MapObjectRegions[r].Empty()) lists.push_back({-1 - r}), lists.push_back(ListOf(MapObjectRegions[r]));
    lists.push_back(ListOf(AlwaysVisibleObjectList));
    return lists;
}

// Objects added and deleted one row at a time leave every list exactly as a rebuild of the
// same rows would: equal keys (which the exchange pattern does not keep in row order), the
// split kinds of the regions, always-visible objects and rows off the map, deletions at the
// front, middle and end.
TEST_F(GridTest, ObjectsFiledAndUnfiledRowByRowMatchARebuild) {
    UseMap(64, 64);
    const int32_t types[] = {AddObjectType(20), AddObjectType(10), AddObjectType(20, ObjectKindSwayStrong),
                             AddObjectType(30), AddObjectType(10, ObjectKindAlwaysVisible)};
    uint32_t seed = 7;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // Few cells, so that lists hold many equal keys; one in nine off the map.
    auto place = [&](int32_t type) {
        const int32_t column = 30 + int32_t(next(3)) * 4, row = 30 + int32_t(next(2)) * 9;
        if (next(9) == 0) return AddMapObject(type, 5000, 0);
        return AddMapObject(type, CellCentreX(column), CellCentreZ(row));
    };
    for (int32_t i = 0; i < 40; ++i) place(types[next(5)]);
    RebuildObjectGrid();

    for (int32_t step = 0; step < 24; ++step) {
        SCOPED_TRACE(step);
        if (step % 3 == 2) {
            const int32_t row = step % 4 == 0 ? 0 : int32_t(next(uint32_t(MapObjectList.size())));
            ASSERT_TRUE(UnfileMapObject(row));
            RemoveMapObjectRow(row);
        } else {
            FileNewMapObject(place(types[next(5)]));
        }
        const auto filed = ObjectListsOfSmallMap();
        RebuildObjectGrid();
        ASSERT_EQ(filed, ObjectListsOfSmallMap());
    }
    UnfileMapObject(int32_t(MapObjectList.size()));  // no such row: nothing
}

// Objects moved about on and off a small map stand, after each move, in the lists a rebuild
// puts them in (each list's rows; a move orders them otherwise): off the map in no cell list
// and in the region of their position, in the strip beyond the left and top edges that the
// cut toward zero gives to the edge cells, and back on it; on a map whose edges lie inside
// regions and on one whose edges are region boundaries.
TEST_F(GridTest, ObjectsMovedOnAndOffTheMapStandWhereARebuildFilesThem) {
    const int32_t types[] = {AddObjectType(20), AddObjectType(10)};
    for (const int32_t side : {30, 32}) {  // x from -120 to 120; from -128 to 128
        UseMap(side, side);
        MapObjectList.clear();
        for (int32_t i = 0; i < 6; ++i) AddMapObject(types[i % 2], CellCentreX(i * 5), CellCentreZ(i * 4));
        RebuildObjectGrid();
        const float left = -float(side / 2 * CellSizeX), top = float(side / 2 * CellSizeZ);
        const Vector3Type places[] = {
            {left - 5, 0, 30},          // in the strip left of the map: column 0
            {left - 10, 0, 30},         // off the map: column -1
            {left - 80, 0, -50},        // farther off
            {-left + 5, 0, top + 4},    // off the right edge, in the strip above the top one
            {30, 0, 30},                // back on the map
            {5000, 0, 5000},            // off the region grid too
            {1e12f, 0, -1e12f},         // a damaged file's
            {left + 1, 0, top - 1},     // the map's corner cell
        };
        uint32_t seed = 11;
        for (int32_t step = 0; step < 40; ++step) {
            seed = seed * 1103515245u + 12345u;
            const int32_t row = int32_t((seed >> 16) % 6);
            MapObjectList[size_t(row)].Position = places[(seed >> 8) % std::size(places)];
            SCOPED_TRACE(testing::Message() << "map " << side << ", step " << step << ": row " << row << " to "
                                            << MapObjectList[size_t(row)].Position.x << ", "
                                            << MapObjectList[size_t(row)].Position.z);
            ReindexMapObject(row);
            const auto moved = ObjectRowsOfEachList();
            RebuildObjectGrid();
            ASSERT_EQ(moved, ObjectRowsOfEachList());
        }
    }
}

// Effects that follow objects moved about on and off a small map stand, after each move,
// in the lists a rebuild puts them in, as their records name them: off the map they keep
// their last cell on it, record and lists alike, and they follow their object back.
TEST_F(GridTest, EffectsFollowingObjectsOnAndOffTheMapStandWhereARebuildFilesThem) {
    const int32_t type = AddObjectType(20);
    for (const int32_t side : {30, 32}) {
        UseMap(side, side);
        MapObjectList.clear();
        MapFXList.clear();
        for (int32_t i = 0; i < 4; ++i) AddMapObject(type, CellCentreX(i * 5), CellCentreZ(i * 4));
        RebuildObjectGrid();
        for (int32_t i = 0; i < 6; ++i) {  // objects 0 and 1 carry two effects each
            MapFXItemType fx;
            fx.InUse = 1;
            fx.Kind = uint8_t(1 + i % 3);
            fx.AttachKind = FXAttachObject;
            fx.AttachIndex = i % 4;
            fx.Position = MapObjectList[size_t(i % 4)].Position;
            fx.CellX = GetCellX(fx.Position.x, fx.Position.z);
            fx.CellY = GetCellY(fx.Position.x, fx.Position.z);
            fx.RegionX = GetCellRegionX(fx.CellX);
            fx.RegionY = GetCellRegionY(fx.CellY);
            MapFXList.push_back(fx);
        }
        RebuildFXGrid();
        const float left = -float(side / 2 * CellSizeX), top = float(side / 2 * CellSizeZ);
        const Vector3Type places[] = {
            {left - 10, 0, 30},       // off the map: column -1
            {left - 80, 0, -50},      // farther off
            {-left + 5, 0, top + 4},  // off the right edge
            {30, 0, 30},              // back on the map
            {-20, 0, -20},            // elsewhere on it
            {5000, 0, 5000},          // off the region grid too
            {1e12f, 0, -1e12f},       // a damaged file's
            {left + 1, 0, top - 1},   // the map's corner cell
        };
        uint32_t seed = 7;
        for (int32_t step = 0; step < 40; ++step) {
            seed = seed * 1103515245u + 12345u;
            const int32_t row = int32_t((seed >> 16) % 4);
            MapObjectList[size_t(row)].Position = places[(seed >> 8) % std::size(places)];
            SCOPED_TRACE(testing::Message() << "map " << side << ", step " << step << ": object " << row
                                            << " to " << MapObjectList[size_t(row)].Position.x << ", "
                                            << MapObjectList[size_t(row)].Position.z);
            ReindexMapObject(row);
            const MapObjectItemType& o = MapObjectList[size_t(row)];
            for (const MapFXItemType& fx : MapFXList) {
                if (fx.AttachIndex != row) continue;
                ASSERT_GE(CellIndex(fx.CellX, fx.CellY), 0);  // its last cell on the map, or its object's
                if (CellIndex(o.CellX, o.CellY) >= 0) {
                    ASSERT_EQ(CellIndex(fx.CellX, fx.CellY), CellIndex(o.CellX, o.CellY));
                }
            }
            const auto moved = RowsOfEachList(MapFXCells, MapFXRegions);
            RebuildFXGrid();
            ASSERT_EQ(moved, RowsOfEachList(MapFXCells, MapFXRegions));
        }
    }
}

// A row missing from the list its record names is reported, and the rebuild the caller then
// runs puts every list right.
TEST_F(GridTest, UnfilingARowOfStaleListsAsksForARebuild) {
    UseMap(64, 64);
    const int32_t t = AddObjectType(10);
    for (int32_t i = 0; i < 4; ++i) AddMapObject(t, CellCentreX(i), CellCentreZ(i));
    RebuildObjectGrid();
    MapObjectList[2].CellX = 40;  // moved without its lists
    EXPECT_FALSE(UnfileMapObject(1));
    RemoveMapObjectRow(1);
    RebuildObjectGrid();
    EXPECT_EQ(ListOf(MapObjectCells[CellIndex(2, 2)]), std::vector<int32_t>{1});
    EXPECT_EQ(ListOf(MapObjectCells[CellIndex(3, 3)]), std::vector<int32_t>{2});
    EXPECT_TRUE(MapObjectCells[CellIndex(1, 1)].Empty());
}

TEST_F(GridTest, AMoveWithinARegionReSortsTheRegionByDistance) {
    const int32_t k12 = AddObjectType(50, ObjectKindSwayStrong), plain = AddObjectType(10),
                  far = AddObjectType(30);
    AddMapObject(k12, 1, 1);    // cell (512, 511)
    AddMapObject(plain, 9, 1);  // cell (513, 511)
    AddMapObject(far, 17, 1);   // cell (514, 511)
    RebuildObjectGrid();
    const int32_t region = RegionIndex(64, 63);
    EXPECT_EQ(ListOf(MapObjectRegions[region]), (std::vector<int32_t>{1, 2, 0}));
    MoveMapObjectCell(513, 511, 1, 515, 511);
    // Taken out and appended again, then sorted by the last LOD distance, largest first.
    EXPECT_EQ(ListOf(MapObjectRegions[region]), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_TRUE(MapObjectCells[CellIndex(513, 511)].Empty());
    EXPECT_EQ(ListOf(MapObjectCells[CellIndex(515, 511)]), (std::vector<int32_t>{1}));
}

TEST_F(GridTest, AStaleOrOffMapOldCellIsFoundByTheWholeGridSearch) {
    const int32_t t = AddObjectType(10);
    AddMapObject(t, 1, 1);
    RebuildObjectGrid();
    const int32_t home = CellIndex(512, 511);
    struct Case {
        const char* What;
        int32_t OldColumn, OldRow;
    };
    const Case cases[] = {
        {"stale cell", 100, 100}, {"cell left of the map", -1, 511}, {"row below", 512, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RebuildObjectGrid();
        MoveMapObjectCell(c.OldColumn, c.OldRow, 0, 600, 600);
        EXPECT_TRUE(MapObjectCells[home].Empty());
        EXPECT_EQ(ListOf(MapObjectCells[CellIndex(600, 600)]), (std::vector<int32_t>{0}));
        EXPECT_TRUE(MapObjectRegions[RegionIndex(64, 63)].Empty());
        EXPECT_EQ(ListOf(MapObjectRegions[RegionIndex(75, 75)]), (std::vector<int32_t>{0}));
        MapObjectCells[CellIndex(600, 600)].Clear();
        MapObjectRegions[RegionIndex(75, 75)].Clear();
    }
}

// A map object moved to a cell off the map leaves its cell's list and joins none, and goes to
// the region of its new cell when the region grid holds it (on a small map most cells off the
// map lie in a region), as a rebuild files it; effects and characters stay where they are.
TEST_F(GridTest, MovesToCellsOffTheMapFileObjectsInNoCellAndLeaveTheRestWhereTheyAre) {
    UseMap(64, 64);
    const int32_t t = AddObjectType(10);
    AddMapObject(t, CellCentreX(0), CellCentreZ(0));
    MapFXList.resize(1);
    MapCharacterList.resize(1);
    const struct {
        int32_t Column, Row;
        int32_t RegionX, RegionY;  // of the new cell; -1: off the region grid
    } offMap[] = {{-1, 0, 59, 60}, {0, -1, 60, 59}, {64, 0, 68, 60}, {0, 64, 60, 68}, {1 << 30, 1 << 30, -1, -1}};
    for (const auto& c : offMap) {
        SCOPED_TRACE(testing::Message() << c.Column << ", " << c.Row);
        RebuildObjectGrid();
        MapFXCells[0].Clear(), MapFXRegions[RegionIndex(60, 60)].Clear(), MapCharacterCells[0].Clear();
        MapFXCells[0].Add(0);
        MapFXRegions[RegionIndex(60, 60)].Add(0);
        MapCharacterCells[0].Add(0);
        MoveMapObjectCell(0, 0, 0, c.Column, c.Row);
        MoveFXCell(0, 0, 0, c.Column, c.Row);
        MoveCharacterCell(0, 0, 0, c.Column, c.Row);
        for (int32_t cell = 0; cell < 64 * 64; ++cell) ASSERT_LT(MapObjectCells[cell].IndexOf(0), 0) << cell;
        for (int32_t r = 0; r < RegionGridSize; ++r) {
            const bool filed = c.RegionX >= 0 && r == RegionIndex(c.RegionX, c.RegionY);
            EXPECT_EQ(MapObjectRegions[r].IndexOf(0) >= 0, filed) << "region " << r;
        }
        EXPECT_EQ(ListOf(MapFXCells[0]), (std::vector<int32_t>{0}));
        EXPECT_EQ(ListOf(MapFXRegions[RegionIndex(60, 60)]), (std::vector<int32_t>{0}));
        EXPECT_EQ(ListOf(MapCharacterCells[0]), (std::vector<int32_t>{0}));
    }
    // Bad rows and unchanged cells do nothing.
    RebuildObjectGrid();
    MoveMapObjectCell(0, 0, 1, 1, 1);
    MoveMapObjectCell(0, 0, -1, 1, 1);
    MoveMapObjectCell(0, 0, 0, 0, 0);
    EXPECT_EQ(ListOf(MapObjectCells[0]), (std::vector<int32_t>{0}));
}

TEST_F(GridTest, AnAlwaysVisibleObjectMovesBetweenCellsButStaysOutOfTheRegions) {
    const int32_t t = AddObjectType(10, ObjectKindAlwaysVisible);
    AddMapObject(t, 1, 1);
    RebuildObjectGrid();
    MoveMapObjectCell(512, 511, 0, 700, 700);
    EXPECT_EQ(ListOf(MapObjectCells[CellIndex(700, 700)]), (std::vector<int32_t>{0}));
    for (int32_t r = 0; r < RegionGridSize; ++r) ASSERT_TRUE(MapObjectRegions[r].Empty());
    EXPECT_EQ(ListOf(AlwaysVisibleObjectList), (std::vector<int32_t>{0}));
}

TEST_F(GridTest, CharactersArriveAtTheEndOfTheirNewCell) {
    MapCharacterList.resize(3);
    for (int32_t i = 0; i < 3; ++i) MapCharacterCells[CellIndex(i, 0)].Add(i);
    MoveCharacterCell(2, 0, 2, 5, 5);
    MoveCharacterCell(0, 0, 0, 5, 5);
    MoveCharacterCell(9, 9, 1, 5, 5);  // stale: found in cell (1, 0)
    EXPECT_EQ(ListOf(MapCharacterCells[CellIndex(5, 5)]), (std::vector<int32_t>{2, 0, 1}));
    for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(MapCharacterCells[CellIndex(i, 0)].Empty());
    MoveCharacterCell(5, 5, 3, 6, 6);  // no such row
    EXPECT_TRUE(MapCharacterCells[CellIndex(6, 6)].Empty());
}

// A script's placements file each row at its row-order place in its new cell, so that any
// run of them leaves the lists exactly as a rebuild would: moves within a cell, to a shared
// cell, off the map and back, on small and default maps.
TEST_F(GridTest, CharacterPlacementsLeaveTheListsAsARebuildWould) {
    for (const int32_t mapSize : {8, 1024}) {
        SCOPED_TRACE(mapSize);
        UseMap(mapSize, mapSize);
        for (int32_t i = 0; i < CellGridSize; ++i) MapCharacterCells[i].Clear();
        MapCharacterList.assign(60, {});
        const float extent = float(mapSize * CellSizeX) / 2;
        uint32_t seed = 12345;
        const auto random = [&seed] {  // a fixed sequence: the test does not depend on FrameRandom
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (CharacterInstanceType& c : MapCharacterList) {
            c.Pose.Position = Vector3((random() - 0.5f) * extent, 0, (random() - 0.5f) * extent);
            c.CellX = GetCellX(c.Pose.Position.x, c.Pose.Position.z);
            c.CellY = GetCellY(c.Pose.Position.x, c.Pose.Position.z);
        }
        RebuildCharacterGrid();
        for (int32_t step = 0; step < 400; ++step) {
            const int32_t row = int32_t(random() * 60);
            // Mostly near the centre, so that cells are shared; now and then off the map.
            const float spread = step % 37 == 0 ? 4 * extent : extent / 8;
            SetCharacterCell(row, Vector3((random() - 0.5f) * spread, 0, (random() - 0.5f) * spread));
        }
        std::vector<std::vector<int32_t>> moved(size_t(mapSize * mapSize)), rebuilt(size_t(mapSize * mapSize));
        for (int32_t i = 0; i < mapSize * mapSize; ++i) moved[size_t(i)] = ListOf(MapCharacterCells[i]);
        RebuildCharacterGrid();
        for (int32_t i = 0; i < mapSize * mapSize; ++i) rebuilt[size_t(i)] = ListOf(MapCharacterCells[i]);
        EXPECT_EQ(moved, rebuilt);
        SetCharacterCell(60, Vector3(0, 0, 0));  // no such row: nothing
        SetCharacterCell(-1, Vector3(0, 0, 0));
    }
}

// The item rebuild empties only the lists it filled and those of the items' cells: after
// the items are replaced (a load, a pick-up, a restore) no list keeps a row of the old ones,
// and the new rows are filed in row order, whatever the map's size.
TEST_F(GridTest, TheItemRebuildLeavesNoRowOfTheItemsItReplaced) {
    const auto item = [](int32_t column, int32_t row) {
        MapItemItemType i;
        i.CellX = column, i.CellY = row;
        return i;
    };
    MapItemList = {item(3, 4), item(3, 4), item(900, 20), item(-1, 5), item(1023, 1023)};
    RebuildItemGrid();
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(3, 4)]), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(1023, 1023)]), std::vector<int32_t>{4});

    MapItemList = {item(900, 20), item(7, 7), item(900, 20)};
    RebuildItemGrid();
    EXPECT_TRUE(MapItemCells[CellIndex(3, 4)].Empty());
    EXPECT_TRUE(MapItemCells[CellIndex(1023, 1023)].Empty());
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(900, 20)]), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(7, 7)]), std::vector<int32_t>{1});

    // A smaller map's rows (the cell numbers change with the width) after the default map's.
    UseMap(16, 16);
    MapItemList = {item(7, 7)};
    RebuildItemGrid();
    int32_t filed = 0;
    for (int32_t i = 0; i < CellGridSize; ++i) filed += MapItemCells[i].Count();
    EXPECT_EQ(filed, 1);
    EXPECT_EQ(ListOf(MapItemCells[CellIndex(7, 7)]), std::vector<int32_t>{0});
}

// Rebuild after rebuild, with items picked up, dropped, moved and lists changed by other
// means in between, the lists are those of a filing from nothing.
TEST_F(GridTest, SuccessiveItemRebuildsFileAsFromNothing) {
    uint32_t seed = 3;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return int32_t((seed >> 16) % n);
    };
    auto item = [&] {
        MapItemItemType i;
        i.CellX = 100 + next(6), i.CellY = 200 + next(4);
        if (next(10) == 0) i.CellX = -3;  // off the map
        return i;
    };
    for (int32_t i = 0; i < 50; ++i) MapItemList.push_back(item());
    for (int32_t step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        switch (step % 4) {
        case 0:
            MapItemList.erase(MapItemList.begin() + next(int32_t(MapItemList.size())));
            break;
        case 1:
            MapItemList.push_back(item());
            break;
        case 2:
            MapItemList[size_t(next(int32_t(MapItemList.size())))] = item();
            break;
        default:  // the list of an item's cell changed behind the rebuild's back
            for (const MapItemItemType& i : MapItemList)
                if (i.CellX >= 0) {
                    MapItemCells[CellIndex(i.CellX, i.CellY)].Add(999);
                    break;
                }
            break;
        }
        RebuildItemGrid();
        std::vector<std::vector<int32_t>> expected(24);
        for (int32_t row = 0; row < int32_t(MapItemList.size()); ++row) {
            const MapItemItemType& i = MapItemList[size_t(row)];
            if (i.CellX >= 0) expected[size_t((i.CellX - 100) * 4 + i.CellY - 200)].push_back(row);
        }
        for (int32_t c = 0; c < 6; ++c)
            for (int32_t r = 0; r < 4; ++r)
                EXPECT_EQ(ListOf(MapItemCells[CellIndex(100 + c, 200 + r)]), expected[size_t(c * 4 + r)]);
    }
}

class FXGridTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        FXKindList[0].FXViewDistance = 50;  // the holes' key
        FXKindList[1].FXViewDistance = 250;
        FXKindList[2].FXViewDistance = 100;
        FXKindList[3].FXViewDistance = 10;
    }
    int32_t AddFX(uint8_t kind, int32_t column, int32_t row) {
        MapFXItemType fx;
        fx.InUse = 1;
        fx.Kind = kind;
        fx.CellX = column, fx.CellY = row;
        fx.RegionX = GetCellRegionX(column), fx.RegionY = GetCellRegionY(row);
        MapFXList.push_back(fx);
        return int32_t(MapFXList.size()) - 1;
    }
};

TEST_F(FXGridTest, RebuildSortsCellsAndRegionsByViewDistance) {
    AddFX(2, 3, 3);
    AddFX(3, 3, 3);
    AddFX(1, 4, 3);
    AddFX(1, 3, 3);
    RebuildFXGrid();
    EXPECT_EQ(ListOf(MapFXCells[CellIndex(3, 3)]), (std::vector<int32_t>{3, 0, 1}));
    EXPECT_EQ(ListOf(MapFXRegions[RegionIndex(0, 0)]), (std::vector<int32_t>{2, 3, 0, 1}));
}

TEST_F(FXGridTest, AnEffectMovedIntoACellThatHoldsItKeepsItsOldRegionEntry) {
    const int32_t fx = AddFX(1, 3, 3);
    RebuildFXGrid();
    MapFXCells[CellIndex(20, 20)].Add(fx);  // a stale second entry
    MoveFXCell(3, 3, fx, 20, 20);
    EXPECT_TRUE(MapFXCells[CellIndex(3, 3)].Empty());
    EXPECT_EQ(ListOf(MapFXCells[CellIndex(20, 20)]), (std::vector<int32_t>{fx}));
    EXPECT_EQ(ListOf(MapFXRegions[RegionIndex(0, 0)]), (std::vector<int32_t>{fx}));
    EXPECT_TRUE(MapFXRegions[RegionIndex(2, 2)].Empty());
}

TEST_F(FXGridTest, AMovedEffectTakesTheFirstHoleAndItsRegionIsReSorted) {
    const int32_t a = AddFX(3, 20, 20), b = AddFX(2, 21, 20), moving = AddFX(1, 3, 3);
    RebuildFXGrid();
    MapFXCells[CellIndex(20, 20)] = IntegerListType();
    for (const int32_t v : {a, -1, -1}) MapFXCells[CellIndex(20, 20)].Add(v);
    MoveFXCell(3, 3, moving, 20, 20);
    EXPECT_EQ(ListOf(MapFXCells[CellIndex(20, 20)]), (std::vector<int32_t>{a, moving, -1}));
    EXPECT_EQ(ListOf(MapFXRegions[RegionIndex(2, 2)]), (std::vector<int32_t>{moving, b, a}));
    EXPECT_TRUE(MapFXRegions[RegionIndex(0, 0)].Empty());
}

TEST_F(FXGridTest, ASpawnSortsTheListAndCutsItBeforeItsFirstHole) {
    const int32_t nearOne = AddFX(3, 5, 5), farOne = AddFX(1, 5, 5), spawned = AddFX(2, 5, 5);
    IntegerListType& cell = MapFXCells[CellIndex(5, 5)];
    for (const int32_t v : {nearOne, -1, farOne}) cell.Add(v);
    InsertFXIntoGrid(spawned);
    // Sorted: far (250), spawned (100), hole (50), near (10); the near one sorted behind
    // the hole and leaves the list.
    EXPECT_EQ(ListOf(cell), (std::vector<int32_t>{farOne, spawned}));
    EXPECT_EQ(ListOf(MapFXRegions[RegionIndex(0, 0)]), (std::vector<int32_t>{spawned}));
    InsertFXIntoGrid(spawned);  // already there: left alone
    EXPECT_EQ(ListOf(cell), (std::vector<int32_t>{farOne, spawned}));
    InsertFXIntoGrid(7);
    EXPECT_EQ(cell.Count(), 2);
}

TEST_F(FXGridTest, AHoleSortedFirstLeavesTheListEmpty) {
    FXKindList[0].FXViewDistance = 500;  // the holes' key beats every kind
    const int32_t nearOne = AddFX(3, 5, 5), spawned = AddFX(1, 5, 5);
    IntegerListType& cell = MapFXCells[CellIndex(5, 5)];
    for (const int32_t v : {nearOne, -1}) cell.Add(v);
    InsertFXIntoGrid(spawned);
    EXPECT_TRUE(cell.Empty()) << ListOf(cell).size() << " entries left";
}

TEST_F(GridTest, SoundSourcesAndTypeSwitches) {
    MapSoundSourceList.resize(3);
    for (int32_t i = 0; i < 3; ++i) {
        MapSoundSourceList[size_t(i)].CellX = 4;
        MapSoundSourceList[size_t(i)].CellY = 2;
        MapSoundSourceList[size_t(i)].StateMark = 1;
    }
    MapSoundSourceList[1].AttachKind = 2;
    MapSoundSourceList[2].CellX = -3;  // off the map: in no list
    RebuildSoundSourceGrid();
    RebuildAttachedSoundSourceList();
    EXPECT_EQ(ListOf(MapSoundSourceCells[CellIndex(4, 2)]), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(ListOf(AttachedSoundSourceList), (std::vector<int32_t>{1}));
    for (const MapSoundSourceItemType& s : MapSoundSourceList) EXPECT_EQ(s.StateMark, 0);

    const int32_t t = AddObjectType(10);
    ObjectItemType& type = GroundObjectList[size_t(t)];
    type.VisibleSwitchDefault = false;
    type.EnabledSwitch = false;
    ResetObjectTypeSwitches();
    EXPECT_FALSE(type.VisibleSwitch);
    EXPECT_TRUE(type.EnabledSwitch);
}

// ---- Each cell's choice of objects for the footing, solid and proximity tests ----------

// What the choice must hold, worked out afresh from the cell's list.
struct CellChoiceSeen {
    std::vector<int32_t> Surfaces, Solids;
    float LargestEventScale = 0;
    bool operator==(const CellChoiceSeen&) const = default;
};
std::ostream& operator<<(std::ostream& os, const CellChoiceSeen& c) {
    os << "surfaces";
    for (int32_t r : c.Surfaces) os << " " << r;
    os << ", solids";
    for (int32_t r : c.Solids) os << " " << r;
    return os << ", scale " << c.LargestEventScale;
}
CellChoiceSeen ChoiceFromList(int32_t cell) {
    CellChoiceSeen c;
    auto type = [](int32_t row) -> const ObjectItemType* {
        return row >= 0 && row < int32_t(GroundObjectList.size()) ? &GroundObjectList[size_t(row)] : nullptr;
    };
    for (const int32_t object : MapObjectCells[cell]) {
        if (object < 0 || object >= int32_t(MapObjectList.size())) continue;
        const MapObjectItemType& o = MapObjectList[size_t(object)];
        const ObjectItemType* display = type(o.DisplayType);
        const ObjectItemType* own = type(o.ObjectType);
        if (display && display->SurfaceFlag && IsSolidKind(display->Kind)) c.Surfaces.push_back(object);
        if (own && own->SolidFlag && IsSolidKind(own->Kind)) c.Solids.push_back(object);
        if (own && own->DistScaleMode == 1)
            c.LargestEventScale = o.Scale > 0 && std::isfinite(o.Scale) ? std::max(c.LargestEventScale, o.Scale)
                                                                       : std::numeric_limits<float>::infinity();
    }
    return c;
}
CellChoiceSeen ChoiceHandedOut(int32_t cell) {
    const std::span<const int32_t> surfaces = SurfaceObjectsInCell(cell), solids = SolidObjectsInCell(cell);
    return {{surfaces.begin(), surfaces.end()}, {solids.begin(), solids.end()}, LargestEventScaleInCell(cell)};
}

class CellChoiceTest : public GridTest {
  protected:
    static constexpr int32_t Side = 8;
    void SetUp() override {
        GridTest::SetUp();
        UseMap(Side, Side);
        plain = AddObjectType(10);
        floor = AddObjectType(10, ObjectKindFitted);
        GroundObjectList[size_t(floor)].SurfaceFlag = true;
        wall = AddObjectType(20);
        GroundObjectList[size_t(wall)].SolidFlag = true;
        table = AddObjectType(30);
        GroundObjectList[size_t(table)].SolidFlag = GroundObjectList[size_t(table)].SurfaceFlag = true;
        glint = AddObjectType(10, ObjectKindWaterGlint);  // flags set, but of a kind nothing stands on
        GroundObjectList[size_t(glint)].SolidFlag = GroundObjectList[size_t(glint)].SurfaceFlag = true;
        lamp = AddObjectType(10);
        GroundObjectList[size_t(lamp)].DistScaleMode = 1;
    }
    // Every cell of the map, after every step of a case, hands out what its list says, one
    // cell at a time and many at once (off-map cells among them adding nothing).
    static void ExpectEveryCellCurrent(const char* step) {
        SCOPED_TRACE(step);
        std::vector<int32_t> cells = {-1}, surfaces, solids;
        for (int32_t cell = Side * Side - 1; cell >= 0; --cell) {
            SCOPED_TRACE(testing::Message() << "cell " << cell);
            EXPECT_EQ(ChoiceHandedOut(cell), ChoiceFromList(cell));
            const CellChoiceSeen seen = ChoiceFromList(cell);
            surfaces.insert(surfaces.end(), seen.Surfaces.begin(), seen.Surfaces.end());
            solids.insert(solids.end(), seen.Solids.begin(), seen.Solids.end());
            cells.push_back(cell);
        }
        cells.push_back(CellGridSize);
        std::vector<int32_t> gathered = {99};
        SurfaceObjectsInCells(cells, gathered);
        EXPECT_EQ(gathered, surfaces);
        SolidObjectsInCells(cells, gathered);
        EXPECT_EQ(gathered, solids);
        // A square gathers what its cells, rows outer, gather (chosen or every listed object):
        // clamped to the map, and nothing for a square with no cell on it. Its first and last
        // columns and rows are its own: squares end on the columns and rows the objects stand
        // in (1, 5 and the map's last).
        const CellSquareType squares[] = {{0, Side - 1, 0, Side - 1},
                                          {-3, 2, 5, Side + 4},
                                          {6, Side + 9, -2, 1},
                                          {3, 2, 0, 7},
                                          {Side, Side + 2, 0, 3},
                                          {0, 1, 0, 1},
                                          {1, 5, 1, 5},
                                          {5, Side - 1, 5, Side + 3}};
        for (const CellSquareType& s : squares) {
            SCOPED_TRACE(testing::Message() << "square " << s.FirstColumn << ".." << s.LastColumn << " x "
                                            << s.FirstRow << ".." << s.LastRow);
            std::vector<int32_t> inSquare, expected, got = {99};
            for (int32_t r = std::max(s.FirstRow, 0); r <= std::min(s.LastRow, Side - 1); ++r)
                for (int32_t c = std::max(s.FirstColumn, 0); c <= std::min(s.LastColumn, Side - 1); ++c)
                    inSquare.push_back(r * Side + c);
            SolidObjectsInCells(inSquare, expected);
            SolidObjectsInSquare(s, got);
            EXPECT_EQ(got, expected);
            SurfaceObjectsInCells(inSquare, expected);
            got = {99};
            SurfaceObjectsInSquare(s, got);
            EXPECT_EQ(got, expected);
            ObjectsInCells(inSquare, expected);
            got = {99};
            ObjectsInSquare(s, got);
            EXPECT_EQ(got, expected);
        }
    }
    int32_t plain = -1, floor = -1, wall = -1, table = -1, glint = -1, lamp = -1;
};

TEST_F(CellChoiceTest, TheChoiceFollowsTheCellListsThroughEveryChange) {
    const float x1 = CellCentreX(1), z1 = CellCentreZ(1), x5 = CellCentreX(5), z5 = CellCentreZ(5);
    auto add = [](int32_t type, float x, float z, float scale = 1) {
        const int32_t row = AddMapObject(type, x, z);
        MapObjectList[size_t(row)].Scale = scale;
        return row;
    };
    for (const int32_t t : {plain, floor, wall, table, glint, lamp}) add(t, x1, z1, 2);
    add(lamp, x1, z1, 3);
    add(table, x5, z5);
    add(lamp, x5, z5, 0);  // a scale of 0: no bound for the cell
    RebuildObjectGrid();
    ExpectEveryCellCurrent("rebuilt");
    ASSERT_EQ(ChoiceHandedOut(CellIndex(1, 1)).Surfaces, (std::vector<int32_t>{3, 1}));  // LOD order: table first
    ASSERT_EQ(ChoiceHandedOut(CellIndex(1, 1)).LargestEventScale, 3);

    const struct {
        const char* Step;
        void (*Change)();
    } steps[] = {
        {"a table moves to cell (5, 5)",
         [] {
             MapObjectItemType& o = MapObjectList[3];
             o.Position = Vector3(CellCentreX(5) + 1, 0, CellCentreZ(5));
             ReindexMapObject(3);
         }},
        {"the wall moves off the map (it leaves its cell's list)",
         [] {
             MapObjectList[2].Position = Vector3(5000, 0, 0);
             ReindexMapObject(2);
         }},
        {"a floor is added",
         [] {
             AddMapObject(1, CellCentreX(5), CellCentreZ(5));
             RebuildObjectGrid();
         }},
        {"the first object is deleted: every later row is renumbered",
         [] {
             RemoveMapObjectRow(0);
             RebuildObjectGrid();
         }},
        {"a plain object becomes a wall",
         [] {
             for (MapObjectItemType& o : MapObjectList)
                 if (o.ObjectType == 0) o.ObjectType = o.DisplayType = 2;
             NoteObjectTypeChange();
         }},
        {"a floor is drawn as a plain object",
         [] {
             for (MapObjectItemType& o : MapObjectList)
                 if (o.DisplayType == 1) o.DisplayType = 0;
             NoteObjectTypeChange();
         }},
        {"a wall and a table stand in the map's last column",
         [] {
             AddMapObject(2, CellCentreX(Side - 1), CellCentreZ(1));         // a wall
             AddMapObject(3, CellCentreX(Side - 1), CellCentreZ(Side - 1));  // a table
             RebuildObjectGrid();
         }},
        {"the world is emptied", [] { ResetWorld(); }},
        {"another world of the same size is loaded",
         [] {
             for (int32_t t = 5; t >= 0; --t) AddMapObject(t, CellCentreX(1), CellCentreZ(1));
             RebuildObjectGrid();
         }},
        // A list emptied and filled again by other means than the grid's, with as many rows
        // as before in another order: asked while empty, the cell must not keep its old choice.
        {"cell (1, 1)'s list is emptied by hand", [] { MapObjectCells[CellIndex(1, 1)].Clear(); }},
        {"and filled by hand with the same rows backwards",
         [] {
             for (int32_t row = int32_t(MapObjectList.size()) - 1; row >= 0; --row)
                 MapObjectCells[CellIndex(1, 1)].Add(row);
         }},
        // Changed by hand without being asked in between, keeping its count: its stamp tells.
        {"cell (1, 1)'s list is emptied and filled again by hand in one go, rows forwards",
         [] {
             IntegerListType& list = MapObjectCells[CellIndex(1, 1)];
             const std::vector<int32_t> rows(list.begin(), list.end());
             list.Clear();
             for (auto row = rows.rbegin(); row != rows.rend(); ++row) list.Add(*row);
         }},
        {"one of its rows is swapped for another by hand",
         [] {
             IntegerListType& list = MapObjectCells[CellIndex(1, 1)];
             const int32_t first = list.Get(0);
             list.Set(0, list.Get(1));
             list.Set(1, first);
         }},
        {"its last row is taken off and another put on by hand",
         [] {
             IntegerListType& list = MapObjectCells[CellIndex(1, 1)];
             const int32_t first = list.Get(0);
             list.RemoveLast();
             list.Add(first);
         }},
        {"the grid is reset", [] { ResetGrid(); }},
    };
    for (const auto& step : steps) {
        step.Change();
        ExpectEveryCellCurrent(step.Step);
    }
}

TEST_F(CellChoiceTest, CellsOffTheMapHaveNone) {
    AddMapObject(table, CellCentreX(0), CellCentreZ(0));
    RebuildObjectGrid();
    for (const int32_t cell : {-1, Side * Side, CellGridSize}) {
        SCOPED_TRACE(cell);
        EXPECT_TRUE(SurfaceObjectsInCell(cell).empty());
        EXPECT_TRUE(SolidObjectsInCell(cell).empty());
        EXPECT_EQ(LargestEventScaleInCell(cell), 0);
    }
    EXPECT_EQ(ChoiceHandedOut(0).Solids, (std::vector<int32_t>{0}));
}

// A scan begun while another reads the kept list of gathered rows gets a list of its own;
// after both, the next scan has the kept one again.
TEST(GatheredRowsTest, AScanWithinAScanLeavesTheOuterScansRowsAlone) {
    std::vector<int32_t>* kept = nullptr;
    {
        GatheredRowsType outer;
        kept = &outer.Rows();
        outer.Rows() = {1, 2, 3};
        {
            GatheredRowsType inner;
            EXPECT_NE(&inner.Rows(), kept);
            inner.Rows() = {7};
            GatheredRowsType innermost;
            EXPECT_NE(&innermost.Rows(), &inner.Rows());
        }
        EXPECT_EQ(outer.Rows(), (std::vector<int32_t>{1, 2, 3}));
    }
    GatheredRowsType next;
    EXPECT_EQ(&next.Rows(), kept);
}

}  // namespace
