#include "core/UnitInput.h"

#include "base/UnitGlobal.h"
#include "platform/PlatformTime.h"
#include "world/UnitCameraControl.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int32_t> Presses;
void RecordPress(int32_t key) { Presses.push_back(key); }

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetInput();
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
    static void Mouse(bool left, bool right, bool middle, int32_t wheel = 0) {
        EndInputFrame();
        OnMouse(left, right, middle, /*side1Down=*/false, /*side2Down=*/false, wheel, /*x=*/0, /*y=*/0);
    }
};

TEST_F(InputTest, HeldKeyRaisesOnePressAndReleaseAllowsAnother) {
    OnKeyboard(/*key=*/65, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/65, /*keyDown=*/true, /*altDown=*/false);  // auto-repeat
    OnKeyboard(/*key=*/65, /*keyDown=*/true, /*altDown=*/false);
    EXPECT_TRUE(KeyDownTable[65]);
    EXPECT_EQ(LastKey, 65);
    EndInputFrame();
    OnKeyboard(/*key=*/65, /*keyDown=*/false, /*altDown=*/false);
    EXPECT_FALSE(KeyDownTable[65]);
    OnKeyboard(/*key=*/65, /*keyDown=*/true, /*altDown=*/false);
    EXPECT_EQ(Presses, (std::vector<int32_t>{65, 65}));
}

// A tap or click let go before any frame ran stays down for that frame, then comes up; one
// let go after a frame comes up at once, and a press again before the frame keeps it down.
TEST_F(InputTest, AQuickTapOrClickLastsUntilAFrameHasSeenIt) {
    OnKeyboard(/*key=*/70, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/70, /*keyDown=*/false, /*altDown=*/false);
    OnMouse(/*leftDown=*/true, false, false, false, false, 0, 0, 0);
    OnMouse(/*leftDown=*/false, false, false, false, false, 0, 0, 0);
    EXPECT_TRUE(KeyDownTable[70]);
    EXPECT_TRUE(KeyDownTable[KeyMouseLeft]);
    EXPECT_EQ(MouseButton, 1);
    EndInputFrame();  // the frame saw both
    EXPECT_FALSE(KeyDownTable[70]);
    EXPECT_FALSE(KeyDownTable[KeyMouseLeft]);
    EXPECT_EQ(MouseButton, 0);

    OnKeyboard(/*key=*/71, /*keyDown=*/true, /*altDown=*/false);
    EndInputFrame();
    OnKeyboard(/*key=*/71, /*keyDown=*/false, /*altDown=*/false);
    EXPECT_FALSE(KeyDownTable[71]);

    OnKeyboard(/*key=*/72, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/72, /*keyDown=*/false, /*altDown=*/false);
    OnKeyboard(/*key=*/72, /*keyDown=*/true, /*altDown=*/false);
    EndInputFrame();
    EXPECT_TRUE(KeyDownTable[72]);  // held again
    EXPECT_EQ(Presses, (std::vector<int32_t>{70, 997, 71, 72}));
}

// A handler that clears the key's mark (as the script's key event does when the key has a
// handler) makes each repeated key-down a new press.
TEST_F(InputTest, RepeatOfAKeyWhoseMarkWasClearedRaisesAgain) {
    SetKeyPressHandler([](int32_t key) {
        Presses.push_back(key);
        KeyDownTable[key] = false;
    });
    OnKeyboard(/*key=*/27, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/27, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/27, /*keyDown=*/true, /*altDown=*/false);
    EXPECT_EQ(Presses.size(), 3u);
}

TEST_F(InputTest, KeyCodesOutsideTheTableOnlySetLastKey) {
    for (int32_t key : {1000, 5000, -1}) {
        OnKeyboard(key, /*keyDown=*/true, /*altDown=*/false);
        EXPECT_EQ(LastKey, key);
        OnKeyboard(key, /*keyDown=*/false, /*altDown=*/false);
    }
    EXPECT_TRUE(Presses.empty());
    for (bool down : KeyDownTable) EXPECT_FALSE(down);
    OnKeyboard(/*key=*/999, /*keyDown=*/true,
               /*altDown=*/false);  // the last code of the table is a key like any other
    EXPECT_TRUE(KeyDownTable[999]);
    EXPECT_EQ(Presses, (std::vector<int32_t>{999}));
}

TEST_F(InputTest, KeyUpKeepsLastKey) {
    OnKeyboard(/*key=*/70, /*keyDown=*/true, /*altDown=*/false);
    OnKeyboard(/*key=*/70, /*keyDown=*/false, /*altDown=*/false);
    EXPECT_EQ(LastKey, 70);
}

struct ClickCase {
    uint32_t gap;
    uint8_t count;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.gap << " ms"; }

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, SecondLeftPressCountsByItsDistance) {
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
    EXPECT_EQ(MouseClickCount, 1);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false);
    PlatformSleep(GetParam().gap);
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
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
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
    EXPECT_EQ(MouseClickCount, 1);
}

// Any mouse message while the left button is held stamps a new press time.
TEST_F(InputTest, WheelWhileLeftHeldCountsAsAnotherPress) {
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
    PlatformSleep(100);
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false, /*wheel=*/120);
    EXPECT_EQ(MouseClickCount, 2);
    EXPECT_EQ(Presses.size(), 1u);  // the button did not come up: no new press event
}

TEST_F(InputTest, ButtonsAsPseudoKeys) {
    Mouse(/*left=*/true, /*right=*/true, /*middle=*/false);
    EXPECT_EQ(MouseButton, 2);  // right wins over left
    EXPECT_EQ(LastKey, 999);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse(/*left=*/false, /*right=*/true, /*middle=*/false);
    EXPECT_FALSE(KeyDownTable[997]);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/true);
    EXPECT_EQ(MouseButton, 3);
    EXPECT_EQ(LastKey, 998);
    EXPECT_FALSE(KeyDownTable[999]);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(KeyDownTable[998]);
    // Left went down with right in one message: only the winning button was pressed.
    EXPECT_EQ(Presses, (std::vector<int32_t>{999, 998}));
}

TEST_F(InputTest, ReleasingAllButtonsKeepsAKeyboardLastKey) {
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false);
    OnKeyboard(/*key=*/32, /*keyDown=*/true, /*altDown=*/false);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false, /*wheel=*/-120);
    EXPECT_EQ(LastKey, 32);
}

TEST_F(InputTest, WheelZoomsOnlyTheStrategyCamera) {
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false, /*wheel=*/120);
    EXPECT_FLOAT_EQ(CameraDistance, 4.0f);
    CameraPositionMode = 6;
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false, /*wheel=*/120);
    EXPECT_FLOAT_EQ(CameraDistance, 2.8f);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false, 120 * 10);
    EXPECT_FLOAT_EQ(CameraDistance, 2.0f);  // never below CAMERAWALKHEIGHT
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false, -120 * 100);
    EXPECT_FLOAT_EQ(CameraDistance, 8.0f);  // never above four times it
}

TEST_F(InputTest, RightReleaseReturnsTheCursorOnlyInStrategyMode) {
    MouseX = MouseY = 5;
    Mouse(/*left=*/false, /*right=*/true, /*middle=*/false);
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false);
    EXPECT_EQ(MouseX, 5);
    CameraPositionMode = 6;
    Mouse(/*left=*/false, /*right=*/true, /*middle=*/false);
    MouseX = MouseY = 7;
    Mouse(/*left=*/false, /*right=*/false, /*middle=*/false);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(InputTest, ClearInputStateForgetsEverything) {
    OnKeyboard(/*key=*/65, /*keyDown=*/true, /*altDown=*/false);
    Mouse(/*left=*/true, /*right=*/false, /*middle=*/false);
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

}  // namespace
