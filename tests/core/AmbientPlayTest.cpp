// The sample world's ambient sound in the running program: the wind placed near the start
// plays while the player stands there, at a level between full and silent, and the loop
// under water does not.
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/ProgramTestSupport.h"

namespace {

TEST_F(ProgramTest, TheSampleWindPlaysNearTheStart) {
    const std::filesystem::path report = home / "state.txt";
    ASSERT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame 40 "
                  "--state-report '" +
                  report.string() + "'"),
              0)
        << Output();
    const std::string r = ReadReport(report);
    const std::string line = ReportLine(r, "ambient ");
    ASSERT_FALSE(line.empty()) << r;
    // "ambient underwater 0 "Wind" playing level"
    std::istringstream fields(line);
    std::string word, underwater, name;
    int playing = -1;
    float level = -1;
    fields >> word >> word >> underwater >> name >> playing >> level;
    EXPECT_EQ(underwater, "0");
    EXPECT_EQ(name, "\"Wind\"");
    EXPECT_EQ(playing, 1) << line;
    // The wind stands about 22 units from the start, between its full (5) and silent (60) reach.
    EXPECT_GT(level, 0.1f) << line;
    EXPECT_LT(level, 0.6f) << line;
}

}  // namespace
