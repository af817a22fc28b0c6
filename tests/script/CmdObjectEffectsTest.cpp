// Blasts and throws from an owner object through the world services: a barrel owner at the
// origin, crates at 2 and 6 along x, the player 3 along z.
#include <gtest/gtest.h>

#include <cmath>

#include "base/UnitSettings.h"
#include "tests/support/MemoryModel.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class EffectWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MapWidth = MapHeight = 8;
        Barrel = AddNamedObjectType("Barrel");
        Crate = AddNamedObjectType("Crate");
        for (int32_t t : {Barrel, Crate}) GroundObjectList[size_t(t)].HealthMax = 100;
        GroundObjectList[size_t(Barrel)].ThrowFactor = 1;
        Owner = PlaceObject(Barrel, Vector3(0, 0, 0));
        for (float x : {2.0f, 6.0f}) PlaceObject(Crate, Vector3(x, 0, 0));
        for (MapObjectItemType& o : MapObjectList) {
            o.Direction = Vector3(0, 0, 1), o.Up = Vector3(0, 1, 0), o.Health = 100;
        }
        MakePlayer("Hero", Vector3(0, 0, 3));
        CharacterList[size_t(PlayerCharacter)].Health = 100;
        MapCharacterList[size_t(PlayerInstance)].Pose.Position = Vector3(0, 0, 3);
    }
    static const MapObjectItemType& Row(int32_t r) { return MapObjectList[size_t(r)]; }
    int32_t Barrel = -1, Crate = -1, Owner = -1;
};

TEST_F(EffectWorld, ThrowingTheOwnerAlongItsAxesOrStoppingIt) {
    TestScript("OBJECT_THROW_OBJ_OWNER, 10, -1, 1, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(Row(Owner).Thrown, 1);
    EXPECT_GT(Row(Owner).FlightVelocity.y, 0);
    EXPECT_NEAR(Row(Owner).FlightVelocity.x, 0, 1e-5);
    EXPECT_NEAR(Row(Owner).FlightVelocity.z, 0, 1e-5);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowBegin), 1);
    TestScript("OBJECT_THROW_OBJ_OWNER, 0, -1, 1, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(Row(Owner).Thrown, 0);
    // The side weight throws along up x direction: +x for a barrel facing +z.
    TestScript("OBJECT_THROW_OBJ_OWNER, 10, -1, 0, 0, 1").Run(OwnerObject, Owner);
    EXPECT_GT(Row(Owner).FlightVelocity.x, 0);
    EXPECT_NEAR(Row(Owner).FlightVelocity.y, 0, 1e-5);
}

// The effects that the parts of the owner type's frame model name start on the owner.
TEST_F(EffectWorld, TheOwnersFrameStartsItsEffects) {
    const MemoryModel frame({{"FIRE01|2|0.5", 0, Vector3(0, 1, 0)}});
    GroundObjectList[size_t(Barrel)].FrameModel = frame.Row;
    const size_t before = MapFXList.size();
    TestScript("OBJECT_FX_OWNER").Run(OwnerObject, Owner);
    EXPECT_EQ(MapFXList.size(), before + 1);
}

// A character takes the whole damage within the inner radius, falling linearly to none at
// the outer: the player 3 away from a blow of 50 between 1 and 10 loses 50 x 7 / 9.
TEST_F(EffectWorld, ACharacterTakesTheBlowsDamageFallingOffOutward) {
    TestScript("OBJECT_BLOW_CHAR_OWNER, 50, 1, 10").Run(OwnerObject, Owner);
    EXPECT_NEAR(CharacterList[size_t(PlayerCharacter)].Health, 100 - 50.0f * 7 / 9, 1e-3);
}

// Of two crates at one distance the lower row is the target; the jump rises as high as the arc
// factor times the horizontal distance.
TEST_F(EffectWorld, ThePlayerJumpsOntoTheLowerOfTwoCratesAsHighAsTheArcAsks) {
    PlaceObject(Crate, Vector3(-2, 0, 0));
    for (const float arc : {1.0f, 3.0f}) {
        CharacterList[size_t(PlayerCharacter)].Flying = 0;
        TestScript("OBJECT_THROW_MAIN_OWNER, Crate, " + std::to_string(arc) + ", 2").Run(OwnerObject, Owner);
        const Vector3Type v = CharacterList[size_t(PlayerCharacter)].FlightVelocity;
        EXPECT_GT(v.x, 0) << arc;  // toward the crate at +2
        EXPECT_NEAR(v.y, std::sqrt(2 * SystemSettings.GRAVITY * arc * std::sqrt(13.0f)), 1e-3) << arc;
    }
}

TEST_F(EffectWorld, PushingMovesOnlyTypesWithAThrowFactor) {
    TestScript("OBJECT_THROW_OBJ_OWNER, 10, 0, 10").Run(OwnerObject, Owner);
    EXPECT_EQ(Row(1).Thrown, 0);
    TestScript("OBJECT_SET_THROW, Crate, 1\nOBJECT_THROW_OBJ_OWNER, 10, 0, 10").Run(OwnerObject, Owner);
    EXPECT_EQ(GroundObjectList[size_t(Crate)].ThrowFactor, 1);
    EXPECT_EQ(Row(1).Thrown, 1);
    EXPECT_GT(Row(1).FlightVelocity.x, 0);  // away from the owner
    EXPECT_EQ(Row(Owner).Thrown, 0);
}

TEST_F(EffectWorld, BlowsHurtOnlyTheirTargets) {
    struct {
        const char* Line;
        bool CrateHurt, PlayerHurt;
    } cases[] = {
        {"OBJECT_BLOW_OBJ_OWNER, 50, 1, 10", true, false},
        {"OBJECT_BLOW_CHAR_OWNER, 50, 1, 10", false, true},
        {"OBJECT_BLOW_OWNER, 50, 1, 10", true, true},
    };
    for (const auto& c : cases) {
        MapObjectList[1].Health = 100;
        CharacterList[size_t(PlayerCharacter)].Health = 100;
        TestScript(c.Line).Run(OwnerObject, Owner);
        EXPECT_EQ(Row(1).Health < 100, c.CrateHurt) << c.Line;
        EXPECT_EQ(CharacterList[size_t(PlayerCharacter)].Health < 100, c.PlayerHurt) << c.Line;
    }
}

// OBJECT_BLOW_OWNER's character blast stands on the owner wherever the object blast's
// handlers left its row, and does not come when they deleted it. A post far off lies in the
// row before the barrel; the near crate's EVENT_CRASH deletes the post, then (the barrel now
// in row 0) the barrel.
TEST_F(EffectWorld, TheCharacterBlastStandsOnTheOwnerAfterTheObjectBlastsHandlers) {
    const int32_t post = AddNamedObjectType("Post");
    MapObjectList.clear();
    PlaceObject(post, Vector3(-40, 0, 0));
    const int32_t owner = PlaceObject(Barrel, Vector3(0, 0, 0));
    PlaceObject(Crate, Vector3(6, 0, 0));
    for (MapObjectItemType& o : MapObjectList) o.Direction = Vector3(0, 0, 1), o.Up = Vector3(0, 1, 0);
    for (const bool ownerDeleted : {false, true}) {
        SCOPED_TRACE(ownerDeleted ? "the barrel deleted" : "the post deleted");
        for (MapObjectItemType& o : MapObjectList) o.Health = 100;  // the barrel in row 0 now
        GiveObjectTypeScript(Crate, ownerDeleted ? "END\n@EVENT_CRASH\nOBJECT_DELETE, Barrel"
                                                 : "END\n@EVENT_CRASH\nOBJECT_DELETE, Post");
        CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
        hero.Health = 100, hero.Flying = 0, hero.FlightVelocity = Vector3Type{};
        TestScript("OBJECT_BLOW_OWNER, 300, 1, 10").Run(OwnerObject, ownerDeleted ? 0 : owner);
        const CharacterItemType& after = CharacterList[size_t(PlayerCharacter)];
        if (ownerDeleted) {
            EXPECT_EQ(after.Flying, 0);
            EXPECT_EQ(after.Health, 100);
        } else {
            EXPECT_EQ(after.Flying, 1);
            EXPECT_NEAR(after.FlightVelocity.x, 0, 1e-4) << "thrown straight away from the barrel";
        }
    }
}

TEST_F(EffectWorld, OwnerCommandsDoNothingWithoutAnOwnerObject) {
    TestScript("OBJECT_BLOW_OWNER, 50, 1, 10\nOBJECT_THROW_OBJ_OWNER, 10, -1, 1, 0, 0\nOBJECT_FX_OWNER").Run();
    EXPECT_EQ(Row(1).Health, 100);
    EXPECT_EQ(Row(Owner).Thrown, 0);
}

// The nearest crate that moves on no way, within the distance (equal counts).
TEST_F(EffectWorld, ThrowingThePlayerOntoTheNearestCrateOffTheWays) {
    struct {
        const char* Line;
        int32_t WayOfNearCrate;
        bool Jumps;
        float Lift = 0;  // the near crate's height offset
    } cases[] = {
        {"OBJECT_THROW_MAIN_OWNER, Crate, 1, 2", -1, true},
        {"OBJECT_THROW_MAIN_OWNER, Crate, 1, 2", -1, false, 1},  // measured to its location
        {"OBJECT_THROW_MAIN_OWNER, Crate, 1, 1.9", -1, false},
        {"OBJECT_THROW_MAIN_OWNER, Crate, 1, 5", 0, false},  // the far crate lies at 6
        {"OBJECT_THROW_MAIN_OWNER, Crate, 1, 6", 0, true},
        {"OBJECT_THROW_MAIN_OWNER, Nothing, 1, 6", -1, false},
    };
    for (const auto& c : cases) {
        MapObjectList[1].WayIndex = c.WayOfNearCrate;
        MapObjectList[1].HeightOffset = c.Lift;
        CharacterList[size_t(PlayerCharacter)].Flying = 0;
        TestScript(c.Line).Run(OwnerObject, Owner);
        EXPECT_EQ(CharacterList[size_t(PlayerCharacter)].Flying == 1, c.Jumps) << c.Line;
    }
}

}  // namespace
