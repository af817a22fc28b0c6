// Character points: bones of the legs rig by name and by index, the character's scale, the
// player's own pose, and points of a sword that follows its bone slot from the carry place
// to the hand as the draw animation passes time 10.
#include "world/UnitCharacterPoint.h"

#include "graphics/UnitModel.h"
#include "tests/graphics/RigTestSupport.h"
#include "tests/support/CameraTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class CharacterPointTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        MeshFolder = Dir.string() + "/";
        std::filesystem::create_directories(Dir / "Model");
        WriteRig();
        Model.AddModel("Hero", "", false);
        Model.LoadModels();
        ASSERT_EQ(Model.FindModel("Hero"), 0);
        CharacterMeshLegsList.push_back(CharacterMeshItemType{});
        CharacterMeshLegsList[0].ModelRows = {0};

        SwordModel = LoadModel("sword", {Wall(0.1f, 1)});
        CharacterSwordItemType sword;
        sword.MeshRows = {SwordModel};
        CharacterSwordList.push_back(sword);

        CharacterItemType c;
        c.LegsMesh = 0;
        c.Sword = 0;
        CharacterList.push_back(c);
        CharacterInstanceType placed;
        placed.Character = 0;
        placed.Pose.Position = Vector3(5, 0, 5);
        placed.Pose.Forward = Vector3(0, 0, 1);
        placed.Pose.Up = Vector3(0, 1, 0);
        MapCharacterList.push_back(placed);
    }
    void TearDown() override {
        CameraTest::TearDown();
    }
    // The two-bone character with a chest, the short sword's carry bone on the hip and the
    // sword hand below the arm.
    void WriteRig() {
        ModelFileType f = TwoBoneCharacter();
        f.Parts[1].FileName = "HeroBody";
        ModelFilePartType chest = PartRecord("Chest", "", 1);
        chest.Position = Vector3(0, 1.5f, 0);
        ModelFilePartType carry = PartRecord("SwordShort", "", 1);
        carry.Position = Vector3(0.2f, 1, -0.3f);
        ModelFilePartType hand = PartRecord("SwordUse", "", 2);
        hand.Position = Vector3(0.5f, 0, 0);
        f.Bones.push_back(chest);
        f.Bones.push_back(carry);
        f.Bones.push_back(hand);
        Write((Dir / "Model" / "HeroBody.fmp").string(), BuildPartGeometry("NONE", TwoBoneBody()));
        Write((Dir / "Model" / "Hero.fmx").string(), BuildModelFile(f));
    }
    struct PointType {
        CharacterPointType Found;
        Vector3Type Up, Forward, Position{-7, -7, -7};
    };
    static PointType Point(int32_t instance, const std::string& name, int32_t kind, int32_t index) {
        PointType p;
        GetCharacterPoint(instance, name, kind, p.Found, p.Up, p.Forward, p.Position, index);
        return p;
    }
    int32_t SwordModel = -1;
};

TEST_F(CharacterPointTest, BonesByNameAndByIndex) {
    const PointType chest = Point(0, "chest", CharacterPointBody, -1);
    EXPECT_EQ(chest.Found.Kind, CharacterPointBody);
    EXPECT_EQ(chest.Found.Index, Model.FindModelPart(0, "Chest"));
    ExpectNear(chest.Position, Vector3(5, 1.5f, 5));
    ExpectNear(chest.Forward, Vector3(0, 0, 1));

    const PointType arm = Point(0, "", CharacterPointBody, 2);  // the arm, by its part number
    EXPECT_EQ(arm.Found.Index, 2);
    ExpectNear(arm.Position, Vector3(5, 1, 5));

    CharacterList[0].Scale = 2;  // bones scale about the character's feet
    ExpectNear(Point(0, "Chest", CharacterPointBody, -1).Position, Vector3(5, 3, 5));
}

TEST_F(CharacterPointTest, NothingFoundLeavesThePositionAsPassed) {
    struct Case {
        const char* What;
        int32_t Instance;
        const char* Name;
        int32_t Kind, Index;
    };
    const Case cases[] = {
        {"no instance", -1, "Chest", CharacterPointBody, -1},
        {"past the instances", 1, "Chest", CharacterPointBody, -1},
        {"a name nowhere", 0, "Wing", CharacterPointBody, -1},
        {"an index past the bones", 0, "", CharacterPointBody, 40},
        {"a shield the character does not carry", 0, "", CharacterPointShield, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const PointType p = Point(c.Instance, c.Name, c.Kind, c.Index);
        EXPECT_EQ(p.Found.Index, -1);
        ExpectNear(p.Position, Vector3(-7, -7, -7), 0);
        ExpectNear(p.Forward, Vector3(0, 0, 1), 0);
        ExpectNear(p.Up, Vector3(0, 1, 0), 0);
    }
}

TEST_F(CharacterPointTest, ThePlayersCharacterStandsWhereThePlayerPoseSays) {
    PlayerCharacter = 0;
    PlayerPose.Position = Vector3(1, 0, -2);
    ExpectNear(Point(0, "Chest", CharacterPointBody, -1).Position, Vector3(1, 1.5f, -2));
}

// The sword's one part sits on its bone: on the hip's carry bone at (5.2, 1, 4.7), in the
// hand at (5.5, 1, 5).
TEST_F(CharacterPointTest, ASwordBeingDrawnMovesToTheHandAtTimeTen) {
    struct Case {
        const char* What;
        uint8_t Action;
        float Time;
        bool InHand;
        bool Hand;
    };
    const Case cases[] = {
        {"drawing, early", 78, 5, false, false},
        {"drawing, just before 10", 78, 9.99f, false, false},
        {"drawing, at 10", 78, 10, false, true},
        {"putting away, at 10", 88, 10, true, true},
        {"putting away, past 10", 88, 10.5f, true, false},
        {"standing with the sword drawn", 0, 0, true, true},
        {"standing with the sword away", 0, 0, false, false},
        {"swimming with the sword drawn", 15, 0, true, false},
    };
    const int32_t tip = Mesh.FindPart(SwordModel, "Part0", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapCharacterList[0].Pose.Action = c.Action;
        MapCharacterList[0].Pose.AnimationTime = c.Time;
        CharacterList[0].WeaponDrawn = c.InHand;
        const PointType p = Point(0, "", CharacterPointSword, tip);
        EXPECT_EQ(p.Found.Kind, CharacterPointSword);
        EXPECT_EQ(p.Found.Index, tip);
        ExpectNear(p.Position, c.Hand ? Vector3(5.5f, 1, 5) : Vector3(5.2f, 1, 4.7f), 1e-4f);
    }
    // A name the body lacks is looked for on the sword.
    const PointType byName = Point(0, "part0", CharacterPointBody, -1);
    EXPECT_EQ(byName.Found.Kind, CharacterPointSword);
    EXPECT_EQ(byName.Found.Index, tip);
}

// A gun hangs from its part 1 as the drawing hangs it: a muzzle part carried by the stock
// lies on the drawn gun (the hand bone at (5.5, 1, 5), the muzzle 0.9 ahead of it), wherever
// the last draw of the shared model left its parts.
TEST_F(CharacterPointTest, AMuzzleCarriedByTheGunsFirstPartLiesOnTheDrawnGun) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("Stock", "gun0")};
    ModelFilePartType muzzle = PartRecord("Muzzle", "gun1");
    muzzle.Parent = 1;
    muzzle.Position = Vector3(0, 0, 0.9f);
    f.Parts.push_back(muzzle);
    WritePart("gun0", "", Wall(0.05f, 0.1f));
    WritePart("gun1", "", Wall(0.02f, 0.05f));
    WriteModel("gun.fmx", f);
    const int32_t gun = Mesh.LoadMeshFile(ModelPath("gun.fmx"), TextFileSeed, false);
    ASSERT_GE(gun, 0);
    CharacterSwordList[0].MeshRows = {gun};
    MapCharacterList[0].Pose.Action = 0;
    CharacterList[0].WeaponDrawn = 1;
    for (const Vector3Type& left : {Vector3(0, 0, 0), Vector3(40, -3, 12)}) {
        SCOPED_TRACE(left.x);
        Mesh.SetPartPosition(gun, 1, left.x, left.y, left.z);  // as an earlier draw may leave it
        Mesh.SetPartPosition(gun, 0, -left.x, 2, left.z);
        const PointType p = Point(0, "Muzzle", CharacterPointSword, -1);
        EXPECT_EQ(p.Found.Kind, CharacterPointSword);
        ExpectNear(p.Position, Vector3(5.5f, 1, 5.9f), 1e-4f);
    }
}

}  // namespace
