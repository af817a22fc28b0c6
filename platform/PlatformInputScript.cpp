/*
 * Turns text with one key, button or cursor event per line into a list of events, and replays such
 * a list through the framework by frame number. Loading a file ends in the same parser as text in
 * memory, and one bad line refuses the whole script. SetInputScript installs a list, after which
 * ReplayInputScript delivers whatever is due by the frame it is given. The list, the position in
 * it and the held buttons live in this file and carry over from one replay call to the next.
 */
#include "platform/PlatformInputScript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformKeys.h"

namespace {

std::string Lower(std::string s) {
    // The cast is needed because tolower is undefined for negative char values, which bytes above
    // 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A whole decimal number within lo..hi (an optional minus sign, digits only).
bool WholeNumber(const std::string& text, long lo, long hi, long& value) {
    // The checks come before strtol because it would itself accept leading spaces and a plus sign.
    // A lone minus is refused as well.
    if (text.empty() || text.size() > 12) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])) && !(i == 0 && text[i] == '-' && text.size() > 1))
            return false;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value >= lo && value <= hi;
}

bool ReadButton(const std::string& word, InputButton& button) {
    const std::string w = Lower(word);
    if (w == "left") button = InputButton::Left;
    else if (w == "right") button = InputButton::Right;
    else if (w == "middle") button = InputButton::Middle;
    else return false;
    return true;
}

// One line's event; false and the reason when it does not parse.
bool ParseLine(const std::string& line, InputEventType& e, std::string& reason) {
    std::istringstream in(line);
    std::string frame, what;
    in >> frame >> what;
    long number = 0;
    if (!WholeNumber(frame, 1, InputScriptLastFrame, number)) {
        reason = "\"" + frame + "\" is not a frame number from 1 to " + std::to_string(InputScriptLastFrame);
        return false;
    }
    e.Frame = int32_t(number);
    what = Lower(what);
    if (what == "key" || what == "button") {
        std::string direction;
        in >> direction;
        direction = Lower(direction);
        if (direction != "down" && direction != "up") {
            reason = "a " + what + " goes down or up, not \"" + direction + "\"";
            return false;
        }
        // The rest of the line is taken whole, so a key name may contain spaces.
        std::string rest;
        std::getline(in, rest);
        rest = Trimmed(rest);
        if (what == "button") {
            e.Kind = direction == "down" ? InputEventKind::ButtonDown : InputEventKind::ButtonUp;
            if (!ReadButton(rest, e.Button)) {
                reason = "\"" + rest + "\" is no button (left, right or middle)";
                return false;
            }
            return true;
        }
        e.Kind = direction == "down" ? InputEventKind::KeyDown : InputEventKind::KeyUp;
        // A leading digit or minus sign means a key code, never a name: "key down 1" is code 1,
        // not the key labelled 1.
        if (!rest.empty() && (std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '-')) {
            if (!WholeNumber(rest, 0, InputScriptKeyCodes - 1, number)) {
                reason = "key \"" + rest + "\" is outside 0.." + std::to_string(InputScriptKeyCodes - 1);
                return false;
            }
            e.Key = int32_t(number);
            return true;
        }
        // Code 0 can be given as a number, but from a name it counts as not found.
        const int code = rest.empty() ? 0 : VirtualKeyFromKeyName(rest.c_str());
        if (code <= 0 || code >= InputScriptKeyCodes) {
            reason = "\"" + rest + "\" names no key";
            return false;
        }
        e.Key = code;
        return true;
    }
    if (what == "cursor") {
        // The third word only catches surplus text: "5 cursor 10 20 30" is refused. A missing Y
        // stays empty and fails the number check.
        std::string x, y, extra;
        in >> x >> y >> extra;
        long vx = 0, vy = 0;
        if (!WholeNumber(x, -InputScriptCursorLimit, InputScriptCursorLimit, vx) ||
            !WholeNumber(y, -InputScriptCursorLimit, InputScriptCursorLimit, vy) || !extra.empty()) {
            reason = "a cursor line is FRAME cursor X Y, whole numbers within +-" +
                     std::to_string(InputScriptCursorLimit);
            return false;
        }
        e.Kind = InputEventKind::Cursor;
        e.X = int32_t(vx);
        e.Y = int32_t(vy);
        return true;
    }
    reason = "\"" + what + "\" is no event (key, button or cursor)";
    return false;
}

// The replay's state.
std::vector<InputEventType> Script;
// Index of the first event not yet delivered; equal to the script's size once all are done.
size_t NextEvent = 0;
bool Held[3] = {false, false, false};  // left, right, middle

}  // namespace

bool ParseInputScript(const std::string& text, const std::string& name, std::vector<InputEventType>& events,
                      std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    // Lines are counted from 1, blank and comment lines included, so an error points at the right
    // place in the file. The frame starts at 1, the lowest a line may name.
    int32_t number = 0, lastFrame = 1;
    while (std::getline(in, line)) {
        ++number;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        // Trimming also drops the carriage return that Windows line ends leave behind.
        line = Trimmed(line);
        if (line.empty()) continue;
        InputEventType e;
        std::string reason;
        if (!ParseLine(line, e, reason)) {
            error = name + ":" + std::to_string(number) + ": " + reason;
            events.clear();
            return false;
        }
        // Replay stops at the first event that is not yet due, so an earlier frame listed after a
        // later one would be delivered late. Equal frames are allowed and keep their order.
        if (e.Frame < lastFrame) {
            error = name + ":" + std::to_string(number) + ": frame " + std::to_string(e.Frame) +
                    " goes back (the line before named frame " + std::to_string(lastFrame) + ")";
            events.clear();
            return false;
        }
        lastFrame = e.Frame;
        events.push_back(e);
    }
    return true;
}

// A file that cannot be read or is too large leaves the caller's events as they were; a parse
// error empties them.
bool LoadInputScript(const std::string& path, std::vector<InputEventType>& events, std::string& error) {
    std::vector<uint8_t> bytes;
    const PlatformFileRead read = PlatformReadFile(path, bytes, InputScriptMaxBytes + 1);
    if (!read.Ok()) {
        error = path + ": " + read.Error;
        return false;
    }
    if (read.FileSize > InputScriptMaxBytes) {
        error = path + ": larger than " + std::to_string(InputScriptMaxBytes) + " bytes";
        return false;
    }
    return ParseInputScript(std::string(bytes.begin(), bytes.end()), path, events, error);
}

// Writes lines the parser accepts, provided the events are in frame order and within its ranges.
// Keys come out as codes, not names: code 65 pressed at frame 12 gives "12 key down 65".
std::string FormatInputScript(const std::vector<InputEventType>& events) {
    static const char* const buttons[] = {"left", "right", "middle"};
    std::string text;
    for (const InputEventType& e : events) {
        text += std::to_string(e.Frame);
        switch (e.Kind) {
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp:
            text += std::string(" key ") + (e.Kind == InputEventKind::KeyDown ? "down " : "up ") +
                    std::to_string(e.Key);
            break;
        case InputEventKind::ButtonDown:
        case InputEventKind::ButtonUp:
            text += std::string(" button ") + (e.Kind == InputEventKind::ButtonDown ? "down " : "up ") +
                    buttons[int(e.Button) % 3];
            break;
        case InputEventKind::Cursor:
            text += " cursor " + std::to_string(e.X) + " " + std::to_string(e.Y);
            break;
        }
        text += "\n";
    }
    return text;
}

// Starts the new script from its first event with no button held. Buttons still down from the old
// script are forgotten without a release being delivered.
void SetInputScript(std::vector<InputEventType> events) {
    Script = std::move(events);
    NextEvent = 0;
    Held[0] = Held[1] = Held[2] = false;
}

void DeliverInputEvent(const InputEventType& e) {
    int32_t x = 0, y = 0;
    PlatformGetCursorPos(x, y);
    switch (e.Kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
        PlatformDeliverKey(e.Key, e.Kind == InputEventKind::KeyDown);
        break;
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp:
        // The mouse callback takes the state of all three buttons, not the change, so it is kept
        // between events: left down, then right down, delivers both as held.
        Held[int(e.Button) % 3] = e.Kind == InputEventKind::ButtonDown;
        PlatformDeliverMouse({.Left = Held[0], .Right = Held[1], .Middle = Held[2], .X = x, .Y = y});
        break;
    case InputEventKind::Cursor:
        // Only moves the cursor. A later button event reads the position back, so a script places
        // the cursor before it clicks.
        PlatformSetCursorPos(e.X, e.Y);
        break;
    }
}

// Catches up when frames are skipped: with events at frames 3 and 5, a first call with 5 delivers
// both, in order. Calling again with the same frame delivers nothing more.
void ReplayInputScript(int32_t frame) {
    while (NextEvent < Script.size() && Script[NextEvent].Frame <= frame) DeliverInputEvent(Script[NextEvent++]);
}
