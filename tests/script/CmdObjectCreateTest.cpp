// Placing and deleting objects on a small flat map (8 x 8 cells of 8 units, the ground at
// height 2) with the real grid and terrain queries; deletion's renumbering of every
// reference to an object by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitObjectKinds.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "script/ObjectRows.h"
#include "tests/support/MemoryModel.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/WorldModelTestSupport.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

namespace {

class ObjectWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MapWidth = MapHeight = 8;
        for (int32_t row = 0; row <= 8; ++row)
            for (int32_t column = 0; column <= 8; ++column) GroundHeightGrid[CornerIndex(column, row)] = 2;
        Wall = AddType("Wall", 7);
        Cart = AddType("Cart", 8);
        Line = AddType("Line", 9);
        GroundObjectList[size_t(Line)].Kind = ObjectKindLine;
        MakePlayer("Hero", Vector3(-12, 2, -12));
    }
    static int32_t AddType(const std::string& name, int32_t id) {
        const int32_t type = AddNamedObjectType(name);
        GroundObjectList[size_t(type)].TypeNumber = id;
        GroundObjectList[size_t(type)].HealthMax = 40;
        return type;
    }
    static int32_t CountOf(int32_t type) {
        int32_t n = 0;
        for (const MapObjectItemType& o : MapObjectList) n += o.ObjectType == type;
        return n;
    }
    static bool InItsCell(int32_t row) {
        const MapObjectItemType& o = MapObjectList[size_t(row)];
        for (int32_t r : MapObjectCells[CellIndex(o.CellX, o.CellY)])
            if (r == row) return true;
        return false;
    }
    int32_t Wall = -1, Cart = -1, Line = -1;
};

struct AddCase {
    const char* What;
    const char* Line;
    int32_t Placed;
    float X, Z;           // where every object stands (x or z of NAN: anywhere in the disc)
    float LowY, HighY;    // its height within [LowY, HighY]
    bool Logged;          // gave up on points
};
void PrintTo(const AddCase& c, std::ostream* os) { *os << c.What; }
class ObjectAddTest : public ObjectWorld, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ObjectAddTest, PlacesObjectsOnTheDiscWithinTheLimits) {
    const AddCase& c = GetParam();
    const EngineLogCapture log;
    TestScript(c.Line).Run();
    int32_t placed = 0;
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        const MapObjectItemType& o = MapObjectList[i];
        ++placed;
        if (!std::isnan(c.X)) {
            EXPECT_FLOAT_EQ(o.Position.x, c.X) << c.What;
        }
        if (!std::isnan(c.Z)) {
            EXPECT_FLOAT_EQ(o.Position.z, c.Z) << c.What;
        }
        EXPECT_GE(o.Position.y, c.LowY) << c.What;
        EXPECT_LE(o.Position.y, c.HighY) << c.What;
        EXPECT_EQ(o.Health, 40) << c.What;
        EXPECT_EQ(o.Up.y, 1) << c.What;
        EXPECT_NEAR(VectorLength(o.Direction), 1, 1e-5) << c.What;
        EXPECT_EQ(o.CellX, GetCellX(o.Position.x, o.Position.z)) << c.What;
        EXPECT_EQ(o.RegionX, GetCellRegionX(o.CellX)) << c.What;
        EXPECT_EQ(o.RegionY, GetCellRegionY(o.CellY)) << c.What;
        // A new object is shown whole at its own size and colours, playing nothing, with no
        // fade mark (with the camera's fading on, a mark would fade it down for a frame).
        EXPECT_EQ(o.Scale, 1) << c.What;
        EXPECT_EQ(o.Animation, -1) << c.What;
        EXPECT_EQ(o.FadeLevel, 0) << c.What;
        EXPECT_EQ(o.FadeAlpha, 255) << c.What;
        EXPECT_EQ(o.FadeColor, 0xFFFFFFFFu) << c.What;
        EXPECT_TRUE(InItsCell(int32_t(i))) << c.What;
    }
    EXPECT_EQ(placed, c.Placed);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventAdd), c.Placed);
    EXPECT_EQ(log.Text().find("OBJECT_ADD") != std::string::npos, c.Logged) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Add, ObjectAddTest,
    ::testing::Values(
        AddCase{"radius 0: on the centre, on the ground", "OBJECT_ADD, Wall, 3, 0, 10, 0, 0, 0, 4, 4", 3, 4, 4, 2, 2,
                false},
        AddCase{"a height range above the ground", "OBJECT_ADD, Wall, 4, 0, 10, 5, 6, 0, 4, 4", 4, 4, 4, 5, 6, false},
        AddCase{"a range at or below the ground never fits", "OBJECT_ADD, Wall, 2, 0, 10, 0.5, 2, 0, 4, 4", 0, 0, 0,
                0, 0, true},
        AddCase{"ground below the lowest height", "OBJECT_ADD, Wall, 2, 3, 10, 0, 0, 5, 4, 4", 0, 0, 0, 0, 0, true},
        AddCase{"ground above the highest height", "OBJECT_ADD, Wall, 2, 0, 1, 0, 0, 5, 4, 4", 0, 0, 0, 0, 0, true},
        AddCase{"a range whose height is the ground's never fits", "OBJECT_ADD, Wall, 2, 0, 10, 2, 2, 0, 4, 4", 0, 0,
                0, 0, 0, true},
        AddCase{"a range from 0 up: above the ground only", "OBJECT_ADD, Wall, 3, 0, 10, 0, 6, 0, 4, 4", 3, 4, 4,
                2.0001f, 6, false},
        AddCase{"the centre's x then z", "OBJECT_ADD, Wall, 1, 0, 10, 0, 0, 0, 4, -12", 1, 4, -12, 2, 2, false},
        AddCase{"a disc off the map", "OBJECT_ADD, Wall, 1, 0, 10, 0, 0, 5, 500, 500", 0, 0, 0, 0, 0, true},
        AddCase{"no centre z: the owner's position, argument 8 unused",
                "OBJECT_ADD, Wall, 2, 0, 10, 0, 0, 0, 100", 2, -12, -12, 2, 2, false},
        AddCase{"a disc of radius 8", "OBJECT_ADD, 7, 5, 0, 10, 0, 0, 8, 0, 0", 5, NAN, NAN, 2, 2, false},
        AddCase{"a line object: its cell's centre at height 0", "OBJECT_ADD, Line, 1, 0, 10, 0, 0, 0, 5, 6", 1, 4, 4,
                0, 0, false},
        AddCase{"count 0", "OBJECT_ADD, Wall, 0, 0, 10, 0, 0, 0, 4, 4", 0, 0, 0, 0, 0, false},
        AddCase{"an unknown type", "OBJECT_ADD, Nothing, 2, 0, 10, 0, 0, 0, 4, 4", 0, 0, 0, 0, 0, false}));

// The points are spread over the whole disc, and only the disc.
TEST_F(ObjectWorld, AddSpreadsTheObjectsOverTheWholeDisc) {
    TestScript("OBJECT_ADD, Wall, 40, 0, 10, 0, 0, 8, 0, 0").Run();
    ASSERT_EQ(MapObjectList.size(), 40u);
    float farthest = 0;
    for (const MapObjectItemType& o : MapObjectList) {
        const float d = std::hypot(o.Position.x, o.Position.z);
        EXPECT_LE(d, 8);
        farthest = std::max(farthest, d);
    }
    EXPECT_GT(farthest, 6);
}

// Every model of the type shows its working animation: "Work" over "Use", a vehicle its
// first drive animation. A line object keeps the vertices of its part 1.
TEST_F(ObjectWorld, AddSelectsTheTypesAnimationsAndKeepsALinesVertices) {
    const MemoryModel model({{"Line", 0, {}}}, {"Use", "Work"});
    ObjectItemType& wall = GroundObjectList[size_t(Wall)];
    wall.Models = {model.Row};
    wall.UseAnimation = 0;
    wall.WorkAnimation = 1;
    TestScript("OBJECT_ADD, Wall, 1, 0, 10, 0, 0, 0, 4, 4").Run();
    EXPECT_EQ(model.Data().CurrentSet, 1);
    wall.Kind = ObjectKindVehicle;
    TestScript("OBJECT_ADD, Wall, 1, 0, 10, 0, 0, 0, 4, 4").Run();
    EXPECT_EQ(model.Data().CurrentSet, 0);

    MeshVertex a, b;
    a.X = 1, a.Y = 2, a.Z = 3, b.X = 4;
    model.Data().Parts.Parts[1].ModelVertices = {a, b};
    GroundObjectList[size_t(Line)].Models = {model.Row};
    TestScript("OBJECT_ADD, Line, 1, 0, 10, 0, 0, 0, 4, 4").Run();
    const MapObjectItemType& line = MapObjectList.back();
    ASSERT_EQ(line.LinePoints.size(), 2u);
    EXPECT_EQ(line.LinePoints[0].z, 3);
    EXPECT_EQ(line.LinePoints[1].x, 4);
}

// The box of the displayed type's first model, unturned, into the variables in the order
// min x, min y, min z, max x, max y, max z; the model keeps part 1 at the origin facing +z.
TEST_F(ObjectWorld, BoxMeasuresTheDisplayedModelIntoMinimumsThenMaximums) {
    const MemoryModel model({{"Body", 0, Vector3(5, 5, 5), Vector3(1, 0, 0)}});
    const float bounds[6] = {-1, 1, 0, 2, -3, 4};  // min x, max x, min y, max y, min z, max z
    std::copy(std::begin(bounds), std::end(bounds), model.Data().Parts.Parts[1].Bounds);
    std::copy(std::begin(bounds), std::end(bounds), model.Data().Bounds);  // as a load leaves them
    model.Data().Parts.Parts[0].Position = Vector3(10, 10, 10);  // where the last drawing left it
    model.Data().Parts.Parts[0].Direction = Vector3(1, 0, 0);
    GroundObjectList[size_t(Cart)].Models = {model.Row};
    const int32_t wall = PlaceObject(Wall, Vector3(4, 2, 4));
    MapObjectList[size_t(wall)].DisplayType = Cart;
    const TestScript script("OBJECT_BOX, Wall, A, B, C, D, E, F", {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}});
    script.Run();
    const char* names[6] = {"A", "D", "B", "E", "C", "F"};  // min x, max x, min y, ...
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(script.Value(names[k]), bounds[k]) << names[k];
    EXPECT_EQ(model.Data().Parts.Parts[1].Position.x, 0);
    EXPECT_EQ(model.Data().Parts.Parts[1].Direction.z, 1);
}

// A count of two billion in one line is not bounded by the line limit of a run: the map's
// object limit stops it, with a note in the log.
TEST_F(ObjectWorld, AddStopsAtTheMapsObjectLimit) {
    struct LimitGuard {
        ~LimitGuard() { MapObjectLimit = DefaultMapObjectLimit; }
    } guard;
    PlaceObject(Cart, Vector3(1, 2, 1));
    MapObjectLimit = 4;
    const EngineLogCapture log;
    TestScript("OBJECT_ADD, Wall, 2000000000, 0, 10, 0, 0, 0, 4, 4").Run();
    EXPECT_EQ(MapObjectList.size(), 4u);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventAdd), 3);
    EXPECT_NE(log.Text().find("the map is full; 1999999997"), std::string::npos) << log.Text();
}

TEST_F(ObjectWorld, AddClearsEveryLabelAndRaisesEachAddWithTheObjectWhole) {
    PlaceObject(Cart, Vector3(1, 2, 1));
    MapObjectList[0].LabelShown = true;
    GiveObjectTypeScript(Wall, R"(
        END
        @EVENT_ADD
        #276#PROBE
        OBJECT_ID_OWNER, ID
    )",
                         {{"ID"}});
    const ScriptProbe probe;
    TestScript("OBJECT_ADD, Wall, 2, 0, 10, 0, 0, 0, 4, 4").Run();
    EXPECT_FALSE(MapObjectList[0].LabelShown);
    ASSERT_EQ(ScriptProbe::Hits().size(), 2u);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, 1);
    EXPECT_EQ(ScriptProbe::Hits()[1].OwnerIndex, 2);
    EXPECT_FLOAT_EQ(ScriptProbe::Hits()[0].OwnerPosition.y, 2);
    EXPECT_EQ((*GroundObjectList[size_t(Wall)].Vars)[0].Value, 7);
}

// While EVENT_ADD runs, the new objects are in MapObjectList but in no cell list: a change
// within a radius (which walks the cell lists) misses them, one over the whole map (radius 0)
// finds them. Once the command has placed them all, each is in its cell.
TEST_F(ObjectWorld, AddFilesTheNewObjectsOnlyAfterTheirHandlers) {
    const struct {
        const char* Change;
        int32_t Walls, Carts;
    } cases[] = {
        {"OBJECT_CHANGE, Wall, Cart, 0, 1", 2, 0},
        {"OBJECT_CHANGE, Wall, Cart, 0, 8", 2, 0},
        {"OBJECT_CHANGE, Wall, Cart, 0, 0", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Change);
        MapObjectList.clear();
        RebuildObjectGrid();
        GiveObjectTypeScript(Wall, std::string("END\n@EVENT_ADD\n") + c.Change + "\n");
        TestScript("OBJECT_ADD, Wall, 2, 0, 10, 0, 0, 2, 4, 4").Run();
        ASSERT_EQ(MapObjectList.size(), 2u);
        EXPECT_EQ(CountOf(Wall), c.Walls);
        EXPECT_EQ(CountOf(Cart), c.Carts);
        EXPECT_TRUE(InItsCell(0));
        EXPECT_TRUE(InItsCell(1));
    }
}

// Adding and deleting leave every cell and region list holding the rows a rebuild gives it
// (a move orders a list otherwise), whatever moves came before: an object moved just off
// the map in the region of the edge cell it left (before it a deleted row, whose renumbering
// must not leave the moved object's old number in that cell), one moved far off the map, and
// one moved across a region's edge inside a cell that the regions do not tile (cells of 6).
TEST_F(ObjectWorld, AddAndDeleteAfterAMoveLeaveARebuildsLists) {
    const struct {
        const char* What;
        int32_t Side, CellSize;
        Vector3Type From, To;
    } moves[] = {
        {"just off the map, in its region", 8, 8, {-28, 2, 4}, {-45, 2, 4}},
        {"far off the map", 8, 8, {-28, 2, 4}, {5000, 2, 5000}},
        {"across a region's edge in a cell of 6", 24, 6, {10, 2, 10}, {65, 2, 10}},
    };
    for (const auto& m : moves)
        for (const char* line : {"OBJECT_DELETE, Wall", "OBJECT_ADD, Wall, 0, 0, 10, 0, 0, 0, 4, 4",
                                 "OBJECT_ADD, Wall, 1, 0, 10, 0, 0, 0, 4, 4"}) {
            SCOPED_TRACE(testing::Message() << m.What << ": " << line);
            MapWidth = MapHeight = m.Side;
            CellSizeX = CellSizeZ = m.CellSize;
            MapObjectList.clear();
            PlaceObject(Wall, Vector3(0, 2, 0));
            const int32_t moved = PlaceObject(Cart, m.From);
            PlaceObject(Cart, Vector3(20, 2, -20));
            RebuildObjectGrid();
            MapObjectList[size_t(moved)].Position = m.To;
            ReindexMapObject(moved);
            TestScript(line).Run();
            const auto filed = ObjectRowsOfEachList();
            RebuildObjectGrid();
            EXPECT_EQ(filed, ObjectRowsOfEachList());
        }
}

// An EVENT_ADD handler that loads another world (faked: two carts replace the map's objects,
// filed, and MapGeneration moves on) ends the command's placing: the objects still to come
// were meant for the world it began in. The new world keeps its own objects, and its cell
// and region lists stay a rebuild's lists.
TEST_F(ObjectWorld, AnAddHandlerThatLoadsAWorldEndsThePlacing) {
    PlaceObject(Cart, Vector3(-20, 2, -20));
    RebuildObjectGrid();
    static int32_t loadedCart = -1;
    static bool loaded = false;
    loadedCart = Cart;
    loaded = false;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind != OwnerObject || e.Event != ObjectEventAdd || loaded) return;
        loaded = true;
        MapObjectList.clear();
        PlaceObject(loadedCart, Vector3(4, 2, 4));
        PlaceObject(loadedCart, Vector3(-4, 2, 20));
        RebuildObjectGrid();
        ++MapGeneration;
    };
    TestScript("OBJECT_ADD, Wall, 3, 0, 10, 0, 0, 0, 4, 4").Run();
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventAdd), 1);
    EXPECT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(CountOf(Wall), 0);
    const auto filed = ObjectRowsOfEachList();
    RebuildObjectGrid();
    EXPECT_EQ(filed, ObjectRowsOfEachList());
}

// A solid surface (a table top, a roof) over the disc's centre, on flat ground at height 0:
// a point under it is refused while the disc has a radius, but a disc of radius 0 has only
// its centre, which the surface does not refuse: the objects stand on the ground there.
class ObjectAddUnderSurfaceTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        for (int32_t i = 0; i < MapWidth * MapHeight; ++i) ResetGroundCell(GroundCellGrid[i]);
        MakePlayer("Hero", Vector3(40, 0, 40));
        Wall = AddNamedObjectType("Wall");
    }
    // A 3 x 3 slab whose top lies at `top`, centred on (4, 4), that one can stand on.
    void PlaceSurface(const std::string& name, float top) {
        const Vector3Type low{-1.5f, top - 0.1f, -1.5f}, high{1.5f, top, 1.5f};
        const int32_t type = SolidType(LoadModel(name, {{"Top", Box(low, high), {}}}));
        GroundObjectList[size_t(type)].SurfaceFlag = true;
        AddMapObject(type, 4, 4);
        RebuildObjectGrid();
    }
    ScriptTestReset Reset;  // first: the recorder below installs itself on the reset tables
    EventRecorder Events;
    int32_t Wall = -1;
};

TEST_F(ObjectAddUnderSurfaceTest, ARadiusOfZeroPlacesOnTheGroundUnderTheSurface) {
    const struct {
        const char* What;
        float Top;
        const char* Line;
        size_t Placed;
    } cases[] = {
        {"radius 0 under a table top", 1, "OBJECT_ADD, Wall, 3, -5, 5, 0, 0, 0, 4, 4", 3},
        {"radius 0 under a roof", 6, "OBJECT_ADD, Wall, 2, -5, 5, 0, 0, 0, 4, 4", 2},
        {"a disc that lies under the table top", 1, "OBJECT_ADD, Wall, 3, -5, 5, 0, 0, 1, 4, 4", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlaceSurface(std::string("surface") + std::to_string(&c - cases), c.Top);
        const EngineLogCapture log;
        TestScript(c.Line).Run();
        ASSERT_EQ(MapObjectList.size(), 1 + c.Placed);
        for (size_t i = 1; i < MapObjectList.size(); ++i) {
            const MapObjectItemType& o = MapObjectList[i];
            EXPECT_EQ(o.ObjectType, Wall);
            EXPECT_FLOAT_EQ(o.Position.x, 4);
            EXPECT_FLOAT_EQ(o.Position.z, 4);
            EXPECT_FLOAT_EQ(o.Position.y, 0);  // on the ground, not on the surface
        }
        EXPECT_EQ(log.Text().find("OBJECT_ADD") != std::string::npos, c.Placed == 0) << log.Text();
    }
}

// References by row around a deleted object (row 1 of rows 0 to 3): each on row 1 goes to
// -1 (and what hung on it is let go: its kind or switch cleared), each on row 2 moves to 1,
// each on row 0 stays. A reference left naming row -1 with its kind still set reads -5.
struct ReferenceCase {
    const char* What;
    void (*Set)(int32_t row);
    int32_t (*Get)();
};
void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.What; }
class ObjectDeleteReferenceTest : public ObjectWorld, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ObjectDeleteReferenceTest, FollowsItsObjectOrLetsGo) {
    const ReferenceCase& c = GetParam();
    for (int32_t before : {0, 1, 2}) {
        MapObjectList.clear();
        PlaceObject(Wall, Vector3(0, 2, 0));
        PlaceObject(Cart, Vector3(8, 2, 0));
        PlaceObject(Wall, Vector3(0, 2, 8));
        PlaceObject(Line, Vector3(8, 2, 8));
        c.Set(before);
        TestScript("OBJECT_DELETE, Cart").Run();
        ASSERT_EQ(MapObjectList.size(), 3u);
        EXPECT_EQ(CountOf(Cart), 0);
        const int32_t want = before == 0 ? 0 : before == 1 ? -1 : 1;
        EXPECT_EQ(c.Get(), want) << c.What << " on row " << before;
    }
}

INSTANTIATE_TEST_SUITE_P(
    References, ObjectDeleteReferenceTest,
    ::testing::Values(
        ReferenceCase{"an attached effect",
                      [](int32_t r) {
                          MapFXList.assign(1, MapFXItemType{});
                          MapFXList[0].AttachKind = 3, MapFXList[0].AttachIndex = r;
                      },
                      [] {
                          const MapFXItemType& fx = MapFXList[0];
                          return fx.AttachKind == 3 ? (fx.AttachIndex < 0 ? -5 : fx.AttachIndex) : -1;
                      }},
        ReferenceCase{"an attached sound source",
                      [](int32_t r) {
                          MapSoundSourceList.assign(1, MapSoundSourceItemType{});
                          MapSoundSourceList[0].AttachKind = 3, MapSoundSourceList[0].AttachIndex = r;
                      },
                      [] {
                          const MapSoundSourceItemType& s = MapSoundSourceList[0];
                          return s.AttachKind == 3 ? (s.AttachIndex < 0 ? -5 : s.AttachIndex) : -1;
                      }},
        ReferenceCase{"a linked character",
                      [](int32_t r) {
                          CharacterItemType& c = CharacterList[size_t(PlayerCharacter)];
                          c.Attached = 3, c.LinkParent = r, c.LinkOffset = Vector3(1, 1, 1);
                      },
                      [] {
                          const CharacterItemType& c = CharacterList[size_t(PlayerCharacter)];
                          if (c.Attached != 3) {
                              EXPECT_EQ(c.LinkOffset.x, 0);
                          }
                          return c.Attached == 3 ? (c.LinkParent < 0 ? -5 : c.LinkParent) : -1;
                      }},
        ReferenceCase{"a linked object",
                      [](int32_t r) {
                          MapObjectItemType& o = MapObjectList[3];
                          o.LinkKind = 3, o.LinkIndex = r, o.LinkDirection = Vector3(1, 0, 0);
                          o.LinkOffset = Vector3(0, 0, 6), o.LinkDistance = 6;
                      },
                      [] {
                          const MapObjectItemType& o = MapObjectList[2];
                          if (o.LinkKind != 3) {  // let go: a free link's pose, no distance kept
                              EXPECT_EQ(o.LinkDirection.z, 1);
                              EXPECT_EQ(o.LinkOffset.z, 0);
                              EXPECT_EQ(o.LinkDistance, 0);
                          }
                          return o.LinkKind == 3 ? (o.LinkIndex < 0 ? -5 : o.LinkIndex) : -1;
                      }},
        ReferenceCase{"the object a character stands in",
                      [](int32_t r) { CharacterList[size_t(PlayerCharacter)].StandObject = r; },
                      [] { return CharacterList[size_t(PlayerCharacter)].StandObject; }},
        ReferenceCase{"a moved object",
                      [](int32_t r) {
                          ActiveObjectList.assign(2, ActiveObjectItemType{1, 3});
                          ActiveObjectList[0].ObjectIndex = r;
                      },
                      [] {
                          EXPECT_EQ(ActiveObjectList.back().ObjectIndex, 2);  // the other row moved down
                          if (ActiveObjectList.size() != 2) return -1;  // the deleted object's row went
                          return ActiveObjectList[0].ObjectIndex < 0 ? -5 : ActiveObjectList[0].ObjectIndex;
                      }},
        ReferenceCase{"an object's schedule",
                      [](int32_t r) {
                          ActiveSchedules.assign(1, ScheduleRunItemType{1, OwnerObject, r, 0, 1, 1, 1, 0});
                      },
                      [] {
                          const ScheduleRunItemType& s = ActiveSchedules[0];
                          return s.Active ? (s.OwnerIndex < 0 ? -5 : s.OwnerIndex) : -1;
                      }},
        ReferenceCase{"the light object", [](int32_t r) { LightSourceObject = r; },
                      [] { return LightSourceObject; }},
        ReferenceCase{"the target bar", [](int32_t r) { TargetBarKind = 2, TargetBarIndex = r; },
                      [] { return TargetBarKind == 2 ? (TargetBarIndex < 0 ? -5 : TargetBarIndex) : -1; }},
        ReferenceCase{"the object health display",
                      [](int32_t r) { HealthBar.Shown = 3, HealthBar.Owner = r; },
                      [] { return HealthBar.Shown == 3 ? (HealthBar.Owner < 0 ? -5 : HealthBar.Owner) : -1; }},
        ReferenceCase{"the camera's object", [](int32_t r) { CameraPositionMode = 1, CameraTarget = r; },
                      [] { return CameraTarget; }},
        ReferenceCase{"the camera's look target", [](int32_t r) { CameraLookMode = 4, CameraLookTarget = r; },
                      [] { return CameraLookTarget; }},
        ReferenceCase{"the GPS target", [](int32_t r) { GpsPanel.TargetKind = 3, GpsPanel.Target = r; },
                      [] { return GpsPanel.Target; }},
        ReferenceCase{"the use target", [](int32_t r) { PlayerPointer.UseTargetKind = 2, UseTarget = r; },
                      [] { return PlayerPointer.UseTargetKind == 2 ? (UseTarget < 0 ? -5 : UseTarget) : -1; }},
        ReferenceCase{"the driven object", [](int32_t r) { PlayerVehicle.MainObject = r; },
                      [] { return PlayerVehicle.MainObject; }},
        ReferenceCase{"the steered object", [](int32_t r) { PlayerVehicle.MovedObject = r; },
                      [] { return PlayerVehicle.MovedObject; }}));

class ObjectDeleteTest : public ObjectWorld {};

TEST_F(ObjectDeleteTest, DeletesOnlyTheLowestRowAndRebuildsTheCells) {
    PlaceObject(Wall, Vector3(4, 2, 4));
    PlaceObject(Cart, Vector3(12, 2, 4));
    PlaceObject(Cart, Vector3(20, 2, 4));
    RebuildObjectGrid();
    TestScript("OBJECT_DELETE, 8").Run();
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(MapObjectList[1].Position.x, 20);
    EXPECT_TRUE(InItsCell(1));
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventDelete), 1);
}

// A handler that deletes a lower row moves the object down; the deletion stays on it.
TEST_F(ObjectDeleteTest, FollowsTheObjectThroughItsHandler) {
    PlaceObject(Wall, Vector3(4, 2, 4));
    PlaceObject(Cart, Vector3(12, 2, 4));
    PlaceObject(Line, Vector3(20, 2, 4));
    GiveObjectTypeScript(Cart, "END\n@EVENT_DELETE\nOBJECT_DELETE, Wall");
    TestScript("OBJECT_DELETE, Cart").Run();
    ASSERT_EQ(MapObjectList.size(), 1u);
    EXPECT_EQ(MapObjectList[0].ObjectType, Line);
}

// A handler that deletes its own object again ends with the one object gone, nothing else.
TEST_F(ObjectDeleteTest, AHandlerDeletingItsOwnObjectRemovesOneRow) {
    PlaceObject(Wall, Vector3(4, 2, 4));
    PlaceObject(Cart, Vector3(12, 2, 4));
    PlaceObject(Line, Vector3(20, 2, 4));
    GiveObjectTypeScript(Cart, "END\n@EVENT_DELETE\nOBJECT_DELETE, Cart");
    TestScript("OBJECT_DELETE, Cart").Run();
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(MapObjectList[0].ObjectType, Wall);
    EXPECT_EQ(MapObjectList[1].ObjectType, Line);
}

TEST_F(ObjectDeleteTest, OwnerIdAndBoxNeedTheirObject) {
    const int32_t wall = PlaceObject(Wall, Vector3(4, 2, 4));
    const TestScript script("OBJECT_ID_OWNER, ID\nOBJECT_BOX, Wall, A, B, C, D, E, F",
                            {{"ID", -1}, {"A", 9}, {"F", 9}});
    script.Run();  // the global script: no owner object; the type has no model
    EXPECT_EQ(script.Value("ID"), -1);
    EXPECT_EQ(script.Value("A"), 9);
    script.Run(OwnerObject, wall);
    EXPECT_EQ(script.Value("ID"), 7);
    EXPECT_EQ(script.Value("F"), 9);
    TestScript("OBJECT_BOX, Cart, A").Run();  // a type with no object: nothing
}

}  // namespace
