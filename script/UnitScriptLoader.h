// The script loader: reads the scripts of the data folder's "Script\" folder (and of a map's
// own subfolder over them) and attaches them to the catalogue rows: each character, animal,
// object and item type's lines, variables, handler lines and header values, the characters'
// starting items, the global script with its variables, arrays and key handlers, the ways,
// the schedules and the procedures. Every script is pre-compiled as it is read.
//
// A full load (empty folder) rebuilds the script tables from the common scripts; a map load
// (the map's name) adds what the map's folder holds. Either builds its tables aside and puts
// them in place at the end, raising ScriptGeneration, so a damaged file (LoadError naming
// the file and the line) leaves the live tables as they were; runs in progress hold their
// old blocks. Starting items that a header equips go into use after that, when their use
// handlers find the new scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitGlobal_Script.h"

// The most the global arrays may hold together, in bytes (a cell a number and a text, a
// list's first text counted in every cell it fills, the arrays a map load keeps counted with
// its own): a declaration that takes them past it refuses the load, told at its line. A
// guard against a runaway count set by memory alone, far above any array a person declares
// (three and a half million cells of short texts, a full map's grid three times over);
// fuzz targets lower it.
constexpr int64_t DefaultScriptArrayByteLimit = int64_t(128) << 20;
extern int64_t ScriptArrayByteLimit;
void ResetScriptLoader();  // ScriptArrayByteLimit the default

// An empty folder reads the common scripts; a map's name reads its own folder over them.
// A map name that would lead out of the script folder ("/", "\", "..") reads nothing.
void LoadScripts(const std::string& folder);

// The lines of a type's script file from its records: trimmed, empty lines and "//" comments
// dropped, a line beginning "+" joined to the line before it with one blank (dropped when
// the file has no line before it). recordOfLine, when given, gets each line's record index.
void AppendTypeScriptLines(std::vector<std::string> records, ScriptDataType& lines,
                           std::vector<int32_t>* recordOfLine = nullptr);

// What the loaded tables hold (CountScriptTables) is counted by the data model.
