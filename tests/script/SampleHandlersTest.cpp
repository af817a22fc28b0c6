// The sample world's global handlers through start-up and the frames after it: the first
// map's @EVENT_NEW, the clock's @EVENT_TIMER in steps of the sample's TIMERSTEP, and the
// F9 key's handler that runs every variable command and every condition.
#include <cmath>
#include <string>

#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/StartupTestSupport.h"

namespace {

class SampleHandlersTest : public SampleWorldGameTest {};

TEST_F(SampleHandlersTest, NewGameAndTimerHandlersSetTheirGlobals) {
    ASSERT_EQ(ProgramMode, ProgramModeRunning);
    EXPECT_EQ(GlobalVar("VISITS").Value, 2);  // the first map's own @EVENT_NEW
    EXPECT_EQ(GlobalVar("SCORE").Value, 0);
    EventRecorder events;
    Frames(60);
    // A step of 0.0001 of a day is 0.375 s at the sample's clock speed: five in two seconds.
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventTimer), 5);
    EXPECT_EQ(GlobalVar("SCORE").Value, 5);
}

// The key handler as the key's press will run it (KeyPressEvent: the global script from the
// key's line, for the player).
TEST_F(SampleHandlersTest, TheF9HandlerRunsEveryVariableCommandAndCondition) {
    const int32_t f9 = FindKeyName("F9");
    ASSERT_GE(f9, 0);
    const int32_t line = KeyPressEventLine[size_t(f9)];
    ASSERT_GE(line, 0);
    RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), "EVENT_KEYPRESS.F9", line, OwnerGlobal, -1);
    EXPECT_EQ(GlobalVar("KEYS").Value, 1);
    EXPECT_EQ(GlobalVar("CHECKS").Value, 17);
    EXPECT_NEAR(GlobalVar("X").Value, -0.8f, 1e-6);
    EXPECT_NEAR(GlobalVar("Y").Value, 0, 1e-6);
    EXPECT_NEAR(GlobalVar("Z").Value, 0.6f, 1e-6);
    EXPECT_NEAR(GlobalVar("TOTAL").Value, 4, 1e-5);
    EXPECT_NEAR(GlobalVar("HALF").Value, 2.5f, 1e-5);
    EXPECT_EQ(GlobalVar("NAME").Text, "Welcome to Quillmoor");
    EXPECT_GE(GlobalVar("LUCK").Value, 1);
    EXPECT_LT(GlobalVar("LUCK").Value, 7);
    EXPECT_EQ(InputVariable, -1);  // the typing it started, it ended
    const ScriptDialogArrayType* heights = FindGlobalArray("HEIGHTS");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->Values[0], 5);

    // A second press: the same checks, KEYS counting on.
    RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), "EVENT_KEYPRESS.F9", line, OwnerGlobal, -1);
    EXPECT_EQ(GlobalVar("KEYS").Value, 2);
    EXPECT_EQ(GlobalVar("CHECKS").Value, 17);
}

// The first map's new game sets the fog, the film bars and the music.
TEST_F(SampleHandlersTest, NewGameSetsFogFilmBarsAndMusic) {
    EXPECT_FLOAT_EQ(FogStartFraction, 0.06f);
    EXPECT_FLOAT_EQ(FogEndFraction, 0.4f);
    EXPECT_TRUE(SkyFogEnabled);
    EXPECT_EQ(MovieBarsShown, 1);
    EXPECT_EQ(MusicName, "THEME");
    EXPECT_EQ(MusicLevel, 70);
}

// The keys of the view, camera and sound commands, as their presses run them.
TEST_F(SampleHandlersTest, ViewCameraAndFogKeys) {
    const auto press = [](const char* key) {
        const int32_t code = FindKeyName(key);
        ASSERT_GE(code, 0) << key;
        const int32_t line = KeyPressEventLine[size_t(code)];
        ASSERT_GE(line, 0) << key;
        RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), std::string("EVENT_KEYPRESS.") + key, line,
                  OwnerGlobal, -1);
    };
    // F7: three narrower zoom views, then back to the view before the first.
    const float fov = EyeFieldOfView;
    const struct {
        int32_t zoom;
        float fov;
    } zooms[] = {{1, 0.6f}, {2, 0.4f}, {3, 0.25f}};
    for (const auto& z : zooms) {
        press("F7");
        EXPECT_EQ(ViewMode, 3);
        EXPECT_EQ(ZoomLevel, z.zoom);
        EXPECT_FLOAT_EQ(EyeFieldOfView, z.fov);
    }
    press("F7");
    EXPECT_EQ(ViewMode, 0);
    EXPECT_FLOAT_EQ(EyeFieldOfView, fov);
    EXPECT_EQ(MovieBarsShown, 1);
    // F8 steps behind the player and drops the bars; again gives the camera back.
    press("F8");
    EXPECT_EQ(CameraPositionMode, 2);
    EXPECT_EQ(MovieBarsShown, 0);
    press("F8");
    EXPECT_EQ(CameraPositionMode, 0);
    // F10 clears the fog and halves the music; again brings both back.
    press("F10");
    EXPECT_FLOAT_EQ(FogStartFraction, 0.6f);
    EXPECT_FALSE(SkyFogEnabled);
    EXPECT_EQ(MusicVolume, 50);
    press("F10");
    EXPECT_FLOAT_EQ(FogStartFraction, 0.06f);
    EXPECT_EQ(MusicVolume, 100);
}

// The character keys: K and L hand the player the knight and back, B wounds the knight
// (his handlers count), H calls his clone (once) and hares.
TEST_F(SampleHandlersTest, TheCharacterKeysSwitchWoundCloneAndAddHares) {
    const auto press = [](const char* key) {
        const int32_t code = FindKeyName(key);
        ASSERT_GE(code, 0) << key;
        const int32_t line = KeyPressEventLine[size_t(code)];
        ASSERT_GE(line, 0) << key;
        RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), std::string("EVENT_KEYPRESS.") + key, line,
                  OwnerGlobal, -1);
    };
    const int32_t hero = PlayerCharacter, knight = FindCharacterByName("KNIGHT");
    ASSERT_GE(knight, 0);
    const Vector3Type start = PlayerPose.Position;
    press("K");
    EXPECT_EQ(PlayerCharacter, knight);
    EXPECT_EQ(PlayerPose.Position.x, MapCharacterList[size_t(FirstPlacement(knight))].Pose.Position.x);
    press("L");
    EXPECT_EQ(PlayerCharacter, hero);
    EXPECT_EQ(PlayerPose.Position.x, start.x);
    EXPECT_EQ(PlayerPose.Position.z, start.z);
    EXPECT_EQ(GlobalVar("SWITCHES").Value, 2);

    for (int i = 0; i < 3; ++i) press("B");
    EXPECT_EQ(GlobalVar("KNIGHTHITS").Value, 2);
    EXPECT_EQ(GlobalVar("KNIGHTDEAD").Value, 1);
    EXPECT_EQ(CharacterList[size_t(knight)].Health, 0);

    const size_t characters = CharacterList.size(), animals = MapAnimalList.size();
    press("H");
    press("H");
    EXPECT_EQ(CharacterList.size(), characters + 1);
    EXPECT_EQ(MapAnimalList.size(), animals + 12);
}

}  // namespace
