// Keyboard and mouse input: the framework's two input callbacks keep the one table of
// held keys (the mouse buttons are the pseudo keys 997..999), count double clicks and
// report every new press to the global script. They run between frames on the one thread.
#pragma once

#include <cstdint>

void OnKeyboard(int32_t key, bool keyDown, bool altDown);
void OnMouse(bool leftDown, bool rightDown, bool middleDown, bool side1Down, bool side2Down,
             int32_t wheelDelta, int32_t x, int32_t y);
void ClearInputState();                  // forgets all input and returns the cursor home
void SetMousePos(int32_t x, int32_t y);  // client point of the 3D window
void ResetInput();
// Where new presses go: the global script's key event unless a test watches them.
using KeyPressFunction = void (*)(int32_t key);
void SetKeyPressHandler(KeyPressFunction handler);  // nullptr: the global script's key event // start values,
                                                    // including the mouse callback's own memory (tests)

constexpr uint32_t DoubleClickTime = 300;  // ms between two left presses of a double click
