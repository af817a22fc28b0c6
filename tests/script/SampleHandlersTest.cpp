// The sample world's global handlers through start-up and the frames after it: the first
// map's @EVENT_NEW with its fog, film bars, music and 2D menu, the clock's @EVENT_TIMER in
// steps of the sample's TIMERSTEP, the F9 key's handler that runs every variable command and
// every condition, and the keys of the view, camera, sound, GPS, clock, save and load commands.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "render/UnitHud.h"
#include "script/ObjectChoice.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "graphics/UnitLight.h"
#include "script/UnitEvents.h"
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
    // Page Up pressed anew, once the wait after its last press has run out.
    static void PressPageUp() {
        while (GlobalVar("HOURWAIT").Value > 0) Frames(1);
        PressKey("PAGEUP");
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

// What the scene's light is at a moment, number for number: the light the day's hour gives
// the pair, what the device gets of it, its factors and the hour's.
std::vector<float> SceneLightNow() {
    const LightItemType& l = Light.LightList.at(size_t(MainLight));
    std::vector<float> n = {l.Color[0], l.Color[1], l.Color[2], l.Block.diffuse.r, l.Block.diffuse.g,
                            l.Block.diffuse.b, l.Block.ambient.r, l.Block.ambient.g, l.Block.ambient.b,
                            l.Direction[0], l.Direction[1], l.Direction[2], SystemSettings.LIGHTFACTOR[0],
                            SystemSettings.LIGHTFACTOR[1], LightTime, float(ShadowAlpha)};
    n.insert(n.end(), std::begin(DayLightFactors), std::end(DayLightFactors));
    return n;
}

// Page Up's hours in turn. The evening follows the clock from seven at twice its speed, and
// at its end (an hour of that clock, 78 s) the night comes by itself: midnight, the clock
// held, under the moon's own light, fixed, from above and the south, with the moon's
// shadows. A press at night brings the day back as the game began with it, light for light;
// a press in the evening brings the night at once, and the evening's end brings nothing
// more after it, at night or by the next day. A held key steps one hour, not one a repeat.
TEST_F(SampleHandlersTest, PageUpBringsTheEveningTheNightAndTheDayInTurn) {
    const std::vector<float> day = SceneLightNow();
    const auto atMidnightUnderTheMoon = [] {
        EXPECT_EQ(GlobalVar("NIGHT").Value, 2);
        EXPECT_EQ(LightTime, 0.0f);
        EXPECT_FALSE(SystemSettings.TIMEFLOW);
        EXPECT_TRUE(FixedLight.On);
        EXPECT_LT(FixedLight.Direction.y, 0);
        EXPECT_GT(FixedLight.Direction.z, 0);
        EXPECT_EQ(ShadowAlpha, SystemSettings.SHADOWALPHA / 2);
    };

    PressPageUp();
    PressKey("PAGEUP");  // held: the keyboard's repeat comes within the wait
    Frames(2300);  // 77 s at 30 frames a second
    EXPECT_EQ(GlobalVar("NIGHT").Value, 1);
    EXPECT_GT(LightTime * 24, 19.9f);
    EXPECT_TRUE(SystemSettings.TIMEFLOW);
    EXPECT_FALSE(FixedLight.On);
    Frames(60);
    atMidnightUnderTheMoon();
    Frames(300);
    EXPECT_EQ(LightTime, 0.0f) << "held";

    PressPageUp();
    EXPECT_EQ(GlobalVar("NIGHT").Value, 0);
    EXPECT_EQ(SceneLightNow(), day);
    EXPECT_FALSE(SystemSettings.TIMEFLOW);

    PressPageUp();
    Frames(30);
    PressPageUp();
    atMidnightUnderTheMoon();
    Frames(2400);
    atMidnightUnderTheMoon();
    PressPageUp();
    EXPECT_EQ(SceneLightNow(), day);
    PressPageUp();
    Frames(30);
    PressPageUp();
    PressPageUp();
    Frames(2400);
    EXPECT_EQ(GlobalVar("NIGHT").Value, 0);
    EXPECT_EQ(SceneLightNow(), day) << "no night left over from the evening";
}

// The hour is the program's, as the light is, but a saved game keeps Page Up's: loaded by
// Home it comes back at its own hour, the night's game under the moon, the day's game in the
// day's light; and a new game begun at night begins by day.
TEST_F(SampleHandlersTest, ASavedGameComesBackAtItsHourAndANewGameByDay) {
    const std::vector<float> day = SceneLightNow();
    PressPageUp();
    PressPageUp();
    const std::vector<float> night = SceneLightNow();
    ASSERT_TRUE(FixedLight.On);
    PressKey("INSERT");
    PressPageUp();
    ASSERT_EQ(SceneLightNow(), day);
    PressKey("HOME");
    EXPECT_EQ(GlobalVar("NIGHT").Value, 2);
    EXPECT_EQ(SceneLightNow(), night);

    PressPageUp();
    PressKey("INSERT");
    PressPageUp();
    PressPageUp();
    ASSERT_EQ(SceneLightNow(), night);
    GlobalVar("HOMEWAIT").Value = 0;  // the wait after the last load
    PressKey("HOME");
    EXPECT_EQ(GlobalVar("NIGHT").Value, 0);
    EXPECT_EQ(SceneLightNow(), day);

    PressPageUp();
    PressPageUp();
    ASSERT_EQ(SceneLightNow(), night);
    RunGlobalEvent(GlobalEventNew);
    EXPECT_EQ(GlobalVar("NIGHT").Value, 0);
    EXPECT_EQ(SceneLightNow(), day);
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
