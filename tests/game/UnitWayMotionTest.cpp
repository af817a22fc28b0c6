// Objects on ways: the events and point numbers along a way, the speed ramp, the heading
// (offset, level or tilted, a vertical chord), the terrain events, a one-point way, the
// steered kind, the move sounds, the movers keeping apart, and handlers that delete or stop
// objects in the middle of the step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/UnitObjectKinds.h"
#include "game/UnitWayMotion.h"
#include "script/UnitEvents.h"
#include "tests/game/ObjectUpdateTestSupport.h"
#include "world/UnitWayMovers.h"

namespace {

class WayMotionTest : public ObjectUpdateTest {
  protected:
    // The way events raised for objects, in order, with the point-number cell's value seen
    // by each handler.
    static std::vector<std::pair<int32_t, float>>& Seen() {
        static std::vector<std::pair<int32_t, float>> seen;
        return seen;
    }
    static float*& Watched() {
        static float* watched = nullptr;
        return watched;
    }
    void SetUp() override {
        ObjectUpdateTest::SetUp();
        Seen().clear();
        Watched() = nullptr;
        EventRecorder::Answer() = [](const RaisedEventType& e) {
            if (e.OwnerKind == OwnerObject && e.Event >= ObjectEventWayEnd && e.Event <= ObjectEventWayStop)
                Seen().push_back({e.Event, Watched() ? *Watched() : 0.0f});
        };
    }
    std::vector<int32_t> WayEvents() const {
        std::vector<int32_t> events;
        for (const auto& e : Seen()) events.push_back(e.first);
        return events;
    }
    int32_t Count(int32_t event) const { return Events.Count(OwnerObject, event); }
    static void AddArray(const std::string& name, size_t cells) {
        ScriptDialogArrayType a;
        a.Name = name;
        a.Values.assign(cells, 0);
        a.Texts.assign(cells, "");
        GlobalArrays.push_back(a);
    }
};

// Where the start binds the point numbers: a variable or an array cell; nothing is written
// where the binding names no row or cell.
struct BindingCase {
    const char* What;
    const char* Start;  // run with the cart as owner
    int32_t Array;      // -1: the variable PT
    size_t Cell;
    bool Written;
};
class WayPointNumberTest : public WayMotionTest, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(WayPointNumberTest, AThreePointWayReportsPointsOneAndTwoThenEnds) {
    const BindingCase& c = GetParam();
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}}});
    SetGlobalScript("", {{"PT", -5}});
    AddArray("ARR", 3);
    const int32_t cart = PlaceAt(Cart, Vector3(-4, Ground, 0));
    TestScript(c.Start).Run(OwnerObject, cart);
    ASSERT_EQ(Object(cart).WayIndex, 0);
    float& cell = c.Array < 0 ? GlobalVars[0].Value : GlobalArrays[0].Values[c.Cell];
    Watched() = &cell;
    if (c.Written) {
        EXPECT_FLOAT_EQ(cell, 10) << "the start point's number, before it moves";
    }
    Frames(200);
    const std::vector<int32_t> expected = {ObjectEventWayStart, ObjectEventWayPoint, ObjectEventWayPoint,
                                           ObjectEventWayEnd};
    EXPECT_EQ(WayEvents(), expected);
    if (c.Written) {
        ASSERT_EQ(Seen().size(), 4u);
        EXPECT_FLOAT_EQ(Seen()[1].second, 11);
        EXPECT_FLOAT_EQ(Seen()[2].second, 12);
        EXPECT_FLOAT_EQ(cell, 12) << "nothing at the end";
        EXPECT_EQ(Object(cart).WayPointSlot, c.Array < 0 ? 0 : int32_t(c.Cell)) << "the curve's end keeps the binding";
    } else {
        EXPECT_FLOAT_EQ(GlobalVars[0].Value, -5);
        for (float v : GlobalArrays[0].Values) EXPECT_FLOAT_EQ(v, 0);
    }
    EXPECT_EQ(Object(cart).WayIndex, -1);
    EXPECT_EQ(Object(cart).WayPointIndex, -1);
    EXPECT_FLOAT_EQ(Object(cart).WaySpeed, 0);
    EXPECT_NEAR(Object(cart).Position.x, 20, 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, WayPointNumberTest,
    ::testing::Values(BindingCase{"a global variable", "OBJECT_MOVE_SPEED, Cart, Lane, 6, 0, , PT, , 0", -1, 0, true},
                      BindingCase{"an array cell", "OBJECT_MOVE_SPEED_OWNER, Lane, 6, 0, , ARR:1, , 0", 0, 1, true},
                      BindingCase{"a cell past the array", "OBJECT_MOVE_SPEED_OWNER, Lane, 6, 0, , ARR:7, , 0", 0, 0, false},
                      BindingCase{"no binding", "OBJECT_MOVE_SPEED, Cart, Lane, 6, 0, , , , 0", -1, 0, false}),
    CaseName<BindingCase>);

// A saved game or a damaged start can leave a binding on a variable row that does not exist.
TEST_F(WayMotionTest, ABindingPastTheVariablesWritesNothing) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}}});
    SetGlobalScript("", {{"PT", -5}});
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).WayPointArray = -1;
    Object(cart).WayPointSlot = 40;
    Frames(120);
    EXPECT_EQ(Count(ObjectEventWayPoint), 1);
    EXPECT_EQ(Count(ObjectEventWayEnd), 1);
    EXPECT_FLOAT_EQ(GlobalVars[0].Value, -5);
}

TEST_F(WayMotionTest, BrakingAtTwoPerSecondFromFourStopsAfterTwoSecondsOnce) {
    AddWays({{"Long", 30, {{0, Ground, 0}, {100, Ground, 0}}}});
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 4, 0, -2);
    int32_t stoppedAt = -1;
    for (int32_t frame = 1; frame <= 90; ++frame) {
        UpdateObjects();
        if (stoppedAt < 0 && Count(ObjectEventWayStop) > 0) stoppedAt = frame;
    }
    EXPECT_GE(stoppedAt, 60);
    EXPECT_LE(stoppedAt, 61);
    EXPECT_EQ(Count(ObjectEventWayStop), 1);
    EXPECT_FLOAT_EQ(Object(cart).WaySpeed, 0);
    EXPECT_FLOAT_EQ(Object(cart).WayAcceleration, 0);
    EXPECT_NEAR(Object(cart).Position.x, 4, 0.15f);  // the area under the ramp
    EXPECT_EQ(Object(cart).WayIndex, 0) << "it stands on its way";
}

struct RampCase {
    const char* What;
    float Speed, Target, Acceleration;
    float SpeedAfter, AccelerationAfter;
    int32_t Starts;
};

TEST_F(WayMotionTest, TheSpeedRampOfOneFrame) {
    const RampCase cases[] = {
        {"no acceleration: the target at once, from standing a start", 0, 3, 0, 3, 0, 1},
        {"no acceleration, already moving: no start", 1, 3, 0, 3, 0, 0},
        {"speeding up", 0, 3, 3, 0.1f, 3, 1},
        {"a positive ramp takes a faster mover down at once", 5, 2, 1, 2, 0, 0},
        {"reaching the target ends the ramp", 2.95f, 3, 3, 3, 0, 0},
    };
    AddWays({{"Long", 30, {{0, Ground, 0}, {100, Ground, 0}}}});
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        Events.Clear();
        const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
        SetOnWay(cart, 0, 1, c.Speed, c.Target, c.Acceleration);
        UpdateObjects();
        EXPECT_NEAR(Object(cart).WaySpeed, c.SpeedAfter, 1e-5f);
        EXPECT_FLOAT_EQ(Object(cart).WayAcceleration, c.AccelerationAfter);
        EXPECT_EQ(Count(ObjectEventWayStart), c.Starts);
        EXPECT_NEAR(Object(cart).Position.x, c.SpeedAfter * Dt, 1e-3f) << "moved at the new speed";
    }
}

struct HeadingCase {
    const char* What;
    std::vector<Vector3Type> Points;
    uint8_t MoveMode;
    float HeadingOffset;
    Vector3Type Direction;  // after a second on the way
};
class WayHeadingTest : public WayMotionTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(WayHeadingTest, FollowsTheCurve) {
    const HeadingCase& c = GetParam();
    AddWays({{"Way", 30, c.Points}});
    GroundObjectList[size_t(Cart)].MoveMode = c.MoveMode;
    const int32_t cart = PlaceAt(Cart, c.Points[0]);
    SetOnWay(cart, 0, 1, 3, 3, 0);
    Object(cart).HeadingOffset = c.HeadingOffset;
    Frames(30);
    const Vector3Type d = Object(cart).Direction;
    EXPECT_NEAR(d.x, c.Direction.x, 1e-3f);
    EXPECT_NEAR(d.y, c.Direction.y, 1e-3f);
    EXPECT_NEAR(d.z, c.Direction.z, 1e-3f);
    EXPECT_NEAR(VectorLength(d), 1, 1e-5f);
}

const float Half = std::sqrt(0.5f);
constexpr float Ground = 2;  // the object world's ground height
INSTANTIATE_TEST_SUITE_P(
    Rows, WayHeadingTest,
    ::testing::Values(
        HeadingCase{"along a straight way", {{0, Ground, 0}, {20, Ground, 0}, {40, Ground, 0}}, 0, 0, {1, 0, 0}},
        HeadingCase{"an offset of 180 faces backwards", {{0, Ground, 0}, {20, Ground, 0}, {40, Ground, 0}}, 0, 180,
                    {-1, 0, 0}},
        HeadingCase{"climbing, kept level", {{0, Ground, 0}, {20, Ground + 20, 0}, {40, Ground + 40, 0}}, 0, 0, {1, 0, 0}},
        HeadingCase{"climbing, tilted with the curve", {{0, Ground, 0}, {20, Ground + 20, 0}, {40, Ground + 40, 0}}, 1,
                    0, {Half, Half, 0}},
        HeadingCase{"straight up, kept level: no heading, +z", {{0, Ground, 0}, {0, Ground + 20, 0}, {0, Ground + 40, 0}},
                    0, 0, {0, 0, 1}}),
    CaseName<HeadingCase>);

TEST_F(WayMotionTest, ACurveThatDipsUnderTheTerrainRaisesUndergroundThenOverground) {
    AddWays({{"Dip", 30, {{0, Ground, 0}, {10, Ground - 4, 0}, {20, Ground, 0}}}});
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    std::vector<int32_t> terrain;
    EventRecorder::Answer() = nullptr;
    for (int32_t frame = 0; frame < 150 && Object(cart).WayIndex >= 0; ++frame) {
        const float before = Object(cart).HeightOffset;
        UpdateObjects();
        const float after = Object(cart).HeightOffset;
        if (before >= UndergroundLevel && after < UndergroundLevel) terrain.push_back(ObjectEventUnderground);
        if (before < UndergroundLevel && after >= UndergroundLevel) terrain.push_back(ObjectEventOverground);
        EXPECT_FLOAT_EQ(Object(cart).Position.y, Ground) << "the position keeps to the terrain";
    }
    const std::vector<int32_t> expected = {ObjectEventUnderground, ObjectEventOverground};
    EXPECT_EQ(terrain, expected);
    EXPECT_EQ(Count(ObjectEventUnderground), 1);
    EXPECT_EQ(Count(ObjectEventOverground), 1);
}

TEST_F(WayMotionTest, AOnePointWayEndsWhenTheObjectPassesItsPoint) {
    AddWays({{"Post", 30, {{0, Ground, 0}}}});
    SetGlobalScript("", {{"PT", -5}});
    const int32_t cart = PlaceAt(Cart, Vector3(-4, Ground, 0));
    TestScript("OBJECT_MOVE_SPEED, Cart, Post, 6, 0, , PT, 45, 0").Run();
    ASSERT_EQ(Object(cart).WayIndex, 0);
    float before = 0;  // where the cart stood when the frame that ended the way began
    for (int32_t frame = 0; frame < 40; ++frame) {
        if (Object(cart).WayIndex >= 0) before = Object(cart).Position.x;
        UpdateObjects();
    }
    EXPECT_EQ(Count(ObjectEventWayEnd), 1);
    EXPECT_EQ(Count(ObjectEventWayPoint), 0);
    const MapObjectItemType& o = Object(cart);
    EXPECT_EQ(o.WayIndex, -1);
    EXPECT_EQ(o.PreviousWay, 0);
    EXPECT_EQ(o.WayPointIndex, -1);
    EXPECT_FLOAT_EQ(o.WaySpeed, 0);
    EXPECT_FLOAT_EQ(o.HeadingOffset, 0);
    EXPECT_EQ(o.WayPointSlot, -1);
    EXPECT_TRUE(o.WayCollisionCheck);
    EXPECT_NEAR(o.Position.x, 0, 0.25f);
    EXPECT_FLOAT_EQ(o.Position.x, before) << "it stops where it stood, not a step past the point";
    EXPECT_FLOAT_EQ(GlobalVars[0].Value, 10) << "only the start's number";
}

// The approach to the first point is scaled by the target speed over the speed the start
// set, as a speed factor changes them: twice the target, twice the step.
TEST_F(WayMotionTest, TheApproachStepFollowsTheTargetOverTheBaseSpeed) {
    const struct {
        const char* What;
        float Base;
        float Step;  // the first frame's advance, in units
    } cases[] = {{"the speed the start set", 6, 6 * Dt}, {"a target twice the base", 3, 12 * Dt}};
    AddWays({{"Post", 30, {{0, Ground, 0}}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        const int32_t cart = PlaceAt(Cart, Vector3(-4, Ground, 0));
        TestScript("OBJECT_MOVE_SPEED, Cart, Post, 6, 0").Run();
        ASSERT_EQ(Object(cart).WayIndex, 0);
        Object(cart).WayBaseTargetSpeed = c.Base;
        Frames(1);
        EXPECT_NEAR(Object(cart).Position.x, -4 + c.Step, 1e-4f);
    }
}

// On the way to its first point a mover turns toward it (or toward it turned by the heading
// offset) by at most OBJ_TURNSPEEDMAX a second, kept level.
TEST_F(WayMotionTest, TheApproachTurnsTowardTheFirstPointAtTheTurnRate) {
    const struct {
        const char* What;
        Vector3Type Facing;
        float Offset;
        float X;  // the heading's x after one frame
    } cases[] = {{"facing north, the point east", {0, 0, 1}, 0, std::sin(Dt)},
                 {"an offset of 180 turns it the other way", {0, 0, 1}, 180, -std::sin(Dt)},
                 {"a tilted heading is levelled", {0, 0.6f, 0.8f}, 0, std::sin(Dt)}};
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        const int32_t cart = PlaceAt(Cart, Vector3(-4, Ground, 0), 0, c.Facing);
        SetOnWay(cart, 0, 0, 3, 3, 0);
        Object(cart).HeadingOffset = c.Offset;
        UpdateObjects();
        EXPECT_NEAR(Object(cart).Direction.x, c.X, 1e-3f);
        EXPECT_FLOAT_EQ(Object(cart).Direction.y, 0);
    }
}

// A frame that passes a point carries the rest of its step into the next segment.
TEST_F(WayMotionTest, PassingAPointCarriesTheRestOfTheStepOn) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}}});
    const int32_t cart = PlaceAt(Cart, Vector3(9.9f, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).SegmentDistance = 9.9f;
    UpdateObjects();
    EXPECT_EQ(Object(cart).WayPointIndex, 2);
    EXPECT_NEAR(Object(cart).Position.x, 10.1f, 0.02f);
    EXPECT_NEAR(Object(cart).Motion.x, 0.2f, 0.02f) << "the frame's motion, which carries its riders";
}

// The curve point is taken where the distance run along the segment lies, before the
// parameter is held from going back: a parameter stored ahead of the distance stays as it
// is while the mover stands where its distance puts it (0.2 along a segment of 10 after one
// frame at 6 a second, not halfway).
TEST_F(WayMotionTest, TheCurvePointFollowsTheDistanceWhileTheParameterHoldsAhead) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}}});
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).SegmentDistance = 0;
    Object(cart).SegmentPosition = 0.5f;
    UpdateObjects();
    EXPECT_EQ(Object(cart).WayPointIndex, 1);
    EXPECT_NEAR(Object(cart).SegmentDistance, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(Object(cart).SegmentPosition, 0.5f);
    EXPECT_NEAR(Object(cart).Position.x, 0.2f, 0.02f);
}

// A mover passing the player raises its type's EVENT_NEAR on coming within the near radius
// and EVENT_FAR on going beyond the far one, each once, at radii grown by its scale when its
// type says so; and it is filed in the cell it moved into.
// Scaled radii divide the distances by the scale: at scale 0 every distance is infinite and
// the mover never comes near.
TEST_F(WayMotionTest, AMoverPassingThePlayerRaisesNearAndFarOnce) {
    const struct {
        const char* What;
        bool Scaled;
        float Reach;  // the near radius as the mover meets it; 0: it never does
        float Scale = 2;
    } cases[] = {{"unscaled", false, 3}, {"scaled by 2", true, 6}, {"scaled by 0", true, 0, 0}};
    AddWays({{"Lane", 30, {{-20, Ground, 0}, {0, Ground, 0}, {20, Ground, 0}}}});
    ObjectItemType& type = GroundObjectList[size_t(Cart)];
    type.EventNearDist = 3;
    type.EventFarDist = 5;
    PlayerPose.Position = Vector3(0, Ground, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        Events.Clear();
        type.DistScaleMode = c.Scaled ? 1 : 0;
        const int32_t cart = PlaceAt(Cart, Vector3(-20, Ground, 0));
        Object(cart).Scale = c.Scale;
        SetOnWay(cart, 0, 1, 6, 6, 0);
        float nearAt = 100;  // where the cart was when it first heard the player
        for (int32_t frame = 0; frame < 180 && Object(cart).WayIndex >= 0; ++frame) {
            UpdateObjects();
            if (nearAt == 100 && Count(ObjectEventNear) > 0) nearAt = Object(cart).Position.x;
        }
        const int32_t once = c.Reach > 0 ? 1 : 0;
        EXPECT_EQ(Count(ObjectEventNear), once);
        EXPECT_EQ(Count(ObjectEventFar), once);
        if (once) {
            EXPECT_GE(nearAt, -c.Reach);
            EXPECT_LT(nearAt, -c.Reach + 0.25f);
        }
        const MapObjectItemType& o = Object(cart);
        EXPECT_EQ(o.CellX, GetCellX(o.Position.x, o.Position.z));
        EXPECT_TRUE(InCell(cart));
    }
}

// A handler of the way's end may send the object on along another way: it goes on.
TEST_F(WayMotionTest, AWayEndHandlerSendsTheObjectOnAlongAnotherWay) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}}}, {"Back", 31, {{10, Ground, 2}, {10, Ground, 20}}}});
    GiveObjectTypeScript(Cart, "@EVENT_WAYEND\nOBJECT_MOVE_SPEED_OWNER, Back, 6, 0\nEND");
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).SegmentDistance = 9.9f;
    UpdateObjects();
    ASSERT_EQ(Count(ObjectEventWayEnd), 1);
    EXPECT_EQ(Object(cart).WayIndex, 1);
    EXPECT_FLOAT_EQ(Object(cart).WayTargetSpeed, 6);
    Frames(30);
    EXPECT_GT(Object(cart).Position.z, 1) << "on along the second way";
}

// A steered object turns by the bearing to its point, scaled down while the point is far
// (by half its speed over the distance) and never faster than its turn limit, and banks into
// the turn.
TEST_F(WayMotionTest, ASteeredObjectTurnsWithinItsLimitAndBanks) {
    GroundObjectList[size_t(Cart)].Kind = ObjectKindSteered;
    const struct {
        const char* What;
        float PointZ;
        float Turn;  // radians in the first frame
    } cases[] = {{"a far point: half the speed over the distance", 60, 0.5f * 3 / 60},
                 {"a near point: the limit", 1, SteerTurnRate * Dt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        WayList.clear();
        AddWays({{"Ahead", 30, {{0, Ground, c.PointZ / 2}, {0, Ground, c.PointZ}}}});
        const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0), 0, Vector3(1, 0, 0));
        SetOnWay(cart, 0, 1, 3, 3, 0);
        UpdateObjects();
        EXPECT_NEAR(Object(cart).Direction.z, std::sin(c.Turn), 2e-3f);
        const Vector3Type& up = Object(cart).Up;
        EXPECT_GT(std::hypot(up.x, up.z), 0.5f * std::sin(c.Turn)) << "leaning into the turn";
    }
}

// Kind 10 keeps steering toward the same point; its up levels out at the same rate on
// either side (the negative side decays too).
TEST_F(WayMotionTest, ASteeredObjectTurnsTowardItsPointAndLevelsItsUp) {
    GroundObjectList[size_t(Cart)].Kind = ObjectKindSteered;
    AddWays({{"Ahead", 30, {{0, Ground, 30}, {0, Ground, 60}}}});
    float leaning[2] = {};
    for (int32_t side = 0; side < 2; ++side) {
        MapObjectList.clear();
        ActiveObjectList.clear();
        const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
        SetOnWay(cart, 0, 1, 3, 3, 0);
        const float x = side == 0 ? 0.5f : -0.5f;
        Object(cart).Up = Vector3(x, std::sqrt(0.75f), 0);
        Frames(30);
        leaning[side] = Object(cart).Up.x;
        EXPECT_EQ(Object(cart).WayPointIndex, 1);
        EXPECT_NEAR(Object(cart).Position.z, 3, 1e-3f);
        EXPECT_NEAR(VectorLength(Object(cart).Up), 1, 1e-5f);
    }
    EXPECT_LT(leaning[0], 0.5f);
    EXPECT_GT(leaning[0], 0);
    EXPECT_NEAR(leaning[1], -leaning[0], 1e-5f);

    MapObjectList.clear();
    ActiveObjectList.clear();
    const int32_t turning = PlaceAt(Cart, Vector3(0, Ground, 0), 0, Vector3(1, 0, 0));
    SetOnWay(turning, 0, 1, 3, 3, 0);
    Frames(60);
    EXPECT_GT(Object(turning).Direction.z, 0.5f) << "turned from east toward the point north";
    EXPECT_FLOAT_EQ(Object(turning).Direction.y, 0);
    EXPECT_EQ(Count(ObjectEventWayPoint), 0);
}

struct MoveSoundCase {
    const char* What;
    float Speed, Target, Acceleration;
    int32_t Sound;  // which of the four offers the position; -1 none
};

TEST_F(WayMotionTest, TheMoveSoundFollowsTheRamp) {
    const MoveSoundCase cases[] = {
        {"standing", 0, 0, 0, 3},
        {"speeding up", 1, 4, 1, 0},
        {"at speed", 4, 4, 0, 1},
        {"just short of the target counts as at speed", 3.97f, 4, 0.1f, 1},
        {"slowing down", 4, 2, -1, 2},
        {"backing", -1, -1, 0, -1},
    };
    AddWays({{"Long", 30, {{0, Ground, 0}, {100, Ground, 0}}}});
    std::array<int32_t, MoveSoundCount> sounds{};
    for (int32_t i = 0; i < MoveSoundCount; ++i) sounds[size_t(i)] = MovingSound("S" + std::to_string(i), 0, 1000);
    GroundObjectList[size_t(Cart)].MoveSounds = sounds;
    for (const MoveSoundCase& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
        SetOnWay(cart, 0, 1, c.Speed, c.Target, c.Acceleration);
        UpdateObjects();
        for (int32_t i = 0; i < MoveSoundCount; ++i)
            EXPECT_EQ(GroundSoundList[size_t(sounds[size_t(i)])].Attenuation < 1, i == c.Sound) << "sound " << i;
    }
    // Rows outside the sound list, as a stale catalogue leaves them: offered nowhere.
    GroundObjectList[size_t(Cart)].MoveSounds = {int32_t(GroundSoundList.size()), -1, 1000, -7};
    for (const float speed : {1.0f, 0.0f}) {  // offers the first, then the last
        Object(0).WaySpeed = speed;
        Object(0).WayTargetSpeed = speed == 0 ? 0 : 4;
        Object(0).WayAcceleration = speed == 0 ? 0 : 1;
        UpdateObjects();
    }
    for (const GroundSoundItemType& s : GroundSoundList) EXPECT_FLOAT_EQ(s.Attenuation, 1);
}

TEST_F(WayMotionTest, TwoMoversWithTheSameSoundOfferTheOneNearerTheCamera) {
    AddWays({{"Near", 30, {{2, Ground, 0}, {2, Ground, 20}}}, {"Far", 31, {{12, Ground, 0}, {12, Ground, 20}}}});
    const int32_t roll = MovingSound("Roll", 0, 100);
    GroundObjectList[size_t(Cart)].MoveSounds = {roll, roll, roll, roll};
    const int32_t far = PlaceAt(Cart, Vector3(12, Ground, 0));
    const int32_t near = PlaceAt(Cart, Vector3(2, Ground, 0));
    SetOnWay(far, 1, 1, 3, 3, 0);
    SetOnWay(near, 0, 1, 3, 3, 0);
    UpdateObjects();
    EXPECT_NEAR(GroundSoundList[size_t(roll)].SourcePoint.x, 2, 1e-4f);
    EXPECT_NEAR(GroundSoundList[size_t(roll)].Attenuation, VectorDistance(Object(near).Position, Vector3(0, 2, 0)) / 100,
                1e-5f);
}

TEST_F(WayMotionTest, AMoverCatchingUpStopsBehindTheOtherWithContactThenStop) {
    AddWays({{"Long", 30, {{0, Ground, 0}, {100, Ground, 0}}}});
    // Both 2 long: the contact test measures from their ends.
    const int32_t model = AnimatedModel({});
    const float bounds[6] = {-0.5f, 0.5f, 0, 1, -1, 1};
    std::copy(bounds, bounds + 6, Mesh.ModelLibrary[size_t(model)].Bounds);
    GroundObjectList[size_t(Cart)].Models = GroundObjectList[size_t(Lamp)].Models = {model};
    const int32_t rear = PlaceAt(Cart, Vector3(0, Ground, 0));
    const int32_t front = PlaceAt(Lamp, Vector3(3, Ground, 0));
    SetOnWay(rear, 0, 1, 4, 4, 0);
    SetOnWay(front, 0, 1, 1, 1, 0);
    Object(front).SegmentDistance = 3;
    Frames(40);
    EXPECT_EQ(Count(ObjectEventWayContact), 1);
    EXPECT_FLOAT_EQ(Object(rear).WaySpeed, 0);
    EXPECT_EQ(Object(rear).WayIndex, 0);
    std::vector<int32_t> rearEvents;
    for (const RaisedEventType& e : Events.Raised())
        if (e.OwnerKind == OwnerObject && e.OwnerIndex == rear) rearEvents.push_back(e.Event);
    const std::vector<int32_t> expected = {ObjectEventWayContact, ObjectEventWayStop};
    EXPECT_EQ(rearEvents, expected);
    EXPECT_LT(Object(rear).Position.x, Object(front).Position.x);
}

// Whether a mover steers is its own type's kind: one drawn with a steered type's models runs
// on its curve, and a steered type drawn with another type's models steers ahead.
TEST_F(WayMotionTest, TheObjectsOwnTypeDecidesWhetherItSteers) {
    const struct {
        const char* What;
        bool OwnSteered;
        float X, Z;  // after one frame at 3 a second, heading east for a point north
    } cases[] = {{"drawn as a steered type: on its curve", false, 0, 3 * Dt},
                 {"steered, drawn as another type: ahead", true, 3 * Dt, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        ActiveObjectList.clear();
        WayList.clear();
        GroundObjectList[size_t(Cart)].Kind = c.OwnSteered ? ObjectKindSteered : 0;
        GroundObjectList[size_t(Lamp)].Kind = c.OwnSteered ? 0 : ObjectKindSteered;
        AddWays({{"North", 30, {{0, Ground, 0}, {0, Ground, 30}}}});
        const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0), 0, Vector3(1, 0, 0));
        Object(cart).DisplayType = Lamp;
        SetOnWay(cart, 0, 1, 3, 3, 0);
        UpdateObjects();
        EXPECT_NEAR(Object(cart).Position.x, c.X, 1e-3f);
        EXPECT_NEAR(Object(cart).Position.z, c.Z, 1e-3f);
    }
}

TEST_F(WayMotionTest, MoversHeadingForOneSharedPointYield) {
    AddWays({{"East", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}},
             {"SouthWest", 31, {{20, Ground, 10}, {10, Ground, 0.5f}, {0, Ground, -10}}}});
    const int32_t east = PlaceAt(Cart, Vector3(0, Ground, 0));
    const int32_t other = PlaceAt(Lamp, Vector3(20, Ground, 10));
    SetOnWay(east, 0, 1, 3, 3, 0);
    SetOnWay(other, 1, 1, 3, 3, 0);
    Object(east).WayCollisionCheck = true;
    UpdateObjects();
    EXPECT_EQ(Count(ObjectEventWayCollision), 1);
    EXPECT_FLOAT_EQ(Object(east).WayTargetSpeed, WayBrakeSpeed);
    EXPECT_FALSE(Object(east).WayCollisionCheck);
}

// A way handler that deletes or stops objects: every other mover still moves once.
struct WayHandlerCase {
    const char* What;
    const char* Handler;
    bool CartSurvives;
};
class WayHandlerTest : public WayMotionTest, public ::testing::WithParamInterface<WayHandlerCase> {};

TEST_P(WayHandlerTest, TheOtherMoversMoveOnce) {
    const WayHandlerCase& c = GetParam();
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}},
             {"Side", 31, {{0, Ground, -20}, {40, Ground, -20}}}});
    GiveObjectTypeScript(Cart, c.Handler);
    PlaceAt(Wall, Vector3(-20, Ground, 20));
    int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    const int32_t lamp = PlaceAt(Lamp, Vector3(0, Ground, -20));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).SegmentDistance = 9.9f;  // passes point 1 in the first frame
    SetOnWay(lamp, 1, 1, 3, 3, 0);
    UpdateObjects();
    EXPECT_EQ(Count(ObjectEventWayPoint), 1);
    int32_t lamps = 0, carts = 0;
    for (int32_t row = 0; row < int32_t(MapObjectList.size()); ++row) {
        if (Object(row).ObjectType == Lamp) {
            ++lamps;
            EXPECT_NEAR(Object(row).Position.x, 0.1f, 1e-3f) << "moved once";
        }
        if (Object(row).ObjectType == Cart) cart = row, ++carts;
    }
    EXPECT_EQ(lamps, 1);
    EXPECT_EQ(carts, c.CartSurvives ? 1 : 0);
    for (const ActiveObjectItemType& a : ActiveObjectList)
        EXPECT_TRUE(a.ObjectIndex >= 0 && a.ObjectIndex < int32_t(MapObjectList.size()));
    Frames(5);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, WayHandlerTest,
    ::testing::Values(WayHandlerCase{"deletes itself", "@EVENT_WAYPOINT\nOBJECT_DELETE, Cart\nEND", false},
                      WayHandlerCase{"deletes an object before it", "@EVENT_WAYPOINT\nOBJECT_DELETE, Wall\nEND", true},
                      WayHandlerCase{"stops itself", "@EVENT_WAYPOINT\nOBJECT_MOVE_STOP_OWNER\nEND", true}),
    CaseName<WayHandlerCase>);

TEST_F(WayMotionTest, AStoppedMoverStaysOffItsWay) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}, {20, Ground, 0}}}});
    GiveObjectTypeScript(Cart, "@EVENT_WAYPOINT\nOBJECT_MOVE_STOP_OWNER\nEND");
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 6, 6, 0);
    Object(cart).SegmentDistance = 9.9f;
    Frames(10);
    EXPECT_EQ(Object(cart).WayIndex, -1);
    EXPECT_EQ(Object(cart).WayPointIndex, -1);
    EXPECT_FALSE(IsActive(cart));
    EXPECT_FLOAT_EQ(Object(cart).Position.x, 0) << "stopped where it stood when the frame began";
}

TEST_F(WayMotionTest, TheStepReportsTheObjectGoneWhenItsHandlerDeletesIt) {
    AddWays({{"Lane", 30, {{0, Ground, 0}, {10, Ground, 0}}}});
    GiveObjectTypeScript(Cart, "@EVENT_WAYSTART\nOBJECT_DELETE, Cart\nEND");
    PlaceAt(Lamp, Vector3(-20, Ground, 20));
    const int32_t cart = PlaceAt(Cart, Vector3(0, Ground, 0));
    SetOnWay(cart, 0, 1, 0, 3, 0);
    EXPECT_EQ(StepObjectOnWay(cart, Object(cart).Position, 0), -1);
    EXPECT_EQ(MapObjectList.size(), 1u);
    EXPECT_EQ(StepObjectOnWay(5, Vector3(0, 0, 0), 0), -1);
}

}  // namespace
