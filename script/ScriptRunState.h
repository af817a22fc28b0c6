// The state of one script run and the rules every command family shares: who owns the
// run, where it stands, how its line is split, and the lookups of variables and catalogue
// rows by name. The executor (RunScript) and the conversation executor keep a ScriptRun;
// a command's handler gets it and reads its arguments through script/ScriptArgs.h.
//
// Contract for a command family (script/CmdNAME.cpp, its list handed to the table in
// script/ScriptCommands.h):
// - A handler reads its arguments by number (1 to 32) in the form its command names, only
//   through ScriptArgs; a missing argument is an empty text.
// - A missing target, variable, type or file makes it return and do nothing.
// - Rows are looked up by index and checked. Anything that may run another script (an
//   event, a procedure, a schedule) may add, delete or replace rows of any table, so a
//   handler looks its rows up again afterwards and never holds a reference across it.
// - It may throw: the run that dispatched it logs the error and ends, and only that run.
// - A condition that holds calls RunInlineCommand; one that fails just returns.
// - A handler of a command that the conversation executor also runs reads run.InTalk for
//   the conversation's differences; owner and variables are already bound there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"

// The script owner kinds (OwnerGlobal, ...) are the data model's (base/UnitGlobal_Script.h).

constexpr int32_t ScriptArgCount = 32;  // argument slots of a line; later tokens only in a tail

// Where one argument lies in its line's split text.
struct ScriptArgSlotType {
    uint32_t TailStart = 0;       // the tail form runs from here to the end of the line
    uint32_t Start = 0, End = 0;  // the token itself, trimmed
};

// One line as the executors split it: its text as written and upper-cased (a..z only), its
// command word (the text up to the first "," or "|", trimmed, cut to 255 characters) and
// the argument slots that the line has (at most 32; the arguments after them are empty).
// Never changed once made: a run holds the split of its line while a nested run may split
// that line again, after a JUMP has written its target's index into it.
struct ScriptLineSplitType {
    std::string Text, Upper;
    uint32_t WordStart = 0, WordLength = 0;  // in Upper
    std::vector<ScriptArgSlotType> Slots;
};
using ScriptLineSplitHandle = std::shared_ptr<const ScriptLineSplitType>;

struct ScriptRun {
    // One per run, never copied: Word is a view into the split of its line, which it holds.
    ScriptRun() = default;
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    // Given by the caller. The handles keep the lines (JUMP writes into them) and the
    // owner variables alive for the whole run, whatever happens to the table they came from.
    std::string ScriptName;  // voice files are named after it
    ScriptLinesHandle Lines;
    ScriptVarsHandle Vars;  // the owner variables; GlobalVars itself for the global script
    std::string Label;      // the handler's event name, for the log and the trace

    // The owner after the start rule (an index below 0 is the player's character, kind 1),
    // with its position and cell, fixed when the run starts.
    uint8_t OwnerKind = OwnerGlobal;
    int32_t OwnerIndex = -1;
    Vector3Type OwnerPosition;
    int32_t OwnerCellX = 0, OwnerCellY = 0;

    // The camera as it stood before the current line: commands that place things relative
    // to the camera see a camera command of the line before.
    Vector3Type CameraPosition, CameraDirection{0, 0, 1}, CameraUp{0, 1, 0}, CameraRight{1, 0, 0};

    // The line loop.
    int32_t Line = 0;            // the line being run
    bool Advance = true;         // split the line and step on after it; a condition that holds clears it
    bool Stop = false;           // END (and the executor's limits) end the run
    int32_t Code = 0;            // the command being carried out
    std::string_view Word;       // its word, upper-cased: a view into Split's Upper
    ScriptLineSplitHandle Split;  // the current line, split; held while the line runs
    // The arguments that conditions which held have taken, their own and their inline
    // command's word: argument n is the split's slot SlotShift + n - 1.
    int32_t SlotShift = 0;

    // Conversation binding: set by the conversation executor, whose partner placement is
    // the owner (kind 1) and whose partner type's variables are Vars. The owner position is
    // the partner's pose, read before every line; the owner cell is where the partner stood
    // when the run began.
    bool InTalk = false;
    bool Collecting = false;  // a conversation gathers answers (between OUT and WAIT)
    uint32_t TalkSerial = 0;  // which conversation stretch the run is

    // The executor's bookkeeping.
    int32_t Depth = 0;  // 0 for a run that no other run started
    uint32_t ScriptGenerationAtStart = 0, MapGenerationAtStart = 0;
};

// Splits a line into a command word and 32 slots: the word up to the first "," or "|",
// then the tokens between separators, each trimmed; the tail of slot n is the rest of the
// line after the separator that ends slot n - 1. Tokens past the 32nd are not read.
ScriptLineSplitHandle SplitLine(std::string_view line);
// The split of line i of a script: the one kept beside the lines while it still matches the
// line's text, else the line split now and kept for the next time.
const ScriptLineSplitHandle& LineSplitOf(const ScriptDataType& lines, size_t i);
// Makes a split the run's current line, its command word and arguments.
void UseLineSplit(ScriptRun& run, ScriptLineSplitHandle split);
// The run's current line (run.Line of run.Lines) through its kept split.
void SplitRunLine(ScriptRun& run);
// A line that belongs to no script split for the run, as the executors split theirs.
void SplitScriptLine(ScriptRun& run, std::string_view line);
// Argument n's slot in the current line; nullptr when the line has no such argument (past
// the line's end, or n outside 1 to 32).
const ScriptArgSlotType* ArgSlot(const ScriptRun& run, int32_t n);
// A condition with k arguments holds: argument k + 1 becomes the command word and the
// arguments after it move down, so the executor runs it on the same line without splitting
// again. Nothing after the condition's arguments: nothing happens.
void RunInlineCommand(ScriptRun& run, int32_t k);
void ReadRunCamera(ScriptRun& run);  // the camera frame, before every line

// Owners. The owner position: the player's (PlayerPose) for the global script, animals
// and a row outside its table; a character's pose, or PlayerPose when its character is
// the player's; an object's or item's position raised by its height offset.
Vector3Type OwnerPositionOf(uint8_t ownerKind, int32_t ownerIndex);
void StartRunOwner(ScriptRun& run, uint8_t ownerKind, int32_t ownerIndex);  // kind, index, position, cell
// The run's owner row when the owner is of that kind and the row exists, else -1.
int32_t OwnerRow(const ScriptRun& run, uint8_t ownerKind);
// Where a placed character stands: PlayerPose when it is the player's character (whose row
// does not carry the live pose), else its row's pose. A row outside the table: PlayerPose.
Vector3Type PlacedCharacterPosition(int32_t mapCharacterRow);
int32_t FirstPlacement(int32_t characterRow);  // first MapCharacterList row of the character, -1
// A conversation's partner type ("SELF" in the commands that accept it): the CharacterList
// row of the run's owner placement while the run is a conversation's; -1 (nullptr) else.
int32_t TalkPartnerCharacterRow(const ScriptRun& run);
CharacterItemType* TalkPartnerCharacter(const ScriptRun& run);

// Variables by name: exact comparison with the stored upper-case names, first match.
ScriptDialogVarType* FindOwnerVar(ScriptRun& run, std::string_view name);
ScriptDialogVarType* FindGlobalVarByName(std::string_view name);
ScriptDialogArrayType* FindGlobalArray(std::string_view name);

// Catalogue rows by name: the first row whose name, trimmed and upper-cased, equals the
// (upper-cased) name; -1 when there is none.
int32_t FindObjectTypeByName(std::string_view name);
int32_t FindItemTypeByName(std::string_view name);
int32_t FindCharacterByName(std::string_view name);
int32_t FindAnimalTypeByName(std::string_view name);
int32_t FindWayByName(std::string_view name);  // in WayList, reversed copies included
int32_t FindQuestByName(std::string_view name);
int32_t FindQuestInfoByName(int32_t quest, std::string_view name);  // in the quest's Infos, -1
// The first row of an inventory whose item's name (trimmed, upper-cased) equals the
// upper-cased name; -1 when there is none. Rows naming no item type never match.
int32_t FindInventoryRow(const std::vector<InventoryItemType>& inventory, std::string_view name);
int32_t PlayerItemCount(std::string_view name);  // that row's Count in the player's inventory, else 0
// Schedules and procedures: exact comparison with the stored upper-case names.
int32_t FindScheduleByName(std::string_view name);
int32_t FindProcedureByName(std::string_view name);
