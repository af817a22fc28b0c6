// The fight with the rifleman on the east road, played through the built program as a person
// plays it: from a game saved twenty paces before him, where he opens fire, the player loads
// (Home), draws the rifle (2), looks through its sight (F7), nudges the mouse to put the
// sight's cross on him and holds the left button down until he falls. The keys are held for
// real durations, whatever the frame time: the same script, timed in milliseconds, wins at
// 50 ms a frame as at 33.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"

#include "base/UnitActions.h"
#include "base/UnitGlobal.h"
#include "data/UnitCatalogueReader.h"
#include "render/UnitPanelLayout.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "world/UnitInventoryUse.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace riflemanfight {

namespace fs = std::filesystem;

constexpr int32_t Width = 1024, Height = 768;
const Vector3Type RiflemanAt = Vector3(84, 0, 0);
constexpr float Paces = 20;  // where he opens fire
constexpr int32_t RunMilliseconds = 21000;

CharacterItemType& Hero() { return CharacterList[size_t(PlayerCharacter)]; }
int32_t HeroRow(const char* item) {
    const int32_t type = FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, item);
    for (size_t i = 0; i < Hero().Inventory.size(); ++i)
        if (Hero().Inventory[i].Item == type) return int32_t(i);
    return -1;
}

// One input event at a moment of the run, in milliseconds.
struct TimedInput {
    int32_t At;
    std::string Event;
};
// The run as a person plays it, each key held for a real duration: the save loaded, the
// rifle taken in hand from the inventory (F3, a click on its cell, Space, the mouse back to
// the middle, F3) and drawn (2),
// the sight (F7), the mouse nudged down to put the cross on him, the button held.
std::vector<TimedInput> Fight(int32_t rifleX, int32_t rifleY) {
    const std::string cell = std::to_string(rifleX) + " " + std::to_string(rifleY);
    return {{200, "key down Home"},    {350, "key up Home"},      {800, "key down F3"},
            {950, "key up F3"},        {1300, "cursor " + cell},  {1400, "button down left"},
            {1500, "button up left"},  {1800, "key down Space"},  {1950, "key up Space"},
            {2100, "cursor 512 384"},  {2300, "key down F3"},     {2450, "key up F3"},       {2900, "key down 50"},
            {3050, "key up 50"},       {3800, "key down F7"},     {3950, "key up F7"},
            {4300, "cursor 512 392"},  {4400, "cursor 512 386"},  {4700, "button down left"},
            {RunMilliseconds - 500, "button up left"}};
}

std::string ScriptAt(int32_t frameTime, const std::vector<TimedInput>& inputs) {
    std::string script;
    int32_t last = 0;
    for (const TimedInput& e : inputs) {
        const int32_t frame = std::max(last, e.At / frameTime + 1);
        script += std::to_string(frame) + " " + e.Event + "\n";
        last = frame;
    }
    return script;
}

class RiflemanFightPlayTest : public ProgramTest {
  protected:
    // The game saved as "QUICK" (Insert saves it, Home loads it) with the player twenty paces
    // west of the rifleman, facing him, a rifle and cartridges in the pack; the rifle's cell
    // in the inventory panel, where a click picks it.
    void SaveBeforeTheRifleman() {
        StandingSaveType save;
        save.ProgramFolder = (home / "prog").string();
        save.Width = Width, save.Height = Height;
        save.X = RiflemanAt.x - Paces, save.Z = RiflemanAt.z;
        save.Forward = Vector3(1, 0, 0);
        save.Look = Vector3(1, -0.1f, 0);
        save.Prepare = [this] {
            RunCommandLine("ITEM_ADD, Rifle, 1", OwnerCharacter, PlayerInstance);
            RunCommandLine("ITEM_ADD, Cartridges, 20", OwnerCharacter, PlayerInstance);
            const int32_t row = HeroRow("Rifle");
            ASSERT_TRUE(row >= 0 && row < PanelVisibleSlots);
            const PanesPointType rifle = PanelGridCellOnScreen(row, /*partnerGrid=*/false);
            RifleX = rifle.X, RifleY = rifle.Y;
        };
        std::string error;
        ASSERT_TRUE(SaveQuickStanding(save, error)) << error;
    }
    int Play(int32_t frameTime, const fs::path& report, const std::string& more = "") {
        const fs::path file = home / "fight.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << ScriptAt(frameTime, Fight(RifleX, RifleY));
        return Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                   " --constant-frame-time " + std::to_string(frameTime) + " --quit-after-frame " +
                   std::to_string(RunMilliseconds / frameTime) + " --input-script '" + file.string() +
                   "' --state-report '" + report.string() + "' " + more);
    }
    int32_t RifleX = 0, RifleY = 0;
    static int32_t Count(const std::string& report, const std::string& words) {
        int32_t n = 0;
        for (size_t at = report.find(words); at != std::string::npos; at = report.find(words, at + 1)) ++n;
        return n;
    }
};

// The first shot, at 50 ms a frame: the view narrowed by the sight, its cross on him and the
// tracer reaching up to him (the muzzle flash lies below the narrowed view).
constexpr int32_t FirstShotFrame50 = 4700 / 50 + 1;

TEST_F(RiflemanFightPlayTest, TheSightedRifleWinsTheFightFromWhereHeOpensFire) {
    SaveBeforeTheRifleman();
    for (const int32_t frameTime : {50, 33}) {
        SCOPED_TRACE(frameTime);
        const fs::path report = home / ("fight" + std::to_string(frameTime) + ".txt"),
                       shot = home / "RiflemanFight.png";
        ASSERT_EQ(Play(frameTime, report,
                       frameTime == 50 ? "--screenshot-at-frame " + std::to_string(FirstShotFrame50) + " '" +
                                             shot.string() + "'"
                                       : ""),
                  0);
        const std::string r = ReadReport(report);
        SCOPED_TRACE(r);
        EXPECT_GE(Count(r, " character EVENT_HIT "), 1) << "he was hit";
        EXPECT_EQ(Count(r, " character EVENT_DEAD "), 1) << "he fell";
        EXPECT_NE(ReportLine(r, "global RIFLEMANDEAD ").find("1.000"), std::string::npos);
        EXPECT_GT(std::atof(ReportLine(r, "health ").c_str() + 7), 0) << "the player lives";
        if (frameTime != 50) continue;
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
        ASSERT_FALSE(pixels.empty());
        ExpectMatchesGoldenImage("core", "RiflemanFight", pixels, width, height);
    }
}

}  // namespace riflemanfight
