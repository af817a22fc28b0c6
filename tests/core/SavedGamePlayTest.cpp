// Saved games across runs of the program: a load brings back what the save listed, and a
// save killed part way, as by `kill -9` or a power cut, leaves the old or the new game
// whole for the next start, never an error or a mix.
#include "tests/support/ProgramTestSupport.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

class SavedGameTest : public ProgramTest {
  protected:
    // The sample's Insert key saves the game as "QUICK", Home loads it.
    int SaveAt(int frame, const std::string& moves, const std::string& switches) {
        const std::string text = moves + std::to_string(frame) + " key down Insert\n" +
                                 std::to_string(frame + 1) + " key up Insert\n";
        Write(home / "save.txt", text);
        return Run(
            "--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame " +
            std::to_string(frame + 3) + " --input-script '" + (home / "save.txt").string() + "' " + switches);
    }
    // Starts again and loads the quick save: the report's position, or "" when the load
    // was not reported.
    std::string LoadAndReport(const std::string& switches = "") {
        Write(home / "load.txt", "10 key down Home\n11 key up Home\n");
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
    static void Write(const fs::path& file, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(file.string(), std::vector<uint8_t>(text.begin(), text.end())));
    }
    std::vector<uint8_t> Saved() const {
        std::vector<uint8_t> bytes;
        ReadFileBytes(SaveFile().string(), bytes);
        return bytes;
    }
    fs::path SaveFile() const { return home / "prog" / "Data" / "Save" / "QUICK.sav"; }
};

// The world dump's sections by their headings, in order.
std::vector<std::pair<std::string, std::string>> DumpSections(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> sections;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.rfind("== ", 0) == 0)
            sections.push_back({line.substr(3), {}});
        else if (!sections.empty())
            sections.back().second += line + "\n";
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return sections;
}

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
    ASSERT_EQ(save.size(), 2u);
    ASSERT_EQ(load.size(), 2u);
    EXPECT_EQ(save[0].first, "save");
    EXPECT_EQ(save[1].first, "exit");
    EXPECT_EQ(load[0].first, "load");
    EXPECT_EQ(load[1].first, "exit");
    EXPECT_EQ(save[0].second, load[0].second);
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

}  // namespace
