// Saved games across runs of the program: a load brings back what the save listed, and a
// save killed part way, as by `kill -9` or a power cut, leaves the old or the new game
// whole for the next start, never an error or a mix.
#include "tests/support/LiveStateDiff.h"
#include "tests/support/ProgramTestSupport.h"
#include "tests/support/WriteFile.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SavedGameTest : public ProgramTest {
  protected:
    // The guide stays away: called down at the start, it would hold the player that walks.
    void SetUp() override {
        ProgramTest::SetUp();
        SwitchGuideOff();
    }
    // The sample's Insert key saves the game as "QUICK", Home loads it.
    int SaveAt(int frame, const std::string& moves, const std::string& switches) {
        const std::string text = moves + std::to_string(frame) + " key down Insert\n" +
                                 std::to_string(frame + 1) + " key up Insert\n";
        WriteText(home / "save.txt", text);
        return Run(
            "--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame " +
            std::to_string(frame + 3) + " --input-script '" + (home / "save.txt").string() + "' " + switches);
    }
    // Starts again and loads the quick save: the report's position, or "" when the load
    // was not reported.
    std::string LoadAndReport(const std::string& switches = "") {
        WriteText(home / "load.txt", "10 key down Home\n11 key up Home\n");
        const fs::path report = home / "state.txt";
        EXPECT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 "
                      "--quit-after-frame 13 --input-script '" +
                      (home / "load.txt").string() + "' --state-report '" + report.string() + "' " +
                      switches),
                  0)
            << Output();
        const std::string r = ReadReport(report);
        if (r.find("global EVENT_GAMELOADED") == std::string::npos) return {};
        return ReportLine(r, "position");
    }
    std::vector<uint8_t> Saved() const {
        std::vector<uint8_t> bytes;
        ReadFileBytes(SaveFile().string(), bytes);
        return bytes;
    }
    fs::path SaveFile() const { return UserFolder() / "Save" / "QUICK.sav"; }
};

// The dump after a save in one run equals the dump after its load in the next, and the
// end of each run adds its own.
TEST_F(SavedGameTest, ALoadInTheNextRunListsTheWorldTheSaveListed) {
    const fs::path saved = home / "saved.txt", loaded = home / "loaded.txt";
    ASSERT_EQ(SaveAt(35, "5 key down Up\n30 key up Up\n", "--dump-world '" + saved.string() + "'"), 0)
        << Output();
    ASSERT_FALSE(LoadAndReport("--dump-world '" + loaded.string() + "'").empty());
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(ReadFileBytes(saved.string(), a));
    ASSERT_TRUE(ReadFileBytes(loaded.string(), b));
    const auto save = DumpSections(std::string(a.begin(), a.end())),
               load = DumpSections(std::string(b.begin(), b.end()));
    ASSERT_EQ(save.size(), 4u);
    ASSERT_EQ(load.size(), 4u);
    EXPECT_EQ(save[0].first, "save");
    EXPECT_EQ(save[1].first, "save live");
    EXPECT_EQ(save[2].first, "exit");
    EXPECT_EQ(load[0].first, "load");
    EXPECT_EQ(load[1].first, "load live");
    EXPECT_EQ(load[2].first, "exit");
    EXPECT_EQ(save[0].second, load[0].second);
    const std::vector<std::string> live = LiveDifferences(save[1].second, load[1].second);
    EXPECT_TRUE(live.empty()) << live.front();
    for (const char* block : {"[player]\n", "[map objects]\n", "[global variables]\n", "[switches]\n"})
        EXPECT_NE(save[0].second.find(block), std::string::npos) << block;
}

TEST_F(SavedGameTest, TheNextStartLoadsTheOldOrTheNewSaveWhole) {
    ASSERT_EQ(SaveAt(10, "", ""), 0) << Output();
    const std::vector<uint8_t> old = Saved();
    ASSERT_FALSE(old.empty());
    const std::string oldPosition = LoadAndReport();
    ASSERT_FALSE(oldPosition.empty());

    // Steps: the file made, one per 64 KB written, flushed, renamed, the folder synced.
    const int blocks = int((old.size() + 65535) / 65536);
    struct Case {
        int Step;
        const char* What;
        bool New;
    };
    const Case cases[] = {{1, "made", false},
                          {2, "first 64 KB written", false},
                          {blocks + 2, "flushed", false},
                          {blocks + 3, "renamed", true},
                          {blocks + 4, "folder synced", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Walk forward first, so the new save differs from the old one.
        const int code =
            SaveAt(35, "5 key down Up\n30 key up Up\n", "--crash-at-save-step " + std::to_string(c.Step));
        EXPECT_EQ(code, 128 + 9) << Output();  // the launcher's report of a SIGKILL
        const std::string position = LoadAndReport();
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".tmp"));
        if (c.New) {
            EXPECT_NE(Saved(), old);
            EXPECT_NE(position, oldPosition);
            EXPECT_FALSE(position.empty());
        } else {
            EXPECT_EQ(Saved(), old);
            EXPECT_EQ(position, oldPosition);
        }
        // Back to the old save for the next case.
        ASSERT_TRUE(WriteFileBytes(SaveFile().string(), old));
    }
}

// Killed from outside at moments nobody chose: a run that walks and saves every few frames
// is ended by SIGKILL after a seeded random delay, as a power cut or `kill -9` would end it.
// The next start loads a game that is the old one or one of the run's saves, whole: its
// dump equals one that a run of the same script, left alone, listed after a save.
TEST_F(SavedGameTest, AKillFromOutsideAtAnyMomentLeavesTheOldOrANewSaveWhole) {
    constexpr int Frames = 400;
    std::string moves = "5 key down Up\n";
    for (int f = 10; f < Frames; f += 4)
        moves += std::to_string(f) + " key down Insert\n" + std::to_string(f + 1) + " key up Insert\n";
    moves += std::to_string(Frames) + " key up Up\n";
    WriteText(home / "saves.txt", moves);
    const std::string switches = "--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame " +
                                 std::to_string(Frames + 2) + " --input-script '" + (home / "saves.txt").string() + "'";

    // Every game the script's saves can leave: the run left alone lists each one.
    const fs::path reference = home / "reference.txt";
    ASSERT_EQ(Run(switches + " --dump-world '" + reference.string() + "'"), 0) << Output();
    std::set<std::string> games;
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(reference.string(), bytes));
        for (const auto& [moment, listing] : DumpSections(std::string(bytes.begin(), bytes.end())))
            if (moment == "save") games.insert(listing);
    }
    ASSERT_GT(games.size(), size_t(50));
    // The old game the kills start from: the reference run's last save.
    const std::vector<uint8_t> old = Saved();
    ASSERT_FALSE(old.empty());

    std::mt19937 random(40);  // seeded: the same moments in every run of the test
    std::uniform_int_distribution<int> delay(800, 6000);
    int newGames = 0;
    for (int round = 0; round < 4; ++round) {
        const int milliseconds = delay(random);
        SCOPED_TRACE("killed after " + std::to_string(milliseconds) + " ms");
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            const int out = open((home / "killed.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
            }
            const std::string command = "exec env -i PATH=/usr/bin:/bin HOME='" + home.string() + "' XDG_DATA_HOME='" +
                                        (home / "data").string() +
                                        "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                        (home / "prog" / "quillmoor").string() + "' " + switches;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        kill(program, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(program, &status, 0), program);

        const fs::path loaded = home / "loaded.txt";
        fs::remove(loaded);
        ASSERT_FALSE(LoadAndReport("--dump-world '" + loaded.string() + "'").empty()) << Output();
        EXPECT_FALSE(fs::exists(SaveFile().string() + ".tmp"));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadFileBytes(loaded.string(), bytes));
        const auto sections = DumpSections(std::string(bytes.begin(), bytes.end()));
        ASSERT_FALSE(sections.empty());
        EXPECT_EQ(sections[0].first, "load");
        EXPECT_TRUE(games.count(sections[0].second)) << "the loaded game is none the saves made";
        if (Saved() != old) ++newGames;
        ASSERT_TRUE(WriteFileBytes(SaveFile().string(), old));
    }
    std::printf("%d of 4 kills left a newer save\n", newGames);
}

}  // namespace
