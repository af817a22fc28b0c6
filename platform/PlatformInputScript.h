// Input scripts (--input-script FILE): keys, mouse buttons and cursor positions by frame,
// fed to the program through the framework's own input callbacks before the frame they name
// is moved and drawn, exactly as the host's events would be. Under --constant-frame-time a
// run is repeatable to the frame; tools and an in-process autopilot write scripts with
// FormatInputScript and the program replays them.
//
// The format is plain text, one event a line; '#' starts a comment (to the line's end) and
// blank lines are skipped. Frames count from 1 as --quit-after-frame counts them and never go
// back; the events of one frame run in file order.
//
//   FRAME key down KEY        KEY: a code 0..999, or a host key name ("Up", "F3", "Space",
//   FRAME key up KEY               "A", "Left Shift", "Keypad 7")
//   FRAME button down BUTTON  BUTTON: left, right or middle
//   FRAME button up BUTTON
//   FRAME cursor X Y          back-buffer pixels; offscreen it is the virtual cursor
//
// Words are compared without regard to case. The file is trusted with nothing: a line that
// does not parse, a key outside 0..999, a frame going back or a file too large is refused
// with the file's name and the line's number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class InputEventKind : uint8_t { KeyDown, KeyUp, ButtonDown, ButtonUp, Cursor };
enum class InputButton : uint8_t { Left, Right, Middle };

struct InputEventType {
    int32_t Frame = 1;
    InputEventKind Kind = InputEventKind::KeyDown;
    int32_t Key = 0;  // the key code (KeyDown, KeyUp)
    InputButton Button = InputButton::Left;
    int32_t X = 0, Y = 0;  // the cursor
};

constexpr int32_t InputScriptKeyCodes = 1000;                  // codes 0..999
constexpr int32_t InputScriptLastFrame = 1000000000;           // as the switches' numbers
constexpr int32_t InputScriptCursorLimit = 1000000;            // |X|, |Y| at most this
constexpr int64_t InputScriptMaxBytes = int64_t(16) << 20;     // a larger file is refused

// Parses a script's text; false and "NAME:LINE: reason" in error when a line is refused.
bool ParseInputScript(const std::string& text, const std::string& name, std::vector<InputEventType>& events,
                      std::string& error);
// Reads and parses the file; false and the reason (naming the file) when it cannot.
bool LoadInputScript(const std::string& path, std::vector<InputEventType>& events, std::string& error);
// The script's text, one event a line, key codes as numbers: ParseInputScript reads it back.
std::string FormatInputScript(const std::vector<InputEventType>& events);

// The replay of the script the switch named, run by the main loop before each frame.
void SetInputScript(std::vector<InputEventType> events);  // from the first event, no buttons held
void ReplayInputScript(int32_t frame);                     // feeds every event of the frame
// One event fed as the replay feeds it (the cursor, or the buttons held with the one that
// changed): an in-process player that writes a script feeds its events through here, so
// the program replaying that script sees exactly what it saw.
void DeliverInputEvent(const InputEventType& e);
