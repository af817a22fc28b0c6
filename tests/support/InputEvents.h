// The engine's two input callbacks as tests send them: a key's press or release (Alt not
// held), and a mouse message as a record that names only what differs from no button, no
// wheel, at (0, 0).
#pragma once

#include <cstdint>

#include "core/UnitInput.h"

struct MouseEventType {
    bool Left = false, Right = false, Middle = false, Side1 = false, Side2 = false;  // held
    int32_t Wheel = 0;                                                               // 120 a notch
    int32_t X = 0, Y = 0;
};

inline void SendMouse(const MouseEventType& m) {
    OnMouse(m.Left, m.Right, m.Middle, m.Side1, m.Side2, m.Wheel, m.X, m.Y);
}
inline void SendKey(int32_t key, bool down) { OnKeyboard(key, down, false); }
inline void PressKey(int32_t key) { SendKey(key, true); }
inline void LetGoKey(int32_t key) { SendKey(key, false); }
