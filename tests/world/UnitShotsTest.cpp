// Shots over terrain, walls and characters; the damage they do and the events they raise;
// blasts with their falloff, shake and knock-back; pushes and throws, with the zero cases.
#include "world/UnitShots.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/UnitSettings.h"
#include "script/ObjectRows.h"
#include "script/UnitScriptRun.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldModelTestSupport.h"
#include "world/UnitWorldClocks.h"

namespace {

class ShotTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        for (int32_t i = 0; i < MapWidth * MapHeight; ++i) ResetGroundCell(GroundCellGrid[i]);
        Wall = LoadModel("wall", {{"Body", Box({-2, 0, -0.5f}, {2, 3, 0.5f}), {}}});
        WallType = SolidType(Wall);
        GroundObjectList[size_t(WallType)].HealthMax = 50;
        GroundObjectList[size_t(WallType)].TypeNumber = 7;
    }
    ShotHitType Shoot(Vector3Type start, Vector3Type direction, float damage = 10, bool noDamage = true,
                      int32_t shooter = -1, uint8_t shooterKind = ShooterCharacter) {
        return TraceShot({.Start = start,
                          .Direction = VectorNormalize(direction),
                          .ShooterKind = shooterKind,
                          .Damage = damage,
                          .ShooterIndex = shooter,
                          .ClipSlot = 2,
                          .NoDamage = noDamage});
    }
    int32_t CountSparks() const {
        int32_t n = 0;
        for (const MapFXItemType& fx : MapFXList) n += fx.InUse && fx.Kind == FXHit01;
        return n;
    }
    int32_t Wall = -1, WallType = -1;
};

TEST_F(ShotTest, WhatAShotHits) {
    const int32_t wall = AddMapObject(WallType, 0, 20);
    RebuildObjectGrid();
    const int32_t nearSide = AddCharacter({10.29f, 0, 8});
    AddCharacter({-0.3f, 0, 6});  // 0.3 aside of the line to the wall: missed
    // 2 units above a line 40 long: the horizontal test alone still hits it.
    const int32_t high = AddCharacter({-10, 2, 40});
    const struct {
        const char* What;
        uint8_t AimMode;
        Vector3Type Start, Direction;
        uint8_t Kind;
        int32_t Index;
        float PointZ;
    } cases[] = {
        {"down into the ground", 0, {20, 5, 0}, {0, -1, 1}, ShotHitTerrain, -1, 5},
        {"from 40 units up, far into the ground", 0, {20, 40, 0}, {0, -1, 1}, ShotHitTerrain, -1, 40},
        {"up into the sky", 0, {20, 1, 0}, {0, 1, 1}, ShotHitNothing, -1, 0},
        {"into the wall past a character 0.3 aside", 0, {0, 0.9f, 0}, {0, 0, 1}, ShotHitObject, wall, 19.5f},
        {"the character 0.29 aside", 0, {10, 0.9f, 0}, {0, 0, 1}, ShotHitCharacter, nearSide, 8},
        {"under a character 2 units up", 0, {-10, 0.9f, 0}, {0, 0, 1}, ShotHitNothing, -1, 0},
        {"the same with AIMMODE 1", 1, {-10, 0.9f, 0}, {0, 0, 1}, ShotHitCharacter, high, 40},
        {"AIMMODE 2 keeps the box", 2, {-10, 0.9f, 0}, {0, 0, 1}, ShotHitNothing, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        SystemSettings.AIMMODE = c.AimMode;
        const ShotHitType s = Shoot(c.Start, c.Direction);
        EXPECT_EQ(s.Kind, c.Kind);
        EXPECT_EQ(s.Index, c.Index);
        if (c.Kind != ShotHitNothing) {
            EXPECT_NEAR(s.Point.z, c.PointZ, 0.02f);
        }
    }
    // A test shot sparks only on the terrain.
    EXPECT_EQ(CountSparks(), 2);
}

// A cell splits along its top-right to bottom-left diagonal; with only its bottom-right corner
// raised, a shot straight down meets the tilted bottom-right triangle at its own height and
// the flat top-left one at zero. Missing either triangle lets the shot through the ground.
TEST_F(ShotTest, AShotStraightDownMeetsTheTriangleItFallsIn) {
    const int32_t c = 18, r = 18;
    GroundHeightGrid[size_t(CornerIndex(c + 1, r + 1))] = 8;
    const float left = CellCentreX(c) - CellSizeX / 2.0f, top = CellCentreZ(r) + CellSizeZ / 2.0f;
    const struct {
        const char* What;
        float U, V;  // across the cell from its left and down from its top, 0 to 1
        float Height;
    } cases[] = {
        {"bottom-right triangle, three quarters in", 0.75f, 0.75f, 4},
        {"bottom-right triangle, by the raised corner", 0.9f, 0.95f, 6.8f},
        {"top-left triangle", 0.25f, 0.25f, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        const Vector3Type start = {left + k.U * CellSizeX, 20, top - k.V * CellSizeZ};
        const ShotHitType s = Shoot(start, {0, -1, 0});
        EXPECT_EQ(s.Kind, ShotHitTerrain);
        EXPECT_NEAR(s.Point.y, k.Height, 0.01f);
        EXPECT_NEAR(s.Point.x, start.x, 1e-3f);
        EXPECT_NEAR(s.Point.z, start.z, 1e-3f);
    }
}

TEST_F(ShotTest, ThePlayerIsHitOnlyInsideTheBox) {
    CharacterList.emplace_back();
    PlayerCharacter = 0;
    const int32_t player = AddCharacter({0, 0, 8}, PlayerCharacter);
    const int32_t shooter = AddCharacter({0, 0, -2});
    SystemSettings.AIMMODE = 1;
    PlayerPose.Position = Vector3(0, 0, 8);
    ShotHitType s = Shoot({0, 0.9f, 0}, {0, 0, 1}, 10, true, shooter);
    EXPECT_EQ(s.Kind, ShotHitCharacter);
    EXPECT_EQ(s.Index, player);
    PlayerPose.Position = Vector3(0, 3, 8);  // above the line: AIMMODE 1 does not widen the player's box
    EXPECT_EQ(Shoot({0, 0.9f, 0}, {0, 0, 1}, 10, true, shooter).Kind, ShotHitNothing);
    PlayerPose.Position = Vector3(0, 0, 8);
    EXPECT_EQ(Shoot({0, 0.9f, 0}, {0, 0, 1}, 10, true, player).Kind, ShotHitNothing);  // the player shoots
}

// A character's shot at the player: ground the line comes down to behind the player's back
// does not take the shot through him (a rifleman whose player stood before rising ground
// never hit): the player stops it, the damage scaled by his skill and agility as any
// character's. An object behind the player is struck as the shot that reaches it strikes any
// object (its health, its event and the spark), and the player before it takes the shot's
// damage unscaled. Only what stands before the player shields him.
TEST_F(ShotTest, AShotAtThePlayerHitsThePlayerAndWhatTheShotReaches) {
    EventRecorder events;
    const int32_t wall = AddMapObject(WallType, 0, 20);
    RebuildObjectGrid();
    CharacterList.emplace_back();
    PlayerCharacter = 0;
    CharacterList[0].HeldWeaponClass = 5;  // RIFLE
    CharacterList[0].WeaponSkills[13] = 50;
    CharacterList[0].Attributes[1] = 100;  // AGILITY: a factor of (0.5 + 0.25) x 1 = 0.75
    const int32_t shooter = AddCharacter({0, 0, -2});
    const struct {
        const char* What;
        Vector3Type Player, Direction;
        bool Hit;
        float Health;      // the player's after a shot of 10
        bool WallHit;      // the wall struck, with its event and spark
        float OtherZ = 0;  // another character in the line to the wall, 0 none
    } cases[] = {
        {"the ground behind the player", {0, 0, 8}, {0, -0.05f, 1}, true, 92.5f, false},
        {"the wall behind the player", {0, 0, 8}, {0, 0, 1}, true, 90, true},
        {"open sky behind the player", {8, 0, 8}, {1, 0.02f, 1}, true, 92.5f, false},
        {"another character and the wall behind the player", {0, 0, 8}, {0, 0, 1}, true, 92.5f, false, 12},
        {"the wall before the player", {0, 0, 24}, {0, 0, 1}, false, 100, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        MapCharacterList.resize(1);  // the shooter alone; the player placed afresh
        const int32_t player = AddCharacter(k.Player, PlayerCharacter);
        if (k.OtherZ != 0) AddCharacter({0, 0, k.OtherZ});
        PlayerPose.Position = k.Player;
        CharacterList[0].Health = 100;
        MapObjectList[size_t(wall)].Health = 50;
        events.Clear();
        const int32_t sparks = CountSparks();
        const ShotHitType s = Shoot({0, 0.9f, 0}, k.Direction, 10, /*noDamage=*/false, shooter);
        EXPECT_NEAR(CharacterList[0].Health, k.Health, 1e-4f);
        if (k.Hit) {
            EXPECT_EQ(s.Kind, ShotHitCharacter);
            EXPECT_EQ(s.Index, player);
            EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventHit), 1);
        } else {
            EXPECT_EQ(s.Kind, ShotHitObject);
        }
        EXPECT_FLOAT_EQ(MapObjectList[size_t(wall)].Health, k.WallHit ? 40 : 50);
        EXPECT_EQ(events.Count(OwnerObject, ObjectEventHit), k.WallHit ? 1 : 0);
        EXPECT_EQ(CountSparks(), sparks + (k.WallHit ? 1 : 0));
    }
}

TEST_F(ShotTest, ShotDamageAndItsEvents) {
    EventRecorder events;
    const int32_t wall = AddMapObject(WallType, 0, 20);
    MapObjectList[size_t(wall)].Health = 50;
    RebuildObjectGrid();
    // The player's skill and agility scale every character's shot.
    CharacterList.emplace_back();
    PlayerCharacter = 0;
    CharacterList[0].HeldWeaponClass = 5;  // RIFLE
    CharacterList[0].WeaponSkills[13] = 50;
    CharacterList[0].Attributes[1] = 100;  // AGILITY
    const int32_t target = AddCharacter({0, 0, 8});
    const int32_t shooter = AddCharacter({0, 0, -2});  // before the reference below: the list grows
    CharacterItemType& c = CharacterList[size_t(MapCharacterList[size_t(target)].Character)];
    // Armour carried counts whether worn or not.
    GroundItemList.resize(2);
    GroundItemList[0].Class = ItemClassArmor;
    GroundItemList[0].Param4 = 0.5f;
    GroundItemList[1].Class = ItemClassArmor;
    GroundItemList[1].Param4 = 0.8f;
    c.Inventory = {{0, 1, true}, {1, 1, false}};

    Shoot({0, 0.9f, 0}, {0, 0, 1}, 100, /*noDamage=*/true, shooter);
    EXPECT_FLOAT_EQ(c.Health, 100);
    EXPECT_TRUE(events.Raised().empty());
    // 100 x (0.5 + 0.5 x 0.5) x (0.5 + 0.5 x 1) x 0.5 x 0.8 = 30.
    Shoot({0, 0.9f, 0}, {0, 0, 1}, 100, /*noDamage=*/false, shooter);
    EXPECT_NEAR(c.Health, 70, 1e-3);
    EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventHit), 1);
    Shoot({0, 0.9f, 0}, {0, 0, 1}, 300, /*noDamage=*/false, shooter);
    EXPECT_LE(c.Health, 0);
    EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventDead), 1);
    EXPECT_EQ(MapCharacterList[size_t(target)].Pose.Action, 229);
    c.AliveState = 0;  // out of the game: the wall behind is hit now

    events.Clear();
    const struct {
        float Damage, Armor, Health;
        int32_t Event;
    } objectCases[] = {{20, 0, 30, ObjectEventHit},
                       {5, 10, 30, -1},
                       {10, 10, 20, ObjectEventHit},  // damage equal to the armour counts
                       {40, 0, 0, ObjectEventCrash},
                       {5, 0, 0, ObjectEventHit}};
    for (const auto& k : objectCases) {
        SCOPED_TRACE(k.Damage);
        events.Clear();
        GroundObjectList[size_t(WallType)].HealthArmor = k.Armor;
        const int32_t sparks = CountSparks();
        const ShotHitType s = Shoot({0, 1, 0}, {0, 0, 1}, k.Damage, /*noDamage=*/false, shooter);
        EXPECT_EQ(s.Kind, ShotHitObject);
        EXPECT_FLOAT_EQ(MapObjectList[size_t(wall)].Health, k.Health);
        EXPECT_EQ(CountSparks(), sparks + 1);
        ASSERT_EQ(events.Raised().size(), k.Event < 0 ? 0u : 1u);
        if (k.Event >= 0) {
            EXPECT_EQ(events.Raised()[0].Event, k.Event);
            EXPECT_EQ(events.Raised()[0].TypeRow, WallType);
            EXPECT_EQ(events.Raised()[0].OwnerIndex, wall);
        }
    }
}

TEST_F(ShotTest, BlastFalloffShakeAndEvents) {
    EventRecorder events;
    const int32_t type = AddObjectType(100);
    GroundObjectList[size_t(type)].HealthMax = 100;
    const int32_t owner = AddMapObject(type, 0, 0);
    MapObjectList[size_t(owner)].Health = 0;  // already broken: no event
    const struct {
        float Distance, Armor, Health;
        int32_t Event;
    } cases[] = {{2, 0, 0, ObjectEventCrash},
                 {6, 0, 50, ObjectEventHit},
                 {10, 0, 100, ObjectEventHit},
                 {10, 1, 100, -1},
                 {6, 50, 50, ObjectEventHit},  // 50 damage against an armour of 50 counts
                 {6, 50.5f, 100, -1},
                 {11, 0, 100, -1}};
    std::vector<int32_t> rows;
    for (const auto& c : cases) {
        const int32_t t = AddObjectType(100);
        GroundObjectList[size_t(t)].HealthMax = 100;
        GroundObjectList[size_t(t)].HealthArmor = c.Armor;
        rows.push_back(AddMapObject(t, c.Distance, 0));
    }
    PlaceCamera({0, 0, -64});
    BlastMapObjects(OwnerObject, owner, 100, 2, 10);
    EXPECT_FLOAT_EQ(CameraShake, 0.5f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Distance);
        EXPECT_FLOAT_EQ(MapObjectList[rows[i]].Health, cases[i].Health);
        int32_t raised = -1;
        for (const RaisedEventType& e : events.Raised())
            if (e.OwnerIndex == rows[i]) raised = e.Event;
        EXPECT_EQ(raised, cases[i].Event);
    }
    EXPECT_EQ(events.Raised().size(), 4u);
    // Only a map object owner blasts.
    BlastMapObjects(OwnerCharacter, owner, 100, 2, 10);
    BlastMapObjects(OwnerObject, -1, 100, 2, 10);
    EXPECT_EQ(events.Raised().size(), 4u);
}

TEST_F(ShotTest, CharactersAreKnockedBackAwayFromTheCentre) {
    EventRecorder events;
    const int32_t owner = AddMapObject(AddObjectType(100), 0, 0);
    const int32_t onCentre = AddCharacter({0, 0, 0});
    const int32_t aside = AddCharacter({6, 0, 0});
    const int32_t upright = AddCharacter({0.05f, 0, 0});
    MapCharacterList[size_t(upright)].Pose.Forward = Vector3(0, 1, 0);  // no horizontal facing
    const int32_t far = AddCharacter({20, 0, 0});
    BlastCharacters(OwnerObject, owner, 50, 2, 10);
    const float s = 12 / std::sqrt(2.0f);
    const CharacterItemType& a = CharacterList[size_t(MapCharacterList[size_t(onCentre)].Character)];
    EXPECT_NEAR(a.FlightVelocity.z, -s, 1e-4);  // backward along its facing, 45 degrees up
    EXPECT_NEAR(a.FlightVelocity.y, s, 1e-4);
    EXPECT_EQ(a.Flying, 1);
    EXPECT_FLOAT_EQ(a.Health, 50);
    EXPECT_EQ(MapCharacterList[size_t(onCentre)].Pose.Action, 41);
    const CharacterItemType& b = CharacterList[size_t(MapCharacterList[size_t(aside)].Character)];
    EXPECT_NEAR(b.FlightVelocity.x, s, 1e-4);
    EXPECT_FLOAT_EQ(b.Health, 75);
    // Facing straight up on the centre: the horizontal direction has no length and normalises
    // to (0, 0, 1), so it goes along +z, 45 degrees up, as any other does.
    const CharacterItemType& c = CharacterList[size_t(MapCharacterList[size_t(upright)].Character)];
    EXPECT_NEAR(c.FlightVelocity.x, 0, 1e-4);
    EXPECT_NEAR(c.FlightVelocity.y, s, 1e-4);
    EXPECT_NEAR(c.FlightVelocity.z, s, 1e-4);
    EXPECT_EQ(CharacterList[size_t(MapCharacterList[size_t(far)].Character)].Flying, 0);
    EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventHit), 3);
}

TEST_F(ShotTest, PushesAndThrowsWithTheirZeroCases) {
    EventRecorder events;
    const int32_t heavy = AddObjectType(100), light = AddObjectType(100);
    GroundObjectList[size_t(light)].ThrowFactor = 2;
    const int32_t owner = AddMapObject(light, 0, 0);
    const int32_t pushed = AddMapObject(light, 0, 4);
    const int32_t fixed = AddMapObject(heavy, 0, 3);
    const int32_t flat = AddMapObject(light, 4, 0);
    MapObjectList[size_t(flat)].Scale = 0;
    const int32_t onCentre = AddMapObject(light, 0, 0);
    MapObjectList[size_t(onCentre)].Direction = Vector3(1, 0, 0);
    ActiveObjectList.push_back({0, -1});

    BlastPushMapObjects(OwnerObject, owner, 10, 2, 6);  // pushed at d = 4: f = 0.5
    EXPECT_NEAR(MapObjectList[size_t(pushed)].FlightVelocity.z, 10 * 0.5f * 2, 1e-4);
    EXPECT_EQ(MapObjectList[size_t(pushed)].Thrown, 1);
    EXPECT_EQ(MapObjectList[size_t(fixed)].Thrown, 0);
    EXPECT_EQ(MapObjectList[size_t(owner)].Thrown, 0);
    EXPECT_FLOAT_EQ(VectorLength(MapObjectList[size_t(flat)].FlightVelocity), 0);  // scale 0: no speed
    // On the centre the push direction has no length: it normalises to (0, 0, 1), whatever
    // way the object faces.
    EXPECT_NEAR(MapObjectList[size_t(onCentre)].FlightVelocity.x, 0, 1e-4);
    EXPECT_NEAR(MapObjectList[size_t(onCentre)].FlightVelocity.z, 20, 1e-4);
    EXPECT_EQ(events.Count(OwnerObject, ObjectEventThrowBegin), 3);
    ASSERT_EQ(ActiveObjectList.size(), 3u);
    EXPECT_EQ(ActiveObjectList[0].ObjectIndex, pushed);  // the free row is taken first
    EXPECT_EQ(ActiveObjectList[0].Active, 1);

    // Without an outer radius every throwable object goes along its own direction.
    BlastPushMapObjects(OwnerCharacter, AddCharacter({50, 0, 50}), 3, 0, 0);
    EXPECT_NEAR(MapObjectList[size_t(owner)].FlightVelocity.z, 6, 1e-4);
    EXPECT_EQ(ActiveObjectList.size(), 4u);  // objects already entered keep their rows

    // A throw along the object's axes; speed 0 stops it; an unthrowable type is left alone.
    ThrowMapObject(OwnerObject, pushed, 5, /*upPart=*/1, /*forwardPart=*/1, /*sidePart=*/0);
    EXPECT_NEAR(MapObjectList[size_t(pushed)].FlightVelocity.y, 10 / std::sqrt(2.0f), 1e-4);
    ThrowMapObject(OwnerObject, pushed, 0, 1, 1, 0);
    EXPECT_EQ(MapObjectList[size_t(pushed)].Thrown, 0);
    ThrowMapObject(OwnerObject, fixed, 5, 1, 1, 0);
    EXPECT_EQ(MapObjectList[size_t(fixed)].Thrown, 0);
    MapObjectList[size_t(pushed)].Direction = Vector3(1, 0, 0);
    ThrowMapObject(OwnerObject, pushed, 5, 0, 0, 0);  // no direction: (0, 0, 1), not its own
    EXPECT_NEAR(MapObjectList[size_t(pushed)].FlightVelocity.x, 0, 1e-4);
    EXPECT_NEAR(MapObjectList[size_t(pushed)].FlightVelocity.z, 10, 1e-4);
}

// Handlers that delete objects while a blast, a push or a throw goes over them: every other
// object still takes its share once, and what comes after a handler falls on the object it
// was raised for, wherever its row now stands. Rows: a post (not throwable), the owner (not
// throwable), a crate whose handler deletes itself or the post, a barrel, a keg.
class DeletingHandlerShotTest : public ShotTest, public ::testing::WithParamInterface<int32_t> {
  protected:
    void SetUp() override {
        ShotTest::SetUp();
        const int32_t post = AddObjectType(100), owner = AddObjectType(100);
        Crate = AddObjectType(100);
        const int32_t barrel = AddObjectType(100);
        for (const int32_t t : {Crate, barrel}) GroundObjectList[size_t(t)].ThrowFactor = 1;
        AddMapObject(post, -8, 0);
        AddMapObject(owner, 0, 0);
        AddMapObject(Crate, 2, 0);
        AddMapObject(barrel, 3, 0);
        AddMapObject(barrel, 4, 0);
        for (MapObjectItemType& o : MapObjectList) o.Health = 100;
    }
    // The crate's handler of `event` deletes the case's row (the crate's own for -1).
    static void CrateDeletes(int32_t event) {
        Event = event;
        Row = GetParam();
        EventRecorder::Answer() = [](const RaisedEventType& e) {
            if (e.Event == Event && e.TypeRow == Crate) RemoveMapObjectRow(Row < 0 ? e.OwnerIndex : Row);
        };
    }
    static int32_t RowAt(float x) {
        for (size_t i = 0; i < MapObjectList.size(); ++i)
            if (MapObjectList[i].Position.x == x) return int32_t(i);
        return -1;
    }
    static inline int32_t Crate = -1, Event = -1, Row = -1;
};

TEST_P(DeletingHandlerShotTest, ABlastDamagesEveryObjectOnce) {
    EventRecorder events;
    CrateDeletes(ObjectEventCrash);
    BlastMapObjects(OwnerObject, 1, 100, 10, 20);
    for (const float x : {3.0f, 4.0f}) EXPECT_FLOAT_EQ(MapObjectList[size_t(RowAt(x))].Health, 0) << x;
    EXPECT_EQ(events.Count(OwnerObject, ObjectEventCrash), 5);
}

TEST_P(DeletingHandlerShotTest, APushThrowsAndEntersEveryObjectButItsOwner) {
    EventRecorder events;
    CrateDeletes(ObjectEventThrowBegin);
    BlastPushMapObjects(OwnerObject, 1, 10, 10, 20);
    std::vector<int32_t> thrown, active, expected;
    for (size_t i = 0; i < MapObjectList.size(); ++i)
        if (MapObjectList[i].Thrown) thrown.push_back(int32_t(i));
    for (const ActiveObjectItemType& a : ActiveObjectList)
        if (a.Active) active.push_back(a.ObjectIndex);
    for (const float x : {2.0f, 3.0f, 4.0f})
        if (RowAt(x) >= 0) expected.push_back(RowAt(x));
    EXPECT_EQ(thrown, expected);
    EXPECT_EQ(active, expected);
    EXPECT_EQ(events.Count(OwnerObject, ObjectEventThrowBegin), 3);
}

TEST_P(DeletingHandlerShotTest, AThrownObjectIsEnteredWhereItNowStands) {
    EventRecorder events;
    CrateDeletes(ObjectEventThrowBegin);
    ThrowMapObject(OwnerObject, 2, 5, 1, 1, 0);
    std::vector<int32_t> active, expected;
    for (const ActiveObjectItemType& a : ActiveObjectList)
        if (a.Active) active.push_back(a.ObjectIndex);
    if (RowAt(2) >= 0) expected.push_back(RowAt(2));
    EXPECT_EQ(active, expected);
}

// A handler that loads another world (its commit raises MapGeneration) ends a blast or a push:
// the rows after it would be the new world's objects.
TEST_F(ShotTest, AHandlerThatLoadsAWorldEndsTheBlastAndThePush) {
    EventRecorder events;
    const int32_t type = AddObjectType(100);
    GroundObjectList[size_t(type)].ThrowFactor = 1;
    const int32_t owner = AddMapObject(AddObjectType(100), 0, 0);
    const int32_t first = AddMapObject(type, 2, 0), second = AddMapObject(type, 3, 0);
    for (MapObjectItemType& o : MapObjectList) o.Health = 100;
    MapObjectList[size_t(owner)].Health = 0;  // already broken: no event
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.Event == ObjectEventCrash || e.Event == ObjectEventThrowBegin) ++MapGeneration;
    };
    BlastMapObjects(OwnerObject, owner, 100, 10, 20);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(first)].Health, 0);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(second)].Health, 100);
    BlastPushMapObjects(OwnerObject, owner, 10, 10, 20);
    EXPECT_EQ(MapObjectList[size_t(first)].Thrown, 1);
    EXPECT_EQ(MapObjectList[size_t(second)].Thrown, 0);
    EXPECT_TRUE(ActiveObjectList.empty()) << "nothing is entered for the new world";
}

// A character's handler that loads another world ends the character blast and leaves the
// new world's character of the fallen one's row standing.
TEST_F(ShotTest, AHandlerThatLoadsAWorldEndsTheCharacterBlastAndTheFall) {
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerCharacter) ++MapGeneration;
    };
    const int32_t owner = AddMapObject(AddObjectType(100), 0, 0);
    const int32_t first = AddCharacter({2, 0, 0}), second = AddCharacter({3, 0, 0});
    BlastCharacters(OwnerObject, owner, 10, 10, 20);
    EXPECT_EQ(CharacterList[size_t(MapCharacterList[size_t(first)].Character)].Flying, 1);
    EXPECT_EQ(CharacterList[size_t(MapCharacterList[size_t(second)].Character)].Flying, 0);
    EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventHit), 1);

    // A shot that fells the second: its EVENT_DEAD handler loads a world.
    MapCharacterList[size_t(second)].Pose.Action = 0;
    Shoot({3, 0.9f, -4}, {0, 0, 1}, 1000, /*noDamage=*/false);
    EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventDead), 1);
    EXPECT_EQ(MapCharacterList[size_t(second)].Pose.Action, 0);
}

// A shot through the player into a wall whose EVENT_HIT or EVENT_CRASH handler loads another
// world: the player's row would name the new world's character, which the shot never met.
TEST_F(ShotTest, AWallsHandlerThatLoadsAWorldSparesThePlayerBeforeIt) {
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerObject) ++MapGeneration;
    };
    const int32_t wall = AddMapObject(WallType, 0, 20);
    RebuildObjectGrid();
    CharacterList.emplace_back();
    PlayerCharacter = 0;
    const int32_t shooter = AddCharacter({0, 0, -2});
    AddCharacter({0, 0, 8}, PlayerCharacter);
    PlayerPose.Position = Vector3(0, 0, 8);
    const struct {
        const char* What;
        float WallHealth;
        int32_t Event;
    } cases[] = {{"a hit", 50, ObjectEventHit}, {"a crash", 10, ObjectEventCrash}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.What);
        events.Clear();
        CharacterList[0].Health = 100;
        MapObjectList[size_t(wall)].Health = k.WallHealth;
        const ShotHitType s = Shoot({0, 0.9f, 0}, {0, 0, 1}, 10, /*noDamage=*/false, shooter);
        EXPECT_EQ(events.Count(OwnerObject, k.Event), 1);
        EXPECT_FLOAT_EQ(CharacterList[0].Health, 100);
        EXPECT_EQ(events.Count(OwnerCharacter, CharacterEventHit), 0);
        EXPECT_EQ(s.Kind, ShotHitObject);
        EXPECT_EQ(s.Index, wall);
    }
}

// The same for the EVENT_FREE that a blast raises first for a player who does not steer.
TEST_F(ShotTest, AnEventFreeThatLoadsAWorldEndsTheCharacterBlast) {
    EventRecorder events;
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerGlobal) ++MapGeneration;
    };
    const int32_t owner = AddMapObject(AddObjectType(100), 0, 0);
    const int32_t player = AddCharacter({2, 0, 0});
    PlayerCharacter = MapCharacterList[size_t(player)].Character;
    PlayerPose = MapCharacterList[size_t(player)].Pose;
    CharacterList[size_t(PlayerCharacter)].Enabled = 0;
    BlastCharacters(OwnerObject, owner, 10, 10, 20);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventFree), 1);
    EXPECT_EQ(CharacterList[size_t(PlayerCharacter)].Flying, 0);
    EXPECT_FLOAT_EQ(CharacterList[size_t(PlayerCharacter)].Health, 100);
}

INSTANTIATE_TEST_SUITE_P(Handlers, DeletingHandlerShotTest, ::testing::Values(-1, 0),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(info.param < 0 ? "TheCrateDeletesItself"
                                                               : "TheCrateDeletesThePost");
                         });

TEST_F(ShotTest, ThePlayersJumpOntoAnObject) {
    CharacterList.emplace_back();
    PlayerCharacter = 0;
    SystemSettings.GRAVITY = 8;
    const int32_t type = AddObjectType(100);
    const int32_t owner = AddMapObject(type, 0, 0);
    const struct {
        const char* What;
        Vector3Type Target;
        float Arc, Across, Up;
    } cases[] = {
        {"level, 8 away", {8, 0, 0}, 0.5f, 4, 8},
        {"on the spot", {0, 0, 0}, 0.5f, 0, 0},
        {"straight down with no arc", {0, -2, 0}, 0, 0, 0},
        {"down a long way with no arc", {6, -2, 0}, 0, 6 / std::sqrt(0.5f), 0},
        {"a negative arc: both legs' heights below 0, no speed", {8, 0, 0}, -0.5f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PlayerPose.Position = Vector3(0, 0, 0);
        const int32_t target = AddMapObject(type, c.Target.x, c.Target.z, c.Target.y);
        ThrowMainCharacter(OwnerObject, owner, target, c.Arc);
        const Vector3Type v = CharacterList[0].FlightVelocity;
        EXPECT_NEAR(v.x, c.Across, 1e-4);
        EXPECT_NEAR(v.y, c.Up, 1e-4);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
        EXPECT_EQ(CharacterList[0].Flying, 1);
        EXPECT_EQ(PlayerPose.Action, 19);
    }
}

}  // namespace
