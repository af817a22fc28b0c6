// Way movers: the look-ahead brake, link chains, the armed switch, and the contact stop with
// its reported variables and events in order.
#include "world/UnitWayMovers.h"

#include "base/UnitObjectKinds.h"
#include "script/UnitScriptRun.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldModelTestSupport.h"

namespace {

class WayTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        // One straight way along +z, a point every 2 units.
        GroundWayType way;
        for (int32_t i = 0; i <= 20; ++i) way.Points.emplace_back().Position = Vector3(0, 0, float(i * 2));
        WayList.push_back(way);
        Cart = LoadModel("cart", {{"Body", Box({-0.5f, 0, -1}, {0.5f, 1, 1}), {}}});
        Type = AddObjectType(100, ObjectKindPlain, Cart);
        GroundObjectList[size_t(Type)].TypeNumber = 31;
        GroundObjectList[size_t(Type)].Vars = {{"HIT", 0, 0, ""}, {"DOT", 0, 0, ""}};
    }
    // A mover on the way at z, heading for the point ahead of it, under way at speed 5.
    int32_t AddMover(float z) {
        const int32_t o = AddMapObject(Type, 0, z);
        MapObjectItemType& m = MapObjectList[size_t(o)];
        m.WayIndex = 0;
        m.WayPointIndex = int32_t(z / 2) + 1;
        m.WaySpeed = m.WayTargetSpeed = m.WayBaseTargetSpeed = 5;
        m.WayCollisionCheck = true;
        ActiveObjectList.push_back({1, o});
        return o;
    }
    int32_t Cart = -1, Type = -1;
};

TEST_F(WayTest, AMoverBehindAnotherBrakesOnceAndTheOneAheadGoesOn) {
    EventRecorder events;
    const int32_t a = AddMover(4), o = AddMover(10);
    CheckWayCollisionAhead(o);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(o)].WayTargetSpeed, 5);  // ahead: nothing happens
    CheckWayCollisionAhead(a);
    const MapObjectItemType& m = MapObjectList[size_t(a)];
    EXPECT_FLOAT_EQ(m.WayTargetSpeed, 1);
    EXPECT_FLOAT_EQ(m.WayBaseTargetSpeed, 1);
    EXPECT_FLOAT_EQ(m.WayAcceleration, 10);
    EXPECT_FALSE(m.WayCollisionCheck);
    EXPECT_FLOAT_EQ((*GroundObjectList[size_t(Type)].Vars)[0].Value, 31);
    EXPECT_FLOAT_EQ((*GroundObjectList[size_t(Type)].Vars)[1].Value, 1);
    ASSERT_EQ(events.Raised().size(), 1u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayCollision);
    EXPECT_EQ(events.Raised()[0].OwnerIndex, a);
    // Disarmed: never braked again until a script arms it.
    MapObjectList[size_t(a)].WayTargetSpeed = 5;
    CheckWayCollisionAhead(a);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(a)].WayTargetSpeed, 5);
    EXPECT_EQ(events.Raised().size(), 1u);
}

TEST_F(WayTest, LinkedMoversAndStoppedMoversAreLeftAlone) {
    EventRecorder events;
    const int32_t a = AddMover(4), b = AddMover(8), c = AddMover(12);
    MapObjectList[size_t(a)].LinkKind = 3;  // a behind b behind c
    MapObjectList[size_t(a)].LinkIndex = b;
    MapObjectList[size_t(b)].LinkKind = 3;
    MapObjectList[size_t(b)].LinkIndex = c;
    EXPECT_TRUE(WayMoversLinked(a, c));
    EXPECT_TRUE(WayMoversLinked(c, a));
    for (const int32_t i : {a, b, c}) {
        CheckWayCollisionAhead(i);
        CheckWayContact(i);
    }
    EXPECT_TRUE(events.Raised().empty());
    // A link loop ends.
    MapObjectList[size_t(c)].LinkKind = 3;
    MapObjectList[size_t(c)].LinkIndex = a;
    const int32_t d = AddMover(30);
    EXPECT_FALSE(WayMoversLinked(a, d));

    const int32_t stopped = AddMover(16);
    MapObjectList[size_t(stopped)].WayTargetSpeed = 0;
    CheckWayCollisionAhead(stopped);
    CheckWayContact(stopped);
    CheckWayCollisionAhead(-1);
    CheckWayContact(999);
    EXPECT_TRUE(events.Raised().empty());
}

TEST_F(WayTest, TouchingMoversStopWithContactThenStop) {
    EventRecorder events;
    const int32_t a = AddMover(4), o = AddMover(5.8f);  // carts 2 long: ends 0.2 apart
    MapObjectList[size_t(o)].Direction = VectorNormalize(Vector3(0.2f, 0, 1));
    const int32_t behind = AddMover(0);  // far behind a: no contact for it
    CheckWayContact(behind);
    EXPECT_TRUE(events.Raised().empty());
    CheckWayContact(o);  // a is behind o
    EXPECT_TRUE(events.Raised().empty());
    CheckWayContact(a);
    const MapObjectItemType& m = MapObjectList[size_t(a)];
    EXPECT_FLOAT_EQ(m.WaySpeed, 0);
    EXPECT_FLOAT_EQ(m.WayTargetSpeed, 0);
    EXPECT_FLOAT_EQ(m.WayAcceleration, 100);
    EXPECT_FLOAT_EQ((*GroundObjectList[size_t(Type)].Vars)[0].Value, 31);
    EXPECT_NEAR((*GroundObjectList[size_t(Type)].Vars)[1].Value, MapObjectList[size_t(o)].Direction.z, 1e-6);
    ASSERT_EQ(events.Raised().size(), 2u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayContact);
    EXPECT_EQ(events.Raised()[1].Event, ObjectEventWayStop);
    // A type with one variable gets only the first value.
    GroundObjectList[size_t(Type)].Vars->resize(1);
    MapObjectList[size_t(a)].WayTargetSpeed = 5;
    CheckWayContact(a);
    EXPECT_EQ(events.Raised().size(), 4u);
}

}  // namespace
