// Moves and reach against written wall models: the ground probe, the objects, animals and
// characters in the way, the near-hit and steep-descent rules, clip parts, the thrown
// object's stop and the line of reach.
#include "world/UnitCollision.h"

#include "base/UnitObjectKinds.h"
#include "base/UnitSettings.h"
#include "tests/support/WorldModelTestSupport.h"
#include "world/UnitTerrain.h"

namespace {

class CollisionTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        for (int32_t i = 0; i < MapWidth * MapHeight; ++i) ResetGroundCell(GroundCellGrid[i]);
        GroundTextureList.resize(2);
        GroundTextureList[1].BlocksWalkers = 1;
        // A wall 4 wide, 3 high and 1 deep, its near face at z = 4.5.
        Wall = LoadModel("wall", {{"Body", Box({-2, 0, -0.5f}, {2, 3, 0.5f}), {}}});
        WallType = SolidType(Wall);
        WallObject = AddMapObject(WallType, 0, 5);
        RebuildObjectGrid();
    }
    struct MoveResult {
        bool Blocked = false;
        Vector3Type NewPos;
    };
    MoveResult Walk(Vector3Type pos, Vector3Type step, float radius = 0.5f,
                    uint8_t moverKind = MoverCharacter, int32_t exclude = -1, int32_t clipSlot = 0,
                    bool ignoreGround = false) {
        MoveResult r;
        TestCharacterMove(pos, step,
                          {.MoverKind = moverKind,
                           .ExcludeIndex = exclude,
                           .ClipSlot = clipSlot,
                           .Radius = radius,
                           .IgnoreGround = ignoreGround},
                          r.Blocked, r.NewPos);
        return r;
    }
    int32_t Wall = -1, WallType = -1, WallObject = -1;
};

TEST_F(CollisionTest, WalkersAgainstObjectsAndGround) {
    const int32_t probeCell = CellIndex(GetCellX(-20, 1.1f), GetCellY(-20, 1.1f));
    GroundCellGrid[probeCell].Layer2 = 1;  // only the second layer blocks
    const struct {
        const char* What;
        Vector3Type Pos, Step;
        bool Blocked;
    } cases[] = {
        {"the wall 1.4 ahead of the back point", {0, 1, 3.6f}, {0, 0, 0.1f}, true},
        {"the wall 1.5 ahead: not nearer than radius + 1", {0, 1, 3.5f}, {0, 0, 0.1f}, false},
        {"walking away from the wall", {0, 1, 3.6f}, {0, 0, -0.1f}, false},
        {"inside the wall, its face 0.2 ahead", {0, 1, 4.8f}, {0, 0, 0.1f}, false},
        {"beside the wall", {3, 1, 3.6f}, {0, 0, 0.1f}, false},
        {"a vertical step", {0, 1, 4.4f}, {0, 1, 0}, false},
        {"no step at all", {0, 1, 4.4f}, {0, 0, 0}, false},
        {"onto a cell blocked by its second layer", {-20, 1, 0}, {0, 0, 0.1f}, true},
        {"a probe off the map", {127.2f, 1, 0}, {0.1f, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const MoveResult r = Walk(c.Pos, c.Step);
        EXPECT_EQ(r.Blocked, c.Blocked);
        const Vector3Type expected = c.Blocked ? c.Pos : VectorAdd(c.Pos, c.Step);
        EXPECT_FLOAT_EQ(r.NewPos.z, expected.z);
        EXPECT_FLOAT_EQ(r.NewPos.y, expected.y);
    }
    // Flying movers ignore the ground; a vertical step never reads it.
    EXPECT_FALSE(Walk({-20, 1, 0}, {0, 0, 0.1f}, 0.5f, MoverCharacter, -1, 0, /*ignoreGround=*/true).Blocked);
    GroundCellGrid[CellIndex(GetCellX(0, 4.4f), GetCellY(0, 4.4f))].Layer1 = 1;
    EXPECT_FALSE(Walk({0, 1, 4.4f}, {0, -1, 0}).Blocked);
    GroundCellGrid[CellIndex(GetCellX(0, 4.4f), GetCellY(0, 4.4f))].Layer1 = 0;

    // A switched-off, hidden or non-solid wall is no obstacle.
    GroundObjectList[size_t(WallType)].SolidFlag = false;
    EXPECT_FALSE(Walk({0, 1, 3.6f}, {0, 0, 0.1f}).Blocked);
    GroundObjectList[size_t(WallType)].SolidFlag = true;
    GroundObjectList[size_t(WallType)].Kind = ObjectKindFogged;
    EXPECT_FALSE(Walk({0, 1, 3.6f}, {0, 0, 0.1f}).Blocked);
}

TEST_F(CollisionTest, TheClipSlotNamesThePartTested) {
    // A thin post with a wide hidden clip part that is not pickable.
    const int32_t post = LoadModel("post", {{"Body", Box({-0.2f, 0, -0.2f}, {0.2f, 3, 0.2f}), {}},
                                            {"Clip_02", Box({-2, 0, -0.5f}, {2, 3, 0.5f}), {}}});
    Mesh.SetPartPickable(post, 2, false);
    const int32_t type = SolidType(post);
    GroundObjectList[size_t(type)].ClipParts = {-1, -1, 2};
    AddMapObject(type, 20, 5);
    RebuildObjectGrid();
    EXPECT_TRUE(Walk({21, 1, 4}, {0, 0, 0.1f}, 0.5f, MoverCharacter, -1, /*clipSlot=*/2).Blocked);
    EXPECT_FALSE(Walk({21, 1, 4}, {0, 0, 0.1f}, 0.5f, MoverCharacter, -1, /*clipSlot=*/1).Blocked);
    EXPECT_TRUE(Walk({20, 1, 4}, {0, 0, 0.1f}, 0.5f, MoverCharacter, -1, /*clipSlot=*/1).Blocked);
}

TEST_F(CollisionTest, AnimalsAndCharactersAheadBlockUnlessTheStepGoesSteeplyDown) {
    GroundAnimalList.resize(2);
    GroundAnimalList[1].Kind = 3;  // walker
    const auto addAnimal = [](int32_t type, Vector3Type p) {
        MapAnimalItemType a;
        a.Animal = type;
        a.Pose.Position = p;
        MapAnimalList.push_back(a);
        const int32_t row = int32_t(MapAnimalList.size()) - 1;
        MapAnimalCells[CellIndex(GetCellX(p.x, p.z), GetCellY(p.x, p.z))].Add(row);
        return row;
    };
    const int32_t walker = addAnimal(1, {-10, 0, -10.2f});
    addAnimal(0, {-20, 0, -10.2f});  // a fish never blocks
    const int32_t person = AddCharacter({-30, 0, -10.2f});
    const Vector3Type forward = {0, 0, 0.1f}, steep = {0, -1, 0.1f};
    EXPECT_TRUE(Walk({-10, 0, -10.5f}, forward).Blocked);
    EXPECT_FALSE(Walk({-10, 0, -10.5f}, steep).Blocked);
    EXPECT_FALSE(Walk({-10, 0, -10.5f}, forward, 0.5f, MoverAnimal, walker).Blocked);  // itself
    EXPECT_FALSE(Walk({-10, 0, -9.9f}, forward).Blocked);                              // behind the walker
    EXPECT_FALSE(Walk({-20, 0, -10.5f}, forward).Blocked);
    EXPECT_TRUE(Walk({-30, 0, -10.5f}, forward).Blocked);
    EXPECT_FALSE(Walk({-30, 0, -10.5f}, steep).Blocked);
    EXPECT_FALSE(Walk({-30, 0, -10.5f}, forward, 0.5f, MoverCharacter, person).Blocked);
    // A dead character, or the player's, is walked through.
    CharacterList[size_t(MapCharacterList[size_t(person)].Character)].Health = 0;
    EXPECT_FALSE(Walk({-30, 0, -10.5f}, forward).Blocked);
    CharacterList[size_t(MapCharacterList[size_t(person)].Character)].Health = 50;
    PlayerCharacter = MapCharacterList[size_t(person)].Character;
    EXPECT_FALSE(Walk({-30, 0, -10.5f}, forward).Blocked);
}

// A walker blocks the mover only when it stands ahead of the mover (not beside it) and
// strictly within 0.75 of the step's midpoint.
TEST_F(CollisionTest, AWalkerBlocksOnlyAheadAndWithinTheRadius) {
    const int32_t person = AddCharacter({-30, 0, -10});
    const Vector3Type pos = {-30, 0, -10.5f}, forward = {0, 0, 0.1f};
    const struct {
        const char* What;
        Vector3Type Offset;  // from the mover
        bool Blocked;
    } cases[] = {
        {"straight ahead", {0, 0, 0.5f}, true},
        {"beside, inside the radius: not ahead", {0.5f, 0, 0}, false},
        {"a little ahead of beside", {0.5f, 0, 0.01f}, true},
        {"ahead, at the radius from the midpoint", {0.75f, 0, 0.5f}, false},
        {"ahead, just inside the radius", {0.74f, 0, 0.5f}, true},
        {"behind", {0, 0, -0.1f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapCharacterList[size_t(person)].Pose.Position = VectorAdd(pos, c.Offset);
        EXPECT_EQ(Walk(pos, forward).Blocked, c.Blocked);
    }
}

TEST_F(CollisionTest, AThrownObjectStopsItsRadiusShortOfTheHit) {
    bool blocked = false;
    Vector3Type at;
    TestMapObjectMove({0, 1, 3}, {0, 0, 2}, 0, 0.01f, blocked, at);
    EXPECT_TRUE(blocked);
    EXPECT_NEAR(at.z, 4.49f, 1e-4);
    TestMapObjectMove({0, 1, 1}, {0, 0, 2}, 0, 0.01f, blocked, at);
    EXPECT_FALSE(blocked);
    EXPECT_FLOAT_EQ(at.z, 3);
    TestMapObjectMove({0, 1, 4.49f}, {0, 0, 0}, 0, 0.01f, blocked, at);  // no step: no direction
    EXPECT_FALSE(blocked);
    EXPECT_FLOAT_EQ(at.z, 4.49f);
}

// The scan passes over objects whose test radius ends beyond the step's reach before placing
// them: a wall scaled long stands in the way along its whole length, however far its centre,
// and nowhere past its ends.
TEST_F(CollisionTest, AWallScaledLongBlocksAlongItsWholeLengthFarFromItsCentre) {
    MapObjectList[size_t(WallObject)].Scale = 8;  // 32 wide, its near face at z = 1
    MapObjectList[size_t(WallObject)].Position = Vector3(0, 0, 5);
    RebuildObjectGrid();
    const struct {
        float X;
        bool Blocked;
    } cases[] = {{0, true}, {15.5f, true}, {-15.5f, true}, {16.6f, false}, {-16.6f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        EXPECT_EQ(Walk({c.X, 1, 0.1f}, {0, 0, 0.1f}).Blocked, c.Blocked);
        bool blocked = false;
        Vector3Type at;
        TestMapObjectMove({c.X, 1, 0.5f}, {0, 0, 1}, 0, 0.01f, blocked, at);
        EXPECT_EQ(blocked, c.Blocked);
    }
}

// COLLISIONDIST counts the cells around the step's back point whose objects and walkers are
// looked at: 0 its own cell alone, 1 the cells next to it too. The wall's (and the
// character's) position lies just across a cell boundary from the back point, its face well
// within the step's reach.
TEST_F(CollisionTest, CollisionDistCountsTheCellsAroundTheBackPoint) {
    const struct {
        const char* What;
        Vector3Type Wall;  // where the wall stands (its near face 0.5 before it in z, its ends 2 in x)
        Vector3Type Pos, Direction;
    } cases[] = {
        // Cell boundaries at x = 0 and z = 0: the back point on one side, the wall on the other.
        {"ahead in z, across a row boundary", {0, 0, 0.9f}, {0, 1, -0.3f}, {0, 0, 1}},
        {"behind in z, across a row boundary", {0, 0, -0.9f}, {0, 1, 0.3f}, {0, 0, -1}},
        {"ahead in x, across a column boundary", {2.4f, 0, 5}, {-0.3f, 1, 5}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        MapObjectList[size_t(WallObject)].Position = c.Wall;
        RebuildObjectGrid();
        for (const int32_t reach : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << c.What << ", COLLISIONDIST " << reach);
            SystemSettings.COLLISIONDIST = reach;
            const bool scanned = reach >= 1;
            EXPECT_EQ(Walk(c.Pos, VectorScale(c.Direction, 0.1f)).Blocked, scanned);
            bool blocked = !scanned;
            Vector3Type at;
            TestMapObjectMove(c.Pos, VectorScale(c.Direction, 2), 0, 0.01f, blocked, at);
            EXPECT_EQ(blocked, scanned);
        }
    }
    // A character ahead, across the row boundary from the back point.
    MapObjectList[size_t(WallObject)].Visible = false;
    AddCharacter({0, 1, 0.2f});
    for (const int32_t reach : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "a character, COLLISIONDIST " << reach);
        SystemSettings.COLLISIONDIST = reach;
        EXPECT_EQ(Walk({0, 1, -0.3f}, {0, 0, 0.1f}).Blocked, reach >= 1);
    }
}

// A negative COLLISIONDIST walks no cell at all, not even the back point's own: the wall in
// that very cell stops nothing.
TEST_F(CollisionTest, ANegativeCollisionDistWalksNoCell) {
    const Vector3Type pos{0.5f, 1, 3.6f};  // the wall's cell: x from 0 to 8, z from 0 to 8
    ASSERT_EQ(GetCellX(pos.x, pos.z), GetCellX(0, 5));
    ASSERT_EQ(GetCellY(pos.x, pos.z), GetCellY(0, 5));
    for (const int32_t reach : {0, -1, -1024}) {
        SCOPED_TRACE(testing::Message() << "COLLISIONDIST " << reach);
        SystemSettings.COLLISIONDIST = reach;
        EXPECT_EQ(Walk(pos, {0, 0, 0.1f}).Blocked, reach >= 0);
        bool blocked = reach < 0;
        Vector3Type at;
        TestMapObjectMove(pos, {0, 0, 2}, 0, 0.01f, blocked, at);
        EXPECT_EQ(blocked, reach >= 0);
    }
}

// Positions far off the map (a damaged file's) are off the map to every world test: no
// ground, nothing in the way, and no arithmetic on their cells leaves the int32 range.
TEST_F(CollisionTest, FarPositionsAreOffTheMapToEveryTest) {
    SystemSettings.CANTOUCH = true;
    for (const float far : {1.7e10f, -1.7e10f, 3e38f, -3e38f}) {
        SCOPED_TRACE(far);
        for (const Vector3Type p : {Vector3(far, 1, 0), Vector3(0, 1, far), Vector3(far, 1, far)}) {
            EXPECT_EQ(GetGroundHeight(p.x, p.z), NoGroundHeight);
            SurfaceHitsType found;
            found.Object = 0;  // not the default: the search must write it
            EXPECT_EQ(GetObjectSurfaceHeight({.X = p.x, .Z = p.z, .Y = p.y, .Above = 10}, found),
                      NoGroundHeight);
            EXPECT_EQ(found.Object, -1);
            EXPECT_TRUE(Walk(p, {0, 0, 0.1f}).Blocked);  // no ground to walk on
            bool blocked = true;
            Vector3Type at;
            TestMapObjectMove(p, {0, 0, 0.5f}, 0, 0.01f, blocked, at);
            EXPECT_FALSE(blocked);
            Vector3Type point;
            int32_t object = 0;
            uint8_t kind = 0;
            EXPECT_TRUE(CanTouch(p, TargetObject, WallObject, point, object, kind));
        }
    }
}

TEST_F(CollisionTest, CanTouchSeesOnlySolidObjectsInTheWay) {
    const int32_t crate = LoadModel("crate", {{"Body", Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), {}}});
    const int32_t crateType = SolidType(crate);
    const int32_t behind = AddMapObject(crateType, 0, 8);
    const int32_t before = AddMapObject(crateType, 0, 2.5f);
    MapObjectList[size_t(before)].Visible = false;
    RebuildObjectGrid();
    Vector3Type point;
    int32_t object = 0;
    uint8_t kind = 0;
    const Vector3Type from = {0, 0.5f, 0};

    // Switched off: always reached, nothing reported.
    EXPECT_TRUE(CanTouch(from, TargetObject, behind, point, object, kind));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(object, -1);
    EXPECT_FLOAT_EQ(point.z, 0);

    SystemSettings.CANTOUCH = true;
    EXPECT_FALSE(CanTouch(from, TargetObject, behind, point, object, kind));  // the wall is in the way
    EXPECT_EQ(kind, TargetObject);
    EXPECT_EQ(object, WallObject);
    EXPECT_NEAR(point.z, 4.5f, 1e-3);
    EXPECT_TRUE(CanTouch(from, TargetObject, before, point, object, kind));  // nearer than the wall
    MapObjectList[size_t(WallObject)].Visible = false;
    EXPECT_TRUE(CanTouch(from, TargetObject, behind, point, object, kind));  // the target is hit first
    EXPECT_EQ(object, behind);
    MapObjectList[size_t(behind)].Visible = false;
    EXPECT_TRUE(CanTouch(from, TargetObject, behind, point, object, kind));  // nothing hit at all
    EXPECT_EQ(kind, 0);
    EXPECT_FLOAT_EQ(point.z, 0);
}

// A solid hit just short of the target still lets it be touched: within 0.1 of the target's
// distance it counts as reached. The wall's near face lies at z = 4.5.
TEST_F(CollisionTest, CanTouchForgivesASolidJustShortOfTheTarget) {
    SystemSettings.CANTOUCH = true;
    const struct {
        float Z;  // the target item's place behind the face
        bool Touched;
    } cases[] = {{4.55f, true}, {4.59f, true}, {4.7f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Z);
        MapItemItemType item;
        item.Position = Vector3(0, 0.5f, c.Z);
        MapItemList.assign(1, item);
        Vector3Type point;
        int32_t object = 0;
        uint8_t kind = 0;
        EXPECT_EQ(CanTouch({0, 0.5f, 0}, TargetItem, 0, point, object, kind), c.Touched);
        EXPECT_EQ(object, WallObject);
    }
}

}  // namespace
