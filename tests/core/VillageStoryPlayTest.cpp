// The village's story played through the built program with input scripts: the player turns
// toward Odo the trader, runs to him and clicks him; his question offers two answers; the news
// moves the amulet's quest on; then, from a save made before him, the player turns east and
// runs toward the rifleman, who, once the player is within twenty paces, starts shooting
// (behaviour mode 1). Two short runs, read through their state reports. A longer run falls
// to the rifleman, loads the saved game from the list its fall offers, starts a new game from
// the built-in menu and jumps, at the frame times of a fast and of a slow machine.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/ProgramTestSupport.h"
#include "tests/support/TimedInput.h"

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
    // The frame of the first report line that starts so and holds all the words, of a frame
    // after `after`; -1 none.
    static int32_t FrameOf(const std::string& report, const std::string& start,
                           std::initializer_list<std::string> words, std::string* found = nullptr,
                           int32_t after = -1) {
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(start, 0) != 0) continue;
            bool all = true;
            for (const std::string& w : words) all = all && line.find(w) != std::string::npos;
            if (!all || std::atoi(line.c_str() + start.size()) <= after) continue;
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
             int32_t frameTime = 33, int seconds = 180) {
        const fs::path file = home / "route.txt";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << input;
        }
        return Run("--start --windowed --width 640 --height 400 --constant-frame-time " + std::to_string(frameTime) +
                   " --quit-after-frame " +
                   std::to_string(frames) + " --input-script '" + file.string() + "' --state-report '" +
                   report.string() + "' " + more, seconds);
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

// The player runs to Odo's stall and saves there through the built-in menu (slot 0, "ODO"),
// turns east and stands within the rifleman's reach until he falls: he lies down ("Dead"),
// is told so, and the list of saved games comes up; a click on the saved game brings him back
// alive at the stall. The built-in menu's new game then puts him at the camp with the
// starting pack, and the right button jumps there, standing and running. At 33 ms a frame
// the rifleman's shots fell the player after about 48 s of play, at 50 ms after 42 s: the
// click on the list waits until 58 s.
TEST_F(VillageStoryPlayTest, FallenPlayerLoadsTheSavedGameThenStartsANewGameAndJumps) {
    SwitchGuideOff();
    for (const int32_t frameTime : {33, 50}) {
        SCOPED_TRACE(frameTime);
        fs::remove_all(home / "prog" / "Data" / "Save" / "Save00.sav");
        TimedInput in(frameTime);
        // To the stall: two 35-degree turns, then a run of 12.7 s.
        in.At(165, "cursor 611 200").At(231, "cursor 611 200").Hold(330, "Up", 12705);
        // F2, Save, the first slot, a name, Enter (the cursor back in the middle first).
        in.Hold(13530, "F2", 60).Click(13800, 320, 184).Click(14130, 320, 88);
        in.Hold(14520, "O", 40).Hold(14620, "D", 40).Hold(14720, "O", 40).At(14850, "cursor 320 200");
        in.Hold(15015, "13", 40);
        // East: two 20.5-degree turns and a run of 7.4 s, then standing in his reach.
        in.At(15345, "cursor 475 200").At(15411, "cursor 475 200").Hold(15510, "Up", 7425);
        // The saved game from the list his fall brings up (its first row: 140 to 164).
        constexpr int32_t LoadClick = 58000;
        in.Click(LoadClick, 320, 150).At(LoadClick + 500, "cursor 320 200");
        // F2 and the new game's row, then a standing jump and a running one.
        const int32_t newGame = LoadClick + 1500;
        in.Hold(newGame, "F2", 60).Click(newGame + 330, 320, 152).At(newGame + 700, "cursor 320 200");
        in.Hold(newGame + 1500, "right", 40);
        in.At(newGame + 3000, "key down Up").Hold(newGame + 3600, "right", 40).At(newGame + 4700, "key up Up");
        const int32_t end = newGame + 5500;

        const fs::path report = home / "fall.txt", shot = home / "fallen.png";
        ASSERT_EQ(Play(in.Text, in.Frame(end), report,
                       "--screenshot-at-frame " + std::to_string(in.Frame(LoadClick - 200)) + " '" + shot.string() + "'",
                       frameTime, /*seconds=*/600),
                  0);
        const std::string r = ReadReport(report);
        SCOPED_TRACE(r);
        // The fall: the rifleman's shot, "Dead", and the list (shown before the click).
        const int32_t fell = FrameOf(r, "event ", {" character EVENT_DEAD type 0 owner 0"});
        ASSERT_GT(fell, in.Frame(15510)) << "the player did not fall where the rifleman opens fire";
        ASSERT_LT(fell, in.Frame(LoadClick - 2000)) << "the rifleman's fire now takes longer: wait longer";
        EXPECT_EQ(FrameOf(r, "change ", {" action 0 Stand -> 229 Dead"}), fell);
        // The list's click loads the saved game: alive again, at the stall.
        const int32_t loaded = FrameOf(r, "event ", {" global EVENT_GAMELOADED "});
        EXPECT_EQ(loaded, in.Frame(LoadClick + 60));
        EXPECT_EQ(FrameOf(r, "change ", {" action 229 Dead -> 0 Stand"}), loaded);
        // The new game, after the load: the camp, the starting pack, the errands not begun.
        EXPECT_EQ(FrameOf(r, "event ", {" global EVENT_NEW "}, nullptr, loaded), in.Frame(newGame + 390));
        EXPECT_EQ(ReportLine(r, "inventory "), "inventory \"Sword\" 1 \"Apple\" 2");
        EXPECT_EQ(ReportLine(r, "health "), "health 100.000");
        EXPECT_EQ(ReportLine(r, "quest Amulet ").rfind("quest Amulet group 0 ", 0), 0u);
        // The jumps: standing and running, each landing.
        EXPECT_EQ(FrameOf(r, "change ", {" action 0 Stand -> 19 Jump"}), in.Frame(newGame + 1500));
        EXPECT_EQ(FrameOf(r, "change ", {" action 8 RunF -> 19 Jump"}), in.Frame(newGame + 3600));
        EXPECT_GT(FrameOf(r, "change ", {" action 19 Jump -> 30 JumpLand"}), in.Frame(newGame + 1500));
        const std::string position = ReportLine(r, "position ");
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(std::sscanf(position.c_str(), "position %f %f %f", &x, &y, &z), 3) << position;
        EXPECT_NEAR(x, 0, 0.5f);  // the camp, run a few paces north
        EXPECT_GT(z, 2);
        EXPECT_LT(z, 12);
        int width = 0, height = 0;
        EXPECT_EQ(Screenshot(shot, width, height).size(), size_t(640 * 400));
        Keep(shot);
    }
}

}  // namespace
