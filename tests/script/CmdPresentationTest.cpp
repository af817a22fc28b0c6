// The world presentation commands: the view, water, shadows, light, distances, sky and
// weather state they leave for the renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "base/UnitSettings.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitRender.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/StartState.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaterSettingsWriter.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

namespace {

// Pi / 3, or 60 degrees: the field of view the VIEW tests expect from a restore to the start view
// and from a value below 0.
constexpr float Pi3 = 1.0471976f;

// Fixture for commands whose whole effect is global state. A test sets globals to telling values,
// runs script lines through Run and reads the globals back, so lines within one test build on each
// other unless it resets in between.
class CmdPresentationTest : public ScriptTest {
  protected:
    // Plain assignments only, so FlagsAndValues can call it again after each ResetToStartState to
    // get the fixture's values back.
    void SetUp() override {
        ShadowVolumesOn = true;
        ShadowVolumeRelease = false;
        ShadowVolumeSecondBuffer = false;
        WeatherMinDistance = 0;
        WeatherKind = 0;
        ShadowColor = 0x40000000u;
        // The table sizes matter, not the handles: three back rows make 2 the last one, where
        // SKY_BACK 999 ends. The four day rows make 3 the highest row WEATHER accepts.
        SkyBackTextures = {11, 12, 13};
        SkyDayTextures = {21, 22, 23, 24};
    }
    // The script lives only for this call. A test that needs to read an owner variable afterwards
    // must hold its own TestScript.
    void Run(std::string_view text, std::initializer_list<ScriptVarSpec> vars = {}) {
        TestScript(text, vars).Run();
    }
};

// VIEW keeps and gives back the mode, picture, field of view, projection scale and bars.
TEST_F(CmdPresentationTest, ViewSavesSetsAndRestores) {
    // Bars are on before the first VIEW saves, while both VIEW lines that follow leave them off.
    // The 1 at the end can therefore come only from the saved view.
    MovieBarsShown = 1;
    Run("VIEW, 1, 3, 2, 0, 0.8");
    EXPECT_EQ(ViewMode, 3);
    EXPECT_EQ(ZoomLevel, 2);
    EXPECT_FLOAT_EQ(EyeFieldOfView, 0.8f);
    EXPECT_EQ(MovieBarsShown, 0);  // no sixth value: the bars go
    EXPECT_FLOAT_EQ(ProjectionScaleX, 1.2f);
    Run("VIEW, 0, 0, 0, 0, 1.5");  // no save: the kept view stays the first one
    EXPECT_FLOAT_EQ(ProjectionScaleX, 1.5f);
    Run("VIEW, -1");
    EXPECT_EQ(ViewMode, 0);
    EXPECT_EQ(ZoomLevel, 0);
    EXPECT_FLOAT_EQ(EyeFieldOfView, Pi3);
    EXPECT_FLOAT_EQ(ProjectionScaleX, 1.2f);
    EXPECT_EQ(MovieBarsShown, 1);
}

// The mode and, in mode 3, the picture are read strictly: a value that is not wholly an
// integer reads as 0.
TEST_F(CmdPresentationTest, ViewReadsItsModeAndPictureStrictly) {
    const struct {
        const char* Line;
        uint8_t Mode;
        int32_t Picture;
    } cases[] = {
        {"VIEW, 0, 3, 2", 3, 2},
        {"VIEW, 0, 3, 2X", 3, 0},
        {"VIEW, 0, 3X, 2", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // 7 marks a picture nobody wrote. "2X" in mode 3 overwrites it with 0, while "3X" turns
        // the mode itself into 0, and a mode other than 3 leaves the 7 standing.
        ZoomLevel = 7;
        Run(c.Line);
        EXPECT_EQ(ViewMode, c.Mode);
        EXPECT_EQ(ZoomLevel, c.Picture);
    }
}

TEST_F(CmdPresentationTest, ViewValues) {
    struct Case {
        const char* line;
        uint8_t mode;
        float fov, scale;
        uint8_t bars;
    };
    const Case cases[] = {
        {"VIEW, 0, 0, 0, -1", 0, Pi3, 1.2f, 0},              // below 0: the start value
        {"VIEW, 0, 0, 0, 0", 0, 0.5f, 1.2f, 0},              // 0: unchanged
        {"VIEW, 0, 2", 2, 0.5f, 1.2f, 0},                    // the "Camera" overlay, bars cleared
        {"VIEW, 0, 1, 0, 0, 2, 0, 0, 1", 1, 0.5f, 2.0f, 1},  // sixth value: bars
        {"VIEW, 0, 0, 0, 0, -3", 0, 0.5f, 1.2f, 0},          // scale below 0: the start value
        {"VIEW, 0, 256", 0, 0.5f, 1.2f, 0},                  // the low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // 0.5 differs from the start value Pi3, so a row shows whether the field of view was left
        // alone (0.5) or set back (Pi3).
        EyeFieldOfView = 0.5f;
        ProjectionScaleX = 1.2f;
        // Set again before each row because a VIEW without a bars value clears them; starting from
        // 0 would hide that.
        MovieBarsShown = 1;
        Run(c.line);
        EXPECT_EQ(ViewMode, c.mode);
        EXPECT_FLOAT_EQ(EyeFieldOfView, c.fov);
        EXPECT_FLOAT_EQ(ProjectionScaleX, c.scale);
        EXPECT_EQ(MovieBarsShown, c.bars);
    }
}

// The picture of mode 3 is a whole number or nothing: a number with a tail reads 0, as the
// mode before it does. Other modes leave the picture alone.
TEST_F(CmdPresentationTest, TheViewPictureIsReadWhole) {
    const struct {
        const char* Line;
        int32_t Picture;
    } cases[] = {
        {"VIEW, 0, 3, 2", 2},
        {"VIEW, 0, 3, 2x", 0},
        {"VIEW, 0, 3, 1.5", 0},
        {"VIEW, 0, 3, $3", 3},
        {"VIEW, 0, 2, 2", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        // Stands for "not written": the mode 2 row must still find 7, while a misread picture in
        // mode 3 must replace it with 0.
        ZoomLevel = 7;
        Run(c.Line);
        EXPECT_EQ(ZoomLevel, c.Picture);
    }
}

// The one-value commands: each line and what it leaves.
TEST_F(CmdPresentationTest, FlagsAndValues) {
    // Each command touches different globals, so a row carries its own check. The lambdas capture
    // nothing and read the globals when called, which has to be after Run.
    struct Case {
        const char* line;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"MASK, 2", [] { return MaskIndex == 2; }},
        {"MASK, 9", [] { return MaskIndex == 9; }},  // stored; the renderer draws nothing
        {"MOVIE_BAR, 1", [] { return MovieBarsShown == 1; }},
        {"MOVIE_BAR, 257", [] { return MovieBarsShown == 1; }},
        {"MOVIE_BAR, 2", [] { return MovieBarsShown == 2; }},
        {"WATER_PARAM, 2, , -3, , 0.4",
         [] {
             // The second and fourth values are empty. The third, -3, lands in NOSWIMHEIGHT and
             // the fifth, 0.4, in WaveAmplitude, so an empty place still counts as a position.
             return WaterLevel == 2 && SystemSettings.SWIMHEIGHT == -1.6f && SystemSettings.NOSWIMHEIGHT == -3 &&
                    WaveAmplitude == 0.4f;
         }},
        {"SHADOWS, 0, 0, 1, 0, 0",
         [] { return !ShadowGroup[0] && ShadowGroup[2] && !ShadowGroup[4] && ShadowGroupAny; }},
        {"SHADOWS, 0, 0, 0, 0, 0", [] { return !ShadowGroup[0] && !ShadowGroupAny; }},
        {"WATER, 2", [] { return WaterQuality == 2; }},
        {"WATER, 300", [] { return WaterQuality == 44; }},  // the low byte
        {"MIRROR, 0", [] { return !MirrorEnabled; }},
        {"MIRROR, -1", [] { return !MirrorEnabled; }},
        {"SUNFLARE, 0, 1", [] { return !SunFlareEnabled && SunEnabled; }},
        {"GROUND, 0", [] { return !GroundEnabled; }},
        {"SHADOW_VOLDIST, 40", [] { return SystemSettings.SHADOWVOLDIST == 40; }},
        {"SHADOW_VOLCOLOR, $80102030", [] { return ShadowColor == 0x80102030u; }},
        {"SHADOW_VOLCOLOR", [] { return ShadowColor == 0x40000000u; }},
        {"WEATHER_MIN_DIST, 12", [] { return WeatherMinDistance == 12; }},
        {"WEATHER_MIN_DIST", [] { return WeatherMinDistance == 5; }},  // not given: unchanged
        {"SKY_BACK, 1", [] { return SkyBackIndex == 1; }},
        {"SKY_BACK, -4", [] { return SkyBackIndex == 0; }},
        {"SKY_BACK, 999", [] { return SkyBackIndex == 2; }},
        {"LIGHT_GAMMA, 5", [] { return LightGamma == 2.0f; }},
        {"LIGHT_GAMMA, 0.1", [] { return LightGamma == 0.5f; }},
        {"LIGHT_GAMMA, 1.5", [] { return LightGamma == 1.5f; }},
        {"LIGHT_GAMMA, DIM", [] { return LightGamma == 0.75f; }},  // the owner variable
        {"LIGHT_GAMMA, NOWHERE", [] { return LightGamma == 1.0f; }},
        {"LIGHT, 0.7, 0.2", [] { return SystemSettings.LIGHTFACTOR[0] == 0.7f && !FixedLight.On; }},
        {"SHADOW_SOURCE_SKY", [] { return LightSourceObject == -1; }},
        {"STRATEGYBORDER, 10, 20, 30, 40, 8",
         [] {
             // The first two borders are added to the low extents and the last two taken from the
             // high ones: -100 + 10 = -90, -100 + 20 = -80, 100 - 30 = 70, 100 - 40 = 60. The
             // fifth value is the height limit.
             return SystemSettings.STRATEGYBORDER[1] == 20 && StrategyHeightLimit == 8 &&
                    StrategyBounds[0] == -90 && StrategyBounds[1] == -80 && StrategyBounds[2] == 70 &&
                    StrategyBounds[3] == 60 && !StrategyBoundsSet;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ResetToStartState();  // each line from the fixture's start
        SetUp();
        // The presets from here on must follow SetUp, which would put WeatherMinDistance back to
        // 0. Light source 3 makes the -1 of SHADOW_SOURCE_SKY a visible change, and 5 shows that
        // an empty WEATHER_MIN_DIST keeps the old value.
        LightSourceObject = 3;
        WeatherMinDistance = 5;
        std::fill(std::begin(StrategyExtent), std::end(StrategyExtent), 0.0f);
        StrategyExtent[0] = StrategyExtent[1] = -100;
        StrategyExtent[2] = StrategyExtent[3] = 100;
        Run(c.line, {{"DIM", 0.75f}});
        EXPECT_TRUE(c.holds());
    }
}

// With no back textures the last row is -1: held to 0 first, then to the last row.
TEST_F(CmdPresentationTest, SkyBackWithoutBackTexturesIsNone) {
    SkyBackTextures.clear();
    for (const char* line : {"SKY_BACK, 2", "SKY_BACK, -4", "SKY_BACK, 0"}) {
        SCOPED_TRACE(line);
        // Neither a valid row nor the expected -1, so each line has to write the index itself. For
        // example -4 is first raised to 0, then lowered to the last row, -1.
        SkyBackIndex = 5;
        Run(line);
        EXPECT_EQ(SkyBackIndex, -1);
    }
}

TEST_F(CmdPresentationTest, LightSourceFixesTheLightOrGivesItBack) {
    // Values one to three are the direction and seven to nine the colour. The empty second vector
    // between them comes out as (0, 1, 0).
    Run("LIGHT_SOURCE, 0, -1, 0, , , , 1, 0.5, 0.5");
    EXPECT_TRUE(FixedLight.On);
    ExpectNear(FixedLight.Direction, Vector3(0, -1, 0));
    ExpectNear(FixedLight.Second, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(FixedLight.Color[0], 1);
    EXPECT_FLOAT_EQ(FixedLight.Color[1], 0.5f);
    Run("LIGHT_SOURCE, 0, 0, 0");
    EXPECT_FALSE(FixedLight.On);
    // The length is about 0.07. The light is already off from the line before, so this checks that
    // too short a direction does not switch it on.
    Run("LIGHT_SOURCE, 0.05, 0.05, 0");  // shorter than 0.1
    EXPECT_FALSE(FixedLight.On);
}

TEST_F(CmdPresentationTest, LightWithAColourTakesTheLightCamerasDirection) {
    // A direction of length 1 that LIGHT itself never names, so finding it in FixedLight proves it
    // was taken from the light camera.
    LightCamera.Direction = Vector3(0.6f, -0.8f, 0);
    FixedLight.Second = Vector3(0, 0, 1);
    // The first two values go to LIGHTFACTOR. The three colour values after them are what turns
    // the fixed light on; the LIGHT row in FlagsAndValues gives none and leaves it off.
    Run("LIGHT, 0.4, 0.3, 1, 0.9, 0.8");
    EXPECT_TRUE(FixedLight.On);
    ExpectNear(FixedLight.Direction, LightCamera.Direction);
    ExpectNear(FixedLight.Second, Vector3(0, 0, 1));  // the up is not changed
    EXPECT_FLOAT_EQ(FixedLight.Color[2], 0.8f);
    EXPECT_FLOAT_EQ(SystemSettings.LIGHTFACTOR[1], 0.3f);
}

// One running sequence: the margin, the volume list and the placed object's volume carry over from
// line to line, so the order of the steps matters.
TEST_F(CmdPresentationTest, ShadowVol) {
    ShadowBoxMargin = 0.5f;
    Run("SHADOW_VOL");
    EXPECT_TRUE(ShadowVolumesOn);
    EXPECT_FLOAT_EQ(ShadowBoxMargin, 0.5f);
    EXPECT_FALSE(ShadowVolumeForce);

    ShadowVolumeList = {0, 1};
    const int32_t type = AddNamedObjectType("ROCK");
    PlaceObject(type, Vector3(0, 0, 0));
    // A made-up size and data stand for a built volume, so the test can tell a kept volume from a
    // released one.
    MapObjectList[0].ShadowVolumeSize = 12;
    MapObjectList[0].ShadowVolumeData = {1, 2, 3};
    Run("SHADOW_VOL, 0, , 1");
    EXPECT_FALSE(ShadowVolumesOn);
    EXPECT_TRUE(ShadowVolumeForce);
    EXPECT_TRUE(ShadowVolumeList.empty());
    EXPECT_EQ(MapObjectList[0].ShadowVolumeSize, 12);  // release switch off: volumes kept

    // With the release switch on, the object's volume must be gone by the end. It is checked only
    // after both following lines, so the test does not say which of them frees it.
    ShadowVolumeRelease = true;
    Run("SHADOW_VOL, 1, , -1");  // any force value but 0 sets it
    EXPECT_TRUE(ShadowVolumeForce);
    Run("SHADOW_VOL, ON, 0.3, 0");  // ON is no variable: 1
    EXPECT_TRUE(ShadowVolumesOn);
    EXPECT_FLOAT_EQ(ShadowBoxMargin, 0.3f);
    EXPECT_FALSE(ShadowVolumeForce);
    EXPECT_EQ(MapObjectList[0].ShadowVolumeSize, 0);
    EXPECT_TRUE(MapObjectList[0].ShadowVolumeData.empty());
}

// In a conversation the first value is a whole number only.
TEST_F(CmdPresentationTest, ShadowVolInAConversation) {
    const int32_t partner = PlaceCharacter(AddNamedCharacter("MILLER"), Vector3(0, 0, 5));
    // ON exists here with value 1, and the talk line "SHADOW_VOL, ON" still switches the volumes
    // off: the conversation form does not look the name up.
    ScriptVarsStore vars(MakeScriptVars({{"ON", 1}}));
    const std::pair<const char*, bool> cases[] = {
        {"SHADOW_VOL, 0.5", false}, {"SHADOW_VOL, 1", true}, {"SHADOW_VOL, ON", false},
        {"SHADOW_VOL", false},      {"SHADOW_VOL, 3", true},
    };
    for (auto [line, on] : cases) {
        // Starts from the opposite of the expected result, so a line that does nothing fails.
        ShadowVolumesOn = !on;
        RunLineInTalk(line, partner, vars);
        EXPECT_EQ(ShadowVolumesOn, on) << line;
    }
    ShadowVolumesOn = false;
    // The same 0.5 that switched the volumes off in the talk switches them on here.
    TestScript("SHADOW_VOL, 0.5").Run();  // the general form: above 0
    EXPECT_TRUE(ShadowVolumesOn);
}

TEST_F(CmdPresentationTest, Weather) {
    // The line below leaves its first two values empty, so the source row 2 has to survive while
    // the blend falls from 0.5 to 0.
    SkyFrom = 2;
    SkyBlend = 0.5f;  // a change under way starts its blend again
    Run("WEATHER, , , 3, 1, 0, 0.05");
    EXPECT_EQ(SkyFrom, 2);
    EXPECT_EQ(SkyTo, 3);
    EXPECT_EQ(SkyToWeather, 1);
    EXPECT_FLOAT_EQ(SkyChangeTimer, 0);
    EXPECT_FLOAT_EQ(SkyBlend, 0);
    EXPECT_FLOAT_EQ(SkyBlendRate, 0.05f);
    // The second value is the weather of the source sky, and it also becomes the current
    // WeatherKind.
    Run("WEATHER, 999, 3");
    EXPECT_EQ(SkyFrom, 0);  // past the last row: the first, not the last
    EXPECT_EQ(SkyFromWeather, 3);
    EXPECT_EQ(WeatherKind, 3);
    // Below the first row and past the last both give row 0. SkyTo was 3 from the first line, so
    // its 0 here is a real change.
    Run("WEATHER, -2, , 7");
    EXPECT_EQ(SkyFrom, 0);
    EXPECT_EQ(SkyTo, 0);
}

TEST_F(CmdPresentationTest, FogColourRangeAndSky) {
    struct Case {
        const char* line;
        uint32_t colour;
        float start, end;
        bool sky;
    };
    const Case cases[] = {
        {"FOG, 255, 255, 255, 0.2, 0.5", 0xFFFFFFFFu, 0.2f, 0.5f, false},
        {"FOG, 0, 256, 0", 0xFF010000u, 0, 0, false},  // green carries into red
        {"FOG, 10, 20, 30, 0.1, 0.9, 1", 0xFF0A141Eu, 0.1f, 0.9f, true},
        {"FOG, $10, 0, 0, 0.1, 0.9, 0", 0xFF100000u, 0.1f, 0.9f, false},
        {"FOG, 0, 0, 0, 0.1, 0.9, -1", 0xFF000000u, 0.1f, 0.9f, false},  // the sky fogged above 0 only
    };
    // Nothing is reset between rows, so each FOG line must set everything that is checked. The
    // third row turns the sky fog on and the fourth has to turn it off again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        EXPECT_EQ(SystemSettings.FOGCOLOR, c.colour);
        // The bytes hold red, green, blue in that order. For 0xFF0A141E they are 10, 20, 30.
        EXPECT_EQ(FogColorBytes[0], uint8_t(c.colour >> 16));
        EXPECT_EQ(FogColorBytes[1], uint8_t(c.colour >> 8));
        EXPECT_EQ(FogColorBytes[2], uint8_t(c.colour));
        EXPECT_FLOAT_EQ(FogStartFraction, c.start);
        EXPECT_FLOAT_EQ(FogEndFraction, c.end);
        EXPECT_EQ(SkyFogEnabled, c.sky);
        EXPECT_TRUE(FogEnabled);
        float start = 0, end = 0, density = 0;
        // The camera gets distances, not fractions: each fraction times VIEWDISTMAX.
        Camera.GetFogRange(start, end, density);
        EXPECT_FLOAT_EQ(start, SystemSettings.VIEWDISTMAX * c.start);
        EXPECT_FLOAT_EQ(end, SystemSettings.VIEWDISTMAX * c.end);
        EXPECT_FLOAT_EQ(density, SystemSettings.FOGDENSITYMIN);
    }
}

TEST_F(CmdPresentationTest, ViewDistRadiiRatioAndFog) {
    struct Case {
        const char* line;
        int32_t near, far, terrain;
        float ratio, start, end;
    };
    // The fog fractions are 0.6 and 0.85 times a factor. In the second row the fifth value 0.5
    // gives 0.3 and 0.425. The first and third rows give no fifth value above 0, and their results
    // match the fourth value as factor: 1 and 0.5.
    const Case cases[] = {
        {"VIEW_DIST, 6, 6, 6, 1, 0", 6, 6, 6, 1, 0.6f, 0.85f},
        {"VIEW_DIST, 4, 8, 5, 2, 0.5", 4, 8, 5, 2, 0.3f, 0.425f},
        {"VIEW_DIST, 3, 3, 3, 0.5, -1", 3, 3, 3, 0.5f, 0.3f, 0.425f},
        // The cell ring held to 64 cells, the region radii to the region grid.
        {"VIEW_DIST, 100000, -5, 2000000000, 1, 1", 64, 0, 128, 1, 0.6f, 0.85f},
        {"VIEW_DIST, 65, 100, 127, 1, 1", 64, 100, 127, 1, 0.6f, 0.85f},
        {"VIEW_DIST, 64, 129, -1, 1, 1", 64, 128, 0, 1, 0.6f, 0.85f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Run(c.line);
        EXPECT_EQ(ViewRingRadius[0], c.near);
        EXPECT_EQ(ViewRingRadius[3], c.far);
        EXPECT_EQ(RegionWalkRadius, c.terrain);
        EXPECT_FLOAT_EQ(ViewDistanceRatio, c.ratio);
        EXPECT_FLOAT_EQ(FogStartFraction, c.start);
        EXPECT_FLOAT_EQ(FogEndFraction, c.end);
        // A ring of radius r is a full square of 2r + 1 cells a side: radius 4 gives 81 entries,
        // radius 0 still gives one. Using the held radii here checks that the tables are sized
        // after the limits apply, for example 129 * 129 for a near value of 100000.
        const size_t side = size_t(2 * c.near + 1), regions = size_t(2 * c.far + 1);
        EXPECT_EQ(ViewRings[0].size(), side * side);
        EXPECT_EQ(ViewRings[3].size(), regions * regions);
    }
}

TEST_F(CmdPresentationTest, SkySwitchesAndAMissingMeshKeepsTheOldOne) {
    // Marker indexes: a mesh that fails to load, or a refused name, must leave them as they are.
    SkyPanoramaMesh = 7;
    SkyFloorMesh = 8;
    // Has to exist before the first Run, since the messages about the missing mesh files are read
    // from it further down.
    EngineLogCapture log;
    Run("SKY, NOPANORAMA, , 0, 0, 0.5, 2\nFLOOR, NOFLOOR");
    EXPECT_EQ(SkyPanoramaMesh, 7);
    EXPECT_EQ(SkyFloorMesh, 8);
    EXPECT_FALSE(SkySwitches.LayerDrift);
    EXPECT_FALSE(SkySwitches.CloudLayer);
    EXPECT_FLOAT_EQ(SkySwitches.PanoramaHeight, 0.5f);
    EXPECT_FLOAT_EQ(SkySwitches.PanoramaHeightScale, 2);
    // Switches not given stay; a cloud layer value other than 0 turns it on.
    SkySwitches.LayerDrift = true;
    // Without a name only the switches are handled. LayerDrift was set by hand just before, so it
    // shows that an empty value does not clear it.
    Run("SKY, , , , -1");
    EXPECT_TRUE(SkySwitches.LayerDrift);
    EXPECT_TRUE(SkySwitches.CloudLayer);
    EXPECT_NE(log.Text().find("NOPANORAMA.fmx"), std::string::npos);
    EXPECT_NE(log.Text().find("NOFLOOR.fmx"), std::string::npos);
    Run("SKY, ..\\PANORAMA\nFLOOR, SUB\\FLOOR");  // names that leave the folder do nothing
    EXPECT_EQ(SkyPanoramaMesh, 7);
    EXPECT_EQ(SkyFloorMesh, 8);
}

TEST_F(CmdPresentationTest, TextureDirStaysBelowTheDataFolder) {
    struct Case {
        const char* line;
        std::string folder;  // after the data folder; empty: unchanged
    };
    // Accepted names are put in upper case and end in exactly one backslash, whether or not the
    // script wrote one. Refused are an empty name, any ".." part, a leading backslash, a drive and
    // an empty part between two backslashes.
    const Case cases[] = {
        {"TEXTURE_DIR, Texture\\High", "TEXTURE\\HIGH\\"},
        {"TEXTURE_DIR, Texture\\", "TEXTURE\\"},
        {"TEXTURE_DIR, Low", "LOW\\"},
        {"TEXTURE_DIR", ""},
        {"TEXTURE_DIR, ..\\Other", ""},
        {"TEXTURE_DIR, Texture\\..\\..", ""},
        {"TEXTURE_DIR, \\Texture", ""},
        {"TEXTURE_DIR, C:\\Texture", ""},
        {"TEXTURE_DIR, Texture\\\\High", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        DataFolder = "/data/";
        // A refused name must leave this text untouched, and no accepted row can produce it.
        TextureFolder = "KEPT";
        Run(c.line);
        EXPECT_EQ(TextureFolder, c.folder.empty() ? "KEPT" : DataFolder + c.folder);
    }
}

TEST_F(CmdPresentationTest, WaterShaderNamesAFileOfTheScriptFolder) {
    ScratchFolder folder("cmdpresentation_water");
    std::filesystem::create_directories(folder.File("Script"));
    WaterSettingsType other;
    // Differs from the 2 that ResetWater leaves, so the density alone tells whether a file was
    // read.
    other.Density = 5;
    ASSERT_TRUE(WriteFileBytes(folder.File("Script/Lake.wsh"), BuildWaterSettings(other)));
    // This file really exists one level above the script folder. Without it the two "Outside" rows
    // would pass merely because there was nothing to load.
    ASSERT_TRUE(WriteFileBytes(folder.File("Outside.wsh"), BuildWaterSettings(other)));
    ScriptFolder = folder.Folder() + "Script/";
    struct Case {
        const char* line;
        float density;
    };
    const Case cases[] = {
        {"WATER_SHADER, ..\\Outside", 2},
        {"WATER_SHADER, ../Outside", 2},
        {"WATER_SHADER, NoSuchLake", 2},
        {"WATER_SHADER, Lake", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts the density back to 2 before each row, so the result does not depend on where the
        // accepted file stands in the table.
        ResetWater();
        Run(c.line);
        EXPECT_FLOAT_EQ(WaterSettings.Density, c.density);
    }
}

}  // namespace
