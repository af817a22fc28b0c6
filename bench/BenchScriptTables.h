// The script benchmarks' start: empty map, catalogue and script tables, no run open, no
// event observer, the game running.
#pragma once

#include "base/UnitGlobal.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"

inline void ResetScriptBenchTables() {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetScriptRuns();
    ResetEvents();
    ProgramMode = ProgramModeRunning;
}
