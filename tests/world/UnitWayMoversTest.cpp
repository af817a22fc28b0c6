// Way movers: the look-ahead brake, link chains, the armed switch, the contact stop with its
// reported variables and events in order, and handlers that delete rows or load a world.
#include "world/UnitWayMovers.h"

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "base/UnitGlobal_Script.h"
#include "base/UnitObjectKinds.h"
#include "script/ObjectRows.h"
#include "script/UnitScriptRun.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldModelTestSupport.h"
#include "world/UnitGrid.h"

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
        RebuildObjectGrid();  // filed where it stands, as its movers keep it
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

// The look-ahead runs from the point the mover heads for to the first point after it that
// lies beyond WayLookAhead (or the last): the point after is taken however far the first is.
// A mover 20 from its point yields to one heading for the point after it.
TEST_F(WayTest, TheLookAheadTakesThePointAfterAFarTarget) {
    EventRecorder events;
    const auto addWay = [](std::initializer_list<Vector3Type> points) {
        GroundWayType way;
        for (const Vector3Type& p : points) way.Points.emplace_back().Position = p;
        WayList.push_back(way);
        return int32_t(WayList.size()) - 1;
    };
    const int32_t north = addWay({Vector3(0, 0, 0), Vector3(0, 0, 20), Vector3(5, 0, 25)});
    const int32_t west = addWay({Vector3(30, 0, 40), Vector3(5, 0, 25.5f), Vector3(-20, 0, 11)});
    const int32_t a = AddMover(0), o = AddMover(0);
    MapObjectList[size_t(a)].WayIndex = north;
    MapObjectList[size_t(a)].WayPointIndex = 1;
    MapObjectList[size_t(o)].WayIndex = west;
    MapObjectList[size_t(o)].WayPointIndex = 1;
    MapObjectList[size_t(o)].Position = Vector3(30, 0, 40);
    RebuildObjectGrid();
    CheckWayCollisionAhead(a);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(a)].WayTargetSpeed, 1);
    ASSERT_EQ(events.Raised().size(), 1u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayCollision);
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

// A handler of the brake's or the contact's event that deletes an object: what the routine
// does after the handler falls on the mover, wherever its row has moved, and on nothing when
// the mover itself is gone. Row 0 is a post off the ways, row 1 the mover behind (a), row 2
// the mover ahead (o), row 3 another post.
struct DeletingHandlerCase {
    const char* What;
    int32_t Deleted;                 // the row the handler deletes; 1 is the mover itself
    int32_t MoverAfter, AheadAfter;  // their rows after it (-1 gone)
};
void PrintTo(const DeletingHandlerCase& c, std::ostream* os) { *os << c.What; }
class WayDeletingHandlerTest : public WayTest, public ::testing::WithParamInterface<DeletingHandlerCase> {
  protected:
    void SetUp() override {
        WayTest::SetUp();
        AddMapObject(Type, 60, 60);
        ASSERT_EQ(AddMover(4), 1);
        ASSERT_EQ(AddMover(5.8f), 2);  // carts 2 long: ends 0.2 apart
        MapObjectList[2].Direction = VectorNormalize(Vector3(0.2f, 0, 1));
        AddMapObject(Type, 70, 70);
        RebuildObjectGrid();
    }
    // Has the recorder's handler of `event` delete the case's row.
    static void DeleteOn(int32_t event) {
        Event = event;
        Deleted = GetParam().Deleted;
        EventRecorder::Answer() = [](const RaisedEventType& e) {
            if (e.Event == Event) RemoveMapObjectRow(Deleted);
        };
    }
    static inline int32_t Event = -1, Deleted = -1;
};

TEST_P(WayDeletingHandlerTest, TheBrakeDisarmsTheMoverItBraked) {
    const DeletingHandlerCase& c = GetParam();
    MapObjectList[2].Position.z = 10;  // ahead on the way, not touching
    MapObjectList[2].WayPointIndex = 6;
    EventRecorder events;
    DeleteOn(ObjectEventWayCollision);
    CheckWayCollisionAhead(1);
    ASSERT_EQ(events.Raised().size(), 1u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayCollision);
    if (c.MoverAfter >= 0) {
        EXPECT_FLOAT_EQ(MapObjectList[size_t(c.MoverAfter)].Position.z, 4);
        EXPECT_FALSE(MapObjectList[size_t(c.MoverAfter)].WayCollisionCheck);
    }
    EXPECT_FLOAT_EQ(MapObjectList[size_t(c.AheadAfter)].Position.z, 10);
    EXPECT_TRUE(MapObjectList[size_t(c.AheadAfter)].WayCollisionCheck) << "the mover ahead stays armed";
}

TEST_P(WayDeletingHandlerTest, TheStopEventFollowsTheContactOnTheMoverThatTouched) {
    const DeletingHandlerCase& c = GetParam();
    EventRecorder events;
    DeleteOn(ObjectEventWayContact);
    CheckWayContact(1);
    std::vector<std::pair<int32_t, int32_t>> raised;  // (event, owner row)
    for (const RaisedEventType& e : events.Raised()) raised.push_back({e.Event, e.OwnerIndex});
    std::vector<std::pair<int32_t, int32_t>> expected = {{ObjectEventWayContact, 1}};
    if (c.MoverAfter >= 0) expected.push_back({ObjectEventWayStop, c.MoverAfter});
    EXPECT_EQ(raised, expected);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(c.AheadAfter)].WaySpeed, 5) << "the mover ahead goes on";
}

INSTANTIATE_TEST_SUITE_P(Handlers, WayDeletingHandlerTest,
                         ::testing::Values(DeletingHandlerCase{"deletes a row below the mover", 0, 0, 1},
                                           DeletingHandlerCase{"deletes the mover", 1, -1, 1},
                                           DeletingHandlerCase{"deletes a row above both", 3, 1, 2}));

// A handler that loads another world (its commit raises MapGeneration): the rows now name the
// new world's objects, and neither the brake's disarming nor EVENT_WAYSTOP falls on them.
TEST_F(WayTest, AfterAHandlerThatLoadsAWorldNothingFallsOnItsObjects) {
    const int32_t a = AddMover(4), o = AddMover(5.8f);
    MapObjectList[size_t(o)].Direction = VectorNormalize(Vector3(0.2f, 0, 1));
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.Event == ObjectEventWayCollision || e.Event == ObjectEventWayContact) ++MapGeneration;
    };
    CheckWayCollisionAhead(a);
    EXPECT_TRUE(MapObjectList[size_t(a)].WayCollisionCheck);
    CheckWayContact(a);
    ASSERT_EQ(events.Raised().size(), 2u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayCollision);
    EXPECT_EQ(events.Raised()[1].Event, ObjectEventWayContact);
}

// A mover lengthened in place (OBJECT_CHANGE_MESH gives it a longer display type, and no
// script runs in between) is reached by the next contact test at once, though an earlier
// test in the same run had measured it short.
TEST_F(WayTest, AMoverLengthenedByADisplayChangeIsReachedAtOnce) {
    const int32_t lorry = LoadModel("lorry", {{"Body", Box({-0.5f, 0, -10}, {0.5f, 1, 10}), {}}});
    const int32_t lorryType = AddObjectType(100, ObjectKindPlain, lorry);
    EventRecorder events;
    const int32_t a = AddMover(4), o = AddMover(14.9f);  // a's front at 5, o's centre 9.9 ahead of it
    CheckWayContact(a);
    ASSERT_TRUE(events.Raised().empty()) << "a cart 2 long is far ahead";
    MapObjectList[size_t(o)].DisplayType = lorryType;  // now 20 long: its back end at 4.9
    NoteObjectTypeChange();
    CheckWayContact(a);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(a)].WaySpeed, 0);
    ASSERT_EQ(events.Raised().size(), 2u);
    EXPECT_EQ(events.Raised()[0].Event, ObjectEventWayContact);
}

// Which mover the contact test reports does not depend on where the movers stand: in the
// middle of the map it looks only in the cells within reach, at the map's edge it walks
// every active row, and both take the first touching mover in ActiveObjectList's order
// (not the nearest, nor the lowest object row), reach a long mover whose centre lies far
// off, and pass over an object's inactive row for its active one.
TEST_F(WayTest, TheMoverReportedIsTheSameInTheMiddleAndAtTheEdgeOfTheMap) {
    struct MoverSpec {
        float Z, Scale;
        int32_t TypeNumber;
    };
    struct Case {
        const char* Name;
        std::vector<MoverSpec> Others;  // object rows 1.. in this order; the mover itself is row 0 at z 0
        std::vector<std::pair<uint8_t, int32_t>> Active;  // (Active, object row) after the mover's own row
        float Reported;                                   // the type number reported, 0 when none stops it
    };
    const Case cases[] = {
        {"two touch: the first active row wins", {{1.8f, 1, 41}, {1.6f, 1, 42}}, {{1, 1}, {1, 2}}, 41},
        {"two touch, active rows the other way round", {{1.8f, 1, 41}, {1.6f, 1, 42}}, {{1, 2}, {1, 1}}, 42},
        {"a long mover whose centre lies far ahead", {{10.5f, 10, 43}, {40, 1, 44}}, {{1, 2}, {1, 1}}, 43},
        {"an inactive row is passed over for the object's active one",
         {{1.8f, 1, 41}, {1.6f, 1, 42}},
         {{0, 1}, {1, 2}, {1, 1}},
         42},
        {"none near enough", {{3.5f, 1, 41}, {-2, 1, 42}, {60, 5, 43}}, {{1, 1}, {1, 2}, {1, 3}}, 0},
    };
    const int32_t typeOf[] = {Type, AddObjectType(100, ObjectKindPlain, Cart), AddObjectType(100, ObjectKindPlain, Cart),
                              AddObjectType(100, ObjectKindPlain, Cart), AddObjectType(100, ObjectKindPlain, Cart)};
    for (const Case& c : cases)
        for (const Vector3Type at : {Vector3(0, 0, 0), Vector3(-4095.5f, 0, 300)}) {
            SCOPED_TRACE(testing::Message() << c.Name << " at x " << at.x);
            MapObjectList.clear();
            ActiveObjectList.clear();
            WayList.clear();
            GroundWayType way;
            for (int32_t i = -5; i <= 40; ++i)
                way.Points.emplace_back().Position = VectorAdd(at, Vector3(0, 0, float(i * 2)));
            WayList.push_back(way);
            auto add = [&](float z, float scale, int32_t type) {
                const int32_t o = AddMapObject(type, at.x, at.z + z);
                MapObjectItemType& m = MapObjectList[size_t(o)];
                m.Scale = scale;
                m.WayIndex = 0;
                m.WayPointIndex = 5 + int32_t(std::floor(z / 2)) + 1;
                m.WaySpeed = m.WayTargetSpeed = m.WayBaseTargetSpeed = 5;
                return o;
            };
            const int32_t mover = add(0, 1, Type);
            ActiveObjectList.push_back({1, mover});
            for (size_t i = 0; i < c.Others.size(); ++i) {
                GroundObjectList[size_t(typeOf[i + 1])].TypeNumber = c.Others[i].TypeNumber;
                add(c.Others[i].Z, c.Others[i].Scale, typeOf[i + 1]);
            }
            for (const auto& [active, row] : c.Active) ActiveObjectList.push_back({active, row});
            RebuildObjectGrid();
            ForgetWayMoverReach();  // the tables were replaced behind the test's back
            (*GroundObjectList[size_t(Type)].Vars)[0].Value = 0;
            CheckWayContact(mover);
            EXPECT_FLOAT_EQ((*GroundObjectList[size_t(Type)].Vars)[0].Value, c.Reported);
            EXPECT_EQ(MapObjectList[size_t(mover)].WaySpeed == 0, c.Reported != 0);
        }
}

}  // namespace
