// Attachment fitting against hand-worked numbers, and both loading phases end to end on
// rigs written with the model writer and loaded by the real TModel and mesh engine.
#include <gtest/gtest.h>

#include "world/UnitCharacterPoint.h"

#include "tests/data/CharacterTestSupport.h"

namespace {

void ExpectNear(const Vector3Type& a, const Vector3Type& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// One triangle: (1, 2, 0), (0, 2, 1), (0, 3, 0).
std::vector<PartFileVertexType> Triangle() {
    return {{1, 2, 0, 0, 1, 0, 0, 0}, {0, 2, 1, 0, 1, 0, 0, 0}, {0, 3, 0, 0, 1, 0, 0, 0}};
}

class Fitting : public CharacterDataTest {
  protected:
    // A rig whose bones give the rest frames the numbers below are worked from: "Hair"
    // at (0, 2, 0), "BodyH" at (0, 5, 5) and "ShoulderL" at (1, 1, 0), each facing +x
    // with up +y; "Head" (also the moustache and beard slots) at (0, 1.5, 0) unturned.
    void LoadRig() {
        const Vector3Type x{1, 0, 0}, y{0, 1, 0};
        WriteRig("Legs", {Bone("Hair", {0, 2, 0}, x, y), Bone("BodyH", {0, 5, 5}, x, y),
                          Bone("ShoulderL", {1, 1, 0}, x, y), Bone("Head", {0, 1.5f, 0})});
        Model.AddModel("Legs", "", /*precompute=*/false);
        Model.LoadModels();
        ASSERT_EQ(Model.FindModel("Legs"), 0);
        for (int32_t slot : {20, 2, 3}) {
            const BoneFrameType rest = Model.GetBoneRestFrame(slot);
            ExpectNear(rest.Direction, x);
            ExpectNear(rest.Up, y);
        }
        ExpectNear(Model.GetBoneRestFrame(20).Position, {0, 2, 0});
        ExpectNear(Model.GetBoneRestFrame(2).Position, {0, 5, 5});
    }
};

// Facing +x with up +y, a point (a, b, c) of the rig turns into (-c, b, a) in the bone's frame.
TEST_F(Fitting, HairFitsPartOneOnlyAndEachCopyOnce) {
    LoadRig();
    WriteAttachment("Wig", 2, Triangle());
    WriteList("CharacterMeshHairList.dat", {"A,1,Wig,10", "B,2,Wig,10"});
    LoadCharacterCatalogueFile("CharacterMeshHairList.dat");
    FitCharacterAttachments();
    for (const HairMeshItemType& entry : HairMeshList) {
        const int32_t wig = entry.MeshRows[0];
        // Moved by (0, -2, 0) to the pivot, then turned.
        ExpectNear(VertexOf(wig, 1, 0), {0, 0, 1});
        ExpectNear(VertexOf(wig, 1, 1), {-1, 0, 0});
        ExpectNear(VertexOf(wig, 1, 2), {0, 1, 0});
        ExpectNear(VertexOf(wig, 2, 0), {1, 2, 0});  // part 2 untouched
    }
}

TEST_F(Fitting, ArmourFitsEveryPartAndTheBodySkeleton) {
    LoadRig();
    WriteAttachment("Pad", 3, Triangle());
    WriteList("CharacterArmorLeftShoulderList.dat", {"Pad,1,Pad,10", "Pad again,2,Pad,10"});
    LoadCharacterCatalogueFile("CharacterArmorLeftShoulderList.dat");
    // Body armour: a mesh part and a skeleton whose part 1 lies at (1, 2, 3).
    ModelFileType mail;
    mail.Parts = {RootRecord(), PartRecord("Vest", "Vest")};
    mail.Bones = {RootRecord(), Bone("BodyH", {1, 2, 3})};
    Write(ModelFile("Vest.fmp"), BuildPartGeometry("NONE", Triangle()));
    Write(ModelFile("Mail.fmx"), BuildModelFile(mail));
    WriteList("CharacterArmorBodyList.dat", {"Mail,1,Mail,10"});
    LoadCharacterCatalogueFile("CharacterArmorBodyList.dat");
    FitCharacterAttachments();

    for (const CharacterArmorItemType& entry : CharacterArmorList[3])
        for (int32_t part : {1, 2, 3}) {
            SCOPED_TRACE(part);
            const int32_t pad = entry.MeshRows[0];
            // Moved by (-1, -1, 0), then turned.
            ExpectNear(VertexOf(pad, part, 0), {0, 1, 0});
            ExpectNear(VertexOf(pad, part, 1), {-1, 1, -1});
            ExpectNear(VertexOf(pad, part, 2), {0, 2, -1});
        }
    const CharacterArmorItemType& body = CharacterArmorList[2][0];
    ExpectNear(VertexOf(body.MeshRows[0], 1, 0), {5, -3, 1});  // (1, -3, -5) turned
    // The skeleton part: (1, 5 - 2, 5 - 3) = (1, 3, 2) through the look-at turn.
    float x = 0, y = 0, z = 0;
    Mesh.GetPartPosition(body.CarrierRows[0], 1, x, y, z);
    ExpectNear({x, y, z}, {2, 3, -1});
    Vector3Type direction, up;
    Mesh.GetPartOrientation(body.CarrierRows[0], 1, direction, up);
    ExpectNear(direction, {-1, 0, 0});
    ExpectNear(up, {0, 1, 0});
}

TEST_F(Fitting, BothPhasesWithRealRigs) {
    WriteEmptyLists();
    const Vector3Type x{1, 0, 0}, y{0, 1, 0};
    WriteRig("LegsA", {Bone("Hair", {0, 2, 0}, x, y)});
    WriteRig("LegsB", {});
    WriteRig("Fin", {});
    WriteAttachment("Wig", 1, Triangle());
    WriteList("CharacterMeshHeadList.dat", {"Head,1,1,LegsB,,20,0,1"});
    WriteList("CharacterMeshLegsList.dat", {"Bare,4", "Legs,5,1,LegsA,LegsA,20,1,0,LegsB,,60,0,0"});
    WriteList("GroundAnimalList.dat", {"Pike,1,,,1,3,1,Fin,40"});
    WriteList("CharacterMeshHairList.dat", {"Wig,1,Wig,10"});
    WriteList("CharacterList.dat", {"Hero,1,,,0,0,5,0,0,0,1", "Nobody,2,,,0,0,4", "Lost,3,,,0,0,99"});
    LoadCharacterCatalogues();
    FinishCharacterCatalogues();

    const int32_t legsA = Model.FindModel("LegsA"), legsB = Model.FindModel("LegsB");
    ASSERT_GE(legsA, 0);
    ASSERT_GE(legsB, 0);
    EXPECT_EQ(CharacterMeshLegsList[1].ModelRows, (std::vector<int32_t>{legsA, legsB}));
    EXPECT_EQ(CharacterMeshHeadList[0].ModelRows, (std::vector<int32_t>{Model.FindModel("LegsB")}));
    EXPECT_EQ(GroundAnimalList[0].ModelRows, (std::vector<int32_t>{Model.FindModel("Fin")}));
    ExpectNear(VertexOf(HairMeshList[0].MeshRows[0], 1, 0), {0, 0, 1});

    ASSERT_EQ(CharacterList.size(), 3u);
    EXPECT_EQ(CharacterList[0].LegsMesh, 1);
    EXPECT_EQ(CharacterList[0].HairMesh, 0);
    EXPECT_EQ(CharacterList[1].LegsMesh, 0);

    // The legs rig: level 0 of the legs entry; -1 for no levels or a bad row.
    EXPECT_EQ(LegsRig(CharacterList[0]), legsA);
    EXPECT_EQ(LegsRig(CharacterList[1]), -1);
    CharacterItemType stray = CharacterList[0];
    stray.LegsMesh = 99;
    EXPECT_EQ(LegsRig(stray), -1);
}

}  // namespace
