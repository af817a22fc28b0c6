// A person's input, timed in milliseconds of play and written as an input script for a frame
// time: keys are held and waits last the same time whatever the frame rate, so one script
// replays a person at 33 ms a frame and at 50.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

class TimedInput {
  public:
    explicit TimedInput(int32_t frameTime) : FrameTime(frameTime) {}
    TimedInput& At(int32_t ms, const std::string& event) {
        Text += std::to_string(Frame(ms)) + " " + event + "\n";
        return *this;
    }
    // A key ("Up", "F2", "13") or a button ("left", "right") down at ms, up heldMs later.
    TimedInput& Hold(int32_t ms, const std::string& what, int32_t heldMs) {
        const bool button = what == "left" || what == "right";
        return At(ms, (button ? "button down " : "key down ") + what)
            .At(ms + heldMs, (button ? "button up " : "key up ") + what);
    }
    // The cursor to (x, y) and a click there a moment later.
    TimedInput& Click(int32_t ms, int32_t x, int32_t y) {
        return At(ms, "cursor " + std::to_string(x) + " " + std::to_string(y)).Hold(ms + 60, "left", 80);
    }
    // The frame that begins at ms of play (frames count from 1).
    int32_t Frame(int32_t ms) const { return std::max(1, (ms + FrameTime / 2) / FrameTime); }
    const int32_t FrameTime;
    std::string Text;
};
