// The line limit of script runs and conversations in force.
#pragma once

#include <cstdint>

// MaxScriptLinesPerRun (UnitScriptRun.h) unless lowered. The fuzz targets lower it, so an input
// that loops without an exit ends after a few thousand lines rather than a million: the same
// lines run, and the same check ends them.
extern int64_t ScriptLinesLimit;
