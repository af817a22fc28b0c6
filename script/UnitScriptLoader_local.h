// Internals shared by the script loader's files (UnitScriptLoader*.cpp, UnitWays.cpp,
// UnitSchedules.cpp): the tables one load builds aside, the reading of script files and the
// passes over a type's lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Script.h"

constexpr int32_t NoSection = 0;  // a header line outside any section

// A mesh edit that an object type's header asks for ("BUFFERZ", "LIGHTMODE"). Models are
// shared with the live world, so the edits wait for the commit.
struct ScriptMeshEditType {
    bool LightMode =
        false;  // true: SetPartLightMode(Model, Part, Value); false: SetPartZWrite(Model, -1, Value)
    int32_t Model = -1;
    int32_t Part = -1;
    uint8_t Value = 0;
};

// A starting item that goes into use once the tables are in place: its item's use handler
// may run, and it must find the new scripts.
struct ScriptItemUseType {
    int32_t Character = -1;
    int32_t InventoryRow = -1;
};

// One call of LoadScripts: every table it fills, built aside from the live ones (copies of
// the catalogue rows, whose line and variable blocks are then the copies' own) and put in
// place at the end. A load that fails leaves the game's tables as they were.
struct ScriptLoadType {
    bool Full = true;      // an empty folder name: the common scripts, rebuilt from nothing
    bool Readable = true;  // false: a map's folder name that would leave the script folder
    std::string Folder;    // where the files are read, ending in "/"

    std::vector<CharacterItemType> Characters;
    std::vector<AnimalItemType> Animals;
    std::vector<ObjectItemType> Objects;
    std::vector<ItemItemType> Items;

    ScriptDataType GlobalLines;
    ScriptVarType GlobalVarList;
    ScriptArrayType Arrays;
    int64_t ArrayBytes = 0;  // what the global arrays hold, those a map load keeps among them
    ScriptCompileMarkType GlobalMark;
    EventLineTable<GlobalEventCount> GlobalEvents = NoEventLines<GlobalEventCount>();
    std::array<int32_t, 1000> KeyEvents = NoEventLines<1000>();

    std::vector<GroundWayType> Ways;
    int32_t ForwardWays = -1;  // ForwardWayHigh

    std::vector<GroundScheduleListType> Schedules;
    std::vector<GroundProcedureListType> Procedures;

    std::vector<ScriptMeshEditType> MeshEdits;
    std::vector<ScriptItemUseType> ItemUses;
};

// The records of one script file as read, with the byte offset where each begins.
struct ScriptFileType {
    std::string Path;
    std::vector<std::string> Records;
    std::vector<int32_t> Offsets;
};

// A guard against a runaway count, set by memory alone, as the arrays' (UnitScriptLoader.h):
// the ways hold at most 65,536 points (each keeps its sampled curve, about 1.7 KB, and its
// reversed copy: 220 MB).
constexpr int32_t MaxWayPoints = 65536;
// What a cell of a global array holds: a number and a text, and a list's first text copied
// into every cell (one longer than 15 characters in storage of its own).
int64_t ArrayCellBytes(bool texts, size_t firstTextLength);
constexpr int32_t ScriptParameterCount = 8;  // PARAMETER0 .. PARAMETER7

// The row of the first name equal to word (every byte, no case folding); 0 when none.
int32_t SectionCode(const char* const* names, int32_t count, std::string_view word);

// A name that stays inside the script folder: not empty, no "/" or "\", no "..".
bool IsPlainScriptName(std::string_view name);
// Reads Folder + name into file when the load may read and the file exists; false when it
// does not. A damaged record throws LoadError naming the file and the line.
bool ReadScriptFile(const ScriptLoadType& load, const std::string& name, ScriptFileType& file);
// LoadError naming the file, the line (record + 1) and what is wrong.
[[noreturn]] void FailScriptLine(const ScriptFileType& file, size_t record, const std::string& what);
// Compiles the lines from the mark on; a line that would take a 10,000th dialogue number
// throws LoadError naming the line's file and record (recordOfLine[i - firstLine]) when the
// line came from `file`, else the script line.
void CompileLoadedLines(ScriptDataType& lines, ScriptCompileMarkType& mark, const ScriptFileType* file,
                        size_t firstLine, const std::vector<int32_t>& recordOfLine,
                        const std::string& scriptName);

// The first token of a line as the label passes take it: cut at the first comma, blanks
// skipped, upper-cased, at most 255 characters; empty when the line does not begin with "@".
std::string LabelToken(const std::string& line);
// Sets table[event] to the label line + 1 for each "@" + names[event] (event 1 .. count - 1);
// the last label of a name wins.
void FindEventLabels(const ScriptDataType& lines, const char* const* names, int32_t count, int32_t* table);
// The six per-part tables of an object type, from "@EVENT_OVER." + part name and the like,
// with the parts of the type's own first model.
void FindPartLabels(const ScriptDataType& lines, ObjectItemType& type);
// Appends a variable unless newNamesOnly and the name is there already.
void AddScriptVar(ScriptVarType& vars, ScriptDialogVarType var, bool newNamesOnly);
// PARAMETER0 .. PARAMETER7 (numbers, 0), each as AddScriptVar adds it.
void AddScriptParameters(ScriptVarType& vars, bool newNamesOnly);
// The first word of a record (its first token upper-cased); empty for a "//" comment, so
// either is passed over.
std::string SectionFileWord(const std::string& record);

// The header pass over a type's lines (its ATTR, DATA, TEXT and ITEM sections).
struct HeaderTargetType {
    CharacterItemType* Character = nullptr;  // exactly one of the four is set
    AnimalItemType* Animal = nullptr;
    ObjectItemType* Object = nullptr;
    ItemItemType* Item = nullptr;
    ScriptVarType* Vars = nullptr;  // nullptr: declares no variables (a type sharing another's lines)
    bool NewNamesOnly = false;      // a map load adds only the variables not there yet
    std::vector<ScriptMeshEditType>* MeshEdits = nullptr;
};
void RunHeaderPass(const ScriptDataType& lines, const HeaderTargetType& target);

// The global script, the ways and the schedules and procedures of one load.
void LoadGlobalScript(ScriptLoadType& load);
void LoadWays(ScriptLoadType& load);
void LoadSchedules(ScriptLoadType& load);
void LoadProcedures(ScriptLoadType& load);
