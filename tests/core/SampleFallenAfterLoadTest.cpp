// The dead stay down across a load, and the rifleman on his feet again fires at a player
// already near. A load stands every placed character up (a saved game keeps a character's
// health, not his pose), so the sample's scripts lay the rifleman down again when a game
// saved after his fall is loaded, by every road, the F2 menu's too, which tells the scripts
// nothing; a game saved while he lived leaves him standing.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "core/UnitMenu.h"
#include "data/UnitCatalogueReader.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"

#include <gtest/gtest.h>

#include <functional>

namespace fallenafterload {

namespace fs = std::filesystem;

constexpr int32_t KeyHome = 36, KeyF2 = 113;

const CharacterInstanceType& Rifleman() {
    const int32_t row = FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, "Rifleman");
    for (const CharacterInstanceType& c : MapCharacterList)
        if (c.Character == row) return c;
    static const CharacterInstanceType none;
    return none;
}
float Global(const std::string& name) {
    for (const ScriptDialogVarType& v : GlobalVars)
        if (v.Name == name) return v.Value;
    return -1;
}

class SampleFallenAfterLoadTest : public ProgramTest {
  protected:
    void TearDown() override {
        pilot.Stop();
        ProgramTest::TearDown();
    }
    // The sample's own saves (the fuzz seeds) as the first slot and as QUICK, then the
    // program started without the guide, which would land and talk.
    void Start(const char* seed) {
        const fs::path saves = home / "prog" / "Data" / "Save",
                       file = fs::path(QM_SOURCE_DIR) / "tests/fuzz/corpus/sample_save" / (std::string(seed) + ".sav");
        fs::copy_file(file, saves / "Save00.sav", fs::copy_options::overwrite_existing);
        fs::copy_file(file, saves / "QUICK.sav", fs::copy_options::overwrite_existing);
        ASSERT_TRUE(pilot.Start((home / "prog").string(), 800, 600)) << pilot.Error();
        HelpCalled = false;
        HelpSuppressed = true;
        pilot.Wait(2);
    }
    TGameAutopilot pilot;
};

TEST_F(SampleFallenAfterLoadTest, TheDeadRiflemanLiesDownAgainAfterEveryLoad) {
    const struct {
        const char* Route;
        std::function<void(TGameAutopilot&)> Load;
    } routes[] = {
        {"Home", [](TGameAutopilot& p) { p.Tap(KeyHome); }},
        {"the F2 menu's load",
         [](TGameAutopilot& p) {
             p.Tap(KeyF2);
             p.ClickMainMenuRow(3);
             p.ClickSlotRow(0);
         }},
        {"the fallen player's list",
         [](TGameAutopilot& p) {
             RunCommandLine("MAIN_CHARACTER_PARAM_SUB, HEALTH, 1000", OwnerGlobal, -1);
             ASSERT_TRUE(p.WaitUntil([] { return ScriptMenuShown && ScriptMenuLoadList; }, 120));
             const ListPosType& list = SystemSettings.SAVELISTPOS;
             p.Click(list.Values[0] + 20, list.Values[2] + list.Values[3] / 2);
         }},
    };
    for (const char* seed : {"fight", "start"}) {
        const bool dead = std::string(seed) == "fight";
        for (const auto& r : routes) {
            SCOPED_TRACE(std::string(seed) + " by " + r.Route);
            Start(seed);
            r.Load(pilot);
            ASSERT_EQ(Global("RIFLEMANDEAD"), dead ? 1 : 0) << "the save was loaded";
            // Two seconds: several clock steps, each of which looks for a load.
            pilot.Wait(60);
            EXPECT_EQ(Rifleman().Pose.Action == ActionDead, dead) << int(Rifleman().Pose.Action);
            // Laid down once: the fall is not begun again at a later step.
            for (int32_t frame = 0; dead && frame < 30; ++frame) {
                const float before = Rifleman().Pose.AnimationTime;
                pilot.Wait(1);
                ASSERT_GE(Rifleman().Pose.AnimationTime, before) << frame;
            }
            pilot.Stop();
        }
    }
}

// His reset (the schedule that stands him up) raises no EVENT_NEAR for a player already
// within his twenty paces: he takes aim at him at once, and only when the player is near.
TEST_F(SampleFallenAfterLoadTest, OnHisFeetAgainTheRiflemanFiresAtAPlayerAlreadyNear) {
    for (const bool near : {true, false}) {
        SCOPED_TRACE(near ? "near" : "far");
        Start("fight");
        pilot.Tap(KeyHome);
        pilot.Wait(5);
        RunCommandLine(near ? "MAIN_CHARACTER_POS_CHAR, Rifleman" : "MAIN_CHARACTER_POS_CHAR, Trader", OwnerGlobal, -1);
        pilot.Wait(30);
        const int32_t character = FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, "Rifleman");
        int32_t row = 0;
        while (MapCharacterList[size_t(row)].Character != character) ++row;
        // What his schedule does when his time is up.
        RunCommandLine("CHARACTER_RESET_OWNER", OwnerCharacter, row);
        RunCommandLine("CHARACTER_ENABLED_OWNER, 1", OwnerCharacter, row);
        pilot.Wait(30);
        const CharacterItemType& rifleman = CharacterList[size_t(character)];
        EXPECT_EQ(rifleman.ScriptedAction, near ? 1 : 0);
        if (near) {
            EXPECT_EQ(rifleman.AiTarget, PlayerInstance);
        }
        pilot.Stop();
    }
}

}  // namespace fallenafterload
