// Object animations, uses, schedules, procedures and counts: walls at 3, 5 and 8 units
// along x from a cart owner at the origin whose near radius is 5.
#include <gtest/gtest.h>

#include "tests/support/MemoryModel.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class AnimationWorld : public ScriptTest {
  protected:
    void SetUp() override {
        Wall = AddNamedObjectType("Wall");
        Cart = AddNamedObjectType("Cart");
        GroundObjectList[size_t(Wall)].TypeNumber = 7;
        GroundObjectList[size_t(Cart)].EventNearDist = 5;
        Owner = PlaceObject(Cart, Vector3(0, 0, 0));
        for (float x : {8.0f, 3.0f, 5.0f}) PlaceObject(Wall, Vector3(x, 0, 0));  // rows 1, 2, 3
        MakePlayer("Hero", Vector3(0, 0, 0));
    }
    static const MapObjectItemType& Row(int32_t r) { return MapObjectList[size_t(r)]; }
    int32_t Wall = -1, Cart = -1, Owner = -1;
};

TEST_F(AnimationWorld, UseOwnerSetsTheRateByModeAndRaisesItsEvent) {
    struct {
        float Before;
        const char* Mode;
        float After;
        int32_t Event;
    } cases[] = {
        {1, "0", -1, ObjectEventUseBack}, {-1, "0", 1, ObjectEventUse}, {0, "0", 1, ObjectEventUse},
        {0, "5", 5, ObjectEventUse},      {1, "-1", -1, ObjectEventUseBack},
        {3, "2", 3, ObjectEventUseExecute}, {-2, "x", 2, ObjectEventUse},
    };
    for (const auto& c : cases) {
        MapObjectList[size_t(Owner)].AnimationDirection = c.Before;
        MapObjectList[size_t(Owner)].AnimationTime = 0.5f;
        MapObjectList[size_t(Owner)].AnimationLoop = 1;
        MapObjectList[size_t(Owner)].AnimationSpeed = 3;
        Events.Clear();
        TestScript(std::string("OBJECT_USE_OWNER, ") + c.Mode).Run(OwnerObject, Owner);
        EXPECT_EQ(Row(Owner).AnimationDirection, c.After) << c.Mode << " from " << c.Before;
        EXPECT_EQ(Row(Owner).AnimationTime, 0.5f);
        // A use plays once at the normal speed; the execute mode leaves the animation alone.
        const bool execute = c.Event == ObjectEventUseExecute;
        EXPECT_EQ(Row(Owner).AnimationLoop, execute ? 1 : 0) << c.Mode;
        EXPECT_EQ(Row(Owner).AnimationSpeed, execute ? 3 : 1) << c.Mode;
        ASSERT_EQ(Events.Raised().size(), 1u);
        EXPECT_EQ(Events.Raised()[0].Event, c.Event) << c.Mode << " from " << c.Before;
        EXPECT_EQ(Events.Raised()[0].OwnerIndex, Owner);
    }
}

struct UseNearCase {
    const char* Line;
    const char* Used;  // the rows used, in order
};
void PrintTo(const UseNearCase& c, std::ostream* os) { *os << c.Line; }
class UseNearTest : public AnimationWorld, public ::testing::WithParamInterface<UseNearCase> {};

TEST_P(UseNearTest, UsesTheChosenObjects) {
    TestScript(GetParam().Line).Run(OwnerObject, Owner);
    std::string used;
    for (const RaisedEventType& e : Events.Raised()) used += std::to_string(e.OwnerIndex);
    EXPECT_EQ(used, GetParam().Used);
}

INSTANTIATE_TEST_SUITE_P(
    UseNear, UseNearTest,
    ::testing::Values(UseNearCase{"OBJECT_USE_NEAR, Wall, 1, 4, 0", "2"},
                      UseNearCase{"OBJECT_USE_NEAR, Wall, 1, 4, 1", ""},      // the lowest row lies beyond
                      UseNearCase{"OBJECT_USE_NEAR, Wall, 1, 5, -1", "23"},   // 5 exactly counts in the walk
                      UseNearCase{"OBJECT_USE_NEAR, 7, 1, 9, 2", "12"},
                      UseNearCase{"OBJECT_USE_NEAR, Wall, 1, 3, -1", ""},     // the nearest is not inside
                      UseNearCase{"OBJECT_USE_INSIDE_NEAR_OWNER, Wall, 1, -1", "23"},
                      UseNearCase{"OBJECT_USE_INSIDE_NEAR_OWNER, Wall, 2, 0", "2"},
                      UseNearCase{"OBJECT_USE_INSIDE_NEAR_OWNER, Nothing, 1, -1", ""}));

// A use handler that deletes the nearest wall: the walk goes on with the rows it chose,
// moved down, and never past the list.
TEST_F(AnimationWorld, UseHandlersThatDeleteRowsLeaveTheWalkOnItsObjects) {
    GiveObjectTypeScript(Wall, "END\n@EVENT_USE\nOBJECT_DELETE, Wall");
    TestScript("OBJECT_USE_NEAR, Wall, 1, 9, -1").Run(OwnerObject, Owner);
    // Row 1 is used and deletes itself (the first wall); the next wall (now row 1) is used
    // and deletes itself; the last (now row 1) likewise.
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventUse), 3);
    EXPECT_EQ(MapObjectList.size(), 1u);
}

TEST_F(AnimationWorld, SetAnimationWritesTheFieldsEvenWithoutTheAnimation) {
    struct {
        const char* Line;
        int32_t Row;
        float Time, Rate, Speed;
        uint8_t Loop;
    } cases[] = {
        {"OBJECT_SET_ANIMATION, Wall, Open, 1.5, 0, 1, 2", 1, 1.5f, 0, 2, 1},
        {"OBJECT_SET_ANIMATION, Wall, Open, T, -3, 0, 0", 1, 4, -1, 1, 0},
        {"OBJECT_SET_ANIMATION_NEAR, Wall, Open, 2, 4, 1, -1", 2, 2, 1, 1, 1},
        {"OBJECT_SET_ANIMATION_OWNER, Open, 3, 0, 0, 0.5", 0, 3, 0, 0.5f, 0},
        {"OBJECT_SET_ANIMATION_OWNER, Open, 3, -1, 1, 0", 0, 3, -1, 1, 1},
    };
    for (const auto& c : cases) {
        MapObjectList[size_t(c.Row)].Animation = 5;
        TestScript(c.Line, {{"T", 4}}).Run(OwnerObject, Owner);
        const MapObjectItemType& o = Row(c.Row);
        EXPECT_EQ(o.Animation, -1) << c.Line;  // the type has no model
        EXPECT_EQ(o.AnimationTime, c.Time) << c.Line;
        EXPECT_EQ(o.AnimationDirection, c.Rate) << c.Line;
        EXPECT_EQ(o.AnimationSpeed, c.Speed) << c.Line;
        EXPECT_EQ(o.AnimationLoop, c.Loop) << c.Line;
    }
}

// The animations are those of the first model of the object's own type, whatever draws it:
// setting one selects it on that model; a use selects "Use".
TEST_F(AnimationWorld, AnimationsAreTheOwnTypesModels) {
    const MemoryModel walls({}, {"Stand", "Open", "Use"});
    const MemoryModel carts({}, {"Open"});
    GroundObjectList[size_t(Wall)].Models = {walls.Row, carts.Row};  // the first one plays
    GroundObjectList[size_t(Cart)].Models = {carts.Row};
    MapObjectList[1].DisplayType = Cart;
    TestScript("OBJECT_SET_ANIMATION, Wall, Open, 0, 1, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(Row(1).Animation, 1);
    EXPECT_EQ(walls.Data().CurrentSet, 1);
    TestScript("OBJECT_USE_NEAR, Wall, 1, 9, 0").Run(OwnerObject, Owner);  // the nearest: row 2
    EXPECT_EQ(Row(2).Animation, 2);
    EXPECT_EQ(walls.Data().CurrentSet, 2);
    // The near form needs the object strictly within the distance (row 2 lies at 3).
    TestScript("OBJECT_SET_ANIMATION_NEAR, Wall, Stand, 0, 3, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(Row(2).Animation, 2);
}

TEST_F(AnimationWorld, SchedulesOfObjects) {
    AddScheduleNamed("S", "END");
    AddScheduleNamed("T", "END");
    // The nearest wall (row 2) owns S and T; row 1 owns S.
    ActiveSchedules = {{1, OwnerObject, 2, 0, 9, 9, 1, 0}, {1, OwnerObject, 2, 1, 9, 9, 1, 0},
                       {1, OwnerObject, 1, 0, 9, 9, 1, 0}};
    TestScript("OBJECT_SCHEDULE_NEAR, Wall, , 1, 1, 1, 0.5").Run(OwnerObject, Owner);  // far beyond 0.5
    EXPECT_EQ(ActiveSchedules[0].Active, 0);
    EXPECT_EQ(ActiveSchedules[1].Active, 0);
    EXPECT_EQ(ActiveSchedules[2].Active, 1);
    // A name that matches no schedule stops nothing, with or without a delay (the owner's form
    // stops every schedule of its owner so).
    for (const char* line : {"OBJECT_SCHEDULE_NEAR, Wall, NOSUCH, , 1, 1, 4",
                             "OBJECT_SCHEDULE_NEAR, Wall, NOSUCH, 5, 1, 1, 4"}) {
        SCOPED_TRACE(line);
        ActiveSchedules = {{1, OwnerObject, 2, 0, 9, 9, 1, 0}, {1, OwnerObject, 2, 1, 9, 9, 1, 0}};
        TestScript(line).Run(OwnerObject, Owner);
        EXPECT_EQ(ActiveSchedules[0].Active, 1);
        EXPECT_EQ(ActiveSchedules[1].Active, 1);
        EXPECT_EQ(ActiveSchedules.size(), 2u);
    }

    ActiveSchedules = {{1, OwnerObject, Owner, 0, 9, 9, 1, 0}, {1, OwnerObject, Owner, 1, 9, 9, 1, 0}};
    TestScript("OBJECT_SCHEDULE_OWNER, S").Run(OwnerObject, Owner);
    EXPECT_EQ(ActiveSchedules[0].Active, 0);
    EXPECT_EQ(ActiveSchedules[1].Active, 1);
    TestScript("OBJECT_SCHEDULE_OWNER").Run(OwnerObject, Owner);
    EXPECT_EQ(ActiveSchedules[1].Active, 0);

    const auto started = [] {
        int32_t n = 0;
        for (const ScheduleRunItemType& s : ActiveSchedules)
            n += s.Active && s.OwnerKind == OwnerObject && s.OwnerIndex == 2 && s.Schedule == 1;
        return n;
    };
    const int32_t shownBefore = ShownSchedule;
    TestScript("OBJECT_SCHEDULE_NEAR, Wall, T, 5, 1, 2, 3").Run(OwnerObject, Owner);  // not strictly within 3
    EXPECT_EQ(started(), 0);
    TestScript("OBJECT_SCHEDULE_NEAR, Wall, T, 5, 1, 2, 4").Run(OwnerObject, Owner);
    EXPECT_EQ(started(), 1);
    EXPECT_EQ(ShownSchedule, shownBefore);  // no show flag (argument 7)
    // A show flag shows the schedule started.
    TestScript("OBJECT_SCHEDULE_OWNER, S, 5, 1, 1, 1").Run(OwnerObject, Owner);
    ASSERT_GE(ShownSchedule, 0);
    EXPECT_EQ(ActiveSchedules[size_t(ShownSchedule)].OwnerIndex, Owner);
}

TEST_F(AnimationWorld, ProceduresOfObjectsAndCharacters) {
    const ScriptProbe probe;
    AddProcedureNamed("P", "#276#PROBE");
    TestScript("OBJECT_PROCEDURE_OWNER, P").Run();  // the global script: the player's character
    TestScript("OBJECT_PROCEDURE_OWNER, P").Run(OwnerObject, Owner);
    TestScript("OBJECT_PROCEDURE_OWNER, P").Run(OwnerItem, 0);  // no item: nothing
    TestScript("OBJECT_PROCEDURE_NEAR, 7, P, 3.5").Run(OwnerObject, Owner);
    TestScript("OBJECT_PROCEDURE_NEAR, Wall, P, 3").Run(OwnerObject, Owner);  // not strictly within
    TestScript("OBJECT_PROCEDURE_NEAR, Wall, Q, 9").Run(OwnerObject, Owner);  // no such procedure
    ASSERT_EQ(ScriptProbe::Hits().size(), 3u);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerKind, OwnerCharacter);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, PlayerInstance);
    EXPECT_EQ(ScriptProbe::Hits()[1].OwnerIndex, Owner);
    EXPECT_EQ(ScriptProbe::Hits()[2].OwnerIndex, 2);
}

TEST_F(AnimationWorld, CountsTheObjectsWithinTheNearRadius) {
    struct {
        float Radius;
        float Count;
    } cases[] = {{5, 2}, {2, 0}, {8, 3}, {0, 0}, {-3, 0}};  // a negative radius holds none: 0
    for (const auto& c : cases) {
        GroundObjectList[size_t(Cart)].EventNearDist = c.Radius;
        const TestScript script("OBJECT_COUNT_INSIDE_NEAR_OWNER, Wall, N", {{"N", -1}});
        script.Run(OwnerObject, Owner);
        EXPECT_EQ(script.Value("N"), c.Count) << c.Radius;
    }
    // The owner counts when it is of the type; the radius is scaled by the owner's scale
    // when its type says so.
    GroundObjectList[size_t(Cart)].EventNearDist = 2.5f;
    const TestScript carts("OBJECT_COUNT_INSIDE_NEAR_OWNER, Cart, N\nOBJECT_COUNT_INSIDE_NEAR_OWNER, Wall, M",
                           {{"N", -1}, {"M", -1}});
    GroundObjectList[size_t(Cart)].DistScaleMode = 1;
    MapObjectList[size_t(Owner)].Scale = 2;
    carts.Run(OwnerObject, Owner);
    EXPECT_EQ(carts.Value("N"), 1);
    EXPECT_EQ(carts.Value("M"), 2);  // within 5: the walls at 3 and 5
    // A negative scale turns the radius negative: no object lies within it, not even the owner.
    MapObjectList[size_t(Owner)].Scale = -2;
    carts.Run(OwnerObject, Owner);
    EXPECT_EQ(carts.Value("N"), 0);
    EXPECT_EQ(carts.Value("M"), 0);
    const TestScript global("OBJECT_COUNT_INSIDE_NEAR_OWNER, Wall, N", {{"N", -1}});
    global.Run();
    EXPECT_EQ(global.Value("N"), -1);
}

// Distances are measured to each object's location, its position raised by its height
// offset, and from the owner's own location: a wall 3 units off along x stands 5 away once
// either of the two is raised by 4.
TEST_F(AnimationWorld, CountsByLocationsRaisedByTheirHeightOffsets) {
    const struct {
        const char* What;
        float WallRaise, OwnerRaise, Radius, Count;
    } cases[] = {
        {"the wall raised out of reach", 4, 0, 4.9f, 0},
        {"the wall raised just within reach", 4, 0, 5, 2},  // and the wall at 5 along the ground
        {"the owner raised out of reach", 0, 4, 4.9f, 0},
        {"both raised alike", 4, 4, 3, 1},
    };
    for (const auto& c : cases) {
        MapObjectList[2].HeightOffset = c.WallRaise;  // the wall at 3
        MapObjectList[size_t(Owner)].HeightOffset = c.OwnerRaise;
        GroundObjectList[size_t(Cart)].EventNearDist = c.Radius;
        const TestScript script("OBJECT_COUNT_INSIDE_NEAR_OWNER, Wall, N", {{"N", -1}});
        script.Run(OwnerObject, Owner);
        EXPECT_EQ(script.Value("N"), c.Count) << c.What;
    }
}

}  // namespace
