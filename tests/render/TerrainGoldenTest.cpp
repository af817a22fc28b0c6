// The sample world's terrain drawn on offscreen llvmpipe from a fixed camera: the ground
// passes alone (no sky, objects or characters), so the picture shows what the region
// builder and the ground passes make of the sample map.
#include "../support/GlTestSupport.h"
#include "../support/StartupTestSupport.h"

#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitTerrainDraw.h"

namespace {

constexpr int TerrainWidth = 400, TerrainHeight = 300;

class TerrainGoldenTest : public StartupTest {
  protected:
    int32_t DeviceWidth() const override { return TerrainWidth; }
    int32_t DeviceHeight() const override { return TerrainHeight; }
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        std::string error;
        std::unique_ptr<TDrawDevice> gl = CreateTestGlDevice("terrain", TerrainWidth, TerrainHeight, error);
        if (!gl) GTEST_SKIP() << error;
        Device = std::move(gl);
    }
    void TearDown() override {
        StartupTest::TearDown();
    }
};

TEST_F(TerrainGoldenTest, SampleTerrainFromAFixedCamera) {
    LoadGameData();
    ClearSampleOpening();
    ASSERT_TRUE(WorldLoaded);
    SetTimeOfDay(/*force=*/true, 12.0f);
    UpdateSceneLight();
    // Above the camp's south-west, looking down over the patch and the hole toward the
    // basin, with the sandy blend to the left.
    const Vector3Type eye = Vector3(-16, 30, -20), target = Vector3(-70, -4, -86);
    const Vector3Type look = VectorNormalize(VectorSubtract(target, eye));
    Camera.SetCameraIndex(0);
    Camera.SetCameraPosition(eye);
    Camera.SetCameraDirection(look, {0, 1, 0});

    TDrawDevice& d = *Device;
    SetFixedDeviceStates(&d);
    d.BeginScene();
    SetupFrameEye();
    UpdateLightCamera();
    SetupFrameTarget();
    ApplyFrameFog();
    SetFrameLights();
    UpdateRegionsInView();
    DrawGroundPasses();
    d.EndScene();

    // The regions under the view hold the features the sample map adds.
    EXPECT_TRUE(WaterInView);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ExpectMatchesGoldenImage("render", "sample_terrain", pixels, w, h);
}

}  // namespace
