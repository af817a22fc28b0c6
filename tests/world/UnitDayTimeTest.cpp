// The day cycle: the phase factors with their two jumps, the night sky's fades, the
// colours under the daylight, the timer event's cadence, the sun and moon and the shadow
// strength they give, and the scene light and environment tint on the recording device.
#include "world/UnitDayTime.h"

#include <cmath>

#include "graphics/UnitLight.h"
#include "graphics/UnitMeshDevice.h"
#include "tests/graphics/DrawTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitWorldClocks.h"

namespace {

class DayTimeTest : public ::testing::Test {};

void ExpectFactors(const float (&expected)[6], float tolerance = 1e-5f) {
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(DayLightFactors[i], expected[i], tolerance) << "factor " << i;
}

TEST_F(DayTimeTest, PhaseFactorsWithTheJumpsAtTheEndOfDuskAndAtMidnight) {
    struct Case {
        const char* What;
        float Hours;
        float Factors[6];
        float Tolerance;
    };
    const Case cases[] = {
        {"noon", 12, {1, 1, 1, 1, 1, 1}, 1e-6f},
        {"night at 4", 4, {0.1f, 0.1f, 0.2f, 0.7f, 0.5f, 0.5f}, 1e-6f},
        {"half through dawn", 5.4f, {0.55f, 0.55f, 0.6f, 0.85f, 0.75f, 0.75f}, 1e-5f},
        {"the end of dusk", 20.1288f, {0.4f, 0.1f, 0.2f, 0.7f, 0.5f, 0.5f}, 2e-3f},
        {"just after it", 20.1336f, {0.4f, 0.2f, 0.3f, 0.7f, 0.5f, 0.5f}, 2e-3f},
        {"just before midnight", 23.999f, {0.2f, 0.2f, 0.3f, 0.7f, 0.5f, 0.5f}, 1e-6f},
        {"midnight", 24, {0.1f, 0.1f, 0.2f, 0.7f, 0.5f, 0.5f}, 1e-6f},
        {"negative hours are midnight", -3, {0.1f, 0.1f, 0.2f, 0.7f, 0.5f, 0.5f}, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetTimeOfDay(/*force=*/true, c.Hours);
        ExpectFactors(c.Factors, c.Tolerance);
    }
    SetTimeOfDay(/*force=*/true, -3);
    EXPECT_FLOAT_EQ(TimeOfDay, 0);
    SetTimeOfDay(/*force=*/true, 36);
    EXPECT_FLOAT_EQ(TimeOfDay, 0.5f);
    EXPECT_FLOAT_EQ(LightTime, 0.5f);
}

TEST_F(DayTimeTest, WithoutTimeflowOnlyAForcedCallMovesTheLight) {
    SetTimeOfDay(/*force=*/true, 12);
    SetTimeOfDay(/*force=*/false, 4);
    EXPECT_NEAR(TimeOfDay, 4.0f / 24, 1e-6);
    EXPECT_FLOAT_EQ(LightTime, 0.5f);
    ExpectFactors({1, 1, 1, 1, 1, 1});
    SystemSettings.TIMEFLOW = true;
    SetTimeOfDay(/*force=*/false, 4);
    EXPECT_NEAR(LightTime, 4.0f / 24, 1e-6);
    EXPECT_FLOAT_EQ(DayLightFactors[0], 0.1f);
}

TEST_F(DayTimeTest, NightSkyFadesInAfterDuskAndOutAtDawn) {
    const std::pair<float, uint32_t> cases[] = {
        {0.85f, 0x00000000u}, {0.8625f, 0x7F7F7F7Fu}, {0.9f, 0xFFFFFFFFu}, {0.21f, 0x7F7F7F7Fu},
        {0.2f, 0xFFFFFFFFu},  {0.0f, 0xFFFFFFFFu},    {0.5f, 0x00FFFFFFu},
    };
    for (const auto& [t, colour] : cases) {
        LightTime = t;
        EXPECT_EQ(NightSkyColor(), colour) << t;
    }
}

// Where one phase ends the next begins with the values the table gives there: white under
// each end comes out whole, never a unit short of it.
TEST_F(DayTimeTest, EveryEndOfThePhaseTableGivesItsOwnColours) {
    struct Case {
        const char* What;
        float Hours;
        uint32_t Diffuse, Ambient, NightSky;
    };
    const Case cases[] = {
        {"midnight", 0, 0xFF191933u, 0xFFB27F7Fu, 0xFFFFFFFFu},
        {"the end of the night, 04:48", 4.8f, 0xFF191933u, 0xFFB27F7Fu, 0xFFFFFFFFu},
        {"the end of dawn, 06:00", 6, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu},
        {"the end of the day, 17:31:12", 17.52f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu},
        {"the last moment of dusk, 20:07:48", 20.13f, 0xFF661933u, 0xFFB27F7Fu, 0x00FFFFFFu},
        {"the end of late dusk, 21:00", 21, 0xFF33334Cu, 0xFFB27F7Fu, 0xFFFFFFFFu},
        {"evening", 21.6f, 0xFF33334Cu, 0xFFB27F7Fu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetTimeOfDay(/*force=*/true, c.Hours);
        EXPECT_EQ(DayDiffuseColor(0xFFFFFFFFu), c.Diffuse);
        EXPECT_EQ(DayAmbientColor(0xFFFFFFFFu), c.Ambient);
        EXPECT_EQ(NightSkyColor(), c.NightSky);
    }
    // The night sky's own ends: faded out at 20:24 and again at 05:17.
    for (const float t : {0.85f, 0.22f}) {
        LightTime = t;
        EXPECT_EQ(NightSkyColor(), 0x00000000u) << t;
    }
}

TEST_F(DayTimeTest, ColoursUnderTheDaylight) {
    SetTimeOfDay(/*force=*/true, 5.4f);  // 0.55, 0.55, 0.6 / 0.85, 0.75, 0.75
    SkyLightFactor[2] = 0.5f;
    EXPECT_EQ(DayDiffuseColor(0x80FFFFFFu), 0x808C8C4Cu);  // 140, 140, 255 x 0.6 x 0.5 = 76
    EXPECT_EQ(DayAmbientColor(0x40FF8000u), 0x40D86000u);  // 216, 96, 0
    // Flare: mean sky factor 5/6, to the fourth 0.4823: alpha 255 x 0.4823 = 122.97, cut to 122.
    EXPECT_EQ(DayFlareColor(0xFFFFFFFFu), 0x7A8C8C99u);
    SkyLightFactor[0] = SkyLightFactor[1] = SkyLightFactor[2] = 0.5f;  // 0.0625: below 0.1, no flare
    EXPECT_EQ(DayFlareColor(0xFFFFFFFFu) >> 24, 0u);
    SkyLightFactor[0] = SkyLightFactor[1] = SkyLightFactor[2] = 1;
    SetTimeOfDay(/*force=*/true, 3);  // night: 25, 25, 51 raised to 32, 32, 51
    EXPECT_EQ(SkyLayerColor(), 0xFF202033u);
    SkyBlend = 0.5f;
    EXPECT_EQ(SkyLayerBlendColor(), 0x7F202033u);
}

// TIMERSTEP 0.01 with the clock advancing 0.004 a call: "EVENT_TIMER" on every third call,
// whether the light follows the clock or not.
TEST_F(DayTimeTest, TheTimerEventFiresEveryTimerStep) {
    EventRecorder events;
    SystemSettings.TIMERSTEP = 0.01f;
    SystemSettings.TIMERSTEPON = true;
    std::vector<int32_t> fired;
    for (int32_t call = 1; call <= 9; ++call) {
        SetTimeOfDay(/*force=*/false, 0.004f * float(call) * 24);
        if (events.Count(OwnerGlobal, GlobalEventTimer) > int32_t(fired.size())) fired.push_back(call);
    }
    EXPECT_EQ(fired, (std::vector<int32_t>{3, 6, 9}));
    for (const RaisedEventType& e : events.Raised()) {
        EXPECT_EQ(e.TypeRow, -1);
        EXPECT_EQ(e.OwnerIndex, -1);
    }
    EXPECT_NEAR(LastTimerTime, 0.036f, 1e-6);
    SystemSettings.TIMERSTEPON = false;
    SetTimeOfDay(/*force=*/false, 12);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventTimer), 3);
}

TEST_F(DayTimeTest, SunAndMoonRideTheirArcs) {
    ViewDistanceRatio = 2;
    SetTimeOfDay(/*force=*/true, 0);
    Vector3Type sun, moon;
    GetSunPosition(sun);
    GetMoonPosition(moon);
    EXPECT_NEAR(sun.y, -80 * 1.2f, 1e-3);
    EXPECT_NEAR(moon.x, 0, 1e-3);
    EXPECT_NEAR(moon.y, 60 * 1.2f, 1e-3);
    EXPECT_NEAR(moon.z, -120 * 1.2f, 1e-3);
    SetTimeOfDay(/*force=*/true, 12);
    GetMoonPosition(moon);
    EXPECT_NEAR(moon.y, -420 * 1.2f, 1e-3);
    GetSunPosition(sun);
    EXPECT_NEAR(sun.z, -100 * 1.2f, 1e-3);
    EXPECT_NEAR(sun.y, 80 * std::cos(0.5f * 5.7176986f - 3.14159265f) * 1.2f, 1e-3);
}

// The hours at which a body stands at height y (ratio 1): the sun setting, the moon rising.
float SunsetHours(float y) { return 24 * (3.14159265f + std::acos(y / 48)) / 5.7176986f; }
float MoonriseHours(float y) { return 24 * (3.14159265f - std::acos((-y / 0.6f - 180) / 240)) / 6.2831853f; }

TEST_F(DayTimeTest, ShadowStrengthFollowsTheHigherBody) {
    SystemSettings.TIMEFLOW = true;
    SystemSettings.SHADOWALPHA = 128;
    struct Case {
        const char* What;
        float Hours;
        int32_t Alpha;
    };
    const Case cases[] = {
        {"sun high", 12, 128},
        {"moon high: halved", 0, 64},
        {"sun at y 0.5: 3, clamped", SunsetHours(0.5f), 8},
        {"sun at y 10", SunsetHours(10), 64},
        {"moon at y 12: 128 x 12 / 40", MoonriseHours(12), 38},
        {"both below the horizon", 19.8f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetTimeOfDay(/*force=*/false, c.Hours);
        UpdateSceneLight();
        EXPECT_EQ(ShadowAlpha, c.Alpha);
    }
    SystemSettings.SHADOWALPHA = 255;
    SetTimeOfDay(/*force=*/false, 0);
    UpdateSceneLight();
    EXPECT_EQ(ShadowAlpha, 127);  // an odd strength halves downward
    SystemSettings.TIMEFLOW = false;
    SetTimeOfDay(/*force=*/true, 12);
    UpdateSceneLight();
    EXPECT_EQ(ShadowAlpha, 127);  // only the flowing day sets it
}

TEST_F(DayTimeTest, ResetBringsBackTheProgramStartClock) {
    TimeRunSpeed = 0;
    LightSourceObject = 4;
    FixedLight.On = true;
    SetTimeOfDay(/*force=*/true, 12);
    ResetDayTime();
    EXPECT_FLOAT_EQ(TimeRunSpeed, 0.04f);  // the game clock runs until a script changes it
    EXPECT_EQ(LightSourceObject, -1);
    EXPECT_FALSE(FixedLight.On);
    EXPECT_FLOAT_EQ(TimeOfDay, 0);
    EXPECT_FLOAT_EQ(DayLightFactors[0], 0);
    EXPECT_EQ(EnvironmentTexture, -1);
}

// The scene light on the recording device.
class SceneLightTest : public DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        LightCamera.Direction = Vector3(0, -0.6f, 0.8f);
        LightCamera.Up = Vector3(0, 0.8f, 0.6f);
    }
    void TearDown() override {
        DrawTest::TearDown();
    }
    // "Env01": a 256 x 128 image with a render frame after it, as the loader makes it.
    int32_t AddEnvironment(uint8_t fill) {
        TextureDataType t;
        t.Name = "ENV01";
        t.FrameNames = {"ENV01"};
        t.FrameSettled = {1};
        t.Frames = {CreateMeshTexture(256, 128)};
        Mesh.TextureList.push_back(t);
        const int32_t row = int32_t(Mesh.TextureList.size()) - 1;
        Mesh.AddRenderFrame(row);
        TextureLockType source;
        EXPECT_TRUE(LockMeshTexture(Mesh.TextureList[size_t(row)].Frames[0], source));
        for (int32_t i = 0; i < source.Pitch * source.Height; ++i) source.Pixels[i] = fill;
        UnlockMeshTexture(Mesh.TextureList[size_t(row)].Frames[0]);
        return row;
    }
};

TEST_F(SceneLightTest, TheDaylightLightsThePairAlongTheLightCamera) {
    SetTimeOfDay(/*force=*/true, 5.4f);
    Device->ClearRecordLog();
    UpdateSceneLight();
    const LightItemType& l = Light.LightList[size_t(MainLight)];
    EXPECT_FLOAT_EQ(l.Direction[1], -0.6f);
    EXPECT_FLOAT_EQ(l.Second[2], 0.6f);
    EXPECT_FLOAT_EQ(l.Color[0], 0.5f * 0.55f);  // LIGHTFACTOR x dR x mean sky factor
    EXPECT_FLOAT_EQ(l.Color[2], 0.5f * 0.6f);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::Lighting), 1u);
    EXPECT_TRUE(Device->GetLightEnable(0));
    EXPECT_TRUE(Device->GetLightEnable(1));
    EXPECT_EQ(CountRecords(Log(), DrawRecordKind::Light), 2);
    // Levels: the daylight white (140, 140, 153) times the diffuse factor 0.5.
    EXPECT_NEAR(Device->GetLight(1).diffuse.r, 0.5f * 0.55f * (140.0f / 255) * 0.5f, 1e-6);
    EXPECT_NEAR(Device->GetLight(0).direction[2], 0.8f, 1e-6);
}

TEST_F(SceneLightTest, AFixedLightOrALightSourceObjectTakesOver) {
    FixedLight.On = true;
    FixedLight.Direction = Vector3(1, 0, 0);
    FixedLight.Second = Vector3(0, 0, 1);
    FixedLight.Color[0] = 0.25f, FixedLight.Color[1] = 0.5f, FixedLight.Color[2] = 0.75f;
    SetTimeOfDay(/*force=*/true, 12);
    UpdateSceneLight();
    const LightItemType& l = Light.LightList[size_t(MainLight)];
    EXPECT_FLOAT_EQ(l.Direction[0], 1);
    EXPECT_FLOAT_EQ(l.Color[2], 0.75f);

    MapObjectList.resize(2);
    LightSourceObject = 1;
    LightSourceColor[0] = 0.9f, LightSourceColor[1] = 0.8f, LightSourceColor[2] = 0.7f;
    UpdateSceneLight();
    EXPECT_FLOAT_EQ(l.Direction[1], -0.6f);  // along the light camera again
    EXPECT_FLOAT_EQ(l.Color[1], 0.8f);
    LightSourceObject = 5;  // no such object: the daylight colour
    UpdateSceneLight();
    EXPECT_FLOAT_EQ(l.Color[1], 0.5f);
}

TEST_F(SceneLightTest, TheEnvironmentTextureIsTintedByTheDaylight) {
    EnvironmentTexture = AddEnvironment(200);
    SetTimeOfDay(/*force=*/true, 5.4f);  // diffuse white (140, 140, 153), ambient (216, 191, 191)
    UpdateSceneLight();
    TextureLockType target;
    const uint32_t frame = Mesh.TextureList[size_t(EnvironmentTexture)].Frames[1];
    ASSERT_TRUE(LockMeshTexture(frame, target));
    EXPECT_EQ(target.Pixels[0], 200 * 153 / 255);            // blue, left of x 192: the diffuse colour
    EXPECT_EQ(target.Pixels[2], 200 * 140 / 255);            // red
    EXPECT_EQ(target.Pixels[4 * 200 + 0], 200 * 191 / 255);  // blue, right: the ambient colour
    EXPECT_EQ(target.Pixels[4 * 200 + 2], 200 * 216 / 255);
    EXPECT_EQ(target.Pixels[3], 255);
    UnlockMeshTexture(frame);
}

}  // namespace
