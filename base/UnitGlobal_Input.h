// The world data model, input group: the key table, the key names, the mouse and the
// cursor, as the input callbacks of program start fill them and the world, the loader and
// the menus read and set them.
#pragma once

#include <cstdint>
#include <string>

// One space of 1000 key codes: 0..255 virtual keys, 997..999 the mouse buttons.
constexpr int32_t KeyCodeCount = 1000;
constexpr int32_t KeyMouseLeft = 997, KeyMouseMiddle = 998, KeyMouseRight = 999;
// The virtual keys the engine acts on by name; the settings and the scripts name the others
// by code, and KeyNameTable gives them all their script names (data/UnitFixedResources.cpp).
constexpr int32_t KeyBackspace = 8, KeyEnter = 13, KeyShift = 16, KeyControl = 17, KeyAlt = 18,
                  KeyCapsLock = 20, KeyEscape = 27, KeySpace = 32, KeyLeft = 37, KeyUp = 38, KeyRight = 39,
                  KeyDown = 40, KeyOne = 49, KeyTwo = 50, KeyF1 = 112, KeyF2 = 113, KeyF3 = 114, KeyF4 = 115,
                  KeyF5 = 116, KeyF6 = 117;
extern bool KeyDownTable[KeyCodeCount];
// Clears a key's KeyDownTable mark, as a key that acted once (a code outside the table: nothing).
void ReleaseKey(int32_t code);
// Set when a consumer has taken a key's press (TakePress, game/UnitPlayer.h), cleared by the
// key's next press: while the key stays held, the auto-repeats that mark it again in
// KeyDownTable are no new press to such a consumer.
extern bool KeyPressTaken[KeyCodeCount];
extern std::string KeyNameTable[KeyCodeCount];
extern int32_t LastKey;                   // code of the last press; 0 when consumed
extern uint8_t MouseButton;               // 0 none, 1 left, 2 right, 3 middle
extern uint8_t MouseClickCount;           // 1 after a left press, 2 for a double click; 0 after the frame
extern int32_t MouseX, MouseY;            // cursor in client pixels
extern int32_t CursorHomeX, CursorHomeY;  // the window centre, where the cursor returns
extern bool ClickConsumed;                // a click was used by a menu, or input was cleared
int32_t FindKeyName(const std::string& name);  // first KeyNameTable entry equal to name, -1 none
// The cursor and the input state as the world, the loader and the menus set them (the input
// callbacks that fill the table are program start's).
void SetMousePos(int32_t x, int32_t y);  // client point of the 3D window; MouseX and MouseY follow
void ReturnCursorHome();                 // SetMousePos(CursorHomeX, CursorHomeY)
void ClearInputState();                  // forgets all input and returns the cursor home
// The input callbacks keep the presses no frame has seen yet (taps let go between two
// frames) beside the table; ClearInputState forgets them through this hand-in, which program
// start sets (HandInUnitHooks, core/UnitHooks.h) to the callbacks' own.
using InputTapForgetterType = void (*)();
extern InputTapForgetterType InputTapForgetter;
