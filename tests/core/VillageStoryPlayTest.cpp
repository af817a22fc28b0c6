// The village's story played through the built program with an input script: the player turns
// toward Odo the trader, runs to him and clicks him; his question offers two answers; the news
// moves the amulet's quest on and hands over cartridges; then the player turns east and runs
// toward the rifleman, who, once the player is within twenty paces, starts shooting (behaviour
// mode 1). One run, read through its state report.
#include <fstream>
#include <sstream>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The mouse turns the view toward the point under the cursor: from the window's middle at
// (320, 200) on 640 x 400, a cursor 291 pixels right turns 35 degrees, 155 pixels 20.5.
// From the start (facing north) two 35-degree turns face Odo at (44, 16); from before him
// two 20.5-degree turns face the rifleman at (84, 0).
constexpr const char* RouteScript = R"(# to Odo: turn, run into him, click him
5 cursor 611 200
7 cursor 611 200
10 key down Up
390 key up Up
392 button down left
393 button up left
# his question's voice skipped (twice: Space stops the wave), then the second answer
405 key down Space
406 key up Space
408 key down Space
409 key up Space
410 cursor 60 204
411 button down left
412 button up left
# after his two said lines: east toward the rifleman, stopping within his twenty paces
720 cursor 475 200
722 cursor 475 200
725 key down Up
950 key up Up
)";

class VillageStoryPlayTest : public ProgramTest {
  protected:
    // The frame of the first report line that starts so and holds all the words; -1 none.
    static int32_t FrameOf(const std::string& report, const std::string& start,
                           std::initializer_list<std::string> words, std::string* found = nullptr) {
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(start, 0) != 0) continue;
            bool all = true;
            for (const std::string& w : words) all = all && line.find(w) != std::string::npos;
            if (!all) continue;
            if (found) *found = line;
            return std::atoi(line.c_str() + start.size());
        }
        return -1;
    }
    // The placement row of the character of that name in the report's "character" lines.
    static std::string PlacementOf(const std::string& report, const std::string& name) {
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string word, row, who;
            words >> word >> row >> who;
            if (word == "character" && who == name) return row;
        }
        return {};
    }
    static void Keep(const fs::path& shot) {
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"); folder && fs::exists(shot))
            fs::copy_file(shot, fs::path(folder) / shot.filename(), fs::copy_options::overwrite_existing);
    }
};

TEST_F(VillageStoryPlayTest, TalkToTheTraderMovesTheQuestAndTheRiflemanShootsWhenNear) {
    SwitchGuideOff();
    const fs::path input = home / "route.txt", report = home / "story.txt", shot = home / "village_answers.png";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out << RouteScript;
    }
    ASSERT_EQ(Run("--start --windowed --width 640 --height 400 --constant-frame-time 33 --quit-after-frame 960 "
                  "--input-script '" +
                  input.string() + "' --state-report '" + report.string() + "' --screenshot-at-frame 409 '" +
                  shot.string() + "'"),
              0);
    const std::string r = ReadReport(report);
    SCOPED_TRACE(r);
    const std::string odo = PlacementOf(r, "Trader"), rifleman = PlacementOf(r, "Rifleman");
    ASSERT_FALSE(odo.empty());
    ASSERT_FALSE(rifleman.empty());

    // The click on Odo opens his question with its two answers.
    std::string asked;
    const int32_t opened =
        FrameOf(r, "change ", {" talk " + odo + " mode 2", "\"Welcome to my stall, traveller. What do you need?\""},
                &asked);
    EXPECT_EQ(opened, 392);
    EXPECT_NE(asked.find("options 2"), std::string::npos) << asked;
    // The second answer brings the news, the quest moves on with it, and the pouch changes hands.
    EXPECT_EQ(FrameOf(r, "change ", {" talk " + odo + " mode 1", "\"My silver amulet lies lost out east.\""}), 411);
    EXPECT_GT(FrameOf(r, "change ", {" talk " + odo + " mode 1", "\"Mind the rifleman there. Take these cartridges.\""}),
              411);
    const int32_t ended = FrameOf(r, "change ", {" talk -1 mode 0"});
    EXPECT_GT(ended, 411);
    EXPECT_LT(ended, 720);  // over before the player turns east
    EXPECT_EQ(ReportLine(r, "quest Amulet "),
              "quest Amulet group 1 infos AmuletLost 1 AmuletMark 1 AmuletRifleman 1 AmuletFound 0 RiflemanDown 0 "
              "AmuletBack 0");
    EXPECT_NE(ReportLine(r, "inventory ").find("\"Cartridges\" 10"), std::string::npos);

    // Running east, the player comes within twenty paces of the rifleman: his EVENT_NEAR puts
    // him in mode 1, aiming at the player, and he stays in it.
    const int32_t near =
        FrameOf(r, "event ", {" character EVENT_NEAR ", " owner " + rifleman}, nullptr);
    EXPECT_GT(near, 725);
    EXPECT_LT(near, 950);
    const std::string line = ReportLine(r, "character " + rifleman + " Rifleman ");
    EXPECT_NE(line.find(" mode 1 "), std::string::npos) << line;
    EXPECT_GT(std::atof(ReportLine(r, "health ").c_str() + 7), 0);  // the player lives

    int width = 0, height = 0;
    EXPECT_EQ(Screenshot(shot, width, height).size(), size_t(640 * 400));
    Keep(shot);
}

}  // namespace
