// A small world for the object commands: a flat map of 8 x 8 cells of 8 units with the
// ground at height 2, the real grid (cells, regions, index lists) and terrain queries, named
// object types with Ids, and ways built by the way loader's own table builder (samples,
// lengths and reversed copies).
//
//     class MyTest : public ObjectWorldTest {};
//     TEST_F(MyTest, ...) {
//         const int32_t cart = PlaceAt(Cart, Vector3(4, 2, 4));
//         AddWays({{"Lane", 30, {{0, 2, 0}, {10, 2, 0}, {20, 2, 0}}}});
//         TestScript("OBJECT_MOVE_SPEED, Cart, Lane, 5, 1").Run();
//     }
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "script/UnitWays.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitGrid.h"

struct WaySpec {
    std::string Name;
    int32_t Id = 0;
    std::vector<Vector3Type> Points;  // user numbers 10, 11, 12 ... in order
};

class ObjectWorldTest : public ScriptTest {
  protected:
    static constexpr float Ground = 2;
    void SetUp() override {
        MapWidth = MapHeight = 8;
        for (int32_t row = 0; row <= 8; ++row)
            for (int32_t column = 0; column <= 8; ++column) GroundHeightGrid[CornerIndex(column, row)] = Ground;
        Wall = AddType("Wall", 7);
        Cart = AddType("Cart", 8);
        Lamp = AddType("Lamp", 9);
    }
    static int32_t AddType(const std::string& name, int32_t id) {
        const int32_t type = AddNamedObjectType(name);
        GroundObjectList[size_t(type)].TypeNumber = id;
        return type;
    }
    // A placed object filed in the grid, as a world load leaves it.
    static int32_t PlaceAt(int32_t type, Vector3Type position, float heightOffset = 0,
                           Vector3Type direction = Vector3(0, 0, 1)) {
        const int32_t row = PlaceObject(type, position, heightOffset);
        MapObjectList[size_t(row)].Direction = direction;
        MapObjectList[size_t(row)].Up = Vector3(0, 1, 0);
        RebuildObjectGrid();
        return row;
    }
    static void AddWays(std::initializer_list<WaySpec> specs) {
        WayList.clear();
        for (const WaySpec& spec : specs) {
            GroundWayType way;
            way.Name = spec.Name;
            way.Id = spec.Id;
            for (size_t i = 0; i < spec.Points.size(); ++i) {
                WayPointType point;
                point.Position = spec.Points[i];
                point.UserNumber = 10 + static_cast<int32_t>(i);
                way.Points.push_back(point);
            }
            WayList.push_back(way);
        }
        ForwardWayHigh = BuildWayTable(WayList);
    }
    static bool InCell(int32_t row) {
        const MapObjectItemType& o = MapObjectList[size_t(row)];
        const int32_t cell = CellIndex(o.CellX, o.CellY);
        if (cell < 0) return false;
        for (int32_t r : MapObjectCells[cell])
            if (r == row) return true;
        return false;
    }
    static MapObjectItemType& Object(int32_t row) { return MapObjectList[size_t(row)]; }
    int32_t Wall = -1, Cart = -1, Lamp = -1;
};
