// The sample world's global handlers through start-up and the frames after it: the first
// map's @EVENT_NEW with its fog, film bars, music and 2D menu, the clock's @EVENT_TIMER in
// steps of the sample's TIMERSTEP, the F9 key's handler that runs every variable command and
// every condition, and the keys of the view, camera, sound, GPS, clock, save and load commands.
#include <cmath>
#include <filesystem>
#include <string>

#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "render/UnitHud.h"
#include "script/ObjectChoice.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/StartupTestSupport.h"

namespace {

class SampleHandlersTest : public SampleWorldGameTest {
  protected:
    // The key's handler as its press runs it (KeyPressEvent: the global script from the
    // key's line, for the player).
    static void PressKey(const char* key) {
        const int32_t code = FindKeyName(key);
        ASSERT_GE(code, 0) << key;
        const int32_t line = KeyPressEventLine[size_t(code)];
        ASSERT_GE(line, 0) << key;
        RunScript("Global", GlobalScriptHandle(), GlobalVarsHandle(), std::string("EVENT_KEYPRESS.") + key, line,
                  OwnerGlobal, -1);
    }
};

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

TEST_F(SampleHandlersTest, TheF9HandlerRunsEveryVariableCommandAndCondition) {
    PressKey("F9");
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
    PressKey("F9");
    EXPECT_EQ(GlobalVar("KEYS").Value, 2);
    EXPECT_EQ(GlobalVar("CHECKS").Value, 17);
}

// End starts both sample carts along "Lane", each from the way point it stands at or
// nearest to, the first with its bindings.
TEST_F(SampleHandlersTest, TheEndHandlerStartsBothCartsOnTheLane) {
    const int32_t cart = FindObjectTypeByName("CART01"), lane = FindWayByName("LANE");
    ASSERT_GE(cart, 0);
    ASSERT_GE(lane, 0);
    PressKey("END");
    int32_t started = 0;
    for (size_t row = 0; row < MapObjectList.size(); ++row) {
        const MapObjectItemType& o = MapObjectList[row];
        if (o.ObjectType != cart) continue;
        EXPECT_EQ(o.WayIndex, lane);
        EXPECT_GE(o.WayPointIndex, 1);
        EXPECT_EQ(o.WayTargetSpeed, 2);
        bool active = false;
        for (const ActiveObjectItemType& a : ActiveObjectList) active |= a.Active && a.ObjectIndex == int32_t(row);
        EXPECT_TRUE(active);
        ++started;
    }
    EXPECT_EQ(started, 2);
    EXPECT_EQ(GlobalVar("CARTWAY").Value, float(WayList[size_t(lane)].Id));
    EXPECT_EQ(GlobalVar("CARTPOINT").Value,
              float(WayList[size_t(lane)].Points[size_t(MapObjectList[size_t(FirstObjectOfType(cart))].WayPointIndex)].UserNumber));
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
    // F7: three narrower zoom views, then back to the view before the first.
    const float fov = EyeFieldOfView;
    const struct {
        int32_t zoom;
        float fov;
    } zooms[] = {{1, 0.6f}, {2, 0.4f}, {3, 0.25f}};
    for (const auto& z : zooms) {
        PressKey("F7");
        EXPECT_EQ(ViewMode, 3);
        EXPECT_EQ(ZoomLevel, z.zoom);
        EXPECT_FLOAT_EQ(EyeFieldOfView, z.fov);
    }
    PressKey("F7");
    EXPECT_EQ(ViewMode, 0);
    EXPECT_FLOAT_EQ(EyeFieldOfView, fov);
    EXPECT_EQ(MovieBarsShown, 1);
    // F8 steps behind the player and drops the bars; again gives the camera back.
    PressKey("F8");
    EXPECT_EQ(CameraPositionMode, 2);
    EXPECT_EQ(MovieBarsShown, 0);
    PressKey("F8");
    EXPECT_EQ(CameraPositionMode, 0);
    // F10 clears the fog and halves the music; again brings both back.
    PressKey("F10");
    EXPECT_FLOAT_EQ(FogStartFraction, 0.6f);
    EXPECT_FALSE(SkyFogEnabled);
    EXPECT_EQ(MusicVolume, 50);
    PressKey("F10");
    EXPECT_FLOAT_EQ(FogStartFraction, 0.06f);
    EXPECT_EQ(MusicVolume, 100);
}

// The new game: no 2D menu over the guide's talk (the greeting comes when the guide has
// spoken) and the map arrow pointing to the trader. Then the keys of the interface and
// game-flow commands as their presses will run them: Page Down points the GPS at the nearest
// oak, Page Up sets the evening and the clock, Insert saves the game QUICK and Home loads it back.
TEST_F(SampleHandlersTest, TheNewGamesMenuAndTheGpsClockSaveAndLoadKeys) {
    EXPECT_TRUE(Menu2DItems[0].empty());
    EXPECT_TRUE(Menu2DItems[1].empty());
    EXPECT_TRUE(GpsPanel.Shown);
    EXPECT_EQ(GpsPanel.TargetKind, 1);
    EXPECT_EQ(GpsPanel.Label, "Odo the trader");

    EventRecorder events;
    PressKey("PAGEDOWN");
    EXPECT_TRUE(GpsPanel.Shown);
    EXPECT_EQ(GpsPanel.TargetKind, 3);
    ASSERT_GE(GpsPanel.Target, 0);
    EXPECT_EQ(GroundObjectList[size_t(MapObjectList[size_t(GpsPanel.Target)].ObjectType)].Name, "Tree01");
    EXPECT_EQ(GpsPanel.Label, "The old oak");

    PressKey("PAGEUP");
    EXPECT_NEAR(TimeOfDay * 24, 19, 1e-3);
    EXPECT_TRUE(SystemSettings.TIMEFLOW);
    EXPECT_FLOAT_EQ(TimeRunSpeed, 0.08f);

    Money = 12;
    PressKey("INSERT");
    EXPECT_TRUE(std::filesystem::exists(SaveFolder + "QUICK.sav"));
    Money = 3;
    PressKey("HOME");
    EXPECT_EQ(Money, 12);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameSaved), 1);
    EXPECT_EQ(events.Count(OwnerGlobal, GlobalEventGameLoaded), 1);
}

// The character keys: K and L hand the player the knight and back, B wounds the knight
// (his handlers count), H calls his clone (once) and hares.
TEST_F(SampleHandlersTest, TheCharacterKeysSwitchWoundCloneAndAddHares) {
    const int32_t hero = PlayerCharacter, knight = FindCharacterByName("KNIGHT");
    ASSERT_GE(knight, 0);
    const Vector3Type start = PlayerPose.Position;
    PressKey("K");
    EXPECT_EQ(PlayerCharacter, knight);
    EXPECT_EQ(PlayerPose.Position.x, MapCharacterList[size_t(FirstPlacement(knight))].Pose.Position.x);
    PressKey("L");
    EXPECT_EQ(PlayerCharacter, hero);
    EXPECT_EQ(PlayerPose.Position.x, start.x);
    EXPECT_EQ(PlayerPose.Position.z, start.z);
    EXPECT_EQ(GlobalVar("SWITCHES").Value, 2);

    for (int i = 0; i < 3; ++i) PressKey("B");
    EXPECT_EQ(GlobalVar("KNIGHTHITS").Value, 2);
    EXPECT_EQ(GlobalVar("KNIGHTDEAD").Value, 1);
    EXPECT_EQ(CharacterList[size_t(knight)].Health, 0);

    // H and a repeat of it while held: one clone and six hares. A second later H calls six
    // more, and still one clone.
    const size_t characters = CharacterList.size(), animals = MapAnimalList.size();
    PressKey("H");
    PressKey("H");
    EXPECT_EQ(CharacterList.size(), characters + 1);
    EXPECT_EQ(MapAnimalList.size(), animals + 6);
    Frames(45);
    PressKey("H");
    EXPECT_EQ(CharacterList.size(), characters + 1);
    EXPECT_EQ(MapAnimalList.size(), animals + 12);
}

}  // namespace
