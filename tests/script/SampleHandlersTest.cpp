// The sample world's global handlers through start-up and the frames after it: the first
// map's @EVENT_NEW, the clock's @EVENT_TIMER in steps of the sample's TIMERSTEP, and the
// F9 key's handler that runs every variable command and every condition.
#include <cmath>
#include <string>

#include "script/UnitScriptRun.h"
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

// The character keys: F7 and F8 hand the player the knight and back, F10 wounds the knight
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
    press("F7");
    EXPECT_EQ(PlayerCharacter, knight);
    EXPECT_EQ(PlayerPose.Position.x, MapCharacterList[size_t(FirstPlacement(knight))].Pose.Position.x);
    press("F8");
    EXPECT_EQ(PlayerCharacter, hero);
    EXPECT_EQ(PlayerPose.Position.x, start.x);
    EXPECT_EQ(PlayerPose.Position.z, start.z);
    EXPECT_EQ(GlobalVar("SWITCHES").Value, 2);

    for (int i = 0; i < 3; ++i) press("F10");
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
