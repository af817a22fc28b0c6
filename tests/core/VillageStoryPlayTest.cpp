// The village's story played through the built program with input scripts: the player turns
// toward Odo the trader, runs to him and clicks him; his question offers two answers; the news
// moves the amulet's quest on; then, from a save made before him, the player turns east and
// runs toward the rifleman, who, once the player is within twenty paces, starts shooting
// (behaviour mode 1). Two short runs, read through their state reports.
#include <fstream>
#include <sstream>

#include "tests/support/ProgramTestSupport.h"

namespace {

namespace fs = std::filesystem;

// The mouse turns the view toward the point under the cursor: from the window's middle at
// (320, 200) on 640 x 400, a cursor 291 pixels right turns 35 degrees, 155 pixels 20.5.
// From the start (facing north) two 35-degree turns face Odo at (44, 16); from before him
// two 20.5-degree turns face the rifleman at (84, 0). Each run stays short (a run under the
// sanitizers is slow): the first ends once the quest has moved, having saved the game
// before Odo (Insert saves "QUICK"); the second loads that save (Home) and goes on east.
constexpr const char* ToTheTrader = R"(# to Odo: turn, run into him (he stops the player a pace short), save, click him
5 cursor 611 200
7 cursor 611 200
10 key down Up
395 key up Up
398 key down Insert
399 key up Insert
407 button down left
408 button up left
# his question's voice skipped (twice: Space stops the wave), then the second answer
420 key down Space
421 key up Space
423 key down Space
424 key up Space
425 cursor 60 204
426 button down left
427 button up left
)";
constexpr const char* ToTheRifleman = R"(# the save before Odo, then east toward the rifleman, stopping within his twenty paces
5 key down Home
6 key up Home
15 cursor 475 200
17 cursor 475 200
20 key down Up
245 key up Up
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
    // One run of the program with the input script, its state report written to `report`.
    int Play(const std::string& input, int32_t frames, const fs::path& report, const std::string& more,
             int32_t frameTime = 33) {
        const fs::path file = home / "route.txt";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << input;
        }
        return Run("--start --windowed --width 640 --height 400 --constant-frame-time " + std::to_string(frameTime) +
                   " --quit-after-frame " +
                   std::to_string(frames) + " --input-script '" + file.string() + "' --state-report '" +
                   report.string() + "' " + more);
    }
    static void Keep(const fs::path& shot) {
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"); folder && fs::exists(shot))
            fs::copy_file(shot, fs::path(folder) / shot.filename(), fs::copy_options::overwrite_existing);
    }
};

TEST_F(VillageStoryPlayTest, TalkToTheTraderMovesTheQuestAndTheRiflemanShootsWhenNear) {
    SwitchGuideOff();
    const fs::path report = home / "story.txt", shot = home / "village_answers.png";
    ASSERT_EQ(Play(ToTheTrader, 440, report, "--screenshot-at-frame 424 '" + shot.string() + "'"), 0);
    std::string r = ReadReport(report);
    {
        SCOPED_TRACE(r);
        const std::string odo = PlacementOf(r, "Trader");
        ASSERT_FALSE(odo.empty());
        // The click on Odo opens his question with its two answers.
        std::string asked;
        const int32_t opened = FrameOf(
            r, "change ", {" talk " + odo + " mode 2", "\"Welcome to my stall, traveller. What do you need?\""},
            &asked);
        EXPECT_EQ(opened, 407);
        EXPECT_NE(asked.find("options 2"), std::string::npos) << asked;
        // The second answer brings the news, and the quest moves on with it.
        EXPECT_EQ(FrameOf(r, "change ", {" talk " + odo + " mode 1", "\"My silver amulet lies lost out east.\""}),
                  426);
        EXPECT_EQ(ReportLine(r, "quest Amulet "), "quest Amulet group 1 infos AmuletLost 1 AmuletMark 1 "
                                                  "AmuletRifleman 1 AmuletFound 0 RiflemanDown 0 AmuletBack 0");
        int width = 0, height = 0;
        EXPECT_EQ(Screenshot(shot, width, height).size(), size_t(640 * 400));
        Keep(shot);
    }

    // From the save before Odo, running east the player comes within twenty paces of the
    // rifleman: his EVENT_NEAR puts him in mode 1, aiming at the player, and he stays in it.
    ASSERT_EQ(Play(ToTheRifleman, 260, report, ""), 0);
    r = ReadReport(report);
    SCOPED_TRACE(r);
    const std::string rifleman = PlacementOf(r, "Rifleman");
    ASSERT_FALSE(rifleman.empty());
    const int32_t near = FrameOf(r, "event ", {" character EVENT_NEAR ", " owner " + rifleman});
    EXPECT_GT(near, 20);
    EXPECT_LT(near, 245);
    const std::string line = ReportLine(r, "character " + rifleman + " Rifleman ");
    EXPECT_NE(line.find(" mode 1 "), std::string::npos) << line;
    EXPECT_GT(std::atof(ReportLine(r, "health ").c_str() + 7), 0);  // the player lives
}

}  // namespace
