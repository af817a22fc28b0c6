#include "core/UnitInput.h"

#include "base/UnitGlobal.h"
#include "platform/PlatformTime.h"
#include "world/UnitCameraControl.h"
#include "tests/support/InputEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

std::vector<int32_t> Presses;
void RecordPress(int32_t key) { Presses.push_back(key); }
// As the script's key event does for a key with a handler: the press is taken (its mark cleared).
void RecordAndTakePress(int32_t key) {
    Presses.push_back(key);
    KeyDownTable[key] = false;
}

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Presses.clear();
        SetKeyPressHandler(RecordPress);
        SetPlatformConstantFrameTime(1);  // a clock the test moves with PlatformSleep
        PlatformSleep(10000);
        CameraPositionMode = 0;
        SystemSettings.CAMERAWALKHEIGHT = 2.0f;
        CameraDistance = 4.0f;
        CursorHomeX = 400;
        CursorHomeY = 300;
        ClickConsumed = false;
    }
    void TearDown() override {
        SetKeyPressHandler(nullptr);
        SetPlatformConstantFrameTime(0);
    }
    // One mouse message, after a frame has run (so a press it ends was seen).
    static void Mouse(const MouseEventType& m) {
        EndInputFrame();
        SendMouse(m);
    }
};

TEST_F(InputTest, HeldKeyRaisesOnePressAndReleaseAllowsAnother) {
    PressKey(65);
    PressKey(65);  // auto-repeat
    PressKey(65);
    EXPECT_TRUE(KeyDownTable[65]);
    EXPECT_EQ(LastKey, 65);
    EndInputFrame();
    LetGoKey(65);
    EXPECT_FALSE(KeyDownTable[65]);
    PressKey(65);
    EXPECT_EQ(Presses, (std::vector<int32_t>{65, 65}));
}

// What a run of callbacks between two frames leaves: first as the input rules say it (the
// events, `MouseButton`, `LastKey`, the table), then what the frame's tick is shown
// (BeginInputFrame: a tap no frame saw counts as held, a tapped button as the button where
// none is held), then what is left after the frame (EndInputFrame takes the showing back).
// Steps: K+/K- key 70 down/up, L, M, R the mouse buttons down (+) or up (-).
struct BetweenFramesCase {
    const char* What;
    const char* Steps;
    std::vector<int32_t> Presses;
    uint8_t Button;  // MouseButton after the callbacks
    int32_t Last;    // LastKey after the callbacks
    const char* Held;       // the keys 70, 997, 998, 999 marked after the callbacks ('1' held)
    uint8_t FrameButton;    // what the tick sees
    int32_t FrameLast;
    const char* FrameHeld;
    uint8_t AfterButton;    // after the frame
    int32_t AfterLast;
    const char* AfterHeld;
};
void PrintTo(const BetweenFramesCase& c, std::ostream* os) { *os << c.What; }

class BetweenFramesTest : public InputTest, public ::testing::WithParamInterface<BetweenFramesCase> {
  protected:
    static std::string HeldKeys() {
        std::string held;
        for (const int32_t key : {70, KeyMouseLeft, KeyMouseMiddle, KeyMouseRight}) held += KeyDownTable[key] ? '1' : '0';
        return held;
    }
};

TEST_P(BetweenFramesTest, TheCallbacksSayWhatHappenedAndTheFrameSeesEveryTap) {
    const BetweenFramesCase& c = GetParam();
    bool left = false, middle = false, right = false;
    for (const char* at = c.Steps; at[0] && at[1]; at += (at[2] == ' ' ? 3 : 2)) {
        const bool down = at[1] == '+';
        if (at[0] == 'K') {
            SendKey(70, down);
            continue;
        }
        (at[0] == 'L' ? left : at[0] == 'M' ? middle : right) = down;
        SendMouse({.Left = left, .Right = right, .Middle = middle});
    }
    EXPECT_EQ(Presses, c.Presses);
    EXPECT_EQ(MouseButton, c.Button);
    EXPECT_EQ(LastKey, c.Last);
    EXPECT_EQ(HeldKeys(), c.Held);
    BeginInputFrame();
    EXPECT_EQ(MouseButton, c.FrameButton);
    EXPECT_EQ(LastKey, c.FrameLast);
    EXPECT_EQ(HeldKeys(), c.FrameHeld);
    EndInputFrame();
    if (MouseButton != 2) MouseButton = 0;  // the frame driver's own edges: a click lasts a frame
    EXPECT_EQ(MouseButton, c.AfterButton);
    EXPECT_EQ(LastKey, c.AfterLast);
    EXPECT_EQ(HeldKeys(), c.AfterHeld);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, BetweenFramesTest,
    ::testing::Values(
        BetweenFramesCase{"a key tapped", "K+ K-", {70}, 0, 70, "0000", 0, 70, "1000", 0, 70, "0000"},
        BetweenFramesCase{"a key tapped twice: two presses", "K+ K- K+ K-", {70, 70}, 0, 70, "0000", 0, 70,
                          "1000", 0, 70, "0000"},
        BetweenFramesCase{"tapped, then held again", "K+ K- K+", {70, 70}, 0, 70, "1000", 0, 70, "1000", 0, 70,
                          "1000"},
        BetweenFramesCase{"a click", "L+ L-", {997}, 0, 0, "0000", 1, 997, "0100", 0, 0, "0000"},
        BetweenFramesCase{"a double click: two presses", "L+ L- L+ L-", {997, 997}, 0, 0, "0000", 1, 997, "0100", 0,
                          0, "0000"},
        BetweenFramesCase{"a right click: not held after the frame", "R+ R-", {999}, 0, 0, "0000", 2, 999, "0001", 0,
                          0, "0000"},
        BetweenFramesCase{"right let go, middle held: the middle one", "R+ R- M+", {999, 998}, 3, 998, "0010", 3, 998,
                          "0011", 0, 998, "0010"},
        BetweenFramesCase{"left held, right clicked", "L+ R+ R-", {997, 999}, 1, 997, "0100", 1, 997, "0101", 0, 997,
                          "0100"},
        BetweenFramesCase{"a key tapped after a click keeps its LastKey", "L+ L- K+ K-", {997, 70}, 0, 70, "0000", 1,
                          70, "1100", 0, 70, "0000"}),
    [](const ::testing::TestParamInfo<BetweenFramesCase>& info) { return "Case" + std::to_string(info.index); });

// A press held over a frame and let go after it is simply let go: nothing is shown again.
TEST_F(InputTest, APressAFrameSawComesUpAtOnce) {
    PressKey(71);
    SendMouse({.Left = true});
    BeginInputFrame();
    EndInputFrame();
    LetGoKey(71);
    SendMouse({});
    BeginInputFrame();
    EXPECT_FALSE(KeyDownTable[71]);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(LastKey, 0);  // the button's, gone with it
}

// A key whose handler takes its press (clears the mark) was never held for a frame to see:
// a tap of it is not shown either.
TEST_F(InputTest, ATapWhoseHandlerTookThePressIsNotShown) {
    SetKeyPressHandler(RecordAndTakePress);
    PressKey(45);
    LetGoKey(45);
    BeginInputFrame();
    EXPECT_FALSE(KeyDownTable[45]);
    EXPECT_EQ(Presses, (std::vector<int32_t>{45}));
}

// A handler that clears the key's mark (as the script's key event does when the key has a
// handler) makes each repeated key-down a new press.
TEST_F(InputTest, RepeatOfAKeyWhoseMarkWasClearedRaisesAgain) {
    SetKeyPressHandler(RecordAndTakePress);
    PressKey(27);
    PressKey(27);
    PressKey(27);
    EXPECT_EQ(Presses.size(), 3u);
}

// A consumer that takes a press once (TakePress) marks it taken; the mark holds through the
// key's auto-repeats and a held button's further messages, and a new press clears it.
TEST_F(InputTest, OnlyANewPressClearsThePressTakenMark) {
    const struct {
        const char* What;
        int32_t Key;
        std::function<void(bool)> Down;  // a message with the key down (true: a new press)
        std::function<void()> Up;
    } cases[] = {
        {"a key", 66, [](bool) { PressKey(66); }, [] { LetGoKey(66); }},
        {"the left button", KeyMouseLeft, [](bool) { SendMouse({.Left = true}); }, [] { SendMouse({}); }},
        {"the right button, a wheel turn while held", KeyMouseRight,
         [](bool fresh) { SendMouse({.Right = true, .Wheel = fresh ? 0 : 120}); }, [] { SendMouse({}); }},
        {"the middle button", KeyMouseMiddle, [](bool) { SendMouse({.Middle = true}); },
         [] { SendMouse({}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        KeyPressTaken[c.Key] = true;  // a stale mark from before
        c.Down(true);
        EXPECT_FALSE(KeyPressTaken[c.Key]);
        KeyPressTaken[c.Key] = true;  // taken
        c.Down(false);
        EXPECT_TRUE(KeyPressTaken[c.Key]);
        c.Up();
        c.Down(true);
        EXPECT_FALSE(KeyPressTaken[c.Key]);
        c.Up();
    }
}

// A left press the built-in menu took (its click chose a row) is the menu's alone: however
// many messages come while the button is still held (moves, wheel turns, frames between
// them), the left pseudo key stays released, so nothing under the closed menu fires or
// picks. The next press is held again.
TEST_F(InputTest, ALeftPressTheMenuTookStaysReleasedWhileHeld) {
    const struct {
        const char* What;
        MouseEventType Message;  // the left button still held
    } cases[] = {
        {"a move", {.Left = true, .X = 300, .Y = 200}},
        {"a wheel turn", {.Left = true, .Wheel = 120}},
        {"the same message again", {.Left = true}},
        {"the middle button pressed too, then let go", {.Left = true, .Middle = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ResetInput();
        Mouse({.Left = true});
        ASSERT_TRUE(KeyDownTable[KeyMouseLeft]);
        // As the menu takes its click.
        KeyDownTable[KeyMouseLeft] = false;
        KeyPressTaken[KeyMouseLeft] = true;
        Mouse(c.Message);
        Mouse({.Left = true});
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
        EXPECT_EQ(MouseButton, 1);  // the button is still held: only its press is taken
        BeginInputFrame();
        EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
        Mouse({});
        Mouse({.Left = true});
        EXPECT_TRUE(KeyDownTable[KeyMouseLeft]) << "a new press";
        EXPECT_FALSE(KeyPressTaken[KeyMouseLeft]);
    }
}

TEST_F(InputTest, KeyCodesOutsideTheTableOnlySetLastKey) {
    for (int32_t key : {1000, 5000, -1}) {
        PressKey(key);
        EXPECT_EQ(LastKey, key);
        LetGoKey(key);
    }
    EXPECT_TRUE(Presses.empty());
    for (bool down : KeyDownTable) EXPECT_FALSE(down);
    PressKey(999);  // the last code of the table is a key like any other
    EXPECT_TRUE(KeyDownTable[999]);
    EXPECT_EQ(Presses, (std::vector<int32_t>{999}));
}

TEST_F(InputTest, KeyUpKeepsLastKey) {
    PressKey(70);
    LetGoKey(70);
    EXPECT_EQ(LastKey, 70);
}

struct ClickCase {
    uint32_t gap;
    uint8_t count;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.gap << " ms"; }

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, SecondLeftPressCountsByItsDistance) {
    Mouse({.Left = true});
    EXPECT_EQ(MouseClickCount, 1);
    Mouse({});
    PlatformSleep(GetParam().gap);
    Mouse({.Left = true});
    EXPECT_EQ(MouseClickCount, GetParam().count);
    EXPECT_EQ(Presses, (std::vector<int32_t>{997, 997}));
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleClickTest,
                         ::testing::Values(ClickCase{0, 2}, ClickCase{299, 2}, ClickCase{300, 1},
                                           ClickCase{301, 1}, ClickCase{5000, 1}));

TEST_F(InputTest, FirstPressRightAfterStartIsNoDoubleClick) {
    SetPlatformConstantFrameTime(0);
    SetPlatformConstantFrameTime(1);  // the clock starts again near 0
    ResetInput();
    Mouse({.Left = true});
    EXPECT_EQ(MouseClickCount, 1);
}

// Any mouse message while the left button is held stamps a new press time.
TEST_F(InputTest, WheelWhileLeftHeldCountsAsAnotherPress) {
    Mouse({.Left = true});
    PlatformSleep(100);
    Mouse({.Left = true, .Wheel = 120});
    EXPECT_EQ(MouseClickCount, 2);
    EXPECT_EQ(Presses.size(), 1u);  // the button did not come up: no new press event
}

TEST_F(InputTest, ButtonsAsPseudoKeys) {
    Mouse({.Left = true, .Right = true});
    EXPECT_EQ(MouseButton, 2);  // right wins over left
    EXPECT_EQ(LastKey, 999);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse({.Right = true});
    EXPECT_FALSE(KeyDownTable[997]);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse({.Middle = true});
    EXPECT_EQ(MouseButton, 3);
    EXPECT_EQ(LastKey, 998);
    EXPECT_FALSE(KeyDownTable[999]);
    Mouse({});
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(KeyDownTable[998]);
    // Left went down with right in one message: only the winning button was pressed.
    EXPECT_EQ(Presses, (std::vector<int32_t>{999, 998}));
}

TEST_F(InputTest, ReleasingAllButtonsKeepsAKeyboardLastKey) {
    Mouse({.Left = true});
    Mouse({});
    PressKey(32);
    Mouse({.Wheel = -120});
    EXPECT_EQ(LastKey, 32);
}

TEST_F(InputTest, WheelZoomsOnlyTheStrategyCamera) {
    Mouse({.Wheel = 120});
    EXPECT_FLOAT_EQ(CameraDistance, 4.0f);
    CameraPositionMode = 6;
    Mouse({.Wheel = 120});
    EXPECT_FLOAT_EQ(CameraDistance, 2.8f);
    Mouse({.Wheel = 120 * 10});
    EXPECT_FLOAT_EQ(CameraDistance, 2.0f);  // never below CAMERAWALKHEIGHT
    Mouse({.Wheel = -120 * 100});
    EXPECT_FLOAT_EQ(CameraDistance, 8.0f);  // never above four times it
}

TEST_F(InputTest, RightReleaseReturnsTheCursorOnlyInStrategyMode) {
    MouseX = MouseY = 5;
    Mouse({.Right = true});
    Mouse({});
    EXPECT_EQ(MouseX, 5);
    CameraPositionMode = 6;
    Mouse({.Right = true});
    MouseX = MouseY = 7;
    Mouse({});
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(InputTest, ClearInputStateForgetsEverything) {
    PressKey(65);
    Mouse({.Left = true});
    ClearInputState();
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(KeyDownTable[65]);
    EXPECT_FALSE(KeyDownTable[997]);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(MouseClickCount, 0);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
    EXPECT_TRUE(ClickConsumed);
}

// A click whose own handler clears the input (a load, say), let go before a frame ran, and a
// key tapped before it: the clear forgets both, so the next frame sees no click and no key.
void ClearOnLeftPress(int32_t key) {
    Presses.push_back(key);
    if (key == KeyMouseLeft) ClearInputState();
}
TEST_F(InputTest, ClearInputStateForgetsTheTapsNoFrameSawYet) {
    SetKeyPressHandler(ClearOnLeftPress);
    PressKey(65);
    LetGoKey(65);
    SendMouse({.Left = true});
    SendMouse({});
    BeginInputFrame();
    EXPECT_EQ(Presses, (std::vector<int32_t>{65, KeyMouseLeft}));
    EXPECT_EQ(MouseButton, 0);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_FALSE(KeyDownTable[65]);
    EXPECT_EQ(LastKey, 0);
    EndInputFrame();
    // The next click, whose handler clears nothing, is shown as ever.
    SetKeyPressHandler(RecordPress);
    SendMouse({.Left = true});
    SendMouse({});
    BeginInputFrame();
    EXPECT_EQ(MouseButton, 1);
}

}  // namespace
