// The sample world's village through the built program: a new game whose player is put by
// the well in the square (one line added to the map's new-game handler in the test's copy)
// steps back and looks north over the square: the cobbles, the well's thatch and the houses
// are drawn, and the well's trickle plays near.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The share of the pixels in a band of rows that the test picks.
template <typename Test>
double Share(const std::vector<uint32_t>& p, int width, int top, int bottom, Test test) {
    int picked = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) picked += test(p[size_t(y * width + x)]) ? 1 : 0;
    return double(picked) / double((bottom - top) * width);
}
int Red(uint32_t c) { return int(c >> 16 & 0xFF); }
int Green(uint32_t c) { return int(c >> 8 & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

TEST_F(ProgramTest, TheVillageSquareIsDrawnWithItsWellAndHouses) {
    SwitchGuideOff();
    AddToNewGame("MAIN_CHARACTER_POS_OBJ_NEAR, VillageWell01");
    const fs::path script = home / "steps.txt", report = home / "state.txt", shot = home / "square.png";
    // Walk back from the well, then look a little up over the square.
    const std::string text = "3 key down Down\n45 key up Down\n50 cursor 320 228\n";
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(
        Run("--start --windowed --width 640 --height 480 --constant-frame-time 33 --quit-after-frame 62 "
            "--input-script '" +
            script.string() + "' --state-report '" + report.string() + "' --screenshot-at-frame 60 '" +
            shot.string() + "'"),
        0)
        << Output();
    const std::string r = ReadReport(report);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(ReportLine(r, "position").c_str(), "position %f %f %f", &x, &y, &z), 3) << r;
    EXPECT_NEAR(x, 60, 1.0f) << "by the well, which stands at (60, 12)";
    EXPECT_LT(z, 10.0f) << "stepped back south of it";
    EXPECT_NEAR(y, 1.4f, 0.05f) << "on the village's level ground";
    // The well's trickle plays, heard well; the hens and the forge farther off.
    const std::string ambient = ReportLine(r, "ambient");
    float well = 1;
    const size_t at = ambient.find("\"VillageWell\" 1 ");
    ASSERT_NE(at, std::string::npos) << ambient;
    ASSERT_EQ(std::sscanf(ambient.c_str() + at, "\"VillageWell\" 1 %f", &well), 1);
    EXPECT_LT(well, 0.5f) << ambient;

    int width = 0, height = 0;
    const std::vector<uint32_t> p = Screenshot(shot, width, height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    // The bottom of the view is the square's grey cobbles, not the meadow's green.
    const double cobbles = Share(p, width, height * 3 / 4, height, [](uint32_t c) {
        return std::abs(Red(c) - Green(c)) < 30 && std::abs(Green(c) - Blue(c)) < 40 && Green(c) > 40;
    });
    EXPECT_GT(cobbles, 0.5) << "the square's cobbles";
    // Above it the well's and the houses' straw and plaster: warm, light colours.
    const double straw = Share(p, width, height / 4, height * 3 / 4, [](uint32_t c) {
        return Red(c) > 150 && Red(c) - Blue(c) > 50 && Green(c) > 110;
    });
    EXPECT_GT(straw, 0.03) << "thatch and plaster";
}

}  // namespace
