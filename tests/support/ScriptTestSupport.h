// Script tests: a raw-string script run on reset tables for a chosen owner, with the tables
// left to check and the raised events recorded.
//
//     class MyTest : public ScriptTest {};
//     TEST_F(MyTest, SetsAVariable) {
//         TestScript script(R"(
//             SET, X, 5
//         )", {{"X"}});
//         script.Run();                      // the global script's owner: the player
//         EXPECT_EQ(script.Value("X"), 5);
//     }
//
// The world is empty: no catalogue rows, no placed rows, no player (PlayerCharacter and
// PlayerInstance -1, PlayerPose at the origin), no panel open, no global variables, one
// camera at the origin looking along +z and set to follow the player, the game running
// (ProgramMode 17), FrameRandom seeded 1. The helpers below add named rows.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/UnitVoices.h"
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRandom.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "base/UnitUtils.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"
#include "script/UnitCompile.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PlayerStateTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "world/UnitCameraControl.h"

inline void ResetScriptTestWorld() {
    ResetGlobals();
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetPlayerControllerState();
    ResetPlayerState();
    // No panel open: a menu or a talk refuses or closes what an earlier test left open.
    ClosePlayerPanels();
    ResetEvents();
    ResetScriptRuns();
    ResetTalk();
    ResetCamera();
    // The interface and the HUD as at program start: a test's 2D-menu entries, offsets and
    // view mode would otherwise be the next test's.
    ResetInterface();
    ResetHud();
    // The camera behind the player, as at program start: a camera test's mode would place
    // the next test's camera at its object.
    ResetCameraControl();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    SeedFrameRandom(1);
    PlayerCharacter = -1;
    PlayerInstance = -1;
    ProgramMode = ProgramModeRunning;
}

// The lines of a raw-string script, one a line, each without its indentation; the blank
// lines before the first and after the last line are dropped, those between are kept.
inline ScriptDataType ScriptLines(std::string_view text) {
    ScriptDataType lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// A variable as a script header declares it: a number ({"X"}, {"X", 5}) or a text
// ({"T", "WORD"}).
struct ScriptVarSpec {
    ScriptVarSpec(std::string name, float value = 0) : Name(std::move(name)), Value(value) {}
    ScriptVarSpec(std::string name, const char* text) : Name(std::move(name)), Kind(1), Text(text) {}
    std::string Name;
    float Value = 0;
    uint8_t Kind = 0;
    std::string Text;
};
inline ScriptVarType MakeScriptVars(std::initializer_list<ScriptVarSpec> specs) {
    ScriptVarType vars;
    for (const ScriptVarSpec& s : specs) vars.push_back({s.Name, s.Kind, s.Value, s.Text});
    return vars;
}
inline ScriptDialogVarType& GlobalVar(std::string_view name) {
    const int32_t row = FindGlobalVar(name);
    if (row < 0) {
        ADD_FAILURE() << "no global variable " << name;
        static ScriptDialogVarType none;
        return none = {};
    }
    return GlobalVars[size_t(row)];
}

// A script under test, its lines and variables in blocks as a catalogue type keeps them.
class TestScript {
  public:
    explicit TestScript(std::string_view text, std::initializer_list<ScriptVarSpec> vars = {})
        : Lines(ScriptLines(text)), Vars(MakeScriptVars(vars)) {}

    // Runs it from a line for an owner (the default: as the global script runs, for the
    // player), as an event raiser would.
    void Run(uint8_t ownerKind = OwnerGlobal, int32_t ownerIndex = -1, int32_t startLine = 0,
             const std::string& label = "TEST") const {
        RunScript(Name, Lines.Handle(), Vars.Handle(), label, startLine, ownerKind, ownerIndex);
    }
    ScriptDialogVarType& Var(std::string_view name) const {
        const int32_t row = FindScriptVar(*Vars, name);
        if (row < 0) {
            ADD_FAILURE() << "no variable " << name;
            static ScriptDialogVarType none;
            return none = {};
        }
        return (*Vars)[size_t(row)];
    }
    float Value(std::string_view name) const { return Var(name).Value; }
    const std::string& Text(std::string_view name) const { return Var(name).Text; }
    const std::string& Line(size_t i) const { return (*Lines)[i]; }

    std::string Name = "Test";
    ScriptLinesStore Lines;
    ScriptVarsStore Vars;
};

// Makes the global script: its lines into GlobalScript, its variables into GlobalVars.
inline void SetGlobalScript(std::string_view text, std::initializer_list<ScriptVarSpec> vars = {}) {
    GlobalScript = ScriptLines(text);
    GlobalVars = MakeScriptVars(vars);
}
// The line after a label of a script's lines ("@EVENT_NEW"), as the loader finds handlers.
inline int32_t LineAfterLabel(const ScriptDataType& lines, std::string_view label) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == label) return static_cast<int32_t>(i) + 1;
    ADD_FAILURE() << "no label " << label;
    return -1;
}

// Named rows of the catalogues and the map, as the loaders would leave them.
template <class Row> int32_t AddNamedRow(std::vector<Row>& rows, const std::string& name) {
    Row row;
    row.Name = name;
    rows.push_back(row);
    return static_cast<int32_t>(rows.size()) - 1;
}
inline int32_t AddNamedCharacter(const std::string& name) { return AddNamedRow(CharacterList, name); }
inline int32_t PlaceCharacter(int32_t character, Vector3Type position) {
    CharacterInstanceType placed;
    placed.Character = character;
    placed.Pose.Position = position;
    MapCharacterList.push_back(placed);
    return static_cast<int32_t>(MapCharacterList.size()) - 1;
}
// The player's character, placed, standing at `position` (its row keeps the pose it was
// placed with, as the player controller leaves it).
inline int32_t MakePlayer(const std::string& name, Vector3Type position) {
    PlayerCharacter = AddNamedCharacter(name);
    PlayerInstance = PlaceCharacter(PlayerCharacter, Vector3(0, 0, 0));
    PlayerPose.Position = position;
    return PlayerInstance;
}
// A conversation partner: a character whose type's script is the text, pre-compiled as the
// loader leaves it (command numbers, a dialogue number on every talk line, jump indices),
// with its variables and its script name (the name), placed at a position; its
// MapCharacterList row.
inline CharacterItemType& PartnerType(int32_t partner) {
    return CharacterList[size_t(MapCharacterList[size_t(partner)].Character)];
}
inline void SetTalkScript(int32_t partner, std::string_view text) {
    ScriptDataType lines = ScriptLines(text);
    ScriptCompileMarkType mark;
    CompileScript(lines, mark);
    PartnerType(partner).Script = std::move(lines);
}
inline int32_t AddTalkPartner(const std::string& name, std::string_view text,
                              std::initializer_list<ScriptVarSpec> vars = {}, Vector3Type position = {}) {
    const int32_t character = AddNamedCharacter(name);
    CharacterList[size_t(character)].ScriptName = name;
    CharacterList[size_t(character)].Vars = MakeScriptVars(vars);
    const int32_t partner = PlaceCharacter(character, position);
    SetTalkScript(partner, text);
    return partner;
}
// The player controller's side of a conversation, as it drives the executor: it starts it,
// lets a said line's time run out, and turns a picked answer into the next line.
struct TalkDriver {
    static void Start(int32_t partner) { OpenConversation(partner); }
    static void TimeOut() {
        TalkState.DisplayTime = 0;
        RunTalkScript();
    }
    static void Pick(size_t answer) {
        if (answer >= TalkState.Options.size()) {
            ADD_FAILURE() << "no answer " << answer;
            return;
        }
        TalkState.Line = TalkState.Options[answer].NextLine;
        TalkState.VoiceState = 3;  // the answer's voice plays
        RunTalkScript();
    }
    // What the screen shows: the said line or the answers, without their voice codes.
    static std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (const TalkItemType& option : TalkState.Options) shown.emplace_back(SpokenText(option.Text));
        return shown;
    }
    static std::string Question() { return std::string(SpokenText(TalkState.Question.Text)); }
};

inline int32_t AddNamedObjectType(const std::string& name) { return AddNamedRow(GroundObjectList, name); }
inline int32_t PlaceObject(int32_t type, Vector3Type position, float heightOffset = 0) {
    MapObjectItemType o;
    o.ObjectType = o.DisplayType = type;
    o.Position = position;
    o.HeightOffset = heightOffset;
    MapObjectList.push_back(o);
    return static_cast<int32_t>(MapObjectList.size()) - 1;
}
inline int32_t AddNamedItemType(const std::string& name) { return AddNamedRow(GroundItemList, name); }
inline int32_t PlaceItem(int32_t type, Vector3Type position, float heightOffset = 0) {
    MapItemItemType i;
    i.Item = type;
    i.Position = position;
    i.HeightOffset = heightOffset;
    MapItemList.push_back(i);
    return static_cast<int32_t>(MapItemList.size()) - 1;
}
inline int32_t PlaceAnimal(int32_t type, Vector3Type position) {
    MapAnimalItemType a;
    a.Animal = type;
    a.Pose.Position = position;
    MapAnimalList.push_back(a);
    return static_cast<int32_t>(MapAnimalList.size()) - 1;
}
// A schedule or procedure row as the loader leaves it: its name, lines and variables.
template <class Row>
void AddNamedScript(std::vector<Row>& rows, const std::string& name, std::string_view text,
                    std::initializer_list<ScriptVarSpec> vars) {
    Row row;
    row.Name = name;
    row.Script = ScriptLines(text);
    row.Vars = MakeScriptVars(vars);
    rows.push_back(std::move(row));
}
inline void AddScheduleNamed(const std::string& name, std::string_view text,
                             std::initializer_list<ScriptVarSpec> vars = {}) {
    AddNamedScript(ScheduleList, name, text, vars);
}
inline void AddProcedureNamed(const std::string& name, std::string_view text,
                              std::initializer_list<ScriptVarSpec> vars = {}) {
    AddNamedScript(ProcedureList, name, text, vars);
}

// Gives an object type a script and its handlers, as the loader would: every label
// "@EVENT_..." of the object events found in the text becomes the handler of that event.
inline void GiveObjectTypeScript(int32_t type, std::string_view text,
                                 std::initializer_list<ScriptVarSpec> vars = {}) {
    ObjectItemType& t = GroundObjectList[size_t(type)];
    t.ScriptName = t.Name;
    t.Script = ScriptLines(text);
    t.Vars = MakeScriptVars(vars);
    for (int32_t e = 1; e < ObjectEventCount; ++e) {
        t.EventLine[size_t(e)] = -1;
        const std::string label = std::string("@") + ObjectEventNames[e];
        for (size_t i = 0; i < t.Script->size(); ++i)
            if ((*t.Script)[i] == label) t.EventLine[size_t(e)] = static_cast<int32_t>(i) + 1;
    }
}

// One line run by its command's handler as the conversation executor binds a run: the
// partner's placement (a MapCharacterList row) as the owner, the partner character's
// variables as the run's, InTalk set. Returns the run's Stop, which a command that ends the
// conversation's line sets.
inline bool RunLineInTalk(std::string_view line, int32_t partner, ScriptVarsStore& vars) {
    ScriptRun run;
    run.InTalk = true;
    run.Vars = vars.Handle();
    StartRunOwner(run, OwnerCharacter, partner);
    ReadRunCamera(run);
    SplitScriptLine(run, line);
    run.Code = ScriptCommandCode(run.Word);
    if (ScriptCommandHandler handler = ScriptCommandTable[size_t(run.Code)].Handler) handler(run);
    return run.Stop;
}
// The same with no variables of the partner's.
inline bool RunLineInTalk(std::string_view line, int32_t partner) {
    ScriptVarsStore vars{ScriptVarType{}};
    return RunLineInTalk(line, partner, vars);
}

// The fixture: reset tables before each test, events recorded while it runs.
struct ScriptTestReset {
    ScriptTestReset() { ResetScriptTestWorld(); }
};
class ScriptTest : public ::testing::Test {
  protected:
    ScriptTestReset Reset;  // first: the recorder below installs itself on the reset tables
    EventRecorder Events;
};

// A probe command for the length of a test: the handler runs where a script writes the
// word (a command whose behaviour the test needs, such as one that throws or replaces
// tables); the row's own handler comes back afterwards.
class ProbeCommand {
  public:
    ProbeCommand(int32_t code, ScriptCommandHandler handler)
        : Code(code), Old(SwapScriptCommandHandler(code, handler)) {}
    ~ProbeCommand() { SwapScriptCommandHandler(Code, Old); }
    ProbeCommand(const ProbeCommand&) = delete;
    ProbeCommand& operator=(const ProbeCommand&) = delete;

  private:
    int32_t Code;
    ScriptCommandHandler Old;
};

// The probe: a command the tests write as "#276#PROBE" (the compiled code of MOUSE_SPEED,
// which no script test otherwise needs) to see a run from inside and to do what no command
// of the families under test does. Each time a run reaches it, it records the run; its
// first argument may ask for more:
//   CALL, NAME        run the procedure NAME for the run's owner (a nested run)
//   THROW             throw, as a command whose file or data fails would
//   RESET_SCRIPTS     replace the script tables (ResetScriptTables), as a load does
//   RESET_MAP         replace the map tables (ResetWorldTables), as a world load does
//   CLEAR_SCHEDULES   empty ActiveSchedules
//   GROW_CHARACTERS   append 100 rows to CharacterList, moving every row, as clones do
static_assert(ScriptCode("MOUSE_SPEED") == 276, "test scripts write the probe as #276#PROBE");
struct ProbeHitType {
    std::string Script, Label;
    uint8_t OwnerKind = 0;
    int32_t OwnerIndex = -1;
    Vector3Type OwnerPosition;
    int32_t Depth = 0;
    std::string Argument;  // argument 1, upper-cased
};
class ScriptProbe {
  public:
    ScriptProbe() : Installed(ScriptCode("MOUSE_SPEED"), &Probe) { Hits().clear(); }
    static std::vector<ProbeHitType>& Hits() {
        static std::vector<ProbeHitType> hits;
        return hits;
    }

  private:
    static void Probe(ScriptRun& run);
    ProbeCommand Installed;
};
inline void ScriptProbe::Probe(ScriptRun& run) {
    const std::string action(ArgUpper(run, 1));
    Hits().push_back(
        {run.ScriptName, run.Label, run.OwnerKind, run.OwnerIndex, run.OwnerPosition, run.Depth, action});
    if (action == "CALL") RunProcedure(ArgUpper(run, 2), run.OwnerKind, run.OwnerIndex);
    if (action == "THROW") throw std::runtime_error("probe failure");
    if (action == "RESET_SCRIPTS") ResetScriptTables();
    if (action == "RESET_MAP") ResetWorldTables();
    if (action == "CLEAR_SCHEDULES") ActiveSchedules.clear();
    if (action == "GROW_CHARACTERS") CharacterList.resize(CharacterList.size() + 100);
}

// The engine log switched on into a scratch folder for the length of a test.
class EngineLogCapture {
  public:
    EngineLogCapture() : Folder("enginelog_" + std::to_string(reinterpret_cast<uintptr_t>(this))) {
        SavedFolder = ScriptFolder;
        ScriptFolder = Folder.Folder();
        LoggingEnabled = true;
    }
    ~EngineLogCapture() {
        LoggingEnabled = false;
        ScriptFolder = SavedFolder;
    }
    std::string Text() const {
        std::ifstream in(Folder.File("Engine.log"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    ScratchFolder Folder;
    std::string SavedFolder;
};
