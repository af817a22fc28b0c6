#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitModel.h"
#include "platform/DrawDevice.h"
#include "tests/graphics/RigTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class ModelTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        MeshFolder = Dir.string() + "/";
        std::filesystem::create_directories(Dir / "Model");
    }
    void TearDown() override {
        MeshTest::TearDown();
    }
    std::string RigPath(const std::string& name) const { return (Dir / "Model" / name).string(); }
    // A rig file: the two-bone character with the given sets and a "Chest" bone.
    void WriteRig(const std::string& name, std::vector<ModelFileSetType> sets) {
        ModelFileType f = TwoBoneCharacter(std::move(sets));
        f.Parts[1].FileName = name + "Body";
        ModelFilePartType chest = PartRecord("Chest", "", 1);
        chest.Position = Vector3(0, 1.5f, 0);
        f.Bones.push_back(chest);
        Write(RigPath(name + "Body.fmp"), BuildPartGeometry("NONE", TwoBoneBody()));
        Write(RigPath(name + ".fmx"), BuildModelFile(f));
    }
    const ModelInfoType& Rig(int32_t row) const { return Model.ModelInfo[size_t(row)]; }
    const AnimationSetType& SkeletonSet(int32_t row, int32_t set) const {
        return Mesh.ModelLibrary[size_t(Rig(row).SkeletonRow)].Animations[size_t(set)];
    }
};

TEST_F(ModelTest, ActionTableNamesAndFallbackRules) {
    struct Case {
        int32_t Code;
        const char* Primary;
        const char* First;
        const char* Second;
    } cases[] = {
        {0, "Stand", "Stand", "Stand"},
        {5, "WalkB", "WalkF", "RunF"},
        {20, "JumpSwordShort", "JumpSwordShort", "Jump"},
        {26, "JumpHeavyRifle", "JumpRifle", "Jump"},  // rule A
        {74, "Talk", "Talk", "Stand"},
        {85, "GetLauncher", "GetRifle", "GetRifle"},
        {106, "StandHowitzer", "StandHowitzer", "Stand"},  // rule B keeps the ninth weapon
        {107, "StandSniper", "StandRifle", "Stand"},
        {108, "StandASwordShort", "StandSwordShort", "StandA"},
        {117, "StandASniper", "StandRifle", "StandA"},
        {147, "AttackSniper", "AttackRifle", "Attack"},
        {158, "WalkBSwordShort", "WalkBSwordShort", "WalkB"},
        {188, "RunFSwordShort", "WalkFSwordShort", "RunF"},
        {227, "RunRSniper", "WalkRRifle", "RunR"},
        {228, "UseFishingRod", "UseFishingRod", "UseFishingRod"},
        {229, "Dead", "Dead", "Dead"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimationNames[size_t(c.Code)][0], c.Primary) << c.Code;
        EXPECT_EQ(AnimationNames[size_t(c.Code)][1], c.First) << c.Code;
        EXPECT_EQ(AnimationNames[size_t(c.Code)][2], c.Second) << c.Code;
    }
    EXPECT_EQ(Model.AnimationCode(" walkf "), 4);
    EXPECT_EQ(Model.AnimationCode("WALKF"), 4);
    EXPECT_EQ(Model.AnimationCode("Nothing"), 0);
    EXPECT_FALSE(ActionLoops(16));
    EXPECT_TRUE(ActionLoops(15));
    EXPECT_TRUE(ActionLoops(144));
    EXPECT_FALSE(ActionLoops(145));
    EXPECT_TRUE(ActionLoops(227));
    EXPECT_FALSE(ActionLoops(228));
    EXPECT_EQ(std::string(BoneNames[13][2]), "FootL");
}

TEST_F(ModelTest, ActionsFindTheirSetsByNameOrFallBack) {
    WriteRig("Hero", {TurnSet("WalkF"), TurnSet("RunF")});
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    const int32_t r = Model.FindModel(" hero ");
    ASSERT_EQ(r, 0);
    EXPECT_EQ(Model.GetModelAnimationSet(r, 4), 0);
    EXPECT_EQ(Model.GetModelAnimationSet(r, 8), 1);
    EXPECT_EQ(Model.GetAnimationFallback(r, 4), 0);
    EXPECT_EQ(Model.GetAnimationFallback(r, 8), 0);
    for (int32_t code : {5, 6, 7, 9, 10, 11}) {
        EXPECT_EQ(Model.GetModelAnimationSet(r, code), 0) << code;
        EXPECT_EQ(Model.GetAnimationFallback(r, code), 1) << code;
    }
    EXPECT_FALSE(Model.HasModelAnimation(r, 0));
    EXPECT_EQ(Model.GetAnimationFallback(r, 0), 2);
    EXPECT_TRUE(SkeletonSet(r, 0).Loop);
    // Runs with a weapon end at "RunF", walks at "WalkF": distinct sets, except for 227.
    EXPECT_EQ(Model.GetModelAnimationSet(r, 188), 1);
    EXPECT_TRUE(Model.IsDistinctRunAnimation(r, 188));
    Model.ModelInfo[0].ActionSets[227] = 1;
    EXPECT_FALSE(Model.IsDistinctRunAnimation(r, 227));
    // Bad rows and codes answer their defaults.
    EXPECT_EQ(Model.GetModelAnimationSet(3, 4), -1);
    EXPECT_EQ(Model.GetModelAnimationSet(r, 230), -1);
    EXPECT_FALSE(Model.HasModelAnimation(-1, 4));
    EXPECT_FLOAT_EQ(Model.GetModelAnimationLength(r, 4), 2);
    EXPECT_FLOAT_EQ(Model.GetModelAnimationSpeed(9, 4), 0);
    // The slot "BodyH" / "Chest" resolved through its second name.
    const int32_t chest = Model.FindModelPart(r, "Chest");
    EXPECT_EQ(Model.BoneSlotParts[2], chest);
    ExpectNear(Model.GetBoneRestFrame(2).Position, Vector3(0, 1.5f, 0));
    EXPECT_EQ(Model.BoneSlotParts[1], -1);
    Vector3Type d, u;
    Model.GetBoneOrientation(r, 1, d, u);  // unresolved: the defaults
    ExpectNear(d, Vector3(0, 0, 1));
    ExpectNear(u, Vector3(0, 1, 0));
}

TEST_F(ModelTest, ASharedSkeletonGivesItsMotions) {
    WriteRig("Base", {TurnSet("WalkF")});
    WriteRig("Hero", {TurnSet("Own")});
    Model.AddModel("Hero", "base", false);
    Model.AddModel("Other", "BASE", false);  // no file: a rig that answers its defaults
    Model.LoadModels();
    EXPECT_EQ(Model.SkeletonNames.size(), 1u);
    EXPECT_TRUE(Model.HasModelAnimation(0, 4));
    EXPECT_EQ(Mesh.FindAnimation(Rig(0).SkeletonRow, "Own"), -1);
    EXPECT_EQ(Rig(1).MeshRow, -1);
    EXPECT_FALSE(Model.HasModelAnimation(1, 4));
    PoseStateType pose;
    Model.AnimateModel(/*row=*/1, pose, /*useFrames=*/false, /*speedFactor=*/1, /*step=*/1);
    Model.DrawModel(1, pose, {.LightColour = 0});
}

TEST_F(ModelTest, SecondLoadReadsTheCacheAndAStaleCacheIsBakedAgain) {
    WriteRig("Hero", {TurnSet("WalkF")});
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    ASSERT_TRUE(std::filesystem::exists(RigPath("Hero.mrp")));
    const AnimationSetType first = SkeletonSet(0, 0);
    EXPECT_FLOAT_EQ(first.BakeStep, 1);

    auto reload = [&] {
        ResetMesh();
        ResetModel();
        Device = MakeRecordingDevice();
        Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
        Model.AddModel("Hero", "", false);
        Model.LoadModels();
    };
    reload();
    const AnimationSetType second = SkeletonSet(0, 0);
    ASSERT_EQ(second.BakedPositions.size(), first.BakedPositions.size());
    EXPECT_EQ(std::memcmp(second.BakedPositions.data(), first.BakedPositions.data(),
                          first.BakedPositions.size() * sizeof(Vector3Type)),
              0);

    // The samples come from the file: a changed sample shows.
    ShadowCacheType cache;
    std::vector<uint8_t> bytes;
    ReadFileBytes(RigPath("Hero.mrp"), bytes);
    std::string reason;
    ASSERT_TRUE(ParseShadowCache(bytes.data(), bytes.size(), cache, reason));
    cache.Sets[0].BakedPositions[0].x = 77;
    Write(RigPath("Hero.mrp"), BuildShadowCache(cache));
    reload();
    EXPECT_FLOAT_EQ(SkeletonSet(0, 0).BakedPositions[0].x, 77);

    // A cache of another body (one vertex more) is baked again and rewritten.
    cache.Groups.push_back(MeshVertexTableItemType{{6}});
    Write(RigPath("Hero.mrp"), BuildShadowCache(cache));
    reload();
    EXPECT_NE(SkeletonSet(0, 0).BakedPositions[0].x, 77);
    ReadFileBytes(RigPath("Hero.mrp"), bytes);
    ASSERT_TRUE(ParseShadowCache(bytes.data(), bytes.size(), cache, reason));
    EXPECT_EQ(cache.Groups.size(), 4u);

    // A cache older than its model file is baked again too.
    cache.Sets[0].BakedPositions[0].x = 77;
    Write(RigPath("Hero.mrp"), BuildShadowCache(cache));
    std::filesystem::last_write_time(
        RigPath("Hero.fmx"), std::filesystem::last_write_time(RigPath("Hero.mrp")) + std::chrono::seconds(5));
    reload();
    EXPECT_NE(SkeletonSet(0, 0).BakedPositions[0].x, 77);
}

TEST_F(ModelTest, CacheThatCannotBeWrittenLeavesTheSamplesInMemory) {
    WriteRig("Hero", {TurnSet("WalkF")});
    std::filesystem::create_directories(RigPath("Hero.mrp"));  // in the way of the file
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    EXPECT_FLOAT_EQ(SkeletonSet(0, 0).BakeStep, 1);
    EXPECT_FALSE(SkeletonSet(0, 0).BakedPositions.empty());
}

TEST_F(ModelTest, AnimateSplitsLongStepsAndMovesThePoseWithTheBody) {
    ModelFileSetType walk = TurnSet("WalkF", 1);
    WriteRig("Hero", {walk, TurnSet("RunF", 2)});
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    PoseStateType pose;
    pose.Action = 4;  // WalkF: length 1, speed 1, looping
    pose.AnimationTime = 0.1f;
    pose.Forward = Vector3(0, 0.5f, 1);
    // Four steps of 0.75 bring a looping set of length 1 back to 0.1; one step of 3
    // would wrap once and stop at the end.
    Model.AnimateModel(/*row=*/0, pose, /*useFrames=*/false, /*speedFactor=*/1, /*step=*/3);
    EXPECT_NEAR(pose.AnimationTime, 0.1f, 1e-4f);
    ExpectNear(pose.Forward, Vector3(0, 0, 1));
    ExpectNear(pose.Up, Vector3(0, 1, 0));

    // RunF: the hip walks 2 units along z per time unit; half the speed factor gives half.
    pose = PoseStateType();
    pose.Action = 8;
    pose.Forward = Vector3(0, 0, 1);
    pose.Position = Vector3(10, 0, 10);
    Model.AnimateModel(/*row=*/0, pose, /*useFrames=*/false, /*speedFactor=*/0.5f, /*step=*/0.5f);
    EXPECT_NEAR(pose.AnimationTime, 0.5f, 1e-5f);
    ExpectNear(pose.Position, Vector3(10, 0, 10.5f));
    float x = 1, y = 1, z = 1;
    Mesh.GetPartPosition(Rig(0).SkeletonRow, 1, x, y, z);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(z, 0);

    pose.AnimationTime = 2 - 0.005f;
    EXPECT_TRUE(Model.ModelAnimationEnded(0, pose));
    pose.AnimationTime = 2 - 0.02f;
    EXPECT_FALSE(Model.ModelAnimationEnded(0, pose));
    pose.Action = 255;  // past the action table
    Model.AnimateModel(/*row=*/0, pose, /*useFrames=*/true, /*speedFactor=*/1, /*step=*/1);
    EXPECT_FALSE(Model.ModelAnimationEnded(0, pose));
}

TEST_F(ModelTest, PoseAndDrawPlaceTheRigAndHandOverItsMesh) {
    WriteRig("Hero", {TurnSet("WalkF")});
    Model.AddModel("Hero", "", true);
    Model.LoadModels();
    const ModelInfoType& rig = Rig(0);
    // Precomputed frames: three per code (length 2, rounded, plus one).
    EXPECT_EQ(rig.FirstFrame[0], 0);
    EXPECT_EQ(rig.FirstFrame[4], 12);
    EXPECT_EQ(Part(rig.MeshRow, 1).MemoPoses.size(), size_t(3 * ActionCount));

    PoseStateType pose;
    pose.Action = 4;
    pose.AnimationTime = 1.2f;
    pose.Position = Vector3(3, 4, 5);
    pose.Forward = Vector3(1, 0, 0);
    Model.PoseModel(0, pose);
    Vector3Type p;
    Mesh.GetPartPosition(rig.SkeletonRow, 0, p.x, p.y, p.z);
    ExpectNear(p, Vector3(3, 4, 5));
    Mesh.GetPartPosition(rig.MeshRow, 0, p.x, p.y, p.z);
    ExpectNear(p, Vector3(3, 4, 5));
    ExpectNear(Model.GetModelPartPosition(0, 2, 1), Vector3(3, 5, 5), 1e-3f);  // the arm's joint

    ResetMesh();
    ResetModel();
    Device = MakeRecordingDevice();  // a fresh log for the draws below
    TDrawDevice* device = Device.get();
    Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
    Model.AddModel("Hero", "", true);
    Model.LoadModels();
    const ModelInfoType& rig2 = Rig(0);
    auto drawn = [&] {  // the stream of each draw of the last call
        std::vector<int32_t> out;
        int32_t stream = 0;
        for (const DrawRecordType& r : device->RecordLog()) {
            if (r.kind == DrawRecordKind::StreamSource) stream = int32_t(r.value);
            if (r.kind == DrawRecordKind::Draw) out.push_back(stream);
        }
        return out;
    };
    device->ClearRecordLog();
    Model.DrawModel(0, pose, {.LightMode = 2, .Scale = 1.5f, .LightColour = 0xFF102030u, .UseFrames = true});
    const MeshType& drawnPart = Part(rig2.MeshRow, 1);
    // Time 1.2 in WalkF's frames: the second frame of code 4. (Read from the cache, no
    // set is current while codes 0 to 3 store theirs: one frame each.)
    EXPECT_EQ(rig2.FirstFrame[4], 4);
    EXPECT_EQ(drawn(), (std::vector<int32_t>{int32_t(drawnPart.MemoBuffers[4 + 1])}));
    const DrawMatrixType world = device->GetTransform(TransformId::World);
    EXPECT_NEAR(world.m[3][0], 3, 1e-4f);
    EXPECT_NEAR(world.m[3][2], 5, 1e-4f);
    ExpectNear(drawnPart.Scale, Vector3(1.5f, 1.5f, 1.5f));
    EXPECT_TRUE(drawnPart.ZWrite);

    // Without frames the samples are written, welded, sent to the part's buffer and drawn.
    pose.AnimationTime = 1;
    device->ClearRecordLog();
    Model.DrawModel(0, pose, {.LightColour = 0});
    const MeshType& body = Part(rig2.MeshRow, 1);
    EXPECT_EQ(drawn(), (std::vector<int32_t>{int32_t(body.VertexBuffer)}));
    EXPECT_NEAR(body.Vertices[5].X, 1, 1e-4f);
    EXPECT_NEAR(body.Vertices[5].Z, 0, 1e-4f);
    const DrawRecordType* draw = nullptr;
    for (const DrawRecordType& r : device->RecordLog())
        if (r.kind == DrawRecordKind::Draw) draw = &r;
    ASSERT_NE(draw, nullptr);
    ASSERT_GE(draw->vertices.size(), 6 * sizeof(MeshVertex));
    MeshVertex v5;
    std::memcpy(&v5, draw->vertices.data() + 5 * sizeof(MeshVertex), sizeof v5);
    EXPECT_NEAR(v5.X, 1, 1e-4f);
    Mesh.GetPartPosition(rig2.MeshRow, 0, p.x, p.y, p.z);
    ExpectNear(p, Vector3(3, 4 + rig2.RootMotion.y, 5));
}

// The depth-writing state in force at each draw of the device's log, starting from the
// given state.
std::vector<uint32_t> DepthWritingAtDraws(const TDrawDevice& device, uint32_t before) {
    std::vector<uint32_t> out;
    uint32_t z = before;
    for (const DrawRecordType& r : device.RecordLog()) {
        if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::ZWriteEnable))
            z = r.value;
        if (r.kind == DrawRecordKind::Draw) out.push_back(z);
    }
    return out;
}

TEST_F(ModelTest, DrawSwitchesDepthWritingOnAndKeepsTheCallersPartFlag) {
    TDrawDevice* device = Device.get();  // the fixture's recording device, in D3DDevice
    Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
    WriteRig("Hero", {TurnSet("Stand")});
    Model.AddModel("Hero", "", false);
    Model.LoadModels();
    const int32_t mesh = Rig(0).MeshRow;
    PoseStateType pose;
    pose.Forward = Vector3(0, 0, 1);

    // A part drawn before left depth writing off: the character is still drawn with depth.
    device->SetRenderState(RenderStateId::ZWriteEnable, 0);
    device->ClearRecordLog();
    Model.DrawModel(0, pose, {.LightColour = 0});
    EXPECT_EQ(DepthWritingAtDraws(*device, 0), (std::vector<uint32_t>{1}));

    // A caller that turned the rig's depth writing off keeps it off, draw after draw.
    Model.SetModelZWrite(0, false);
    for (int draw = 0; draw < 2; ++draw) {
        device->ClearRecordLog();
        Model.DrawModel(0, pose, {.LightColour = 0});
        EXPECT_FALSE(Part(mesh, 1).ZWrite) << "draw " << draw;
        EXPECT_EQ(DepthWritingAtDraws(*device, 1), (std::vector<uint32_t>{0})) << "draw " << draw;
    }
}

}  // namespace
