// Input scripts: the text format, its refusals with file and line, the writing back, and
// the replay into the framework's input callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/PlatformFramework.h"
#include "platform/PlatformInputScript.h"
#include "platform/PlatformKeys.h"

namespace {

// Nine lines of text give seven events, as the comment line and the blank line yield none. Between
// them the lines cover leading spaces, a trailing comment, keywords in any case, and keys given by
// name or by number.
TEST(InputScript, EveryKindOfLine) {
    const std::string text =
        "# a comment line\n"
        "\n"
        "   3 key down Up   # the arrow, by its name\n"
        "3 KEY UP 114\n"
        "4 key down Left Shift\n"
        "7 button down right\n"
        "7 Button Up LEFT\n"
        "9 cursor 412 -3\n"
        "9 key down 999\n";
    std::vector<InputEventType> e;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, "walk.txt", e, error)) << error;
    ASSERT_EQ(e.size(), 7u);
    EXPECT_EQ(e[0].Frame, 3);
    EXPECT_EQ(e[0].Kind, InputEventKind::KeyDown);
    // The name Up has become its key code, 38; the events hold numbers, not names.
    EXPECT_EQ(e[0].Key, 38);
    EXPECT_EQ(e[1].Kind, InputEventKind::KeyUp);
    EXPECT_EQ(e[1].Key, 114);
    EXPECT_EQ(e[2].Key, 16);  // either Shift is the one code
    EXPECT_EQ(e[3].Kind, InputEventKind::ButtonDown);
    EXPECT_EQ(e[3].Button, InputButton::Right);
    EXPECT_EQ(e[4].Kind, InputEventKind::ButtonUp);
    EXPECT_EQ(e[4].Button, InputButton::Left);
    EXPECT_EQ(e[5].Kind, InputEventKind::Cursor);
    EXPECT_EQ(e[5].X, 412);
    EXPECT_EQ(e[5].Y, -3);
    // 999 is the highest key number accepted, and it needs no name; 1000 is refused in the next
    // test.
    EXPECT_EQ(e[6].Key, 999);
}

TEST(InputScript, ARefusedLineIsNamedByFileAndLine) {
    const struct {
        const char* Text;
        const char* Start;  // the error's beginning
    } cases[] = {
        {"1 key down Up\nx key down Up\n", "s.txt:2: "},
        {"0 key down Up\n", "s.txt:1: "},
        {"1 key down 1000\n", "s.txt:1: key \"1000\" is outside 0..999"},
        {"1 key down -1\n", "s.txt:1: key \"-1\" is outside 0..999"},
        {"1 key down NoSuchKey\n", "s.txt:1: \"NoSuchKey\" names no key"},
        {"1 key sideways Up\n", "s.txt:1: "},
        {"1 button down thumb\n", "s.txt:1: "},
        {"1 cursor 3\n", "s.txt:1: "},
        {"1 cursor 3 4 5\n", "s.txt:1: "},
        {"1 cursor 3 2000000\n", "s.txt:1: "},
        {"1 jump\n", "s.txt:1: \"jump\" is no event"},
        {"5 key down Up\n\n# comment\n4 key up Up\n", "s.txt:4: frame 4 goes back"},
        {"99999999999 key down Up\n", "s.txt:1: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        std::vector<InputEventType> e;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.Text, "s.txt", e, error));
        // Searching backwards from position 0 can match only at the very beginning, so a message
        // that has the expected words further on gives npos and fails.
        EXPECT_EQ(error.rfind(c.Start, 0), 0u) << error;
        EXPECT_TRUE(e.empty());
    }
}

// Reading and writing back settles on one spelling: the name Up comes out as 38, so the written
// text differs from the input in its first line, and a second round changes nothing more.
TEST(InputScript, WrittenBackItReadsTheSame) {
    const std::string text = "1 key down Up\n2 button down middle\n2 cursor 0 0\n9 button up middle\n9 key up 38\n";
    std::vector<InputEventType> e, again;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, "a", e, error));
    const std::string written = FormatInputScript(e);
    ASSERT_TRUE(ParseInputScript(written, "b", again, error)) << error;
    EXPECT_EQ(FormatInputScript(again), written);
    EXPECT_EQ(written, "1 key down 38\n2 button down middle\n2 cursor 0 0\n9 button up middle\n9 key up 38\n");
}

TEST(InputScript, AMissingFileIsNamed) {
    std::vector<InputEventType> e;
    std::string error;
    EXPECT_FALSE(LoadInputScript("/no/such/folder/walk.txt", e, error));
    EXPECT_EQ(error.rfind("/no/such/folder/walk.txt: ", 0), 0u) << error;
}

// The replay calls the framework's callbacks as the host's events would, frame by frame.
struct Delivered {
    // The callbacks are static and have no object to write to, so they share this one log. It
    // outlives a test, which is why the test clears it before each part it checks.
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    static void Key(int32_t key, bool down, bool) {
        Log().push_back("key " + std::to_string(key) + (down ? " down" : " up"));
    }
    // Only the three button states and the position go into the log: "mouse 100" is left held,
    // right and middle up.
    static void Mouse(bool left, bool right, bool middle, bool, bool, int32_t, int32_t x, int32_t y) {
        Log().push_back("mouse " + std::to_string(left) + std::to_string(right) + std::to_string(middle) + " at " +
                        std::to_string(x) + "," + std::to_string(y));
    }
};

TEST(InputScript, TheReplayFeedsEachFramesEventsInOrder) {
    PlatformCallbacksType callbacks;
    callbacks.OnKeyboard = Delivered::Key;
    callbacks.OnMouse = Delivered::Mouse;
    SetPlatformCallbacks(callbacks);
    std::vector<InputEventType> e;
    std::string error;
    ASSERT_TRUE(ParseInputScript("2 key down Up\n2 cursor 30 40\n2 button down left\n4 button down right\n"
                                 "5 button up left\n5 key up Up\n",
                                 "r", e, error));
    SetInputScript(e);
    Delivered::Log().clear();
    ReplayInputScript(1);
    // The first event belongs to frame 2, so replaying frame 1 must deliver nothing.
    EXPECT_TRUE(Delivered::Log().empty());
    ReplayInputScript(2);
    // Three events give two entries: the cursor line makes no mouse call of its own, but moves the
    // position that the button's call then carries.
    EXPECT_EQ(Delivered::Log(), (std::vector<std::string>{"key 38 down", "mouse 100 at 30,40"}));
    int32_t x = 0, y = 0;
    PlatformGetCursorPos(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    Delivered::Log().clear();
    // Button states last from one frame to the next: left is still held from frame 2, so right
    // going down gives 110 and left going up then gives 010.
    ReplayInputScript(5);  // a skipped frame's events come with the next
    EXPECT_EQ(Delivered::Log(),
              (std::vector<std::string>{"mouse 110 at 30,40", "mouse 010 at 30,40", "key 38 up"}));
    // Script and callbacks are set outside the test's own objects, so both are emptied for
    // whatever runs after it in the same process.
    SetInputScript({});
    SetPlatformCallbacks(PlatformCallbacksType{});
}

}  // namespace
