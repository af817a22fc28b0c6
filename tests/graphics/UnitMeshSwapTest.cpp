/*
 * Exercises the life cycle of a model's geometry: loading parks it as a block in the swap file, a
 * use reads it back and may build device vertex buffers, ageing drops the buffers, and a full
 * release drops the geometry too. A use counter between -400 and 400 drives the ageing, while the
 * resident flag tells whether the next use has to touch the file. The later tests damage the file
 * or the block in memory and expect a load error that leaves the model as it was. A failed read
 * also raises the global termination flag.
 */
#include "base/UnitGlobal_Flags.h"
#include "base/UnitLoadError.h"
#include "graphics/UnitMesh_local.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/CutFileTest.h"

namespace {

// Clears the global termination flag on both sides of each test, because the tests that damage the
// swap file raise it and it would otherwise carry over into later ones.
class SwapTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        TerminateRequested = false;
    }
    void TearDown() override {
        TerminateRequested = false;
        MeshTest::TearDown();
    }
    // A model of three parts: 4 triangles, a blend part over them, and one of 2 vertices'
    // worth of nothing (a part without geometry file).
    int32_t LoadSample(const std::string& name = "m.fmx", int32_t triangles = 4) {
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("G", name + "g"), PartRecord("G-B", name + "b"),
                   PartRecord("E", "")};
        WriteModel(name, f);
        WritePart(name + "g", "", StripTriangles(triangles));
        // This single triangle coincides with one of the plain part's, so loading moves it over:
        // with four triangles the plain part keeps 9 of its 12 vertices and the blend part gets 3.
        WritePart(name + "b", "", StripTriangles(1));
        // After the load the geometry lies in the swap file only, with no device buffers, so a
        // test must use the model before it looks at vertices or builds a block from them.
        return Mesh.LoadMeshFile(ModelPath(name), TextFileSeed, false);
    }
    // Compares models by their serialised swap block, so equality covers what a trip through the
    // file has to preserve.
    static std::vector<uint8_t> Geometry(const MeshDataType& m) { return BuildSwapBlock(m); }
};

TEST_F(SwapTest, FirstUseReadsTheBlockAndBuildsBuffers) {
    const int32_t m = LoadSample();
    MeshDataType& d = Mesh.ModelLibrary[m];
    EXPECT_EQ(d.UseCounter, -400);
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
    Mesh.UseMesh(m, true);
    // The first use with buffers lifts the counter straight from -400 to 1 rather than by one
    // step.
    EXPECT_EQ(d.UseCounter, 1);
    EXPECT_TRUE(d.Resident);
    const std::optional<DeviceBufferType> plain = DeviceVertexBuffer(d.Parts.Parts[1].VertexBuffer);
    const std::optional<DeviceBufferType> blend = DeviceVertexBuffer(d.Parts.Parts[2].BlendVertexBuffer);
    ASSERT_TRUE(plain && blend);
    EXPECT_EQ(plain->Bytes.size(), 9u * 36);  // one of 12 went to the blend part
    EXPECT_EQ(plain->Format, MeshVertexFormat);
    EXPECT_EQ(blend->Bytes.size(), 3u * 44);
    EXPECT_EQ(blend->Format, MeshBlendVertexFormat);
    EXPECT_EQ(d.Parts.Parts[2].VertexBuffer, 0u);
    EXPECT_EQ(d.Parts.Parts[3].VertexBuffer, 0u);  // fewer than 3 vertices
    EXPECT_EQ(DeviceVertexBufferCount(), 2);
}

TEST_F(SwapTest, UseWithoutBuffersStaysCountedAsReleased) {
    const int32_t m = LoadSample();
    MeshDataType& d = Mesh.ModelLibrary[m];
    Mesh.UseMesh(m, false);
    EXPECT_TRUE(d.Resident);
    EXPECT_EQ(d.UseCounter, -400);
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
    // -400 is the floor, so a model that has no buffers can age for any number of frames without
    // the counter running away.
    for (int i = 0; i < 1000; ++i) Mesh.AgeMeshes();
    EXPECT_EQ(d.UseCounter, -400);
    Mesh.UseMesh(m, true);
    EXPECT_EQ(DeviceVertexBufferCount(), 2);
    Mesh.UseMesh(m, false);  // an animation evaluation: buffers stay, counter at -400
    // Release happens on the step that reaches -400. A counter already resting there triggers
    // nothing, which is why both buffers outlast these thousand frames.
    for (int i = 0; i < 1000; ++i) Mesh.AgeMeshes();
    EXPECT_EQ(DeviceVertexBufferCount(), 2);
}

TEST_F(SwapTest, AgeingReleasesBuffersBetween401And800FramesAndKeepsGeometry) {
    const int32_t m = LoadSample();
    MeshDataType& d = Mesh.ModelLibrary[m];
    // One use and one ageing step per frame balance out, so a model drawn every frame swings
    // between 1 and 0 and never nears release.
    for (int frame = 0; frame < 10; ++frame) {
        Mesh.UseMesh(m, true);
        EXPECT_EQ(d.UseCounter, 1);
        Mesh.AgeMeshes();
        EXPECT_EQ(d.UseCounter, 0);
    }
    // The counter stands at 0 here, so 400 steps bring it to exactly -400 and the buffers go.
    for (int i = 0; i < 400; ++i) Mesh.AgeMeshes();
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
    EXPECT_TRUE(d.Resident);
    // The next use builds from the resident geometry without the swap file.
    Mesh.DeleteSwapFile();
    Mesh.UseMesh(m, true);
    EXPECT_EQ(DeviceVertexBufferCount(), 2);

    for (int i = 0; i < 800; ++i) Mesh.UseMesh(m, true);  // the counter stops at 400
    EXPECT_EQ(d.UseCounter, 400);
    // From the cap of 400, 799 steps end at -399 with the buffers still alive; the next one
    // reaches -400 and releases them. Without the cap, a long-used model would hold its buffers
    // far longer.
    for (int i = 0; i < 799; ++i) Mesh.AgeMeshes();
    EXPECT_EQ(DeviceVertexBufferCount(), 2);
    Mesh.AgeMeshes();
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
}

TEST_F(SwapTest, ReleaseAllAndRebuildGiveIdenticalGeometry) {
    const int32_t a = LoadSample("a.fmx", 4);
    const int32_t b = LoadSample("b.fmx", 7);
    Mesh.UseMesh(a, true);
    Mesh.UseMesh(b, true);
    const std::vector<uint8_t> geometryA = Geometry(Mesh.ModelLibrary[a]);
    const std::vector<uint8_t> geometryB = Geometry(Mesh.ModelLibrary[b]);
    Mesh.ReleaseAllMeshes(false);
    EXPECT_FALSE(Mesh.ModelLibrary[a].Resident);
    EXPECT_TRUE(Mesh.ModelLibrary[a].Parts.Parts[1].Vertices.empty());
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
    // Read back in the reverse of the load order, so each model has to find its block by its own
    // offset.
    Mesh.UseMesh(b, true);
    Mesh.UseMesh(a, true);
    EXPECT_EQ(Geometry(Mesh.ModelLibrary[a]), geometryA);
    EXPECT_EQ(Geometry(Mesh.ModelLibrary[b]), geometryB);
}

TEST_F(SwapTest, RewrittenBlockOfAnotherSizeDoesNotOverwriteTheNextModel) {
    const int32_t a = LoadSample("a.fmx", 4);
    const int32_t b = LoadSample("b.fmx", 7);
    Mesh.UseMesh(b, false);
    const std::vector<uint8_t> geometryB = Geometry(Mesh.ModelLibrary[b]);
    // The geometry must be resident before the block is rewritten, since the block is built from
    // what is in memory.
    Mesh.UseMesh(a, false);
    const int32_t offsetA = Mesh.ModelLibrary[a].SwapOffset;
    // A thousand colours take 4000 bytes, more than the old slot ahead of the second model's block
    // can hold, so the rewrite has to move behind that block.
    Mesh.ModelLibrary[a].Parts.Parts[1].BatchColors.assign(1000, 0xABCDEF01u);
    Mesh.WriteMeshToSwap(a);
    EXPECT_GT(Mesh.ModelLibrary[a].SwapOffset, Mesh.ModelLibrary[b].SwapOffset);
    Mesh.ModelLibrary[a].Parts.Parts[1].BatchColors.assign(1000, 0x12345678u);  // same size: in place
    const int32_t offsetGrown = Mesh.ModelLibrary[a].SwapOffset;
    Mesh.WriteMeshToSwap(a);
    EXPECT_EQ(Mesh.ModelLibrary[a].SwapOffset, offsetGrown);
    EXPECT_NE(offsetGrown, offsetA);
    Mesh.ReleaseAllMeshes(false);
    Mesh.UseMesh(b, false);
    Mesh.UseMesh(a, false);
    EXPECT_EQ(Geometry(Mesh.ModelLibrary[b]), geometryB);
    // Finding the second colour value shows that the in-place write reached the file and that the
    // model reads from its new offset.
    EXPECT_EQ(Mesh.ModelLibrary[a].Parts.Parts[1].BatchColors, std::vector<uint32_t>(1000, 0x12345678u));
}

TEST_F(SwapTest, UnswappableModelKeepsItsGeometry) {
    const int32_t m = LoadSample();
    Mesh.SetMeshSwappable(m, false);
    // Marking the model unswappable also builds its buffers. The release below still drops those,
    // but leaves the vertices in memory.
    EXPECT_EQ(DeviceVertexBufferCount(), 2);
    Mesh.ReleaseAllMeshes(false);
    EXPECT_TRUE(Mesh.ModelLibrary[m].Resident);
    EXPECT_EQ(Mesh.ModelLibrary[m].Parts.Parts[1].Vertices.size(), 9u);
    EXPECT_EQ(DeviceVertexBufferCount(), 0);
}

TEST_F(SwapTest, IdleMarks) {
    const int32_t a = LoadSample("a.fmx");
    const int32_t b = LoadSample("b.fmx");
    Mesh.SetAllMeshesIdle();
    EXPECT_TRUE(Mesh.ModelLibrary[a].Idle && Mesh.ModelLibrary[b].Idle);
    // Clearing the mark counts as a full use, making the model resident with its counter at 1. A
    // plain use clears the mark as well.
    Mesh.SetMeshIdle(a, false);
    EXPECT_FALSE(Mesh.ModelLibrary[a].Idle);
    EXPECT_TRUE(Mesh.ModelLibrary[a].Resident);
    EXPECT_EQ(Mesh.ModelLibrary[a].UseCounter, 1);
    Mesh.UseMesh(b, false);
    EXPECT_FALSE(Mesh.ModelLibrary[b].Idle);
}

// A swap block that cannot be read back ends the program at the next frame: the step that
// needed it ends with the error, the log names the model.
TEST_F(SwapTest, ShortOrMissingSwapFileEndsTheProgramWithTheLogLine) {
    const int32_t m = LoadSample();
    std::filesystem::resize_file(Mesh.SwapFilePath(), 100);
    EXPECT_THROW(Mesh.UseMesh(m, true), LoadError);
    EXPECT_NE(Log().find("Loading error: " + ModelPath("m.fmx") + "\n"), std::string::npos);
    EXPECT_FALSE(Mesh.ModelLibrary[m].Resident);
    EXPECT_TRUE(TerminateRequested);
    // Lowered again so that the second failure has to raise the flag by itself.
    TerminateRequested = false;
    Mesh.DeleteSwapFile();
    EXPECT_FALSE(std::filesystem::exists(Mesh.SwapFilePath()));
    Mesh.DeleteSwapFile();  // absent: nothing happens
    EXPECT_THROW(Mesh.UseMesh(m, true), LoadError);
    EXPECT_TRUE(TerminateRequested);
}

// An animation evaluation passes over the failure silently, as it passes over any damage,
// but the program still ends.
TEST_F(SwapTest, AnEvaluationThatCannotReadItsModelBackStillEndsTheProgram) {
    const int32_t m = LoadSample();
    AnimationSetType set;
    set.Name = "S";
    set.Length = 1;
    Mesh.ModelLibrary[m].Animations.push_back(set);
    Mesh.SetAnimation(m, 0, false);
    std::filesystem::resize_file(Mesh.SwapFilePath(), 0);
    // Unlike a direct use, the evaluation lets no exception out, so the flag and the log line are
    // the only signs of the failure.
    Mesh.ApplyAnimation(m, 0.5f);
    EXPECT_TRUE(TerminateRequested);
    EXPECT_NE(Log().find("Loading error: " + ModelPath("m.fmx") + "\n"), std::string::npos);
}

TEST_F(SwapTest, LyingBlockCountsAreRejectedBeforeAllocation) {
    const int32_t m = LoadSample();
    Mesh.UseMesh(m, false);
    MeshDataType& d = Mesh.ModelLibrary[m];
    std::vector<uint8_t> block = BuildSwapBlock(d);
    const std::vector<uint8_t> good = block;
    // A negative count, the largest 32-bit one and a modest one that this small block still cannot
    // back.
    for (const int32_t lie : {-1, 0x7FFFFFFF, 1000}) {
        std::memcpy(block.data() + 4 * 11, &lie, 4);  // part 1's first count
        EXPECT_THROW(ReadSwapBlock(block.data(), block.size(), d, "swap"), LoadError);
    }
    EXPECT_EQ(BuildSwapBlock(d), good);  // untouched by the failed reads
    // Tries shortened lengths in steps of seven, starting with an empty block.
    for (size_t n = 0; n < good.size(); n += 7)
        EXPECT_THROW(ReadSwapBlock(good.data(), n, d, "swap"), LoadError);
}

TEST_F(SwapTest, ABlockCutAtEveryByteNamesItsOffset) {
    const int32_t m = LoadSample();
    Mesh.UseMesh(m, false);
    MeshDataType& d = Mesh.ModelLibrary[m];
    const std::vector<uint8_t> good = BuildSwapBlock(d);
    ExpectEveryCutNamesItsOffset(good, "Objects.dat", [&](const std::vector<uint8_t>& cut) {
        ReadSwapBlock(cut.data(), cut.size(), d, "Objects.dat");
    });
    EXPECT_EQ(BuildSwapBlock(d), good);
    // A block read out of the swap file names offsets in the file.
    try {
        ReadSwapBlock(good.data(), 2, d, "Objects.dat", /*origin=*/4096);
        ADD_FAILURE() << "a two-byte block loaded";
    } catch (const LoadError& e) {
        // The offset is where the failed read began, 4096 + 0, not where the data ran out at 4098.
        EXPECT_EQ(e.Offset(), 4096);
    }
}

TEST_F(SwapTest, LoadNeedsTheSwapFile) {
    Mesh.DeleteSwapFile();
    // Loading has to store the geometry in the swap file, so without one the load itself fails
    // instead of the first use.
    EXPECT_THROW(LoadSample(), LoadError);
    EXPECT_NE(Log().find("Loading error: "), std::string::npos);
}

}  // namespace
