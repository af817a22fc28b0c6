// The sample world's global handlers through start-up and the frames after it: the first
// map's @EVENT_NEW with its 2D menu, the clock's @EVENT_TIMER in steps of the sample's
// TIMERSTEP, the F9 key's handler that runs every variable command and every condition, and
// the keys of the GPS, the clock, saving and loading.
#include <cmath>
#include <filesystem>

#include "base/UnitSettings.h"
#include "game/UnitPlayerState.h"
#include "render/UnitHud.h"
#include "script/UnitScriptRun.h"
#include "world/UnitDayTime.h"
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

// The new game's 2D menu, and the keys of the interface and game-flow commands as their
// presses will run them: F10 points the GPS at the nearest oak, Page Up sets the evening
// and the clock, Insert saves the game QUICK and Home loads it back.
TEST_F(SampleHandlersTest, TheNewGamesMenuAndTheGpsClockSaveAndLoadKeys) {
    ASSERT_EQ(Menu2DItems[0].size(), 1u);
    EXPECT_EQ(Menu2DItems[0][0].Procedure, "GREET");
    EXPECT_EQ(Menu2DItems[0][0].Text, "Welcome to Quillmoor");
    EXPECT_TRUE(Menu2DItems[1].empty());

    EventRecorder events;
    const auto press = [](const char* key) {
        const int32_t code = FindKeyName(key);
        ASSERT_GE(code, 0) << key;
        const int32_t line = KeyPressEventLine[size_t(code)];
        ASSERT_GE(line, 0) << key;
        RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), std::string("EVENT_KEYPRESS.") + key, line,
                  OwnerGlobal, -1);
    };
    press("F10");
    EXPECT_TRUE(GpsPanel.Shown);
    EXPECT_EQ(GpsPanel.TargetKind, 3);
    ASSERT_GE(GpsPanel.Target, 0);
    EXPECT_EQ(GroundObjectList[size_t(MapObjectList[size_t(GpsPanel.Target)].ObjectType)].Name, "Tree01");
    EXPECT_EQ(GpsPanel.Label, "The old oak");

    press("PAGEUP");
    EXPECT_NEAR(TimeOfDay * 24, 19, 1e-3);
    EXPECT_TRUE(SystemSettings.TIMEFLOW);
    EXPECT_FLOAT_EQ(TimeRunSpeed, 0.08f);

    Money = 12;
    press("INSERT");
    EXPECT_TRUE(std::filesystem::exists(SaveFolder + "QUICK.sav"));
    Money = 3;
    press("HOME");
    EXPECT_EQ(Money, 12);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), 1);
}

}  // namespace
