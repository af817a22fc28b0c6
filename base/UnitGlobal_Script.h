// The world data model, script group: the script records (filled by the script loader),
// the global script, its variables and arrays, the event handler lines, schedules,
// procedures, ways and the conversation state.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/UnitMath.h"

// ---------------------------------------------------------------------------------
// Script records (filled by the script loader)
// ---------------------------------------------------------------------------------

struct ScriptLineSplitType;  // a line cut into its command word and arguments (script/ScriptRunState.h)

// The text of one script, one string a line, and beside it each line as the executors split
// it: split once, when the script is compiled (or, for a line no compile saw, when it first
// runs), and not again each time the line runs. A split serves only while its line still
// reads as the text it was split from: a JUMP that writes its target's index into its line,
// or a copy of the lines that a caller changes, has the line split anew. LineSplits[i]
// belongs to line i; a missing or empty entry means the line has not been split.
struct ScriptDataType : std::vector<std::string> {
    using std::vector<std::string>::vector;
    ScriptDataType() = default;
    ScriptDataType(std::vector<std::string> lines) : std::vector<std::string>(std::move(lines)) {}
    mutable std::vector<std::shared_ptr<const ScriptLineSplitType>> LineSplits;
};

struct ScriptDialogVarType {  // a named script variable
    std::string Name;
    uint8_t Kind = 0;  // 0 number, 1 text
    float Value = 0;
    std::string Text;
};
using ScriptVarType = std::vector<ScriptDialogVarType>;

struct ScriptDialogArrayType {  // a named global array
    std::string Name;
    uint8_t Kind = 0;           // 0 numbers (ARRAY), 1 texts (LIST)
    std::vector<float> Values;  // always as long as Texts
    std::vector<std::string> Texts;
};
using ScriptArrayType = std::vector<ScriptDialogArrayType>;

// A script's lines or variables, kept in a block of their own. A running script holds the
// block's handle, so neither a table that grows under the run (a clone appended to
// CharacterList) nor a load that replaces the table leaves the run on freed memory.
// Copying a record copies its blocks (a clone's lines and variables are its own); moving a
// record keeps them where they are. Object types that run one script file share one line
// block (Share). Assigning a value writes into the block, which the runs on it see.
template <class T> class ScriptStore {
public:
    ScriptStore() : Data(std::make_shared<T>()) {}
    ScriptStore(T value) : Data(std::make_shared<T>(std::move(value))) {}
    ScriptStore(const ScriptStore& other) : Data(std::make_shared<T>(*other.Data)) {}
    // The record moved from keeps an empty block of its own, so it stays usable.
    ScriptStore(ScriptStore&& other) noexcept : Data(std::exchange(other.Data, std::make_shared<T>())) {}
    ScriptStore& operator=(const ScriptStore& other) {
        if (this != &other) Data = std::make_shared<T>(*other.Data);
        return *this;
    }
    ScriptStore& operator=(ScriptStore&& other) noexcept {
        if (this != &other) Data = std::exchange(other.Data, std::make_shared<T>());
        return *this;
    }
    ScriptStore& operator=(T value) {
        *Data = std::move(value);
        return *this;
    }
    T& operator*() const { return *Data; }
    T* operator->() const { return Data.get(); }
    const std::shared_ptr<T>& Handle() const { return Data; }         // what a run holds
    void Share(const ScriptStore& other) { Data = other.Data; }       // one block, two owners
    bool SharesWith(const ScriptStore& other) const { return Data == other.Data; }

private:
    std::shared_ptr<T> Data;
};
using ScriptLinesStore = ScriptStore<ScriptDataType>;
using ScriptVarsStore = ScriptStore<ScriptVarType>;
using ScriptLinesHandle = std::shared_ptr<ScriptDataType>;
using ScriptVarsHandle = std::shared_ptr<ScriptVarType>;

// Handler start lines: the label line + 1 per event row, -1 when the script has none.
constexpr int32_t CharacterEventCount = 13;  // rows 1..12 used
constexpr int32_t ObjectEventCount = 31;     // rows 1..30 used
constexpr int32_t ItemEventCount = 12;       // rows 1..11 used
constexpr int32_t GlobalEventCount = 21;     // rows 1..20 used
template <int32_t N> using EventLineTable = std::array<int32_t, N>;
template <int32_t N> constexpr EventLineTable<N> NoEventLines() {
    EventLineTable<N> lines{};
    for (int32_t& line : lines) line = -1;
    return lines;
}

// The event rows of the handler lines above; script/UnitEvents.h names them.
// Character events (rows of CharacterEventNames).
constexpr int32_t CharacterEventNear = 1, CharacterEventNearH = 2, CharacterEventZone = 3,
                  CharacterEventFar = 4, CharacterEventWayEnd = 5, CharacterEventWayPoint = 6,
                  CharacterEventCollision = 7, CharacterEventDone = 8, CharacterEventReset = 9,
                  CharacterEventHit = 10, CharacterEventDead = 11, CharacterEventAttack = 12;
// Object events (rows of ObjectEventNames).
constexpr int32_t ObjectEventUseClick = 1, ObjectEventUseExecute = 2, ObjectEventUse = 3,
                  ObjectEventUseBack = 4, ObjectEventWayEnd = 5, ObjectEventWayPoint = 6,
                  ObjectEventWayStart = 7, ObjectEventWayStop = 8, ObjectEventWayCollision = 9,
                  ObjectEventWayContact = 10, ObjectEventNear = 11, ObjectEventNearH = 12,
                  ObjectEventZone = 13, ObjectEventFar = 14, ObjectEventHit = 15, ObjectEventCrash = 16,
                  ObjectEventThrowBegin = 17, ObjectEventThrowEnd = 18, ObjectEventThrowHit = 19,
                  ObjectEventMenuOver = 20, ObjectEventMenuClick = 21, ObjectEventStrategyOver = 22,
                  ObjectEventStrategyClick = 23, ObjectEventStrategyDblClick = 24, ObjectEventChange = 25,
                  ObjectEventAdd = 26, ObjectEventDelete = 27, ObjectEventLink = 28,
                  ObjectEventUnderground = 29, ObjectEventOverground = 30;
// Item events (rows of ItemEventNames).
constexpr int32_t ItemEventGet = 1, ItemEventPut = 2, ItemEventGive = 3, ItemEventUse = 4,
                  ItemEventUseBack = 5, ItemEventShow = 6, ItemEventHide = 7, ItemEventNear = 8,
                  ItemEventNearH = 9, ItemEventZone = 10, ItemEventFar = 11;
// Global events (rows of GlobalEventNames).
constexpr int32_t GlobalEventGet = 1, GlobalEventNew = 2, GlobalEventTimer = 3, GlobalEventSwitch = 4,
                  GlobalEventFree = 5, GlobalEventDeepWater = 6, GlobalEventHighGround = 7,
                  GlobalEventOverGround = 8, GlobalEventNotOverGround = 9, GlobalEventMenuOn = 10,
                  GlobalEventMenuOff = 11, GlobalEventGameLoaded = 12, GlobalEventGameSaved = 13,
                  GlobalEventTopsSaved = 14, GlobalEventWeaponGet = 15, GlobalEventWeaponPut = 16,
                  GlobalEventStrategyNotOverObject = 17, GlobalEventInputChange = 18,
                  GlobalEventInputReturn = 19, GlobalEventInputEscape = 20;

// Script owner kinds.
constexpr uint8_t OwnerGlobal = 0, OwnerCharacter = 1, OwnerAnimal = 2, OwnerObject = 3, OwnerItem = 4;

// The answers of the pick-up and use handlers: the player controller sets them true before
// it raises the events and goes on only while they stay true; CANGET and CANUSE set them.
// ResetEvents (script/UnitEvents.h) clears them.
extern bool UseAllowed;
extern bool CanGet;
// Raised by every script run that starts: what a unit keeps of the records between two runs
// (a bound over them) holds until this changes, as a run may change any record.
extern uint32_t ScriptRunCount;

struct ScheduleRunItemType {  // a started schedule, a row of ActiveSchedules
    uint8_t Active = 0;
    uint8_t OwnerKind = 0;  // 0 global, 1 character, 2 animal, 3 object, 4 item
    int32_t OwnerIndex = -1;
    int32_t Schedule = -1;  // row of ScheduleList
    float Countdown = 0;    // seconds
    float Interval = 0;     // seconds
    int32_t RepeatCount = 0;
    uint8_t Counted = 0;
};

// How far a line block has been pre-compiled: a later pass (a map load appending lines, a
// second type sharing the block) compiles only the lines after Lines and numbers their talk
// words on from NextTalk, so no line is numbered twice. Kept beside the block in each record
// that holds one; a record copied with its block copies it too.
struct ScriptCompileMarkType {
    int32_t Lines = 0;     // lines 0 .. Lines - 1 are compiled
    int32_t NextTalk = 1;  // the dialogue number the next talk word takes (at most 9999)
};

struct GroundScheduleListType {  // a schedule of "Schedule.scr", a row of ScheduleList
    std::string Name;         // upper case
    int32_t KeepRunning = 0;  // above 0: runs while a script menu shows
    ScriptLinesStore Script;
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
};

struct GroundProcedureListType {  // a procedure of "Procedure.scr"
    std::string Name;  // upper case
    ScriptLinesStore Script;
    ScriptVarsStore Vars;
    ScriptCompileMarkType CompileMark;
};

constexpr int32_t WaySampleCount = 101;  // curve points from a way point to the next, t = 0, 0.01 .. 1
struct WayPointType {
    Vector3Type Position;
    Vector3Type HandleIn, HandleOut;                    // offsets from Position
    float InLength = 0, OutLength = 0;                  // working copies of the two handle lengths
    float InHandleLength = 0, OutHandleLength = 0;      // the lengths of HandleIn and HandleOut
    int32_t UserNumber = -1;                            // the point's own number from the file, -1 none
    std::array<Vector3Type, WaySampleCount> Samples{};  // the curve to the next point; zero on the last point
    std::array<float, WaySampleCount> Lengths{};        // curve length from this point to each sample
    uint8_t Passed = 0;                                 // the movers' at run time
    Vector3Type StartPosition;                          // the movers' at run time
    bool AutoHandles = false;  // the handles were made from the neighbours, the file left them open
};
struct GroundWayType {  // a way of "Way.scr", or the reversed copy of one
    std::string Name;  // as written, at most 255 bytes; a reversed copy's ends in "-B"
    int32_t Id = 0;
    std::vector<WayPointType> Points;  // in order
};

struct TalkItemType {  // a line or an answer option of a conversation
    std::string Text;  // ends in a six-character voice code; its last four characters are the voice number
    int32_t NextLine = 0;
    int32_t LineCount = 0;  // the option's line count as WriteText measures it
};

struct TalkDataType {      // the one conversation state
    int32_t Partner = -1;  // MapCharacterList row, -1 none
    int32_t Line = 0;      // the partner's script line where the conversation stands
    uint8_t Mode = 0;      // 0 nothing shown, 1 the partner says a line, 2 a question with options
    TalkItemType Question;
    std::vector<TalkItemType> Options;  // the said line (one), or the answers to the question
    float DisplayTime = 0;   // seconds a said line stays on screen
    int32_t ResumeLine = 0;  // the line after the WAIT that closed the last answer list
    // 0 the question's voice not played yet, 1 a voice plays (the question shown at the
    // top), 2 the question's voice has ended (the options shown at the bottom, pickable),
    // 3 an answer's voice plays (the question's voice follows).
    int32_t VoiceState = 0;
};
// ---------------------------------------------------------------------------------
// The script tables
// ---------------------------------------------------------------------------------

extern std::string GlobalScriptName;
extern ScriptDataType GlobalScript;  // never replaced, only refilled: runs hold it by GlobalScriptHandle
extern ScriptVarType GlobalVars;     // likewise, by GlobalVarsHandle
extern ScriptCompileMarkType GlobalScriptMark;  // how far GlobalScript is compiled
ScriptLinesHandle GlobalScriptHandle();  // handles on the two globals above, which live until exit
ScriptVarsHandle GlobalVarsHandle();
extern ScriptArrayType GlobalArrays;
extern EventLineTable<GlobalEventCount> GlobalEventLine;
extern std::array<int32_t, 1000> KeyPressEventLine;  // by key code, -1 none
extern std::vector<GroundScheduleListType> ScheduleList;
extern std::vector<ScheduleRunItemType> ActiveSchedules;
extern int32_t ShownSchedule;  // row drawn by the schedule counter, -1 none
extern std::vector<GroundProcedureListType> ProcedureList;
extern std::vector<GroundWayType> WayList;  // the files' ways, then a reversed copy of each
extern int32_t ForwardWayHigh;              // the last way of the files; -1 when there is none
extern TalkDataType TalkState;
extern uint32_t ScriptGeneration;                // raised whenever the script tables are replaced
// The first variable of a list whose Name equals the name exactly (names are stored
// upper-case), -1 when there is none.
int32_t FindScriptVar(const ScriptVarType& vars, std::string_view name);
int32_t FindGlobalVar(std::string_view name);  // in GlobalVars
void ResetScriptTables();                        // script tables empty, handler lines -1, TalkState none

// What the loaded tables hold, for the start-up report: the script tables above and the
// catalogues' scripts and handler lines.
struct ScriptCountsType {
    int32_t Scripts = 0;      // distinct non-empty line blocks: types, global, schedules, procedures
    int32_t Lines = 0;        // their lines together
    int32_t Handlers = 0;     // handler lines found: type, part and global events
    int32_t KeyHandlers = 0;  // keys with a handler
    int32_t Ways = 0;         // WayList rows, reversed copies included
    int32_t Schedules = 0, Procedures = 0;
    int32_t GlobalVariables = 0, GlobalArrayCount = 0;
};
ScriptCountsType CountScriptTables();
