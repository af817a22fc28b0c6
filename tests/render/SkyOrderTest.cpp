// The sample world's whole frame (RenderFrame) on a real GL context (offscreen llvmpipe
// under ctest), drawn with the sky behind the ground's opaque layer and with the sky first
// and the depth buffer cleared behind it: every pixel of the frame must be the same. Noon,
// the evening and the night (the sample's own hours, as Page Up brings them), toward the
// map's edge with the horizon beyond it and looking down; down over the ground's blended
// second layer, low at the hole in the ground with the sky's floor showing through it, over
// the pond and in it; under the sample's opening fog, which fogs the sky too; and while a
// cloud change fades in.
#include "../support/GlTestSupport.h"
#include "../support/StartupTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"
#include "base/UnitSettings.h"
#include "data/UnitStartup.h"
#include "graphics/UnitCamera.h"
#include "render/UnitInterface.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitTerrain.h"
#include "world/UnitWorldClocks.h"

namespace {

constexpr int32_t OrderWidth = 320, OrderHeight = 240;

class SkyOrderTest : public StartupTest {
  protected:
    int32_t DeviceWidth() const override { return OrderWidth; }
    int32_t DeviceHeight() const override { return OrderHeight; }
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        std::string error;
        std::unique_ptr<TDrawDevice> gl = CreateTestGlDevice("sky order", OrderWidth, OrderHeight, error);
        if (!gl) GTEST_SKIP() << error;
        Device = std::move(gl);
    }
    void TearDown() override {
        SkyBehindGround = true;
        StartupTest::TearDown();
    }

    struct ViewType {
        Vector3Type Eye, Direction;
    };
    // One whole frame from the view, as the frame driver draws it (its fixed states, a new
    // frame number, the sun and the light camera due), in the order asked for. The frame
    // takes no time, so that the effects, which age and emit as they are drawn, and the
    // faces' blinks stand still and the frames can be compared.
    std::vector<uint32_t> Frame(const ViewType& view, bool skyBehind) {
        SkyBehindGround = skyBehind;
        Camera.SetCameraIndex(0);
        Camera.SetCameraPosition(view.Eye);
        Camera.SetCameraDirection(VectorNormalize(view.Direction), {0, 1, 0});
        SunUpdateTimer = 0;
        TimeScale = 0;
        ++FrameCounter;
        TDrawDevice& d = *Device;
        SetFixedDeviceStates(&d);
        d.BeginScene();
        RenderFrame();
        d.EndScene();
        std::vector<uint32_t> pixels;
        int32_t w = 0, h = 0;
        EXPECT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
        EXPECT_EQ(w, OrderWidth);
        EXPECT_EQ(h, OrderHeight);
        return pixels;
    }
    static int32_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return -1;
        int32_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu);
        return n;
    }
    static std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if ((a[i] & 0xFFFFFFu) != (b[i] & 0xFFFFFFu)) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %06X against %06X", int(i % OrderWidth),
                              int(i / OrderWidth), unsigned(a[i] & 0xFFFFFFu), unsigned(b[i] & 0xFFFFFFu));
                return text;
            }
        return "none";
    }

    // The frame both ways, the sky behind first and again after the sky first, so that a
    // frame that does not repeat itself is told apart from one the order changes. With
    // `skyShows` the sky must cover part of the picture (the frame without a sky differs).
    void ExpectSameBothWays(const ViewType& view, bool skyShows) {
        // The order is chosen only over ground, without a 2D menu or objects drawn first.
        ASSERT_TRUE(GroundEnabled);
        ASSERT_FALSE(Menu2DShown);
        ASSERT_EQ(AlwaysVisibleObjectList.Count(), 0);
        Frame(view, /*skyBehind=*/true);  // regions built, textures in
        const std::vector<uint32_t> behind = Frame(view, /*skyBehind=*/true);
        const std::vector<uint32_t> first = Frame(view, /*skyBehind=*/false);
        const std::vector<uint32_t> again = Frame(view, /*skyBehind=*/true);
        EXPECT_EQ(Differing(behind, again), 0)
            << "the frame does not repeat: " << FirstDifference(behind, again);
        EXPECT_EQ(Differing(behind, first), 0) << FirstDifference(behind, first);

        // Without a sky the orders agree as well (neither draws one nor, then, clears depth).
        const int32_t sky = SkyObject.ObjectType;
        SkyObject.ObjectType = -1;
        const std::vector<uint32_t> noSky = Frame(view, /*skyBehind=*/true);
        const std::vector<uint32_t> noSkyFirst = Frame(view, /*skyBehind=*/false);
        SkyObject.ObjectType = sky;
        EXPECT_EQ(Differing(noSky, noSkyFirst), 0) << "without a sky: " << FirstDifference(noSky, noSkyFirst);
        const int32_t skyPixels = Differing(first, noSky);
        if (skyShows) {
            EXPECT_GT(skyPixels, OrderWidth * OrderHeight / 50) << "the sky is not in the picture";
        }
        EXPECT_LT(skyPixels, OrderWidth * OrderHeight * 9 / 10) << "the ground is not in the picture";
    }

    // The sample as a new game leaves it, with its clock turned to one of Page Up's hours.
    void LoadAt(const char* hour, bool openingFog = false) {
        LoadGameData();
        ASSERT_TRUE(WorldLoaded);
        if (!openingFog) ClearSampleOpening();
        MovieBarsShown = 0;
        RunProcedure(hour, OwnerGlobal, -1);
    }
    static ViewType TowardTheEdge() {
        // From the north of the map toward its northern edge 56 units off: the ground's end,
        // the sky's floor and panorama beyond it and the sky over them.
        const float z = 200;
        return {{-20, GetGroundHeight(-20, z) + 4, z}, {0.15f, -0.02f, 1}};
    }
    static ViewType DownOverTheVillage() {
        return {{10, GetGroundHeight(10, 0) + 24, -10}, {0.2f, -1, 0.45f}};
    }
    // South-west of the camp, down over the sandy patch blended into the grass by the
    // ground's second layer, the hole in the ground and the basin's water.
    static ViewType DownOverTheHoleAndTheSand() {
        const Vector3Type eye{-16, 30, -20};
        return {eye, VectorSubtract(Vector3(-70, -4, -86), eye)};
    }
    // Low over the ground at the hole from its south: through it, below the ground's level,
    // the sky's floor.
    static ViewType IntoTheHole() { return {{-52, GetGroundHeight(-52, -62) + 0.6f, -62}, {0, -0.04f, 1}}; }
    static ViewType OverThePond() { return {{72, 6, 30}, {0, -0.25f, 1}}; }
    static ViewType WestAtTheSunset() { return {{-20, GetGroundHeight(-20, 60) + 3, 60}, {-1, 0.04f, 0.1f}}; }
};

TEST_F(SkyOrderTest, AtNoonFromFiveViews) {
    LoadAt("DAY");
    {
        SCOPED_TRACE("toward the edge");
        ExpectSameBothWays(TowardTheEdge(), /*skyShows=*/true);
    }
    {
        SCOPED_TRACE("down");
        ExpectSameBothWays(DownOverTheVillage(), /*skyShows=*/false);
    }
    {
        SCOPED_TRACE("down over the hole and the sand");
        ExpectSameBothWays(DownOverTheHoleAndTheSand(), /*skyShows=*/true);
    }
    {
        SCOPED_TRACE("into the hole");
        ExpectSameBothWays(IntoTheHole(), /*skyShows=*/true);
    }
    {
        SCOPED_TRACE("over the pond");
        ExpectSameBothWays(OverThePond(), /*skyShows=*/true);
        EXPECT_TRUE(WaterInView);
    }
}

TEST_F(SkyOrderTest, TheEveningTowardTheSunset) {
    LoadAt("EVENING");
    ExpectSameBothWays(WestAtTheSunset(), /*skyShows=*/true);
}

TEST_F(SkyOrderTest, TheNightTowardTheEdgeAndDown) {
    LoadAt("NIGHT");
    {
        SCOPED_TRACE("toward the edge");
        ExpectSameBothWays(TowardTheEdge(), /*skyShows=*/true);
    }
    {
        SCOPED_TRACE("down");
        ExpectSameBothWays(DownOverTheVillage(), /*skyShows=*/false);
    }
}

// Under the pond's water: the frame goes through the scene texture and the wobble, with the
// caustics on the ground and the under-water fog; the sky's high layers are hidden.
TEST_F(SkyOrderTest, UnderThePondsWater) {
    for (const char* hour : {"DAY", "NIGHT"}) {
        SCOPED_TRACE(hour);
        LoadAt(hour);
        const float bottom = GetGroundHeight(72, 72);
        ASSERT_LT(bottom, WaterLevel - 1.5f);
        const ViewType view{{72, (bottom + WaterLevel) / 2, 72}, {0.3f, 0.35f, 1}};
        ExpectSameBothWays(view, /*skyShows=*/false);
        EXPECT_TRUE(FrameContext.UnderWater);
        EXPECT_TRUE(FrameContext.SceneTarget);
    }
}

// The sample's opening: a thicker fog of the settings' colour that fogs the sky as well (no
// sun or moon then).
TEST_F(SkyOrderTest, UnderTheOpeningFogThatCoversTheSky) {
    LoadAt("DAY", /*openingFog=*/true);
    ASSERT_TRUE(SkyFogEnabled);
    ExpectSameBothWays(TowardTheEdge(), /*skyShows=*/true);
    ExpectSameBothWays(OverThePond(), /*skyShows=*/true);
}

// A cloud change half faded in: both cloud layers over the dome.
TEST_F(SkyOrderTest, WhileACloudChangeFadesIn) {
    LoadAt("DAY");
    ASSERT_GE(SkyDayTextures.size(), 2u);
    SkySwitches.CloudLayer = true;
    SkyFrom = 0, SkyTo = 1, SkyBlend = 0.5f;
    ExpectSameBothWays(TowardTheEdge(), /*skyShows=*/true);
}

}  // namespace
