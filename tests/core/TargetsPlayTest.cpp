// The player's targets played through the built program: the mouse turns the player toward
// the apple by the camp fire, Up runs up to it, its label shows and a left click picks it up;
// then the player turns to the knight, runs up to him and a left click starts his
// conversation. The state report and a screenshot show each step.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ProgramTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Frames of the script below (at 320 x 240 and 33 ms a frame).
constexpr int LabelFrame = 55, PickUpFrame = 60, TalkFrame = 115, LastFrame = 125;

std::string PlayScript() {
    std::string text = "# toward the apple, run, pick it up\n";
    for (int frame : {5, 6, 7}) text += std::to_string(frame) + " cursor 200 120\n";
    text += "8 cursor 185 120\n10 key down Up\n50 key up Up\n";
    text += std::to_string(PickUpFrame) + " button down left\n" + std::to_string(PickUpFrame + 1) + " button up left\n";
    text += "# toward the knight, run, talk\n";
    for (int frame = 70; frame <= 78; ++frame) text += std::to_string(frame) + " cursor 120 120\n";
    text += "80 key down Up\n108 key up Up\n";
    text += std::to_string(TalkFrame) + " button down left\n" + std::to_string(TalkFrame + 1) + " button up left\n";
    return text;
}

TEST_F(ProgramTest, ThePlayerPicksUpTheAppleAndTalksToTheKnightByClicking) {
    const fs::path script = home / "play.txt", report = home / "state.txt", shot = home / "label.png";
    SwitchGuideOff();  // the guide's own talk would hold the player at start
    const std::string text = PlayScript();
    ASSERT_TRUE(WriteFileBytes(script.string(), std::vector<uint8_t>(text.begin(), text.end())));
    ASSERT_EQ(Run("--start --windowed --width 320 --height 240 --constant-frame-time 33 --quit-after-frame " +
                  std::to_string(LastFrame) + " --input-script '" + script.string() + "' --state-report '" +
                  report.string() + "' --screenshot-at-frame " + std::to_string(LabelFrame) + " '" +
                  shot.string() + "'"),
              0)
        << Output();
    const std::string r = ReadReport(report);
    // The pick-up: both EVENT_GET handlers in the click's frame, a third apple in the inventory.
    const std::string got = "event " + std::to_string(PickUpFrame);
    EXPECT_NE(r.find(got + " global EVENT_GET type -1 owner -1"), std::string::npos) << r;
    EXPECT_NE(r.find(got + " item EVENT_GET type 0 owner 0"), std::string::npos) << r;
    EXPECT_NE(ReportLine(r, "inventory").find("\"Apple\" 3"), std::string::npos) << r;
    // The knight is the target at the end and his conversation runs.
    EXPECT_EQ(ReportLine(r, "target"), "target 1 2 \"A knight of the old king\"") << r;
    EXPECT_EQ(ReportLine(r, "conversation"), "conversation 2") << r;

    // The apple's label, in the interface's white, over the apple below the screen's middle.
    int width = 0, height = 0;
    const std::vector<uint32_t> pixels = Screenshot(shot, width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    int white = 0;
    for (int y = 145; y < 180; ++y)
        for (int x = 80; x < 240; ++x) {
            const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
            white += ((p >> 16) & 0xFF) > 235 && ((p >> 8) & 0xFF) > 235 && (p & 0xFF) > 235;
        }
    EXPECT_GT(white, 40);
}

}  // namespace
