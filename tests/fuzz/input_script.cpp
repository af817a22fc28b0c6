// Input scripts (--input-script): any bytes parse or are refused with a line number; a
// script that parses writes back to text that parses to the same events, and replays.
#include "platform/PlatformInputScript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputEventType> events;
    std::string error;
    if (!ParseInputScript(text, "fuzz", events, error)) {
        if (error.rfind("fuzz:", 0) != 0 || !events.empty()) __builtin_trap();
        return 0;
    }
    std::vector<InputEventType> again;
    if (!ParseInputScript(FormatInputScript(events), "again", again, error) || again.size() != events.size())
        __builtin_trap();
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEventType &a = events[i], &b = again[i];
        if (a.Frame != b.Frame || a.Kind != b.Kind || a.Key != b.Key || a.Button != b.Button || a.X != b.X ||
            a.Y != b.Y)
            __builtin_trap();
    }
    SetInputScript(events);
    if (!events.empty()) ReplayInputScript(events.back().Frame);
    SetInputScript({});
    return 0;
}
