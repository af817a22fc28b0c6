/*
 * Checks the translation of host key names into the numeric key codes the game works with, name by
 * name. Both tests run a table of name and code pairs through VirtualKeyFromKeyName, which keeps
 * no state that they have to set up. The first leaves out the second argument and so covers the
 * default, NumLock on; the second passes false and covers the keypad's other meaning.
 */
#include "platform/PlatformKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    const char* hostName;
    int code;
};

TEST(VirtualKeyTest, HostKeysGiveTheGameKeyCodes) {
    const KeyCase cases[] = {
        // letters and digits
        {"A", 65},
        {"M", 77},
        {"Z", 90},
        {"0", 48},
        {"1", 49},
        {"9", 57},
        // function keys
        {"F1", 112},
        {"F10", 121},
        {"F11", 122},
        {"F12", 123},
        {"F13", 124},
        {"F24", 135},
        // keypad with NumLock on
        {"Keypad 0", 96},
        {"Keypad 1", 97},
        {"Keypad 9", 105},
        {"Keypad *", 106},
        {"Keypad +", 107},
        {"Keypad -", 109},
        {"Keypad .", 110},
        {"Keypad /", 111},
        {"Keypad Enter", 13},
        {"Numlock", 144},
        // Shift, Ctrl and Alt, left and right alike
        {"Left Shift", 16},
        {"Right Shift", 16},
        {"Left Ctrl", 17},
        {"Right Ctrl", 17},
        {"Left Alt", 18},
        {"Right Alt", 18},
        {"Left GUI", 91},
        {"Right GUI", 92},
        {"Application", 93},
        // OEM punctuation
        {";", 186},
        {"=", 187},
        {",", 188},
        {"-", 189},
        {".", 190},
        {"/", 191},
        {"`", 192},
        {"[", 219},
        {"\\", 220},
        {"]", 221},
        {"'", 222},
        // editing and moving
        {"Backspace", 8},
        {"Tab", 9},
        {"Return", 13},
        {"Escape", 27},
        {"Space", 32},
        {"PageUp", 33},
        {"PageDown", 34},
        {"End", 35},
        {"Home", 36},
        {"Left", 37},
        {"Up", 38},
        {"Right", 39},
        {"Down", 40},
        {"Insert", 45},
        {"Delete", 46},
        {"Pause", 19},
        {"CapsLock", 20},
        {"ScrollLock", 145},
        {"PrintScreen", 44},
        // not keys of the table
        {"NoSuchKey", 0},
        {"", 0},
    };
    // The host name is added to the message because all rows share this one line; without it a
    // failure would show two numbers and not the key.
    for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyFromKeyName(c.hostName), c.code) << c.hostName;
}

// Only the keypad's digits and its point depend on NumLock: "Keypad 7" is 36 here, the same code
// as Home. Plus, Enter and the letters keep the codes they have with NumLock on, and the last rows
// hold them to that.
TEST(VirtualKeyTest, KeypadWithoutNumLockGivesTheNavigationKeys) {
    const KeyCase cases[] = {{"Keypad 0", 45},     {"Keypad 1", 35}, {"Keypad 2", 40}, {"Keypad 3", 34},
                             {"Keypad 4", 37},     {"Keypad 5", 12}, {"Keypad 6", 39}, {"Keypad 7", 36},
                             {"Keypad 8", 38},     {"Keypad 9", 33}, {"Keypad .", 46}, {"Keypad +", 107},
                             {"Keypad Enter", 13}, {"A", 65}};
    for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyFromKeyName(c.hostName, false), c.code) << c.hostName;
}

}  // namespace
