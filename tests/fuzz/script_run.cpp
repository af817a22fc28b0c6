// Fuzzes the script executor: any bytes, cut into lines, run as a script on a small world
// (named types, placed objects, items and characters, a player, global variables and an
// array, a procedure and a schedule whose lines come from the input too) for an owner the
// first byte picks, and once as a quest entry's command line. Every run must end, and leave
// the tables it may not resize as long as they were. Each family of commands joins by
// being in the table; nothing here names a command.
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRandom.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "render/UnitHud.h"
#include "script/UnitEvents.h"
#include "script/ScriptLineLimit.h"
#include "script/UnitScriptRun.h"
#include "script/UnitWays.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzScriptLines.h"
#include "world/UnitGrid.h"


#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The input's sections, split at NUL bytes: the script, the procedure "P", the schedule "S".
ScriptDataType Lines(std::string_view text) { return FuzzScriptLines(text, 4096); }

// The folder of the files the input names (saved games, maps, fragments, scenes, scripts),
// this process's own.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = FuzzFolder("script_run");
    return folder;
}

// What an input may have made is given back before it ends: the runs and events that hold
// script lines, the tables, the rows filed in the grids' lists, the messages and menus.
// Every input then frees as much as it takes (libFuzzer runs an input again, and looks for a
// leak, whenever it does not), and the next one finds nothing of it: a failing input fails
// again when run alone.
void ClearWorld() {
    ResetScriptRuns();
    ResetEvents();
    ResetCatalogues();
    ResetScriptTables();
    ClearMapRows();
    // The messages, menus and switches the commands set.
    ResetGlobals();
    for (std::vector<ShowMenuItemType>& items : Menu2DItems) items.clear();
    for (int32_t list : {0, 1}) Mesh.ClearScreenQuads(list);
}

// Likewise the files the input wrote and the folder listings kept of them, at its end only:
// the folder starts empty, and reading it costs a block of memory and three system calls.
void ClearFiles() {
    EmptyFuzzFolder(Folder());
    ResetPathCache();
}

void BuildWorld() {
    static bool built = false;
    static std::string files;
    if (!built) {
        ResetWorldTables();  // once: it reads the whole of every ground grid
        files = Folder().string() + "/";
        // A loop without an exit ends after a thousand lines, as it would after a million:
        // the same lines and the same limit, at a fuzzer's pace. A loop around a saved game
        // or a map's load ran each of them thousands of times an input, and a thousand lines
        // reach the paths that five thousand did.
        ScriptLinesLimit = 1000;
        // Likewise the object table: nested schedules that copy a box of objects into itself
        // double it each time, and every later save then writes the whole of it. A few
        // hundred rows reach the same limit and its refusals; a million made one input
        // run for twenty minutes.
        MapObjectLimit = 512;
        built = true;
    }
    // Every input starts from the same state, the same random numbers included. The folders
    // are set after the clear, which empties them with the other globals.
    SeedFrameRandom(1);
    ClearWorld();
    SaveFolder = MapFolder = ScriptFolder = files;
    MapWidth = MapHeight = 64;
    ResetPlayerControllerState();
    ResetPlayerState();
    ProgramMode = ProgramModeRunning;
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);

    for (const char* name : {"WALL", "DOOR"}) {
        ObjectItemType t;
        t.Name = name;
        GroundObjectList.push_back(t);
    }
    for (const char* name : {"APPLE", "PEAR"}) {
        ItemItemType t;
        t.Name = name;
        GroundItemList.push_back(t);
    }
    for (const char* name : {"DEER", "HARE"}) {
        AnimalItemType t;
        t.Name = name;
        GroundAnimalList.push_back(t);
    }
    for (const char* name : {"HERO", "KNIGHT"}) {
        CharacterItemType c;
        c.Name = name;
        c.CharacterId = int32_t(CharacterList.size()) + 7;  // the knight is ADD_CHARACTER's template 8
        CharacterList.push_back(c);
        CharacterInstanceType placed;
        placed.Character = int32_t(CharacterList.size()) - 1;
        placed.Pose.Position = Vector3(float(CharacterList.size()) * 3, 0, 2);
        MapCharacterList.push_back(placed);
    }
    InventoryItemType apples;
    apples.Item = 0, apples.Count = 3;
    CharacterList[0].Inventory.push_back(apples);
    PlayerCharacter = 0;
    PlayerInstance = 0;
    for (int32_t i = 0; i < 3; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = i % 2;
        o.Position = Vector3(float(i), 0, float(-i));
        MapObjectList.push_back(o);
        MapItemItemType item;
        item.Item = i % 2;
        MapItemList.push_back(item);
    }
    GroundQuestType quest;
    quest.Name = "MILL";
    quest.Infos.push_back({"KEY", 1, "", ""});
    QuestList.push_back(quest);
    GroundWayType road;
    road.Name = "ROAD";
    road.Points.resize(2);
    WayList.push_back(road);
    GlobalVars = {{"G", 0, 0, ""}, {"T", 1, 0, "TEXT"}, {"H", 0, 2.5f, ""}};
    GlobalArrays = {{"LIST", 0, {1, 2, 3}, {"A", "B", "C"}}};
    // Ways: "LANE" of three points and "DOT" of one, with their reversed copies.
    WayList.clear();
    for (const auto& [name, count] : {std::pair<const char*, int32_t>{"LANE", 3}, {"DOT", 1}}) {
        GroundWayType way;
        way.Name = name;
        way.Id = int32_t(WayList.size()) + 1;
        for (int32_t i = 0; i < count; ++i) {
            WayPointType point;
            point.Position = Vector3(float(i) * 4, 0, 1);
            point.UserNumber = i;
            way.Points.push_back(point);
        }
        WayList.push_back(way);
    }
    ForwardWayHigh = BuildWayTable(WayList);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    BuildWorld();
    const uint8_t owner = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t first = text.find('\0');
    const size_t second = first == std::string_view::npos ? first : text.find('\0', first + 1);
    const std::string_view script = text.substr(0, first);
    const std::string_view procedure =
        first == std::string_view::npos ? "" : text.substr(first + 1, second - first - 1);
    const std::string_view schedule = second == std::string_view::npos ? "" : text.substr(second + 1);

    GroundProcedureListType p;
    p.Name = "P";
    p.Script = Lines(procedure);
    p.Vars = ScriptVarType{{"V", 0, 0, ""}};
    ProcedureList.push_back(std::move(p));
    GroundScheduleListType s;
    s.Name = "S";
    s.Script = Lines(schedule);
    ScheduleList.push_back(std::move(s));

    const uint32_t generation = ScriptGeneration;
    const ScriptLinesStore lines(Lines(script));
    const ScriptVarsStore vars(ScriptVarType{{"A", 0, 0, ""}, {"B", 1, 0, "WORD"}, {"C", 0, -1.5f, ""}});
    RunScript("Fuzz", lines.Handle(), vars.Handle(), "FUZZ", 0, uint8_t(owner % 5), int32_t(owner / 5) - 1);
    RunCommandLine(std::string(script.substr(0, script.find('\n'))), OwnerCharacter, -1);
    RunProcedure("P", OwnerObject, 1);
    StartSchedule({"S", "0", "1", "2", ""}, OwnerItem, 2);

    // No command adds or removes variables or array cells; only a load replaces the lists.
    if (vars->size() != 3) __builtin_trap();
    if (ScriptGeneration == generation &&
        (GlobalVars.size() != 3 || GlobalArrays.size() != 1 || GlobalArrays[0].Values.size() != 3 ||
         GlobalArrays[0].Texts.size() != 3))
        __builtin_trap();
    ClearWorld();
    ClearFiles();
    return 0;
}
