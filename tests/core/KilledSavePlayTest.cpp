// A save killed part way, as by `kill -9` or a power cut: the next start loads the old or
// the new saved game whole, never an error or a mix.
#include "tests/support/ProgramTestSupport.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class KilledSaveTest : public ProgramTest {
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
    std::string LoadAndReport() {
        Write(home / "load.txt", "10 key down Home\n11 key up Home\n");
        const fs::path report = home / "state.txt";
        EXPECT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 "
                      "--quit-after-frame 13 --input-script '" +
                      (home / "load.txt").string() + "' --state-report '" + report.string() + "'"),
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

TEST_F(KilledSaveTest, TheNextStartLoadsTheOldOrTheNewSaveWhole) {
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
