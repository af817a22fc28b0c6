// The sample world's hare in the running program: placed east of the knight, in front of
// the start camera, it walks on its rig's root motion over the meadow while the player
// stands still.
#include "tests/support/ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct AnimalLine {
    int Row = -1, Type = -1, Action = -1;
    float X = 0, Y = 0, Z = 0;
};
AnimalLine ParseAnimal(const std::string& line) {
    AnimalLine a;
    if (std::sscanf(line.c_str(), "animal %d type %d position %f %f %f action %d", &a.Row, &a.Type, &a.X, &a.Y,
                    &a.Z, &a.Action) != 6)
        a.Row = -1;
    return a;
}

TEST_F(ProgramTest, TheSampleHareWalksOverTheMeadow) {
    const fs::path early = home / "early.txt", late = home / "late.txt", shot = home / "hare.png";
    ASSERT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 2 "
                  "--state-report '" +
                  early.string() + "'"),
              0);
    ASSERT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 150 "
                  "--state-report '" +
                  late.string() + "' --screenshot-at-frame 149 '" + shot.string() + "'"),
              0);
    const std::string before = ReadReport(early), after = ReadReport(late);
    const AnimalLine a = ParseAnimal(ReportLine(before, "animal 0 ")), b = ParseAnimal(ReportLine(after, "animal 0 "));
    ASSERT_EQ(a.Row, 0) << before;
    ASSERT_EQ(b.Row, 0) << after;
    EXPECT_EQ(b.Action, 4) << "walking";
    // Placed at (4, ground, 10) heading west: five seconds of walking (1.5 units a
    // second) take it some units away, along the ground.
    const float moved = std::hypot(b.X - a.X, b.Z - a.Z);
    EXPECT_GT(moved, 2.0f) << after;
    EXPECT_LT(moved, 10.0f) << after;
    EXPECT_LT(b.X, a.X) << "heading west first";
    int width = 0, height = 0;
    EXPECT_FALSE(Screenshot(shot, width, height).empty());
}

}  // namespace
