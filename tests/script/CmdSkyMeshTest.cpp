// SKY and FLOOR load their meshes into rows of the sky's own: a script that changes the
// sky again and again gives each old row back, so the model table, the heap and the swap
// file keep the size they had after the first change.
#include <gtest/gtest.h>

#include <filesystem>
#include <malloc.h>

#include "data/UnitStartupScene.h"
#include "render/UnitSky.h"
#include "tests/support/RenderTestSupport.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class SkyMeshTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        WriteSystemModel("Dome", {TestPartType("Dome", 40), TestPartType("Clouds", 30)});
        WriteSystemModel("Ring", {TestPartType("Ring", 20)});
        WriteSystemModel("Ground", {TestPartType("Ground", 50)});
        // The sky's start-up meshes, as start-up loads them.
        WriteSystemModel("SkyPanorama", {TestPartType("Panorama", 40)});
        WriteSystemModel("SkyFloor", {TestPartType("Floor", 50)});
        SkyPanoramaMesh = LoadSkyModel("SkyPanorama.fmx", {.ZWriteOff = true, .NewCopy = true});
        SkyFloorMesh = LoadSkyModel("SkyFloor.fmx",
                                    {.Scale = Vector3(1.5f, 1, 1.5f), .ZWriteOff = true, .NewCopy = true});
    }
    static size_t HeapInUse() { return mallinfo2().uordblks; }
    static uintmax_t SwapBytes() { return std::filesystem::file_size(Mesh.SwapFilePath()); }
    static bool IsModel(int32_t row, const char* file) {
        return row >= 0 && row < int32_t(Mesh.ModelLibrary.size()) &&
               Mesh.ModelLibrary[size_t(row)].Name.find(file) != std::string::npos &&
               !Mesh.ModelLibrary[size_t(row)].Parts.Parts.empty();
    }
};

TEST_F(SkyMeshTest, AThousandSkyAndFloorCallsLeaveTheModelTableAndHeapAsTheFirst) {
    struct Case {
        const char* What;
        const char* Lines;  // one round
        const char* Panorama;  // the panorama's file after a round
    };
    const Case cases[] = {
        {"the same meshes", "SKY, DOME\nFLOOR, GROUND", "DOME"},
        {"two panoramas in turn", "SKY, DOME\nFLOOR, GROUND\nSKY, RING", "RING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TestScript round(c.Lines);
        round.Run();
        const size_t rows = Mesh.ModelLibrary.size();
        const size_t heap = HeapInUse();
        // The rows' swap blocks have grown to the largest mesh each took after a few rounds.
        for (int i = 1; i < 3; ++i) round.Run();
        const uintmax_t swap = SwapBytes();
        for (int i = 3; i < 1000; ++i) round.Run();
        EXPECT_EQ(Mesh.ModelLibrary.size(), rows);
        // Allowance for the allocator's own bookkeeping; a mesh leaked a call would be
        // hundreds of kilobytes over the rounds.
        EXPECT_LT(HeapInUse(), heap + 16 * 1024);
        EXPECT_EQ(SwapBytes(), swap);
        EXPECT_TRUE(IsModel(SkyPanoramaMesh, c.Panorama));
        EXPECT_TRUE(IsModel(SkyFloorMesh, "GROUND"));
        // The geometry comes back from the swap block the row reused.
        Mesh.ReadMeshFromSwap(SkyPanoramaMesh);
        const MeshType& part = Mesh.ModelLibrary[size_t(SkyPanoramaMesh)].Parts.Parts.back();  // past the root
        EXPECT_FALSE(part.ModelVertices.empty());
    }
}

// A panorama or floor file that is there but cannot be read is logged and the sky keeps its
// mesh: the program goes on, and so does the script after the line.
TEST_F(SkyMeshTest, ADamagedMeshIsLoggedAndTheOldOneStaysWhileTheGameGoesOn) {
    WriteSystemModel("Broken", {TestPartType("Dome", 40)});
    WriteFile(Dir / "Data" / "Mesh" / "System" / "Broken_Dome.fmp", {1, 2, 3});  // cut off
    const int32_t panorama = SkyPanoramaMesh, floor = SkyFloorMesh;
    QuitRequested = false;
    SkySwitches.LayerDrift = true;
    EngineLogCapture log;
    TestScript("SKY, BROKEN\nFLOOR, BROKEN\nSKY, , , 0").Run();
    EXPECT_EQ(SkyPanoramaMesh, panorama);
    EXPECT_EQ(SkyFloorMesh, floor);
    EXPECT_TRUE(IsModel(SkyPanoramaMesh, "SkyPanorama"));
    EXPECT_TRUE(IsModel(SkyFloorMesh, "SkyFloor"));
    EXPECT_FALSE(QuitRequested);
    EXPECT_FALSE(SkySwitches.LayerDrift);  // the line after them ran
    EXPECT_NE(log.Text().find("Sky mesh BROKEN.fmx"), std::string::npos) << log.Text();
}

}  // namespace
