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
    static void Mouse(bool left, bool right, bool middle, int32_t wheel = 0) {
        OnMouse(left, right, middle, false, false, wheel, 0, 0);
    }
};

TEST_F(InputTest, HeldKeyRaisesOnePressAndReleaseAllowsAnother) {
    OnKeyboard(65, true, false);
    OnKeyboard(65, true, false);  // auto-repeat
    OnKeyboard(65, true, false);
    EXPECT_TRUE(KeyDownTable[65]);
    EXPECT_EQ(LastKey, 65);
    OnKeyboard(65, false, false);
    EXPECT_FALSE(KeyDownTable[65]);
    OnKeyboard(65, true, false);
    EXPECT_EQ(Presses, (std::vector<int32_t>{65, 65}));
}

// A handler that clears the key's mark (as the script's key event does when the key has a
// handler) makes each repeated key-down a new press.
TEST_F(InputTest, RepeatOfAKeyWhoseMarkWasClearedRaisesAgain) {
    SetKeyPressHandler([](int32_t key) {
        Presses.push_back(key);
        KeyDownTable[key] = false;
    });
    OnKeyboard(27, true, false);
    OnKeyboard(27, true, false);
    OnKeyboard(27, true, false);
    EXPECT_EQ(Presses.size(), 3u);
}

TEST_F(InputTest, KeyCodesOutsideTheTableOnlySetLastKey) {
    for (int32_t key : {1000, 5000, -1}) {
        OnKeyboard(key, true, false);
        EXPECT_EQ(LastKey, key);
        OnKeyboard(key, false, false);
    }
    EXPECT_TRUE(Presses.empty());
    for (bool down : KeyDownTable) EXPECT_FALSE(down);
    OnKeyboard(999, true, false);  // the last code of the table is a key like any other
    EXPECT_TRUE(KeyDownTable[999]);
    EXPECT_EQ(Presses, (std::vector<int32_t>{999}));
}

TEST_F(InputTest, KeyUpKeepsLastKey) {
    OnKeyboard(70, true, false);
    OnKeyboard(70, false, false);
    EXPECT_EQ(LastKey, 70);
}

struct ClickCase {
    uint32_t gap;
    uint8_t count;
};
void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.gap << " ms"; }

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, SecondLeftPressCountsByItsDistance) {
    Mouse(true, false, false);
    EXPECT_EQ(MouseClickCount, 1);
    Mouse(false, false, false);
    PlatformSleep(GetParam().gap);
    Mouse(true, false, false);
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
    Mouse(true, false, false);
    EXPECT_EQ(MouseClickCount, 1);
}

// Any mouse message while the left button is held stamps a new press time.
TEST_F(InputTest, WheelWhileLeftHeldCountsAsAnotherPress) {
    Mouse(true, false, false);
    PlatformSleep(100);
    Mouse(true, false, false, 120);
    EXPECT_EQ(MouseClickCount, 2);
    EXPECT_EQ(Presses.size(), 1u);  // the button did not come up: no new press event
}

TEST_F(InputTest, ButtonsAsPseudoKeys) {
    Mouse(true, true, false);
    EXPECT_EQ(MouseButton, 2);  // right wins over left
    EXPECT_EQ(LastKey, 999);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse(false, true, false);
    EXPECT_FALSE(KeyDownTable[997]);
    EXPECT_TRUE(KeyDownTable[999]);
    Mouse(false, false, true);
    EXPECT_EQ(MouseButton, 3);
    EXPECT_EQ(LastKey, 998);
    EXPECT_FALSE(KeyDownTable[999]);
    Mouse(false, false, false);
    EXPECT_EQ(MouseButton, 0);
    EXPECT_EQ(LastKey, 0);
    EXPECT_FALSE(KeyDownTable[998]);
    // Left went down with right in one message: only the winning button was pressed.
    EXPECT_EQ(Presses, (std::vector<int32_t>{999, 998}));
}

TEST_F(InputTest, ReleasingAllButtonsKeepsAKeyboardLastKey) {
    Mouse(true, false, false);
    Mouse(false, false, false);
    OnKeyboard(32, true, false);
    Mouse(false, false, false, -120);
    EXPECT_EQ(LastKey, 32);
}

TEST_F(InputTest, WheelZoomsOnlyTheStrategyCamera) {
    Mouse(false, false, false, 120);
    EXPECT_FLOAT_EQ(CameraDistance, 4.0f);
    CameraPositionMode = 6;
    Mouse(false, false, false, 120);
    EXPECT_FLOAT_EQ(CameraDistance, 2.8f);
    Mouse(false, false, false, 120 * 10);
    EXPECT_FLOAT_EQ(CameraDistance, 2.0f);  // never below CAMERAWALKHEIGHT
    Mouse(false, false, false, -120 * 100);
    EXPECT_FLOAT_EQ(CameraDistance, 8.0f);  // never above four times it
}

TEST_F(InputTest, RightReleaseReturnsTheCursorOnlyInStrategyMode) {
    MouseX = MouseY = 5;
    Mouse(false, true, false);
    Mouse(false, false, false);
    EXPECT_EQ(MouseX, 5);
    CameraPositionMode = 6;
    Mouse(false, true, false);
    MouseX = MouseY = 7;
    Mouse(false, false, false);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(InputTest, ClearInputStateForgetsEverything) {
    OnKeyboard(65, true, false);
    Mouse(true, false, false);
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
