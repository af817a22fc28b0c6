#include "core/UnitInput.h"

#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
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

// Taps no frame saw. The callbacks keep the table, `MouseButton`, `LastKey` and the key
// events exactly as the input rules say, and only note beside them what a press left in the
// table (`PressUnseen`, `MarkKept`), and which of those presses were let go again before a
// frame ran (`Tapped`, `ButtonTapped`, `TappedLastKey`). The frame is then shown them for its
// one tick (BeginInputFrame) and they come up again after it (EndInputFrame).
static std::bitset<KeyCodeCount> PressUnseen, MarkKept, Tapped, Shown;
static bool ButtonTapped[3];  // left, middle, right: the order of their codes
static int32_t TappedLastKey, ShownLastKey;
static uint8_t ShownButton;  // the `MouseButton` a tap gave the frame, 0 none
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

static uint32_t TapForgets;  // how often ForgetPendingTaps ran: a handler's clear is seen by it

void ForgetPendingTaps() {
    ++TapForgets;
    PressUnseen.reset();
    MarkKept.reset();
    Tapped.reset();
    Shown.reset();
    ButtonTapped[0] = ButtonTapped[1] = ButtonTapped[2] = false;
    TappedLastKey = ShownLastKey = 0;
    ShownButton = 0;
}

void ResetInput() {
    KeyPressHandler = nullptr;
    PreviousLeft = PreviousMiddle = PreviousRight = false;
    CurrentLeft = CurrentMiddle = CurrentRight = false;
    LeftPressTime = PreviousLeftPressTime = 0;
    HadLeftPress = false;
    ForgetPendingTaps();
    KeysHeldDown.reset();
    std::fill(std::begin(KeyPressTaken), std::end(KeyPressTaken), false);
    LastKey = 0;
    std::memset(KeyDownTable, 0, sizeof KeyDownTable);
    MouseButton = 0;
    MouseClickCount = 0;
}

// A new press: whether its mark is still set once its event has run (a key with a script
// handler has it cleared, and no frame would have seen it held).
static void NotePress(int32_t key) {
    PressUnseen.set(size_t(key));
    MarkKept.set(size_t(key), KeyDownTable[key]);
}

// A new press goes to its key event and is then noted, unless its handler cleared the input
// (a load): the clear forgot this press too, and a frame must not be shown it as a tap.
static void RaiseAndNotePress(int32_t key) {
    const uint32_t forgets = TapForgets;
    RaiseKeyPress(key);
    if (TapForgets == forgets) NotePress(key);
}

// A let-go of a press no frame saw: a tap, shown to the next frame as the press left it.
static void NoteRelease(int32_t key) {
    if (!PressUnseen.test(size_t(key))) return;
    PressUnseen.reset(size_t(key));
    if (MarkKept.test(size_t(key))) Tapped.set(size_t(key));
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
        if (!wasDown) RaiseAndNotePress(key);
    } else {
        KeysHeldDown.reset(size_t(key));
        KeyDownTable[key] = false;
        NoteRelease(key);
    }
}

void OnMouse(bool leftDown, bool rightDown, bool middleDown, bool side1Down, bool side2Down,
             int32_t wheelDelta, int32_t x, int32_t y) {
    (void)side1Down;
    (void)side2Down;
    (void)x;
    (void)y;
    PreviousLeft = CurrentLeft;
    PreviousMiddle = CurrentMiddle;
    PreviousRight = CurrentRight;
    CurrentLeft = leftDown;
    CurrentMiddle = middleDown;
    CurrentRight = rightDown;
    // A button's new press is one no consumer has taken yet; every message while it is held
    // marks it again, as a key's auto-repeat does.
    if (CurrentLeft && !PreviousLeft) KeyPressTaken[KeyMouseLeft] = false;
    if (CurrentMiddle && !PreviousMiddle) KeyPressTaken[KeyMouseMiddle] = false;
    if (CurrentRight && !PreviousRight) KeyPressTaken[KeyMouseRight] = false;

    const auto released = [](bool before, bool now, int32_t key, int button) {
        if (!before || now) return;
        MouseButton = 0;
        KeyDownTable[key] = false;
        if (PressUnseen.test(size_t(key))) ButtonTapped[button] = true;
        NoteRelease(key);
    };
    released(PreviousLeft, CurrentLeft, KeyMouseLeft, 0);
    released(PreviousMiddle, CurrentMiddle, KeyMouseMiddle, 1);
    released(PreviousRight, CurrentRight, KeyMouseRight, 2);
    if (PreviousRight && !CurrentRight && CameraPositionMode == 6) ReturnCursorHome();

    MouseButton = 0;
    if (CurrentLeft) MouseButton = 1;
    if (CurrentMiddle) MouseButton = 3;
    if (CurrentRight) MouseButton = 2;

    switch (MouseButton) {
    case 1:
        LastKey = KeyMouseLeft;
        // A press a menu took stays released while it is held (the menu's click is its alone).
        if (!KeyPressTaken[KeyMouseLeft]) KeyDownTable[KeyMouseLeft] = true;
        MouseClickCount = 1;
        PreviousLeftPressTime = LeftPressTime;
        LeftPressTime = PlatformTicks();
        if (HadLeftPress && LeftPressTime - PreviousLeftPressTime < DoubleClickTime) MouseClickCount = 2;
        HadLeftPress = true;
        if (!PreviousLeft) RaiseAndNotePress(KeyMouseLeft);
        break;
    case 2:
        LastKey = KeyMouseRight;
        KeyDownTable[KeyMouseRight] = true;
        if (!PreviousRight) RaiseAndNotePress(KeyMouseRight);
        if (CameraPositionMode == 6) ReturnCursorHome();
        break;
    case 3:
        LastKey = KeyMouseMiddle;
        KeyDownTable[KeyMouseMiddle] = true;
        if (!PreviousMiddle) RaiseAndNotePress(KeyMouseMiddle);
        break;
    default:
        if (LastKey == KeyMouseLeft || LastKey == KeyMouseRight || LastKey == KeyMouseMiddle) {
            // A button's press that no frame saw is kept for the frame's `LastKey`.
            if (ButtonTapped[LastKey - KeyMouseLeft]) TappedLastKey = LastKey;
            LastKey = 0;
        }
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

void BeginInputFrame() {
    for (int32_t key = 0; key < KeyCodeCount; ++key)
        if (Tapped.test(size_t(key)) && !KeyDownTable[key]) {
            KeyDownTable[key] = true;
            Shown.set(size_t(key));
        }
    Tapped.reset();
    // The button a held one would have given, in the callback's order (the later wins), only
    // where no button is held now: a held one says what it says.
    if (MouseButton == 0) {
        if (ButtonTapped[0]) MouseButton = 1;
        if (ButtonTapped[1]) MouseButton = 3;
        if (ButtonTapped[2]) MouseButton = 2;
        ShownButton = MouseButton;
    }
    ButtonTapped[0] = ButtonTapped[1] = ButtonTapped[2] = false;
    if (LastKey == 0 && TappedLastKey != 0) LastKey = ShownLastKey = TappedLastKey;
    TappedLastKey = 0;
}

void EndInputFrame() {
    PressUnseen.reset();
    MarkKept.reset();
    for (int32_t key = 0; key < KeyCodeCount; ++key)
        if (Shown.test(size_t(key))) KeyDownTable[key] = false;
    Shown.reset();
    // A tapped right button is no longer held; nor is a tapped one `LastKey` once no button is.
    if (ShownButton == 2 && MouseButton == 2 && !CurrentRight) MouseButton = 0;
    ShownButton = 0;
    if (ShownLastKey != 0 && LastKey == ShownLastKey && !CurrentLeft && !CurrentMiddle && !CurrentRight)
        LastKey = 0;
    ShownLastKey = 0;
}
