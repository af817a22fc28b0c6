// Key codes of the host's keyboard as the engine knows them: 0..255 are the virtual-key
// numbers the game's settings, key-name table and script labels store. Left and right
// Shift, Ctrl and Alt become the one generic code each (16, 17, 18).
#pragma once

// The engine's key code of a host key given by its host name ("A", "Left Shift",
// "Keypad 7", "F12", "-", "`"); 0 for an unknown name or a key without a code. With
// NumLock off the keypad digits give the codes of the keys printed on them, as on the
// game's original system. Tests and tools use it to check the key table.
int VirtualKeyFromKeyName(const char* hostName, bool numLock = true);

// Virtual-key codes the framework itself looks at.
constexpr int VirtualKeyReturn = 13;
constexpr int VirtualKeyShift = 16;
constexpr int VirtualKeyControl = 17;
constexpr int VirtualKeyMenu = 18;  // Alt
