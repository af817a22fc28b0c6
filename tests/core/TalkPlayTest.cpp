// The sample world's conversations played through the built program with an input script:
// the guide comes down at the start and its talk is clicked through to its end; the knight's
// talk, asked for with T, is clicked through an apple handed over to its farewell. The state
// report follows each conversation frame by frame; screenshots show what the player saw.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/ProgramTestSupport.h"
#include "tests/support/WriteFile.h"

namespace {

namespace fs = std::filesystem;

// The answers' rows on a 640 x 400 window: the first starts 400 - 256 + 24 = 168 down, one
// row of 24 pixels each for these short answers.
constexpr int32_t FirstAnswerY = 168, AnswerRow = 24;

class TalkPlayTest : public ProgramTest {
  protected:
    // The lines of an input script that skip the voice playing (Space, twice: an answer's
    // voice is followed by the question's) and then click the answer k of the question.
    static std::string SkipAndChoose(int32_t frame, int32_t k) {
        const int32_t y = FirstAnswerY + AnswerRow * k + AnswerRow / 2;
        std::ostringstream s;
        s << frame << " key down Space\n"
          << frame + 1 << " key up Space\n"
          << frame + 3 << " key down Space\n"
          << frame + 4 << " key up Space\n"
          << frame + 5 << " cursor 60 " << y << "\n"
          << frame + 6 << " button down left\n"
          << frame + 7 << " button up left\n";
        return s.str();
    }
    // The report's record of the conversation: each frame's change, in order, as
    // "FRAME talk PARTNER mode M voice V options N "TEXT"".
    static std::vector<std::string> TalkChanges(const std::string& report) {
        std::vector<std::string> changes;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("change ", 0) == 0 && line.find(" talk ") != std::string::npos)
                changes.push_back(line.substr(7));
        return changes;
    }
    // The first change whose text holds all the words, and its frame; -1 when there is none.
    static int32_t FrameOf(const std::vector<std::string>& changes, std::initializer_list<const char*> words,
                           std::string* line = nullptr) {
        for (const std::string& c : changes) {
            if (!std::all_of(words.begin(), words.end(), [&](const char* w) { return c.find(w) != std::string::npos; }))
                continue;
            if (line) *line = c;
            return std::stoi(c);
        }
        return -1;
    }
    // Runs the program for `frames` frames with the input script, the state report and one
    // screenshot.
    int RunScript(const std::string& input, int32_t frames, int32_t shotFrame, const fs::path& shot,
                  const fs::path& report) {
        WriteText(home / "input.txt", input);
        return Run("--start --windowed --width 640 --height 400 --constant-frame-time 33 --quit-after-frame " +
                   std::to_string(frames) + " --input-script '" + (home / "input.txt").string() + "' --state-report '" +
                   report.string() + "' --screenshot-at-frame " + std::to_string(shotFrame) + " '" + shot.string() +
                   "'");
    }
    // Keeps a screenshot where a person can look at it (QM_KEEP_SHOTS names a folder).
    static void Keep(const fs::path& shot) {
        if (const char* folder = std::getenv("QM_KEEP_SHOTS"); folder && fs::exists(shot))
            fs::copy_file(shot, fs::path(folder) / shot.filename(), fs::copy_options::overwrite_existing);
    }
    static bool ShowsSomething(const fs::path& shot) {
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
        return width == 640 && height == 400 && !pixels.empty();
    }
};

// The guide lands before the player about three seconds in and asks what the player seeks;
// the player skips its voice and answers "Something to eat."; it says where the apple lies
// and, when that line's time is up, flies off toward it: the conversation is over.
TEST_F(TalkPlayTest, TheGuidesTalkIsClickedThroughToItsEnd) {
    // The screenshot: the answers offered, the cursor on the first, just before the click.
    const fs::path report = home / "guide.txt", shot = home / "guide_answers.png";
    ASSERT_EQ(RunScript(SkipAndChoose(110, 0), 260, 115, shot, report), 0) << Output();
    const std::string r = ReadReport(report);
    const std::vector<std::string> changes = TalkChanges(r);
    SCOPED_TRACE(r);

    std::string question;
    const int32_t landed = FrameOf(changes, {"mode 2", "\"What do you seek, traveller?\""}, &question);
    ASSERT_GT(landed, 60);  // it came down from high above first
    ASSERT_LT(landed, 110);
    EXPECT_NE(question.find("options 2"), std::string::npos) << question;
    // The question's voice ended or was skipped: its answers were offered before the click.
    EXPECT_GT(FrameOf(changes, {"mode 2", "voice 2", "options 2"}), landed);
    const int32_t answered = FrameOf(changes, {"mode 1", "\"Follow me to the apple by the fire.\""});
    EXPECT_EQ(answered, 116);  // the click's frame
    // "Follow me to the apple by the fire., NNNN": 41 characters stand 41 div 16 + 2 = 4 seconds.
    const int32_t ended = FrameOf(changes, {"talk -1"});
    EXPECT_NEAR(ended - answered, 120, 2);
    EXPECT_EQ(ReportLine(r, "talk "), "talk -1 mode 0 voice 0 options 0 \"\"");
    EXPECT_TRUE(ShowsSomething(shot));
    Keep(shot);
}

// T starts the knight's talk (the guide stays away). The player asks for food: an apple
// changes hands and the knight asks again, now without that answer; "Nothing. Farewell."
// ends the talk with his last line.
TEST_F(TalkPlayTest, TheKnightsTalkGivesAnAppleAndEndsWithAFarewell) {
    SwitchGuideOff();
    // The screenshot: the second question's three answers, the cursor on the farewell.
    const fs::path report = home / "knight.txt", shot = home / "knight_again.png";
    const std::string input = "10 key down T\n11 key up T\n" + SkipAndChoose(20, 1) + SkipAndChoose(170, 2);
    ASSERT_EQ(RunScript(input, 290, 175, shot, report), 0) << Output();
    const std::string r = ReadReport(report);
    const std::vector<std::string> changes = TalkChanges(r);
    SCOPED_TRACE(r);

    std::string first;
    const int32_t started = FrameOf(changes, {"\"What brings you to the old king's hill?\""}, &first);
    EXPECT_EQ(started, 10);
    // Not met yet, two apples: the king, food, trade and farewell.
    EXPECT_NE(first.find("options 4"), std::string::npos) << first;
    EXPECT_EQ(FrameOf(changes, {"mode 1", "\"Take an apple for the road.\""}), 26);
    std::string second;
    const int32_t askedAgain = FrameOf(changes, {"mode 2", "options 3"}, &second);
    EXPECT_GT(askedAgain, 26);
    EXPECT_LT(askedAgain, 170);
    EXPECT_NE(second.find("\"What brings you to the old king's hill?\""), std::string::npos) << second;
    const int32_t parting = FrameOf(changes, {"mode 1", "\"Then go in peace.\""});
    EXPECT_EQ(parting, 176);
    // "Then go in peace., NNNN": 23 characters stand 3 seconds, then END.
    EXPECT_NEAR(FrameOf(changes, {"talk -1"}) - parting, 90, 2);
    EXPECT_EQ(ReportLine(r, "talk "), "talk -1 mode 0 voice 0 options 0 \"\"");
    // The player talked (in one of the talk actions) and stands again the frame after.
    const size_t stands = r.find("change 268 action ");
    ASSERT_NE(stands, std::string::npos);
    EXPECT_EQ(r.substr(r.find(" -> ", stands), 11), " -> 0 Stand");
    EXPECT_TRUE(ShowsSomething(shot));
    Keep(shot);
}

}  // namespace
