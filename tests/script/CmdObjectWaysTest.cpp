// Starting, stopping and switching objects on ways, their speeds and moving a way point
// onto an object, on ways built by the way loader's table builder.
#include <gtest/gtest.h>

#include <cmath>

#include "script/ObjectChoice.h"
#include "tests/support/MemoryModel.h"
#include "tests/support/ObjectWorldTestSupport.h"

namespace {

// "Lane" (Id 30) runs along x at z 0 through x 0, 10, 20; "Back" (Id 31) along x at z 20
// through x 0, 10; their reversed copies follow as rows 2 and 3. A cart stands at (11, 2, 1)
// facing +x; the player (the global owner) at the origin.
class WayWorld : public ObjectWorldTest {
  protected:
    static constexpr int32_t Lane = 0, Back = 1;  // their reversed copies: rows 2 and 3
    void SetUp() override {
        ObjectWorldTest::SetUp();
        AddWays({{"Lane", 30, {Vector3(0, 2, 0), Vector3(10, 2, 0), Vector3(20, 2, 0)}},
                 {"Back", 31, {Vector3(0, 2, 20), Vector3(10, 2, 20)}}});
        Car = PlaceAt(Cart, Vector3(11, 2, 1), 0, Vector3(1, 0, 0));
    }
    int32_t Car = -1;
};

struct StartCase {
    const char* Line;
    bool OwnerIsCart;  // run for the cart as owner, else for the player
    int32_t Way, Point;
    float Target, Acceleration, Heading;
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.Line; }
class ObjectStartTest : public WayWorld, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ObjectStartTest, SetsTheMotionOrRefusesIt) {
    const StartCase& c = GetParam();
    Object(Car).HeadingOffset = 7;
    // What a way before left behind: the start replaces all of it.
    Object(Car).PreviousWay = 3;
    Object(Car).PreviousWayPoint = 4;
    Object(Car).WaySpeed = 2;
    Object(Car).SegmentDistance = 6;
    Object(Car).SegmentPosition = 0.5f;
    TestScript(c.Line).Run(c.OwnerIsCart ? OwnerObject : OwnerGlobal, c.OwnerIsCart ? Car : -1);
    const MapObjectItemType& o = Object(Car);
    EXPECT_EQ(o.WayIndex, c.Way);
    if (c.Way < 0) {
        EXPECT_EQ(o.WayPointIndex, -1);
        EXPECT_TRUE(ActiveObjectList.empty());
        return;
    }
    EXPECT_EQ(o.WayPointIndex, c.Point);
    EXPECT_EQ(o.PreviousWay, -1);
    EXPECT_EQ(o.PreviousWayPoint, -1);
    EXPECT_FLOAT_EQ(o.WayTargetSpeed, c.Target);
    EXPECT_FLOAT_EQ(o.WayBaseTargetSpeed, c.Target);
    EXPECT_FLOAT_EQ(o.WayAcceleration, c.Acceleration);
    EXPECT_FLOAT_EQ(o.HeadingOffset, c.Heading);
    EXPECT_EQ(o.WaySpeed, 0);
    EXPECT_EQ(o.SegmentDistance, 0);
    EXPECT_EQ(o.SegmentPosition, 0);
    EXPECT_EQ(o.WayIdSlot, -1);
    ASSERT_EQ(ActiveObjectList.size(), 1u);
    EXPECT_EQ(ActiveObjectList[0].Active, 1);
    EXPECT_EQ(ActiveObjectList[0].ObjectIndex, Car);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ObjectStartTest,
    ::testing::Values(
        // The nearest point of the named way heads it (never the last point); the plain
        // forms clear the heading offset unless argument 7 sets it.
        StartCase{"OBJECT_MOVE_SPEED, Cart, Lane, 5, 2", false, 0, 1, 5, 2, 0},
        StartCase{"OBJECT_MOVE_SPEED, Cart, lane-b, 5, 2", false, 2, 1, 5, 2, 0},
        StartCase{"OBJECT_MOVE_SPEED, Cart, Back, 5, 2", false, 1, 0, 5, 2, 0},
        // "NEAR" and a name of no way search every way alike; the first way wins a tie.
        StartCase{"OBJECT_MOVE_SPEED, Cart, NEAR, 5, 2", false, 0, 1, 5, 2, 0},
        StartCase{"OBJECT_MOVE_SPEED, Cart, Lnae, 5, 2", false, 0, 1, 5, 2, 0},
        StartCase{"OBJECT_MOVE_SPEED, Cart, Lane, 5, 2, , , 45, 2", false, 0, 2, 5, 2, 45},
        // A start point that is not a point of the way is refused.
        StartCase{"OBJECT_MOVE_SPEED, Cart, Lane, 5, 2, , , , 3", false, -1, -1, 0, 0, 0},
        StartCase{"OBJECT_MOVE_SPEED, Cart, Lane, 5, 2, , , , -1", false, -1, -1, 0, 0, 0},
        StartCase{"OBJECT_MOVE_SPEED, Gate, Lane, 5, 2", false, -1, -1, 0, 0, 0},
        // The near form: strictly within the radius of the owner (11.2 away).
        StartCase{"OBJECT_MOVE_SPEED_NEAR, Cart, Lane, 5, 2, 11", false, -1, -1, 0, 0, 0},
        StartCase{"OBJECT_MOVE_SPEED_NEAR, Cart, Lane, 5, 2, 12, , 90", false, 0, 1, 5, 2, 90},
        // The owner form: the point after the segment holding the nearest sample behind the
        // cart (x just below 11 on the segment from x 10 to 20); it keeps its heading offset.
        StartCase{"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1", true, 0, 2, 4, 1, 7},
        StartCase{"OBJECT_MOVE_SPEED_OWNER, NEAR, 4, 1", true, 0, 2, 4, 1, 7},
        StartCase{"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, , , 20", true, 0, 2, 4, 1, 20},
        StartCase{"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, , , , 1", true, 0, 1, 4, 1, 7},
        StartCase{"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1", false, -1, -1, 0, 0, 0}));

TEST_F(WayWorld, AStartOfAMovingFirstObjectChangesNothing) {
    Object(Car).WayIndex = Back;
    Object(Car).WayPointIndex = 1;
    const int32_t second = PlaceAt(Cart, Vector3(1, 2, 1));
    TestScript("OBJECT_MOVE_SPEED, Cart, Lane, 5, 2").Run();
    EXPECT_EQ(Object(Car).WayIndex, Back);
    EXPECT_EQ(Object(Car).WayPointIndex, 1);
    EXPECT_EQ(Object(second).WayIndex, -1);
    // In a conversation the first object on no way starts.
    const int32_t smith = AddNamedCharacter("Smith");
    RunLineInTalk("OBJECT_MOVE_SPEED, Cart, Lane, 5, 2", PlaceCharacter(smith, Vector3(0, 0, 0)),
                  CharacterList[size_t(smith)].Vars);
    EXPECT_EQ(Object(Car).WayIndex, Back);
    EXPECT_EQ(Object(second).WayIndex, Lane);
    EXPECT_EQ(Object(second).WayPointIndex, 0);
}

// The owner form searches the samples behind the object as its heading, turned by the heading
// offset, sees it: just past Lane's middle point and facing +x the nearest sample behind lies
// on the first segment; turned about, on the second.
TEST_F(WayWorld, TheOwnerStartSearchesBehindTheTurnedHeading) {
    struct {
        const char* Line;
        int32_t Point;
    } const cases[] = {
        {"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1", 1},
        {"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, , , 180", 2},
    };
    for (const auto& c : cases) {
        Object(Car).Position = Vector3(10.05f, 2, 0);
        Object(Car).WayIndex = -1;
        Object(Car).HeadingOffset = 0;
        TestScript(c.Line).Run(OwnerObject, Car);
        EXPECT_EQ(Object(Car).WayPointIndex, c.Point) << c.Line;
    }
}

// The near start takes the nearest object of the type that stands still, strictly within
// the radius; a nearer moving one is passed over.
TEST_F(WayWorld, TheNearStartTakesTheNearestStillObjectStrictlyWithinTheRadius) {
    const int32_t moving = PlaceAt(Cart, Vector3(1, 0, 0));
    Object(moving).WayIndex = Back;
    const int32_t still = PlaceAt(Cart, Vector3(3, 0, 4));  // 5 from the player
    TestScript("OBJECT_MOVE_SPEED_NEAR, Cart, Lane, 5, 2, 5").Run();
    EXPECT_EQ(Object(still).WayIndex, -1);
    TestScript("OBJECT_MOVE_SPEED_NEAR, Cart, Lane, 5, 2, 5.5").Run();
    EXPECT_EQ(Object(still).WayIndex, Lane);
    EXPECT_EQ(Object(moving).WayIndex, Back);
    // Of two still objects at one distance the lower row starts.
    const int32_t first = PlaceAt(Cart, Vector3(0, 0, 4)), second = PlaceAt(Cart, Vector3(-4, 0, 0));
    TestScript("OBJECT_MOVE_SPEED_NEAR, Cart, Lane, 5, 2, 5").Run();
    EXPECT_EQ(Object(first).WayIndex, Lane);
    EXPECT_EQ(Object(second).WayIndex, -1);
}

// A start plays the "Move" animation of the type's first model from its start.
TEST_F(WayWorld, AStartPlaysTheMoveAnimationFromItsStart) {
    const MemoryModel model({}, {"Stand", "Move"});
    GroundObjectList[size_t(Cart)].Models = {model.Row};
    Object(Car).AnimationTime = 3;
    TestScript("OBJECT_MOVE_SPEED, Cart, Lane, 5, 2").Run();
    EXPECT_EQ(model.Data().CurrentSet, 1);
    EXPECT_EQ(Object(Car).AnimationTime, 0);
}

TEST_F(WayWorld, AnOwnerThatMovesOnlyTurns) {
    Object(Car).WayIndex = Back;
    TestScript("OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, , , 30").Run(OwnerObject, Car);
    EXPECT_EQ(Object(Car).WayIndex, Back);
    EXPECT_EQ(Object(Car).HeadingOffset, 30);
}

TEST_F(WayWorld, NoWayOfTwoPointsStartsNothing) {
    AddWays({{"Dot", 40, {Vector3(11, 2, 1)}}});
    TestScript("OBJECT_MOVE_SPEED, Cart, NEAR, 5, 2").Run();
    EXPECT_EQ(Object(Car).WayIndex, -1);
    AddWays({});
    TestScript("OBJECT_MOVE_SPEED_OWNER, NEAR, 5, 2").Run(OwnerObject, Car);
    EXPECT_EQ(Object(Car).WayIndex, -1);
}

TEST_F(WayWorld, BindingsReceiveTheWayIdAndThePointNumberAtTheStart) {
    GlobalVars = MakeScriptVars({{"OTHER"}, {"WID"}, {"WPT"}});
    GlobalArrays.push_back({"ARR", 0, {0, 0, 0}, {"", "", ""}});
    TestScript("OBJECT_MOVE_SPEED, Cart, Lane, 5, 2, WID, WPT").Run();
    const MapObjectItemType& o = Object(Car);
    EXPECT_EQ(GlobalVar("WID").Value, 30);
    EXPECT_EQ(GlobalVar("WPT").Value, 11);  // the user number of point 1
    EXPECT_EQ(o.WayIdArray, -1);
    EXPECT_EQ(o.WayIdSlot, 1);
    EXPECT_EQ(o.WayPointSlot, 2);

    // The owner form also binds array cells, by a number or an owner variable; a cell
    // outside the array receives nothing.
    struct {
        const char* Line;
        float Cells[3];
        int32_t IdSlot, PointSlot;
    } const cases[] = {
        {"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, ARR:0, ARR.K", {30, 0, 12}, 0, 2},
        {"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, ARR:7, NOPE:1", {0, 0, 0}, 7, -1},
        {"OBJECT_MOVE_SPEED_OWNER, Lane, 4, 1, WID, ARR", {0, 0, 0}, 1, -1},
    };
    for (const auto& c : cases) {
        Object(Car).WayIndex = -1;
        GlobalArrays[0].Values = {0, 0, 0};
        TestScript(c.Line, {{"K", 2}}).Run(OwnerObject, Car);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(GlobalArrays[0].Values[size_t(i)], c.Cells[i]) << c.Line;
        EXPECT_EQ(Object(Car).WayIdSlot, c.IdSlot) << c.Line;
        EXPECT_EQ(Object(Car).WayPointSlot, c.PointSlot) << c.Line;
    }
}

TEST_F(WayWorld, AStartTakesTheObjectsOwnActiveRowOrTheFirstFreeOne) {
    ActiveObjectList = {{1, 5}, {0, 6}, {0, Car}};
    TestScript("OBJECT_MOVE_SPEED, Cart, Lane, 5, 2").Run();
    ASSERT_EQ(ActiveObjectList.size(), 3u);
    EXPECT_EQ(ActiveObjectList[2].Active, 1);
    EXPECT_EQ(ActiveObjectList[1].Active, 0);
    // A stop clears its row and every motion field.
    Object(Car).WayIdSlot = 4;
    Object(Car).WaySpeed = 3;
    Object(Car).HeadingOffset = 4;
    Object(Car).WayBaseAcceleration = 2;
    TestScript("OBJECT_MOVE_STOP, Cart").Run();
    const MapObjectItemType& o = Object(Car);
    EXPECT_EQ(ActiveObjectList[2].Active, 0);
    EXPECT_EQ(o.WayIndex, -1);
    EXPECT_EQ(o.PreviousWay, Lane);
    EXPECT_EQ(o.PreviousWayPoint, 1);
    EXPECT_EQ(o.WaySpeed, 0);
    EXPECT_EQ(o.WayTargetSpeed, 0);
    EXPECT_EQ(o.HeadingOffset, 0);
    EXPECT_EQ(o.WayBaseAcceleration, 0);
    EXPECT_EQ(o.WayIdSlot, -1);
}

TEST_F(WayWorld, TheNearStopTakesTheNearestMovingObjectWithinTheRadius) {
    const int32_t near = PlaceAt(Cart, Vector3(1, 0, 0));  // stands still: not a candidate
    const int32_t moving = PlaceAt(Cart, Vector3(3, 0, 0));
    Object(moving).WayIndex = Object(Car).WayIndex = Lane;
    TestScript("OBJECT_MOVE_STOP_NEAR, Cart, 3").Run();
    EXPECT_EQ(Object(moving).WayIndex, Lane);  // 3 is not strictly within 3
    TestScript("OBJECT_MOVE_STOP_NEAR, Cart, 3.5").Run();
    EXPECT_EQ(Object(moving).WayIndex, -1);
    EXPECT_EQ(Object(Car).WayIndex, Lane);
    EXPECT_EQ(Object(near).PreviousWay, -1);
    // The plain stop takes the first moving object of the type, not the first of the type.
    Object(Car).WayIndex = -1;
    Object(moving).WayIndex = Lane;
    TestScript("OBJECT_MOVE_STOP, Cart").Run();
    EXPECT_EQ(Object(moving).WayIndex, -1);
}

struct SpeedCase {
    const char* Line;
    bool Owner;
    float Speed;                                      // before
    float Target, Acceleration, BaseAcceleration;     // after
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.Line << " at " << c.Speed; }
class ObjectSpeedTest : public WayWorld, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(ObjectSpeedTest, TheAccelerationTakesTheSignOfTheWayToTheTarget) {
    const SpeedCase& c = GetParam();
    MapObjectItemType& o = Object(Car);
    o.WayIndex = Lane;
    o.WaySpeed = c.Speed;
    o.WayBaseAcceleration = 9;
    TestScript(c.Line, {{"ACC", 4}, {"TGT", 6}}).Run(c.Owner ? OwnerObject : OwnerGlobal, c.Owner ? Car : -1);
    EXPECT_FLOAT_EQ(o.WayTargetSpeed, c.Target);
    EXPECT_FLOAT_EQ(o.WayBaseTargetSpeed, c.Target);
    EXPECT_FLOAT_EQ(o.WayAcceleration, c.Acceleration);
    EXPECT_FLOAT_EQ(o.WayBaseAcceleration, c.BaseAcceleration);
    EXPECT_FLOAT_EQ(o.WaySpeed, c.Speed);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, ObjectSpeedTest,
    ::testing::Values(SpeedCase{"OBJECT_CHANGE_SPEED, Cart, 0, 2", false, 3, 0, -2, -2},
                      SpeedCase{"OBJECT_CHANGE_SPEED, Cart, 0, 2", false, 0, 0, 2, 9},
                      SpeedCase{"OBJECT_CHANGE_SPEED, Cart, 5, -1", false, 0, 5, 1, 1},
                      SpeedCase{"OBJECT_CHANGE_SPEED, Cart, 5, 2", false, 5, 5, 2, 9},
                      SpeedCase{"OBJECT_CHANGE_SPEED_OWNER, 0, 2", true, 3, 0, -2, -2},
                      // An acceleration from an owner variable is also the base one.
                      SpeedCase{"OBJECT_CHANGE_SPEED_OWNER, TGT, ACC", true, 0, 6, 4, 4},
                      SpeedCase{"OBJECT_CHANGE_SPEED_OWNER, TGT, 4", true, 0, 6, 4, 9},
                      SpeedCase{"OBJECT_CHANGE_SPEED_OWNER, 1, 1", false, 0, 0, 0, 9}));

TEST_F(WayWorld, ChangeSpeedTakesTheFirstMovingObjectAndSpeedCommandsTheOwner) {
    const int32_t moving = PlaceAt(Cart, Vector3(3, 2, 0));
    Object(moving).WayIndex = Lane;
    TestScript("OBJECT_CHANGE_SPEED, Cart, 8, 1").Run();
    EXPECT_EQ(Object(Car).WayTargetSpeed, 0);
    EXPECT_EQ(Object(moving).WayTargetSpeed, 8);

    Object(Car).WaySpeed = 3.5f;
    Object(Car).WayTargetSpeed = 6;
    const TestScript script("OBJECT_GET_SPEED_OWNER, SP\nOBJECT_SET_SPEED_OWNER, NEW", {{"SP"}, {"NEW", 7}});
    script.Run(OwnerObject, Car);
    EXPECT_EQ(script.Value("SP"), 3.5f);
    EXPECT_EQ(Object(Car).WaySpeed, 7);
    EXPECT_EQ(Object(Car).WayTargetSpeed, 6);
    script.Run();  // no owner object: nothing
    EXPECT_EQ(script.Value("SP"), 3.5f);
}

struct PointCase {
    const char* Line;
    int32_t Lamp;  // the lamp the point moves onto (index into the fixture's lamps), -1 none
};
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.Line; }
class WayPointObjectTest : public WayWorld, public ::testing::WithParamInterface<PointCase> {};

TEST_P(WayPointObjectTest, MovesThePointOntoTheNearestObjectWithinTheRadius) {
    const PointCase& c = GetParam();
    // Lamps at the owner (origin), 5 away (3, 0, 4 raised by 0) and twice 6 away.
    const int32_t lamps[] = {PlaceAt(Lamp, Vector3(0, 0, 0)), PlaceAt(Lamp, Vector3(3, -1, 4), 1),
                             PlaceAt(Wall, Vector3(0, 6, 0)), PlaceAt(Wall, Vector3(0, -6, 0))};
    const GroundWayType before = WayList[Lane];
    TestScript(c.Line).Run();
    for (size_t p = 0; p < before.Points.size(); ++p) {
        const Vector3Type expected = p == 1 && c.Lamp >= 0 ? ObjectLocation(lamps[c.Lamp]) : before.Points[p].Position;
        EXPECT_EQ(WayList[Lane].Points[p].Position.x, expected.x) << c.Line;
        EXPECT_EQ(WayList[Lane].Points[p].Position.y, expected.y) << c.Line;
        EXPECT_EQ(WayList[Lane].Points[p].Position.z, expected.z) << c.Line;
        EXPECT_EQ(WayList[Lane].Points[p].Samples[50].x, before.Points[p].Samples[50].x);  // the curve stays
    }
}

INSTANTIATE_TEST_SUITE_P(
    Points, WayPointObjectTest,
    ::testing::Values(PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 1, Lamp, 0", 0},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 1, Lamp, 99", 0},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 1, Wall, 6", 3},  // a later one wins a tie
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 1, Wall, 5", -1},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 3, Lamp, 9", -1},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, -1, Lamp, 9", -1},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Nope, 1, Lamp, 9", -1},
                      PointCase{"WAY_POINT_OBJECT_NEAR, Lane, 1, Gate, 9", -1}));

// The point goes to the object's location: its height offset included.
TEST_F(WayWorld, WayPointObjectNearPutsThePointAtTheObjectsLocation) {
    PlaceAt(Lamp, Vector3(2, 0, 0), 3);
    TestScript("WAY_POINT_OBJECT_NEAR, Lane, 1, Lamp, 5").Run();
    EXPECT_EQ(WayList[Lane].Points[1].Position.x, 2);
    EXPECT_EQ(WayList[Lane].Points[1].Position.y, 3);
}

TEST_F(WayWorld, WayPointObjectNearInAConversationMeasuresFromThePartner) {
    const int32_t lamp = PlaceAt(Lamp, Vector3(30, 2, 30));
    const int32_t smith = AddNamedCharacter("Smith");
    RunLineInTalk("WAY_POINT_OBJECT_NEAR, Lane, 0, Lamp, 1", PlaceCharacter(smith, Vector3(30, 2, 30)),
                  CharacterList[size_t(smith)].Vars);
    EXPECT_EQ(WayList[Lane].Points[0].Position.x, ObjectLocation(lamp).x);
}

// ---- Switching ------------------------------------------------------------------------

struct SwitchSeen {
    int32_t Way = -2, Point = -2;
    float BoundId = 0;
};
SwitchSeen& Seen() {
    static SwitchSeen seen;
    return seen;
}
void SeeWayPoint(const RaisedEventType& e) {
    if (e.Event != ObjectEventWayPoint) return;
    Seen() = {MapObjectList[0].WayIndex, MapObjectList[0].WayPointIndex, GlobalVars[0].Value};
}

struct SwitchCase {
    const char* What;
    const char* Line;
    bool Owner;
    int32_t OldWay, OldPoint, OldPreviousWay, OldPreviousPoint;
    Vector3Type At;
    int32_t Way, Point;  // after; Way -2: unchanged, no event
    float Heading;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.What; }
class ObjectSwitchTest : public WayWorld, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ObjectSwitchTest, PutsTheObjectOnTheNearestSampleOfTheWay) {
    const SwitchCase& c = GetParam();
    AddWays({{"Lane", 30, {Vector3(0, 2, 0), Vector3(10, 2, 0), Vector3(20, 2, 0)}},
             {"Back", 31, {Vector3(0, 2, 20), Vector3(10, 2, 20)}},
             {"Dot", 32, {Vector3(5, 2, 5)}},
             {"Pin", 33, {Vector3(5, 2, 5), Vector3(5, 2, 5)}}});
    GlobalVars = MakeScriptVars({{"WID"}, {"WPT"}});
    MapObjectItemType& o = Object(Car);
    o.Position = c.At;
    o.WayIndex = c.OldWay;
    o.WayPointIndex = c.OldPoint;
    o.PreviousWay = c.OldPreviousWay;
    o.PreviousWayPoint = c.OldPreviousPoint;
    o.WaySpeed = o.WayTargetSpeed = 3;
    o.HeadingOffset = 5;
    o.WayIdArray = o.WayPointArray = -1;
    o.WayIdSlot = 0;
    o.WayPointSlot = 1;
    Seen() = {};
    EventRecorder::Answer() = &SeeWayPoint;
    TestScript(c.Line).Run(c.Owner ? OwnerObject : OwnerGlobal, c.Owner ? Car : -1);
    EXPECT_FLOAT_EQ(o.HeadingOffset, c.Heading) << c.What;
    EXPECT_EQ(o.WaySpeed, 3) << c.What;
    if (c.Way == -2) {
        EXPECT_EQ(o.WayIndex, c.OldWay) << c.What;
        EXPECT_EQ(o.WayPointIndex, c.OldPoint) << c.What;
        EXPECT_EQ(Events.Count(OwnerObject, ObjectEventWayPoint), 0) << c.What;
        return;
    }
    EXPECT_EQ(o.WayIndex, c.Way) << c.What;
    EXPECT_EQ(o.WayPointIndex, c.Point) << c.What;
    EXPECT_EQ(o.PreviousWay, c.OldWay) << c.What;
    EXPECT_EQ(o.PreviousWayPoint, c.OldPoint) << c.What;
    EXPECT_TRUE(std::isfinite(o.SegmentPosition) && o.SegmentPosition >= 0 && o.SegmentPosition <= 1) << c.What;
    EXPECT_TRUE(std::isfinite(o.SegmentDistance)) << c.What;
    EXPECT_TRUE(o.WayCollisionCheck) << c.What;
    // The handler saw the new way, point and bound Id.
    EXPECT_EQ(Seen().Way, c.Way) << c.What;
    EXPECT_EQ(Seen().Point, c.Point) << c.What;
    EXPECT_EQ(Seen().BoundId, float(WayList[size_t(c.Way)].Id)) << c.What;
    EXPECT_EQ(GlobalVars[1].Value, float(10 + c.Point)) << c.What;  // the new point's user number
}

INSTANTIATE_TEST_SUITE_P(
    Switches, ObjectSwitchTest,
    ::testing::Values(
        SwitchCase{"a way of no name only turns", "OBJECT_SWITCH_WAY, Cart, Nowhere, 45", false, 0, 1, -1, -1,
                   Vector3(11, 2, 1), -2, 0, 45},
        SwitchCase{"without a turn the offset becomes 0", "OBJECT_SWITCH_WAY, Cart, Back", false, 0, 1, -1, -1,
                   Vector3(11, 2, 19), 1, 1, 0},
        SwitchCase{"nearest the first point: point 1", "OBJECT_SWITCH_WAY, Cart, Back, 10", false, 0, 1, -1, -1,
                   Vector3(-5, 2, 20), 1, 1, 10},
        SwitchCase{"the plain form needs a moving object", "OBJECT_SWITCH_WAY, Cart, Back, 10", false, -1, -1,
                   -1, -1, Vector3(11, 2, 1), -2, 0, 5},
        SwitchCase{"a way of one point is refused", "OBJECT_SWITCH_WAY, Cart, Dot", false, 0, 1, -1, -1,
                   Vector3(5, 2, 5), -2, 0, 0},
        SwitchCase{"two coincident samples give f = 0", "OBJECT_SWITCH_WAY, Cart, Pin", false, 0, 1, -1, -1,
                   Vector3(5, 2, 5), 3, 1, 0},
        SwitchCase{"the owner form behind the object", "OBJECT_SWITCH_WAY_OWNER, Lane", true, 1, 1, -1, -1,
                   Vector3(11, 2, 1), 0, 2, 5},
        SwitchCase{"the owner form near", "OBJECT_SWITCH_WAY_OWNER, NEAR, 0", true, 1, 1, -1, -1,
                   Vector3(11, 2, 1), 0, 2, 0},
        // Facing +x just past the middle point: the nearest sample lies ahead, the one taken behind.
        SwitchCase{"the owner form takes only samples behind", "OBJECT_SWITCH_WAY_OWNER, Lane", true, 1, 1, -1, -1,
                   Vector3(10.05f, 2, 0), 0, 1, 5},
        // Onto the way it is on, heading for its middle point (not below n - 2): every segment.
        SwitchCase{"its own way, not before its end", "OBJECT_SWITCH_WAY_OWNER, Lane", true, 0, 1, -1, -1,
                   Vector3(15, 2, 0.5f), 0, 2, 5},
        // At the end of the way just ended, the last segment is left out: it goes on from the start.
        SwitchCase{"the way just ended again", "OBJECT_SWITCH_WAY_OWNER, Lane", true, -1, 2, 0, 2,
                   Vector3(20.5f, 2, 0), 0, 1, 5},
        SwitchCase{"another way just ended", "OBJECT_SWITCH_WAY_OWNER, Lane", true, -1, 2, 1, 2,
                   Vector3(20.5f, 2, 0), 0, 2, 5},
        SwitchCase{"the owner form of no way only turns", "OBJECT_SWITCH_WAY_OWNER, Nowhere, 30", true, 1, 1,
                   -1, -1, Vector3(-50, 2, 1), -2, 0, 30}));

// The switched cart's EVENT_WAYPOINT handler deletes the first cart: another one before the
// switched cart (which moves up a row), or the switched cart itself. The look-ahead is armed
// on the switched cart wherever it now stands, and on nothing when it is gone; the lamp
// placed after it is never taken for it.
struct SwitchDeletingCase {
    const char* What;
    bool FirstCartMoves;  // the first cart is the one switched (and deleted)
};
void PrintTo(const SwitchDeletingCase& c, std::ostream* os) { *os << c.What; }
class SwitchDeletingTest : public WayWorld, public ::testing::WithParamInterface<SwitchDeletingCase> {};

TEST_P(SwitchDeletingTest, TheStepsAfterTheHandlerFollowTheSwitchedObject) {
    const SwitchDeletingCase& c = GetParam();
    const int32_t second = PlaceAt(Cart, Vector3(11, 2, 21), 0, Vector3(1, 0, 0));
    PlaceAt(Lamp, Vector3(40, 2, 40));
    const int32_t switched = c.FirstCartMoves ? Car : second;
    Object(switched).WayIndex = Back;
    Object(switched).WayPointIndex = 1;
    Object(switched).WaySpeed = Object(switched).WayTargetSpeed = 3;
    GiveObjectTypeScript(Cart, "@EVENT_WAYPOINT\nOBJECT_DELETE, Cart\nEND");
    TestScript("OBJECT_SWITCH_WAY, Cart, Lane").Run();
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventWayPoint), 1);
    const MapObjectItemType& cart = Object(0);
    const MapObjectItemType& lamp = Object(1);
    ASSERT_EQ(lamp.ObjectType, Lamp);
    EXPECT_FALSE(lamp.WayCollisionCheck) << "the lamp moved up into the switched cart's row";
    EXPECT_EQ(cart.WayIndex, c.FirstCartMoves ? -1 : Lane);
    EXPECT_EQ(cart.WayCollisionCheck, !c.FirstCartMoves);
}

INSTANTIATE_TEST_SUITE_P(Handlers, SwitchDeletingTest,
                         ::testing::Values(SwitchDeletingCase{"deletes a cart before it", false},
                                           SwitchDeletingCase{"deletes the switched cart", true}));

TEST_F(WayWorld, InAConversationAnEmptyTurnOfSwitchWayIsZero) {
    Object(Car).WayIndex = Lane;
    Object(Car).WayPointIndex = 1;
    Object(Car).HeadingOffset = 30;
    TestScript("OBJECT_SWITCH_WAY, Cart, Nowhere").Run();
    EXPECT_EQ(Object(Car).HeadingOffset, 30);
    const int32_t smith = AddNamedCharacter("Smith");
    RunLineInTalk("OBJECT_SWITCH_WAY, Cart, Nowhere", PlaceCharacter(smith, Vector3(0, 0, 0)),
                  CharacterList[size_t(smith)].Vars);
    EXPECT_EQ(Object(Car).HeadingOffset, 0);
    EXPECT_EQ(Object(Car).WayIndex, Lane);
}

TEST_F(WayWorld, ASwitchPlacesTheObjectBetweenItsTwoNearestSamples) {
    MapObjectItemType& o = Object(Car);
    o.WayIndex = Back;
    o.WayPointIndex = 1;
    // Beside sample 50 of Lane's first segment, a third of the way toward sample 51.
    const WayPointType& p = WayList[Lane].Points[0];
    const Vector3Type along = VectorSubtract(p.Samples[51], p.Samples[50]);
    o.Position = VectorAdd(VectorAdd(p.Samples[50], VectorScale(along, 0.3f)), Vector3(0, 0, 0.5f));
    TestScript("OBJECT_SWITCH_WAY, Cart, Lane").Run();
    EXPECT_EQ(o.WayPointIndex, 1);
    EXPECT_GT(o.SegmentPosition, 0.50f);
    EXPECT_LT(o.SegmentPosition, 0.505f);
    EXPECT_GT(o.SegmentDistance, p.Lengths[50]);
    EXPECT_LT(o.SegmentDistance, p.Lengths[51]);
    // Nearer sample 51 than 50: the object lies between 50 and 51 all the same.
    o.WayIndex = Back;
    o.Position = VectorAdd(VectorAdd(p.Samples[50], VectorScale(along, 0.7f)), Vector3(0, 0, 0.5f));
    TestScript("OBJECT_SWITCH_WAY, Cart, Lane").Run();
    EXPECT_GT(o.SegmentPosition, 0.50f);
    EXPECT_LT(o.SegmentPosition, 0.51f);
    // On two coincident samples the object stays on the first.
    AddWays({{"Pin", 33, {Vector3(5, 2, 5), Vector3(5, 2, 5)}}});
    o.Position = Vector3(5, 2, 5);
    TestScript("OBJECT_SWITCH_WAY, Cart, Pin").Run();
    EXPECT_EQ(o.SegmentPosition, 0);
    EXPECT_EQ(o.SegmentDistance, 0);
}

}  // namespace
