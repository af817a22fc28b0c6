// The program's --memory-report: every N frames a line with the heap in use (all of it, and
// the program's own part without the graphics driver's), the resident set and its peak, and
// the sizes of the tables a long session could let grow (effects, active objects, message
// lines, sound voices, text items, schedules), so a soak shows whether anything keeps growing.
#pragma once

#include <cstdint>
#include <string>

// Opens the report (replacing the file) with its column heading; false when it cannot be
// written. every < 1 or an empty path reports nothing.
bool StartMemoryReport(const std::string& path, int32_t every);
// After each drawn frame: the line when the frame count is a multiple of the interval.
void NoteFrameForMemoryReport(int32_t frame);
void CloseMemoryReport();
