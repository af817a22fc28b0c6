/*
 * Appends memory figures and table sizes to a text file at a fixed frame interval. One report is
 * open at a time, and starting another closes it first. With none open, noting a frame does
 * nothing.
 */
#include "core/UnitMemoryReport.h"

#include <cinttypes>
#include <cstdio>

#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Script.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformSound.h"
#include "render/UnitText.h"

namespace {

std::FILE* Report = nullptr;
int32_t Every = 0;

int32_t MessageLinesShown() {
    int32_t shown = 0;
    for (const MessageLineType& line : MessageList) shown += line.Text.empty() ? 0 : 1;
    return shown;
}

int32_t ActiveRows() {
    int32_t active = 0;
    for (const ScheduleRunItemType& s : ActiveSchedules) active += s.Active ? 1 : 0;
    return active;
}

}  // namespace

bool StartMemoryReport(const std::string& path, int32_t every) {
    CloseMemoryReport();
    // Asking for no report counts as success; false is left for a file that cannot be opened.
    if (path.empty() || every < 1) return true;
    Report = std::fopen(path.c_str(), "w");
    if (!Report) return false;
    Every = every;
    std::fprintf(
        Report,
        "# frame heap-bytes program-heap-bytes resident-bytes peak-resident-bytes effects active-objects "
        "messages voices text-items schedules active-schedules\n");
    std::fflush(Report);
    return true;
}

void NoteFrameForMemoryReport(int32_t frame) {
    // The null test must come first: Every is 0 while no report is open, and the remainder would
    // divide by zero. With Every at 100, frames 0, 100 and 200 write a line.
    if (!Report || frame % Every != 0) return;
    const PlatformMemoryUseType use = PlatformMemoryUse();
    // The values follow the column order of the heading in StartMemoryReport, so change both
    // together.
    std::fprintf(Report, "%d %" PRId64 " %" PRId64 " %" PRId64 " %" PRId64 " %zu %zu %d %d %zu %zu %d\n",
                 frame, use.Heap, use.ProgramHeap, use.Resident, use.PeakResident, MapFXList.size(),
                 ActiveObjectList.size(), MessageLinesShown(), SoundVoiceCount(), WriteTextList.size(),
                 ActiveSchedules.size(), ActiveRows());
    std::fflush(Report);  // a killed or crashed run keeps the lines so far
}

void CloseMemoryReport() {
    if (Report) std::fclose(Report);
    Report = nullptr;
    Every = 0;
}
