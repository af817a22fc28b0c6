#include "core/UnitInput.h"

#include "base/UnitGlobal.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformTime.h"

#include <algorithm>
#include <bitset>
#include <cstring>

// The mouse callback's memory: button states of the previous call and of this one, and
// the times of the last two left presses.
static bool PreviousLeft, PreviousMiddle, PreviousRight;
static bool CurrentLeft, CurrentMiddle, CurrentRight;
static uint32_t LeftPressTime, PreviousLeftPressTime;
static bool HadLeftPress;  // the clock may start near 0: the first press is never a double click

// Presses no frame has seen yet, and the releases that wait for a frame to see them.
static std::bitset<KeyCodeCount> PressUnseen, ReleasePending;
// The keys the keyboard holds down now (auto-repeats come while a key is held), whatever a
// consumer did to their marks.
static std::bitset<KeyCodeCount> KeysHeldDown;

static KeyPressFunction KeyPressHandler = nullptr;

void SetKeyPressHandler(KeyPressFunction handler) { KeyPressHandler = handler; }

static void RaiseKeyPress(int32_t key) {
    if (KeyPressHandler)
        KeyPressHandler(key);
    else
        KeyPressEvent(key);
}

void ResetInput() {
    PreviousLeft = PreviousMiddle = PreviousRight = false;
    CurrentLeft = CurrentMiddle = CurrentRight = false;
    LeftPressTime = PreviousLeftPressTime = 0;
    HadLeftPress = false;
    PressUnseen.reset();
    ReleasePending.reset();
    KeysHeldDown.reset();
    std::fill(std::begin(KeyPressTaken), std::end(KeyPressTaken), false);
    LastKey = 0;
    std::memset(KeyDownTable, 0, sizeof KeyDownTable);
    MouseButton = 0;
    MouseClickCount = 0;
}

void OnKeyboard(int32_t key, bool keyDown, bool altDown) {
    (void)altDown;
    if (keyDown) LastKey = key;
    if (key < 0 || key >= KeyCodeCount) return;
    if (keyDown) {
        if (!KeysHeldDown.test(size_t(key))) KeyPressTaken[key] = false;  // a new press, not a repeat
        KeysHeldDown.set(size_t(key));
        // An auto-repeat finds the mark still set and is no new press. A key with a script
        // handler has its mark cleared by the handler, so its repeats raise it again.
        const bool wasDown = KeyDownTable[key];
        KeyDownTable[key] = true;
        ReleasePending.reset(size_t(key));
        if (!wasDown) {
            PressUnseen.set(size_t(key));
            RaiseKeyPress(key);
        }
    } else if (PressUnseen.test(size_t(key))) {
        KeysHeldDown.reset(size_t(key));
        ReleasePending.set(size_t(key));
    } else {
        KeysHeldDown.reset(size_t(key));
        KeyDownTable[key] = false;
    }
}

void OnMouse(bool leftDown, bool rightDown, bool middleDown, bool side1Down, bool side2Down,
             int32_t wheelDelta, int32_t x, int32_t y) {
    (void)side1Down;
    (void)side2Down;
    (void)x;
    (void)y;
    // A button let go before any frame saw its press stays down until the frame has run.
    const auto held = [](bool down, bool wasDown, int32_t key) {
        if (down) {
            ReleasePending.reset(size_t(key));
            if (!wasDown) PressUnseen.set(size_t(key));
            return true;
        }
        if (wasDown && PressUnseen.test(size_t(key))) {
            ReleasePending.set(size_t(key));
            return true;
        }
        return false;
    };
    leftDown = held(leftDown, CurrentLeft, KeyMouseLeft);
    middleDown = held(middleDown, CurrentMiddle, KeyMouseMiddle);
    rightDown = held(rightDown, CurrentRight, KeyMouseRight);
    PreviousLeft = CurrentLeft;
    PreviousMiddle = CurrentMiddle;
    PreviousRight = CurrentRight;
    CurrentLeft = leftDown;
    CurrentMiddle = middleDown;
    CurrentRight = rightDown;

    if (PreviousLeft && !CurrentLeft) {
        MouseButton = 0;
        KeyDownTable[KeyMouseLeft] = false;
    }
    if (PreviousMiddle && !CurrentMiddle) {
        MouseButton = 0;
        KeyDownTable[KeyMouseMiddle] = false;
    }
    if (PreviousRight && !CurrentRight) {
        MouseButton = 0;
        KeyDownTable[KeyMouseRight] = false;
        if (CameraPositionMode == 6) ReturnCursorHome();
    }

    MouseButton = 0;
    if (CurrentLeft) MouseButton = 1;
    if (CurrentMiddle) MouseButton = 3;
    if (CurrentRight) MouseButton = 2;

    switch (MouseButton) {
    case 1:
        LastKey = KeyMouseLeft;
        KeyDownTable[KeyMouseLeft] = true;
        MouseClickCount = 1;
        PreviousLeftPressTime = LeftPressTime;
        LeftPressTime = PlatformTicks();
        if (HadLeftPress && LeftPressTime - PreviousLeftPressTime < DoubleClickTime) MouseClickCount = 2;
        HadLeftPress = true;
        if (!PreviousLeft) RaiseKeyPress(KeyMouseLeft);
        break;
    case 2:
        LastKey = KeyMouseRight;
        KeyDownTable[KeyMouseRight] = true;
        if (!PreviousRight) RaiseKeyPress(KeyMouseRight);
        if (CameraPositionMode == 6) ReturnCursorHome();
        break;
    case 3:
        LastKey = KeyMouseMiddle;
        KeyDownTable[KeyMouseMiddle] = true;
        if (!PreviousMiddle) RaiseKeyPress(KeyMouseMiddle);
        break;
    default:
        if (LastKey == KeyMouseLeft || LastKey == KeyMouseRight || LastKey == KeyMouseMiddle) LastKey = 0;
        KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseMiddle] = KeyDownTable[KeyMouseRight] = false;
        break;
    }

    if (CameraPositionMode == 6) {
        CameraDistance -= float(wheelDelta) * 0.01f;
        CameraDistance = std::min(std::max(CameraDistance, SystemSettings.CAMERAWALKHEIGHT * 1.0f),
                                  SystemSettings.CAMERAWALKHEIGHT * 4.0f);
    }
}

bool LeftButtonHeld() { return CurrentLeft; }

void EndInputFrame() {
    PressUnseen.reset();
    if (ReleasePending.none()) return;
    const std::bitset<KeyCodeCount> pending = ReleasePending;
    ReleasePending.reset();
    const bool left = pending.test(KeyMouseLeft), middle = pending.test(KeyMouseMiddle),
               right = pending.test(KeyMouseRight);
    if (left || middle || right)
        OnMouse(CurrentLeft && !left, CurrentRight && !right, CurrentMiddle && !middle, false, false, 0, MouseX,
                MouseY);
    for (int32_t key = 0; key < KeyCodeCount; ++key)
        if (pending.test(size_t(key)) && key != KeyMouseLeft && key != KeyMouseMiddle && key != KeyMouseRight)
            OnKeyboard(key, /*keyDown=*/false, /*altDown=*/false);
}
