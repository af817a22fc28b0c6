// The proximity triggers on the small object world (8 x 8 cells of 8 units, x and z from -32
// to 32): the crossing rules by kind of thing, the walk's order over cells and kinds, and
// handlers that delete rows or replace the world in the middle of a walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/UnitSettings.h"
#include "game/UnitProximity.h"
#include "tests/support/ObjectWorldTestSupport.h"
#include "world/UnitGrid.h"

namespace {

// A raised event as the tests write it: owner kind, event name, owner row.
struct Raised {
    uint8_t Kind;
    std::string Event;
    int32_t Owner;
    bool operator==(const Raised&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Raised& r) {
    return os << "{" << int(r.Kind) << " " << r.Event << " " << r.Owner << "}";
}

const char* NameOf(const RaisedEventType& e) {
    switch (e.OwnerKind) {
    case OwnerCharacter:
        return CharacterEventNames[e.Event];
    case OwnerObject:
        return ObjectEventNames[e.Event];
    case OwnerItem:
        return ItemEventNames[e.Event];
    default:
        return "?";
    }
}

class ProximityTest : public ObjectWorldTest {
  protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SystemSettings.MAPSEEDIST = 6;
        Villager = AddNamedCharacter("Villager");
        Apple = AddNamedItemType("Apple");
    }
    std::vector<Raised> RaisedEvents() const {
        std::vector<Raised> out;
        for (const RaisedEventType& e : Events.Raised())
            out.push_back({e.OwnerKind, NameOf(e), e.OwnerIndex});
        return out;
    }
    // A character or an item filed in the cell of its position, as a world load leaves it.
    static int32_t PlaceCharacterAt(int32_t character, Vector3Type p) {
        const int32_t row = PlaceCharacter(character, p);
        MapCharacterList[size_t(row)].CellX = GetCellX(p.x, p.z);
        MapCharacterList[size_t(row)].CellY = GetCellY(p.x, p.z);
        RebuildCharacterGrid();
        return row;
    }
    static int32_t PlaceItemAt(int32_t type, Vector3Type p, float heightOffset = 0) {
        const int32_t row = PlaceItem(type, p, heightOffset);
        MapItemList[size_t(row)].CellX = GetCellX(p.x, p.z);
        MapItemList[size_t(row)].CellY = GetCellY(p.x, p.z);
        RebuildItemGrid();
        return row;
    }
    static void Radii(int32_t objectType, float nearRadius, float farRadius) {
        GroundObjectList[size_t(objectType)].EventNearDist = nearRadius;
        GroundObjectList[size_t(objectType)].EventFarDist = farRadius;
    }
    static void Move(Vector3Type from, Vector3Type to, bool onGround) {
        PlayerNearEvents(from, VectorSubtract(to, from), onGround);
    }
    int32_t Villager = -1, Apple = -1;
};

// One thing at (0, 0, 0) (raised by `lift`) and one frame's motion of the player.
enum class Thing { Character, Object, Item };
struct CrossingCase {
    const char* what;
    Thing thing;
    float nearRadius, farRadius;
    Vector3Type from, to;
    bool onGround;
    std::vector<std::string> events;
    float lift = 0;                 // the object's or item's height offset
    uint8_t distScaleMode = 0;      // objects
    float scale = 1;                // objects
};
void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.what; }

class ProximityCrossing : public ProximityTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(ProximityCrossing, RaisesTheEventsOfTheCrossing) {
    const CrossingCase& c = GetParam();
    int32_t owner = -1;
    uint8_t kind = 0;
    switch (c.thing) {
    case Thing::Character:
        CharacterList[size_t(Villager)].EventNearDist = c.nearRadius;
        CharacterList[size_t(Villager)].EventFarDist = c.farRadius;
        owner = PlaceCharacterAt(Villager, Vector3(0, 0, 0));
        kind = OwnerCharacter;
        break;
    case Thing::Object:
        Radii(Lamp, c.nearRadius, c.farRadius);
        GroundObjectList[size_t(Lamp)].DistScaleMode = c.distScaleMode;
        owner = PlaceAt(Lamp, Vector3(0, 0, 0), c.lift);
        Object(owner).Scale = c.scale;
        kind = OwnerObject;
        break;
    case Thing::Item:
        GroundItemList[size_t(Apple)].EventNearDist = c.nearRadius;
        GroundItemList[size_t(Apple)].EventFarDist = c.farRadius;
        owner = PlaceItemAt(Apple, Vector3(0, 0, 0), c.lift);
        kind = OwnerItem;
        break;
    }
    Move(c.from, c.to, c.onGround);
    std::vector<Raised> expected;
    for (const std::string& e : c.events) expected.push_back({kind, "EVENT_" + e, owner});
    EXPECT_EQ(RaisedEvents(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProximityCrossing,
    ::testing::Values(
        CrossingCase{"walking into 3 from 3.5 to 2.9 on the ground", Thing::Character, 3, 0, {3.5f, 0, 0},
                     {2.9f, 0, 0}, true, {"NEAR", "ZONE", "NEARH"}},
        CrossingCase{"the same in the air: no zone", Thing::Character, 3, 0, {3.5f, 0, 0}, {2.9f, 0, 0}, false,
                     {"NEAR", "NEARH"}},
        CrossingCase{"arriving 1.5 above: near, not on its level", Thing::Character, 3, 0, {3.5f, 1.5f, 0},
                     {2, 1.5f, 0}, false, {"NEAR"}},
        CrossingCase{"dropping from 2 above within the radius: only the level", Thing::Character, 3, 0,
                     {2, 2, 0}, {2, 0.5f, 0}, false, {"NEARH"}},
        CrossingCase{"landing exactly on the radius", Thing::Character, 3, 0, {3.5f, 0, 0}, {3, 0, 0}, false,
                     {"NEAR", "NEARH"}},
        CrossingCase{"standing still inside", Thing::Character, 3, 5, {2, 0, 0}, {2, 0, 0}, true, {}},
        CrossingCase{"walking out of the far radius", Thing::Character, 3, 5, {4.9f, 0, 0}, {5.1f, 0, 0}, true,
                     {"FAR"}},
        CrossingCase{"leaving the near radius without a far one", Thing::Character, 3, 0, {2.9f, 0, 0},
                     {3.5f, 0, 0}, true, {}},
        CrossingCase{"a character is left horizontally: climbing away is no leaving", Thing::Character, 3, 5,
                     {4.9f, 0, 0}, {4.9f, 3, 0}, false, {}},
        CrossingCase{"an object is left by the straight distance", Thing::Object, 3, 5, {4.9f, 0, 0},
                     {4.9f, 3, 0}, false, {"FAR"}},
        CrossingCase{"an item is left horizontally", Thing::Item, 3, 5, {4.9f, 0, 0}, {4.9f, 3, 0}, false, {}},
        CrossingCase{"radii of 0 raise nothing", Thing::Object, 0, 0, {3.5f, 0, 0}, {0, 0, 0}, true, {}},
        CrossingCase{"an object is measured at its height offset", Thing::Object, 3, 0, {3.5f, 2, 0},
                     {2.9f, 2, 0}, false, {"NEAR", "NEARH"}, 2},
        CrossingCase{"an item too", Thing::Item, 3, 0, {3.5f, 2, 0}, {2.9f, 2, 0}, false, {"NEAR", "NEARH"}, 2},
        CrossingCase{"scaled by 2, an object reacts at twice its radius", Thing::Object, 3, 0, {6.5f, 0, 0},
                     {5.9f, 0, 0}, false, {"NEAR", "NEARH"}, 0, 1, 2},
        CrossingCase{"unscaled, the same walk is still outside", Thing::Object, 3, 0, {6.5f, 0, 0},
                     {5.9f, 0, 0}, false, {}, 0, 0, 2},
        CrossingCase{"scaled by 2, leaving at twice its far radius", Thing::Object, 3, 5, {9.9f, 0, 0},
                     {10.1f, 0, 0}, false, {"FAR"}, 0, 1, 2},
        CrossingCase{"scaled by 2, the height tolerance doubles too", Thing::Object, 3, 0, {2, 3, 0},
                     {2, 1.9f, 0}, false, {"NEARH"}, 0, 1, 2}));

// Columns outer, rows inner; in a cell the characters' approaches, then their leavings, then
// the objects' and then the items' alike; a zone follows its NEAR at once.
TEST_F(ProximityTest, WalksCellsColumnByColumnAndKindsInTheirOrder) {
    // The player walks from (1, 0, 1) to (3, 0, 1), in cell column 4, row 3.
    CharacterList[size_t(Villager)].EventNearDist = 2.5f;
    const int32_t smith = AddNamedCharacter("Smith");
    CharacterList[size_t(smith)].EventFarDist = 2;
    Radii(Lamp, 2, 0);
    Radii(Wall, 0, 2);
    GroundItemList[size_t(Apple)].EventFarDist = 1.5f;
    const int32_t pear = AddNamedItemType("Pear");
    GroundItemList[size_t(pear)].EventNearDist = 2;

    const int32_t leftWall = PlaceAt(Wall, Vector3(-0.5f, 0, 1));        // column 3, row 3: left behind
    const int32_t apple = PlaceItemAt(Apple, Vector3(0.5f, 0, 1.5f));     // column 4, row 3: left behind
    const int32_t lamp = PlaceAt(Lamp, Vector3(4.5f, 0, 1.5f));          // column 4, row 3: approached
    const int32_t smithRow = PlaceCharacterAt(smith, Vector3(0.2f, 0, 1));  // column 4, row 3: left behind
    const int32_t villager = PlaceCharacterAt(Villager, Vector3(5, 0, 1));  // column 4, row 3: approached
    const int32_t pearRow = PlaceItemAt(pear, Vector3(3, 0, -0.5f));        // column 4, row 4: approached
    ASSERT_EQ(MapCharacterList[size_t(villager)].CellX, 4);
    ASSERT_EQ(MapItemList[size_t(pearRow)].CellY, 4);

    Move(Vector3(1, 0, 1), Vector3(3, 0, 1), /*onGround=*/true);
    const std::vector<Raised> expected = {
        {OwnerObject, "EVENT_FAR", leftWall},     {OwnerCharacter, "EVENT_NEAR", villager},
        {OwnerCharacter, "EVENT_ZONE", villager}, {OwnerCharacter, "EVENT_NEARH", villager},
        {OwnerCharacter, "EVENT_FAR", smithRow},  {OwnerObject, "EVENT_NEAR", lamp},
        {OwnerObject, "EVENT_ZONE", lamp},        {OwnerObject, "EVENT_NEARH", lamp},
        {OwnerItem, "EVENT_FAR", apple},          {OwnerItem, "EVENT_NEAR", pearRow},
        {OwnerItem, "EVENT_ZONE", pearRow},       {OwnerItem, "EVENT_NEARH", pearRow}};
    EXPECT_EQ(RaisedEvents(), expected);
}

TEST_F(ProximityTest, OnlyTheCellsWithinTheSeeingDistanceTakePart) {
    CharacterList[size_t(Villager)].EventNearDist = 100;
    const int32_t near = PlaceCharacterAt(Villager, Vector3(-12, 0, 1));  // two columns left of the player's
    PlaceCharacterAt(Villager, Vector3(-20, 0, 1));                      // three columns left
    SystemSettings.MAPSEEDIST = 2;
    Move(Vector3(1, 200, 1), Vector3(1, 0, 1), /*onGround=*/false);  // down from far above every radius
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerCharacter, "EVENT_NEAR", near},
                                                   {OwnerCharacter, "EVENT_NEARH", near}}));
}

// Small radii leave the far cells out of the walk, but not an object whose radii grow with
// its scale, nor a type whose radius reaches that far.
TEST_F(ProximityTest, FarCellsStillReachScaledAndWideThings) {
    Radii(Wall, 2, 0);
    Radii(Lamp, 3, 0);
    GroundObjectList[size_t(Lamp)].DistScaleMode = 1;
    GroundItemList[size_t(Apple)].EventNearDist = 26;
    const int32_t lamp = PlaceAt(Lamp, Vector3(-27, 0, 1));  // 28 from the player's new place
    Object(lamp).Scale = 10;
    PlaceAt(Wall, Vector3(-27.5f, 0, 1));
    const int32_t apple = PlaceItemAt(Apple, Vector3(-24, 0, 1));  // 25 away
    Move(Vector3(6, 0, 1), Vector3(1, 0, 1), /*onGround=*/false);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", lamp},
                                                   {OwnerObject, "EVENT_NEARH", lamp},
                                                   {OwnerItem, "EVENT_NEAR", apple},
                                                   {OwnerItem, "EVENT_NEARH", apple}}));
}

// A far cell is passed over when the largest scale among its scaled objects cannot reach:
// an object joining it with a larger scale is reached at the next step.
TEST_F(ProximityTest, AFarCellIsReachedByItsLargestScaledObject) {
    Radii(Lamp, 3, 0);
    GroundObjectList[size_t(Lamp)].DistScaleMode = 1;
    PlaceAt(Lamp, Vector3(-27, 0, 1));  // scale 1: reaches 3 of the 28
    Move(Vector3(6, 0, 1), Vector3(1, 0, 1), /*onGround=*/false);
    EXPECT_TRUE(RaisedEvents().empty());

    const int32_t large = PlaceAt(Lamp, Vector3(-27.5f, 0, 1));
    Object(large).Scale = 10;
    Move(Vector3(6, 0, 1), Vector3(1, 0, 1), /*onGround=*/false);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", large},
                                                   {OwnerObject, "EVENT_NEARH", large}}));
}

// A handler that deletes an object earlier in the cell renumbers the rows after it: the walk
// still reaches the next object, under its new row, and never the deleted one.
TEST_F(ProximityTest, HandlerDeletingAnObjectMidWalkKeepsTheWalkOnItsObjects) {
    for (int32_t type : {Cart, Lamp, Wall}) Radii(type, 3, 0);
    GiveObjectTypeScript(Lamp, "END\n@EVENT_NEAR\nOBJECT_DELETE, Cart");
    const int32_t cart = PlaceAt(Cart, Vector3(1, 0, 1));
    const int32_t lamp = PlaceAt(Lamp, Vector3(1.5f, 0, 1));
    PlaceAt(Wall, Vector3(2, 0, 1));
    Move(Vector3(6, 0, 1), Vector3(4, 0, 1), /*onGround=*/false);  // every one of them approached
    ASSERT_EQ(MapObjectList.size(), 2u);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", cart},
                                                   {OwnerObject, "EVENT_NEARH", cart},
                                                   {OwnerObject, "EVENT_NEAR", lamp},
                                                   {OwnerObject, "EVENT_DELETE", cart},
                                                   {OwnerObject, "EVENT_NEARH", lamp - 1},
                                                   {OwnerObject, "EVENT_NEAR", 1},
                                                   {OwnerObject, "EVENT_NEARH", 1}}));
    EXPECT_EQ(Object(1).ObjectType, Wall);
}

TEST_F(ProximityTest, HandlerDeletingItsOwnObjectRaisesNothingMoreForIt) {
    Radii(Lamp, 3, 0);
    Radii(Wall, 3, 0);
    GiveObjectTypeScript(Lamp, "END\n@EVENT_NEAR\nOBJECT_DELETE, Lamp");
    PlaceAt(Lamp, Vector3(1, 0, 1));
    PlaceAt(Wall, Vector3(2, 0, 1));
    Move(Vector3(6, 0, 1), Vector3(4, 0, 1), /*onGround=*/true);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", 0},
                                                   {OwnerObject, "EVENT_DELETE", 0},
                                                   {OwnerObject, "EVENT_NEAR", 0},
                                                   {OwnerObject, "EVENT_ZONE", 0},
                                                   {OwnerObject, "EVENT_NEARH", 0}}));
    ASSERT_EQ(MapObjectList.size(), 1u);
    EXPECT_EQ(Object(0).ObjectType, Wall);
}

// A handler that loads another world leaves the rows of the walk meaningless.
TEST_F(ProximityTest, WalkEndsWhenAHandlerReplacesTheWorld) {
    Radii(Lamp, 3, 0);
    PlaceAt(Lamp, Vector3(1, 0, 1));
    PlaceAt(Lamp, Vector3(2, 0, 1));
    EventRecorder::Answer() = [](const RaisedEventType&) { ++MapGeneration; };
    Move(Vector3(6, 0, 1), Vector3(4, 0, 1), /*onGround=*/true);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", 0}}));
}

// The tests of a thing run one after the other, each after the handler before it: a NEAR
// handler that moves its object away leaves no NEARH for it.
TEST_F(ProximityTest, TheTestAfterANearHandlerSeesWhereItMovedItsObject) {
    Radii(Lamp, 3, 0);
    const int32_t lamp = PlaceAt(Lamp, Vector3(1, 0, 1));
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerObject && e.Event == ObjectEventNear)
            MapObjectList[size_t(e.OwnerIndex)].Position = Vector3(1, 0, -20);
    };
    Move(Vector3(6, 0, 1), Vector3(4, 0, 1), /*onGround=*/false);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_NEAR", lamp}}));
}

// For a moving character the fixed point is the player, taken afresh for each test: a NEAR
// handler that moves the player on decides NEARH and FAR from where it put him.
TEST_F(ProximityTest, AMovingCharactersTestsAfterItsNearHandlerSeeWhereThePlayerWent) {
    CharacterList[size_t(Villager)].EventNearDist = 3;
    CharacterList[size_t(Villager)].EventFarDist = 3;
    const int32_t villager = PlaceCharacterAt(Villager, Vector3(10, 0, 10));
    PlayerPose.Position = Vector3(0, 0, 0);
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerCharacter && e.Event == CharacterEventNear) PlayerPose.Position = Vector3(6, 0, 0);
    };
    // From 3.5 to 2.9 away from the player at the origin; from the player at 6, from 2.5 to 3.1.
    CharacterNearEvents(villager, Vector3(3.5f, 0, 0), Vector3(-0.6f, 0, 0), /*zone=*/false);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerCharacter, "EVENT_NEAR", villager},
                                                   {OwnerCharacter, "EVENT_FAR", villager}}));
}

TEST_F(ProximityTest, MovingCharacterIsTestedAgainstThePlayer) {
    CharacterList[size_t(Villager)].EventNearDist = 3;
    CharacterList[size_t(Villager)].EventFarDist = 5;
    const int32_t villager = PlaceCharacterAt(Villager, Vector3(10, 0, 10));  // where it stands plays no part
    PlayerPose.Position = Vector3(0, 0, 0);
    CharacterNearEvents(villager, Vector3(3.5f, 0, 0), Vector3(-0.6f, 0, 0), /*zone=*/true);
    CharacterNearEvents(villager, Vector3(4.9f, 0, 0), Vector3(0.2f, 0, 0), /*zone=*/true);
    CharacterNearEvents(villager, Vector3(2, 2, 0), Vector3(0, -1.5f, 0), /*zone=*/false);
    CharacterNearEvents(int32_t(MapCharacterList.size()), Vector3(3.5f, 0, 0), Vector3(-0.6f, 0, 0), true);
    CharacterNearEvents(-1, Vector3(3.5f, 0, 0), Vector3(-0.6f, 0, 0), true);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerCharacter, "EVENT_NEAR", villager},
                                                   {OwnerCharacter, "EVENT_ZONE", villager},
                                                   {OwnerCharacter, "EVENT_NEARH", villager},
                                                   {OwnerCharacter, "EVENT_FAR", villager},
                                                   {OwnerCharacter, "EVENT_NEARH", villager}}));
}

// A landing: everything whose near radius reaches the landing point, measured from its own
// position (no height offset, no scale), the radius itself included.
TEST_F(ProximityTest, LandingRaisesZoneWithinTheNearRadii) {
    CharacterList[size_t(Villager)].EventNearDist = 3;
    Radii(Lamp, 2, 0);
    GroundObjectList[size_t(Lamp)].DistScaleMode = 1;
    GroundItemList[size_t(Apple)].EventNearDist = 1;
    const int32_t villager = PlaceCharacterAt(Villager, Vector3(3, 0, 0));     // exactly at 3
    PlaceCharacterAt(Villager, Vector3(3.01f, 0, 0.5f));                       // just beyond
    const int32_t lamp = PlaceAt(Lamp, Vector3(0, 0, 2), /*heightOffset=*/5);  // at 2 under its lift
    Object(PlaceAt(Lamp, Vector3(0, 0, -2.5f))).Scale = 4;                     // scaled, still beyond
    PlaceItemAt(Apple, Vector3(-1.5f, 0, 0));
    const int32_t apple = PlaceItemAt(Apple, Vector3(-0.5f, 0, 0), /*heightOffset=*/3);
    PlaceItemAt(Apple, Vector3(0, 1.5f, 0.5f));  // 0.5 across but 1.58 off, through the air
    ZoneEvents(Vector3(0, 0, 0));
    std::vector<Raised> raised = RaisedEvents();
    std::sort(raised.begin(), raised.end(),
              [](const Raised& a, const Raised& b) { return a.Kind != b.Kind ? a.Kind < b.Kind : a.Owner < b.Owner; });
    EXPECT_EQ(raised, (std::vector<Raised>{{OwnerCharacter, "EVENT_ZONE", villager},
                                           {OwnerObject, "EVENT_ZONE", lamp},
                                           {OwnerItem, "EVENT_ZONE", apple}}));
}

// A landing looks four cells round its own cell: a wide object 32 units off (four cells over)
// with a near radius of 33 hears it.
TEST_F(ProximityTest, ALandingReachesAWideObjectFourCellsAway) {
    Radii(Lamp, 33, 0);
    const Vector3Type landing = Vector3(-28, 0, 0);
    const int32_t lamp = PlaceAt(Lamp, Vector3(4, 0, 0));
    ASSERT_EQ(GetCellX(4, 0) - GetCellX(landing.x, landing.z), 4);
    ZoneEvents(landing);
    EXPECT_EQ(RaisedEvents(), (std::vector<Raised>{{OwnerObject, "EVENT_ZONE", lamp}}));
}

}  // namespace
