// Keyboard and mouse input: the framework's two input callbacks keep the one table of
// held keys (the mouse buttons are the pseudo keys 997..999), count double clicks and
// report every new press to the global script. They run between frames on the one thread.
// The table and the cursor they fill are the data model's (base/UnitGlobal_Input.h), with
// the routines that clear them and move the cursor, so the units below use them directly.
#pragma once

#include <cstdint>

void OnKeyboard(int32_t key, bool keyDown, bool altDown);
void OnMouse(bool leftDown, bool rightDown, bool middleDown, bool side1Down, bool side2Down,
             int32_t wheelDelta, int32_t x, int32_t y);
// A key or button pressed and let go again before any frame ran (a quick tap or click on a
// slow frame) is shown to the next frame as its press left it: the frame driver calls
// BeginInputFrame before the tick, which marks the tapped keys held, gives `MouseButton` the
// tapped button where none is held and `LastKey` its code where it is 0, and EndInputFrame
// after the tick's edges, which takes back what only that frame was shown. The callbacks
// themselves keep the table, `MouseButton`, `LastKey` and the key events as presses and
// releases say, however quick.
void BeginInputFrame();
void EndInputFrame();
// The left button is down as the mouse callback last saw it. While it is, the frame driver
// keeps the left pseudo key: the guns' bursts and the fishing reel read it as held; a panel
// or a talk that takes a click releases the key itself. A menu's click also marks the press
// taken (KeyPressTaken), and the mouse callback then leaves the key released until the next
// press.
bool LeftButtonHeld();
void ResetInput();  // start values, including the mouse callback's own memory (tests)
// Forgets the presses no frame has seen yet (ClearInputState's hand-in).
void ForgetPendingTaps();
// Where new presses go: the global script's key event unless a test watches them.
using KeyPressFunction = void (*)(int32_t key);
void SetKeyPressHandler(KeyPressFunction handler);  // nullptr: the global script's key event

constexpr uint32_t DoubleClickTime = 300;  // ms between two left presses of a double click
