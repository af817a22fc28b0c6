// The README's way to a trout and back, played through the built program as a person plays it: from
// the bank a few steps south of the fishing rod, facing the pond, the player walks up to the
// rod and clicks it, takes it in hand from the inventory (F3, a click on its cell, Space,
// F3), walks on north down onto the jetty and along it until the rail at its end stops him,
// clicks to cast and reels the float in in pulls (the left button held two and a half
// seconds, let go a second), and the trout that takes the float is reeled in under the
// jetty's end and lands in the inventory. The keys are held for real durations, so the same
// script replays at 33 ms a frame and at 50.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/TimedInput.h"
#include "tests/support/WriteFile.h"

#include "tools/sample_data/SampleVillage.h"

#include "base/UnitGlobal.h"
#include "render/UnitPanelLayout.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace fishingplay {

namespace fs = std::filesystem;

constexpr int32_t Width = 800, Height = 600;

class FishingPlayTest : public ProgramTest {
  protected:
    // The game saved as "QUICK" (Home loads it) with the player on the bank south of the
    // rod, facing north over the pond; the cell of the inventory panel where the rod's row
    // will stand once it is picked up, where a click picks it.
    void SaveSouthOfTheRod() {
        StandingSaveType save;
        save.ProgramFolder = (home / "prog").string();
        save.Width = Width, save.Height = Height;
        save.X = FishingRodX, save.Z = FishingRodZ - 4;
        save.Look = Vector3(0, -0.2f, 1);
        save.Prepare = [this] {
            const int32_t rodRow = int32_t(CharacterList[size_t(PlayerCharacter)].Inventory.size());
            const PanesPointType cell = PanelGridCellOnScreen(rodRow, /*partnerGrid=*/false);
            RodX = cell.X, RodY = cell.Y;
        };
        std::string error;
        ASSERT_TRUE(SaveQuickStanding(save, error)) << error;
    }
    // The README's way from the save, as a person plays it; the run ends at `end` ms.
    std::string Way(int32_t frameTime, int32_t& end) const {
        const std::string middle = std::to_string(Width / 2) + " " + std::to_string(Height / 2);
        TimedInput in(frameTime);
        in.Hold(200, "Home", 150);
        // Up to the rod until its label shows over it, and a click on it.
        in.Hold(1000, "Up", 700).Click(2200, Width / 2, Height / 2);
        // In hand from the inventory: F3, its cell, Space, the mouse back to the middle, F3.
        in.Hold(2800, "F3", 150).Click(3300, RodX, RodY).Hold(3800, "Space", 150);
        in.At(4100, "cursor " + middle).Hold(4300, "F3", 150);
        // On north, down onto the jetty and along it until its end rail stops the walk.
        in.Hold(4800, "Up", 6000);
        // The cast, and once the float is down, the reel in pulls.
        constexpr int32_t Cast = 11500, Pull = 2500, Rest = 1000, Pulls = 20;
        in.Click(Cast, Width / 2, Height / 2);
        for (int32_t k = 0; k < Pulls; ++k) in.Hold(Cast + 2500 + k * (Pull + Rest), "left", Pull);
        end = Cast + 2500 + Pulls * (Pull + Rest) + 1000;
        return in.Text;
    }
    int32_t RodX = 0, RodY = 0;
};

TEST_F(FishingPlayTest, TheReadmesWayLandsATroutFromTheJettysEnd) {
    SwitchGuideOff();
    SaveSouthOfTheRod();
    for (const int32_t frameTime : {33, 50}) {
        SCOPED_TRACE(frameTime);
        int32_t end = 0;
        const fs::path input = home / "way.txt", report = home / ("state" + std::to_string(frameTime) + ".txt");
        WriteText(input, Way(frameTime, end));
        ASSERT_EQ(Run("--start --windowed --width " + std::to_string(Width) + " --height " + std::to_string(Height) +
                          " --constant-frame-time " + std::to_string(frameTime) + " --quit-after-frame " +
                          std::to_string(end / frameTime) + " --input-script '" + input.string() +
                          "' --state-report '" + report.string() + "'",
                      /*seconds=*/600),
                  0);
        const std::string r = ReadReport(report);
        SCOPED_TRACE(r);
        // The rod picked up and cast (only a rod in hand casts), and a trout (or more, as the
        // pulls cast again once one is in) in the pack.
        const std::string inventory = ReportLine(r, "inventory ");
        EXPECT_NE(inventory.find("\"Fishing rod\" 1"), std::string::npos) << inventory;
        EXPECT_NE(r.find(" -> 228 UseFishingRod"), std::string::npos) << "no cast";
        int32_t trout = 0;
        const size_t at = inventory.find("\"Trout\" ");
        if (at != std::string::npos) std::sscanf(inventory.c_str() + at, "\"Trout\" %d", &trout);
        EXPECT_GE(trout, 1) << inventory;
        // Where he fished from: the jetty's end, on its deck.
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(ReportLine(r, "position ").c_str(), "position %f %f %f", &x, &y, &z), 3);
        EXPECT_NEAR(x, JettyX, JettyWidth / 2);
        EXPECT_NEAR(z, JettyEndZ, 1.0f);
        EXPECT_NEAR(y, JettyDeckHeight, 0.05f);
    }
}

// The way back, as a person comes away from the fishing: from the jetty's end by its east
// rail, facing out over the water as after a catch, the mouse turns the view round toward the
// village in a few sweeps, a shade past the way along the rail, and Up is held until the
// rail, met at a glance, stops him. A step aside with the arrow away from it sets him free
// (the first run ends there); a little turn toward the middle and Up again take him along
// the deck and up the bank past the rod, off the jetty (the second run). The keys and the
// turns are timed, so the same script replays at 33 ms a frame and at 50.
TEST_F(FishingPlayTest, TheWayBackFromTheJettysEndLeadsUpTheBank) {
    SwitchGuideOff();
    StandingSaveType save;
    save.ProgramFolder = (home / "prog").string();
    save.Width = Width, save.Height = Height;
    save.X = JettyX + JettyWidth / 2 - 0.2f, save.Z = JettyEndZ - 0.6f, save.Y = JettyDeckHeight;
    save.Look = Vector3(0, -0.1f, 1);
    std::string error;
    ASSERT_TRUE(SaveQuickStanding(save, error)) << error;
    constexpr int32_t SteppedAside = 9000, End = 16000;
    for (const int32_t frameTime : {33, 50}) {
        SCOPED_TRACE(frameTime);
        TimedInput in(frameTime);
        in.Hold(200, "Home", 150);
        // Round to the left in sweeps of the mouse, the last a small one.
        for (int32_t k = 0; k < 7; ++k) in.At(1500 + 300 * k, "cursor 120 300");
        in.At(4000, "cursor 270 300");
        in.Hold(4500, "Up", 3500);
        in.Hold(8300, "Right", 600);  // facing south, the east rail is on his left
        in.At(9500, "cursor 450 300");  // a little toward the middle
        in.Hold(10000, "Up", 5500);
        const fs::path input = home / "back.txt";
        WriteText(input, in.Text);
        for (const int32_t end : {SteppedAside, End}) {
            SCOPED_TRACE(end);
            const fs::path report = home / ("back" + std::to_string(frameTime) + "_" + std::to_string(end) + ".txt");
            ASSERT_EQ(Run("--start --windowed --width " + std::to_string(Width) + " --height " +
                          std::to_string(Height) + " --constant-frame-time " + std::to_string(frameTime) +
                          " --quit-after-frame " + std::to_string(end / frameTime) + " --input-script '" +
                          input.string() + "' --state-report '" + report.string() + "'"),
                      0);
            const std::string r = ReadReport(report);
            SCOPED_TRACE(r);
            float x = 0, y = 0, z = 0;
            ASSERT_EQ(std::sscanf(ReportLine(r, "position ").c_str(), "position %f %f %f", &x, &y, &z), 3);
            if (end == SteppedAside) {
                EXPECT_LT(x, JettyX + JettyWidth / 2 - 0.5f) << "stepped aside from the rail";
                EXPECT_GT(z, JettyStartZ) << "on the deck";
            } else {
                EXPECT_LT(z, JettyRailsFromZ - 0.5f) << "up the bank past the rails' end";
                EXPECT_GT(y, JettyDeckHeight + 1.5f) << "on the bank's top";
            }
        }
    }
}

}  // namespace fishingplay

