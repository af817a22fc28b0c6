// A game saved with the rifle drawn, played through the built program as a person plays
// it: the hero (here given the trader's rifle, in hand, and a box of cartridges to start
// with) puts the rifle away with Backspace, draws it again with 2 and saves with Insert; the next start loads with Home and fires with
// the left button held. After the load the rifle is in hand and drawn, the fire button
// attacks and cartridges are spent; Backspace then puts the rifle away and 2 draws it again.
// At 50 ms frames as well as 33.
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

// (Key 50 is the 2 key: a number in an input script is a key code.)
constexpr const char* DrawAndSave = R"(# the rifle put away and drawn again with 2, then the quick save
5 key down Backspace
8 key up Backspace
20 key down 50
23 key up 50
40 key down Insert
41 key up Insert
)";
constexpr const char* LoadAndFire = R"(# the quick save, then the fire button held for a moment
5 key down Home
6 key up Home
20 button down left
32 button up left
)";
constexpr const char* LoadFireAndPutAway = R"(# the quick save, a shot, the rifle put away and drawn again
5 key down Home
6 key up Home
20 button down left
26 button up left
50 key down Backspace
53 key up Backspace
90 key down 50
93 key up 50
)";

class RifleSavePlayTest : public ProgramTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        SwitchGuideOff();
        // The hero starts with the rifle the trader would sell, taken, and cartridges for it.
        const fs::path hero = home / "prog" / "Data" / "Script" / "Hero.scr";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(hero.string(), bytes));
        std::vector<std::string> lines = DescrambleRecords(bytes);
        const auto items = std::find(lines.begin(), lines.end(), "ITEM");
        ASSERT_NE(items, lines.end());
        lines.insert(items + 1, {"Rifle, 1, 0, 1", "Cartridges, 30, 0, 0"});  // the rifle taken, not drawn
        ASSERT_TRUE(WriteFileBytes(hero.string(), ScrambleRecords(lines)));
    }
    // One run with the input script at the test's frame time; its end-of-run state report.
    std::string Play(const std::string& input, int32_t frames) {
        const fs::path file = home / "input.txt", report = home / "state.txt";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
        fs::remove(report);
        EXPECT_EQ(Run("--start --windowed --width 640 --height 400 --constant-frame-time " + std::to_string(GetParam()) +
                      " --quit-after-frame " + std::to_string(frames) + " --input-script '" + file.string() +
                      "' --state-report '" + report.string() + "'"),
                  0)
            << Output();
        return ReadReport(report);
    }
    // The frame at which the player's action last became the named one; -1 never. The last:
    // a load may bring back the pose of the moment of the save (a draw still playing).
    static int32_t FrameOfAction(const std::string& report, const std::string& name) {
        const std::regex change("change (\\d+) action [^\\n]*-> \\d+ " + name + "\\n");
        int32_t frame = -1;
        for (auto it = std::sregex_iterator(report.begin(), report.end(), change); it != std::sregex_iterator(); ++it)
            frame = std::stoi((*it)[1]);
        return frame;
    }
    static int32_t Cartridges(const std::string& report) {
        std::smatch m;
        const std::string line = ReportLine(report, "inventory");
        return std::regex_search(line, m, std::regex("\"Cartridges\" (\\d+)")) ? std::stoi(m[1]) : -1;
    }
};

TEST_P(RifleSavePlayTest, TheRifleDrawnAtTheSaveFiresAfterTheLoad) {
    std::string r = Play(DrawAndSave, 50);
    ASSERT_GE(FrameOfAction(r, "GetRifle"), 20) << r;
    ASSERT_EQ(ReportLine(r, "weapon "), "weapon 1 5") << r;
    ASSERT_EQ(Cartridges(r), 30) << r;

    r = Play(LoadAndFire, 40);
    SCOPED_TRACE(r);
    ASSERT_NE(r.find("global EVENT_GAMELOADED"), std::string::npos);
    EXPECT_EQ(ReportLine(r, "weapon "), "weapon 1 5");
    const int32_t left = Cartridges(r);
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 30);  // the held button fired and spent cartridges

    // Backspace puts the loaded rifle away, 2 draws it again.
    r = Play(LoadFireAndPutAway, 120);
    EXPECT_GE(FrameOfAction(r, "PutRifle"), 50) << r;
    EXPECT_GE(FrameOfAction(r, "GetRifle"), 90) << r;
    EXPECT_EQ(ReportLine(r, "weapon "), "weapon 1 5") << r;
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, RifleSavePlayTest, ::testing::Values(33, 50),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "ms" + std::to_string(info.param);
                         });

}  // namespace
