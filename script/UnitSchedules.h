// Schedules and procedures: named scripts that belong to no type, from "Schedule.scr" and
// "Procedure.scr" (read by the loader after the ways, schedules first). Both files are laid
// out alike: "SCHEDULE, name, keep running" (or "PROCEDURE, name") opens a row; VAR, TEXT
// and SCRIPT open its numeric variables, text variables and lines; END closes it. Section
// words count wherever they stand, so a script line beginning "END" closes the section and
// is not kept. A map load appends the rows of the map's files (two rows may share a name);
// each row is compiled once.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int32_t SectionFileWordCount = 6;
extern const char* const
    ScheduleSectionNames[SectionFileWordCount];  // "NONE", "SCHEDULE", "VAR", "TEXT", "SCRIPT", "END"
extern const char* const ProcedureSectionNames[SectionFileWordCount];  // "NONE", "PROCEDURE", "VAR", ...
int32_t ScheduleSectionCode(std::string_view word);                    // 0 when no name is equal
int32_t ProcedureSectionCode(std::string_view word);
