// Fuzzes the script executor: any bytes, cut into lines, run as a script on a small world
// (named types, placed objects, items and characters, a player, global variables and an
// array, a procedure and a schedule whose lines come from the input too) for an owner the
// first byte picks, and once as a quest entry's command line. Every run must end, and leave
// the tables it may not resize as long as they were. Each family of commands joins by
// being in the table; nothing here names a command.
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitQuestLog.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "render/UnitText.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "script/UnitEvents.h"
#include "script/ScriptLineLimit.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"
#include "script/UnitWays.h"
#include "tests/support/FuzzFlags.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzScriptLines.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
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

constexpr int32_t MapSide = 64;  // cells along each side of the small world's map
// The ground that a map of that size covers: cells and corners are numbered row by row over
// the map's width, so they are the first entries of each grid.
constexpr size_t MapCells = size_t(MapSide) * MapSide, MapCorners = size_t(MapSide + 1) * (MapSide + 1);

// The small world every input starts from (named types, placed objects, items and
// characters, a player, global variables and an array, a quest and two ways with their
// reversed copies), made once. Each input's end puts it back by assignment over the tables
// the input ran on: their storage is used again, so an input that leaves a table's rows as
// they were costs no allocation, and the ways' curves are not sampled again.
struct WorldType {
    std::vector<ObjectItemType> ObjectTypes;
    std::vector<ItemItemType> ItemTypes;
    std::vector<AnimalItemType> AnimalTypes;
    std::vector<CharacterItemType> Characters;
    std::vector<CharacterInstanceType> PlacedCharacters;
    std::vector<MapObjectItemType> Objects;
    std::vector<MapItemItemType> Items;
    std::vector<GroundQuestType> Quests;
    std::vector<GroundWayType> Ways;
    int32_t ForwardWays = -1;
    ScriptVarType Globals;
    ScriptArrayType Arrays;
    // The map's ground as it starts: what an input writes of it lies inside the map.
    std::vector<GroundCellType> Cells;
    std::vector<float> Heights;
    std::vector<uint8_t> Alphas;
    std::vector<uint32_t> Colors;
};

WorldType MakeWorld() {
    WorldType w;
    for (const char* name : {"WALL", "DOOR"}) w.ObjectTypes.emplace_back().Name = name;
    for (const char* name : {"APPLE", "PEAR"}) w.ItemTypes.emplace_back().Name = name;
    for (const char* name : {"DEER", "HARE"}) w.AnimalTypes.emplace_back().Name = name;
    for (const char* name : {"HERO", "KNIGHT"}) {
        CharacterItemType& c = w.Characters.emplace_back();
        c.Name = name;
        c.CharacterId = int32_t(w.Characters.size()) + 6;  // the knight is ADD_CHARACTER's template 8
        CharacterInstanceType& placed = w.PlacedCharacters.emplace_back();
        placed.Character = int32_t(w.Characters.size()) - 1;
        placed.Pose.Position = Vector3(float(w.Characters.size()) * 3, 0, 2);
    }
    InventoryItemType apples;
    apples.Item = 0, apples.Count = 3;
    w.Characters[0].Inventory.push_back(apples);
    for (int32_t i = 0; i < 3; ++i) {
        MapObjectItemType& o = w.Objects.emplace_back();
        o.ObjectType = o.DisplayType = i % 2;
        o.Position = Vector3(float(i), 0, float(-i));
        w.Items.emplace_back().Item = i % 2;
    }
    GroundQuestType& quest = w.Quests.emplace_back();
    quest.Name = "MILL";
    quest.Infos.push_back({"KEY", 1, "", ""});
    w.Globals = {{"G", 0, 0, ""}, {"T", 1, 0, "TEXT"}, {"H", 0, 2.5f, ""}};
    w.Arrays = {{"LIST", 0, {1, 2, 3}, {"A", "B", "C"}}};
    // Ways: "LANE" of three points and "DOT" of one, with their reversed copies.
    for (const auto& [name, count] : {std::pair<const char*, int32_t>{"LANE", 3}, {"DOT", 1}}) {
        GroundWayType& way = w.Ways.emplace_back();
        way.Name = name;
        way.Id = int32_t(w.Ways.size());
        for (int32_t i = 0; i < count; ++i) {
            WayPointType& point = way.Points.emplace_back();
            point.Position = Vector3(float(i) * 4, 0, 1);
            point.UserNumber = i;
        }
    }
    w.ForwardWays = BuildWayTable(w.Ways);
    w.Cells.assign(GroundCellGrid, GroundCellGrid + MapCells);
    w.Heights.assign(GroundHeightGrid, GroundHeightGrid + MapCorners);
    w.Alphas.assign(GroundAlphaGrid, GroundAlphaGrid + MapCorners);
    w.Colors.assign(GroundColorGrid, GroundColorGrid + MapCorners);
    return w;
}

// The tables the engine's resets empty and the world fills again, taken out around a reset
// so that their rows and storage outlive it.
template <typename Reset>
void KeepingWorldTables(Reset reset) {
    auto objectTypes = std::move(GroundObjectList);
    auto itemTypes = std::move(GroundItemList);
    auto animalTypes = std::move(GroundAnimalList);
    auto characters = std::move(CharacterList);
    auto placedCharacters = std::move(MapCharacterList);
    auto objects = std::move(MapObjectList);
    auto items = std::move(MapItemList);
    auto quests = std::move(QuestList);
    auto ways = std::move(WayList);
    auto globals = std::move(GlobalVars);
    auto arrays = std::move(GlobalArrays);
    reset();
    GroundObjectList = std::move(objectTypes);
    GroundItemList = std::move(itemTypes);
    GroundAnimalList = std::move(animalTypes);
    CharacterList = std::move(characters);
    MapCharacterList = std::move(placedCharacters);
    MapObjectList = std::move(objects);
    MapItemList = std::move(items);
    QuestList = std::move(quests);
    WayList = std::move(ways);
    GlobalVars = std::move(globals);
    GlobalArrays = std::move(arrays);
}

// Likewise the save slots' pictures: a save copies its 256 x 256 picture into its slot, and
// a fresh block of that size each time cost more than the rest of the save. A slot's picture
// is left empty, as the reset leaves it, with its storage kept.
template <typename Reset>
void KeepingSlotPictures(Reset reset) {
    std::vector<uint32_t> pictures[std::size(SaveSlots)];
    for (size_t i = 0; i < std::size(SaveSlots); ++i) pictures[i] = std::move(SaveSlots[i].Thumbnail);
    reset();
    for (size_t i = 0; i < std::size(SaveSlots); ++i) {
        pictures[i].clear();
        SaveSlots[i].Thumbnail = std::move(pictures[i]);
    }
}

// Every input starts from the same state, the same random numbers included, so a failing
// input fails again when run alone. What an input may have made is given back at its end
// (libFuzzer runs an input again, and looks for a leak, whenever it takes more than it
// frees): the runs and events that hold script lines, the tables, the rows filed in the
// grids' lists, the messages and menus, the clock, sky, weather, light and camera the
// commands set, the ground a fragment was loaded into, the files written and the folder
// listings kept of them.
void ResetWorld() {
    static const std::string files = Folder().string() + "/";
    static const WorldType world = MakeWorld();
    ResetScriptRuns();
    ResetEvents();
    KeepingWorldTables([] {
        ResetCatalogues();
        ResetScriptTables();
        ClearMapRows();
        KeepingSlotPictures(ResetGlobals);  // the messages, menus and switches the commands set
    });
    for (std::vector<ShowMenuItemType>& items : Menu2DItems) items.clear();
    for (int32_t list : {0, 1}) Mesh.ClearScreenQuads(list);
    ResetSystemSettings();  // the settings that presentation and game-flow commands overwrite
    ResetDayTime();
    ResetWorldClocks();
    ResetSky();
    Weather.Reset();
    Weather.SetWeatherKind(0);
    ResetWater();
    ResetLight();
    ResetEffects();
    ResetInterface();
    ResetHud();
    ResetRenderState();
    ResetObjectDraw();
    ResetCameraControl();
    ResetCamera();
    ResetCharacterDraw();
    ResetGuide();
    ResetTalk();
    ResetQuestLog();
    ResetTextQueue();
    ResetGrid();
    EmptyFuzzFolder(Folder());
    ResetPathCache();

    // A map's load writes the whole of every ground grid; an input cannot write a map file
    // that large, but should one load, the grids are cleared whole.
    if (MapWidth != MapSide || MapHeight != MapSide) ResetWorldTables();
    MapWidth = MapHeight = MapSide;
    std::copy(world.Cells.begin(), world.Cells.end(), GroundCellGrid);
    std::copy(world.Heights.begin(), world.Heights.end(), GroundHeightGrid);
    std::copy(world.Alphas.begin(), world.Alphas.end(), GroundAlphaGrid);
    std::copy(world.Colors.begin(), world.Colors.end(), GroundColorGrid);

    GroundObjectList = world.ObjectTypes;
    GroundItemList = world.ItemTypes;
    GroundAnimalList = world.AnimalTypes;
    CharacterList = world.Characters;
    MapCharacterList = world.PlacedCharacters;
    MapObjectList = world.Objects;
    MapItemList = world.Items;
    QuestList = world.Quests;
    WayList = world.Ways;
    ForwardWayHigh = world.ForwardWays;
    GlobalVars = world.Globals;
    GlobalArrays = world.Arrays;
    PlayerCharacter = 0;
    PlayerInstance = 0;

    SeedFrameRandom(1);
    // The folders are set after the reset, which empties them with the other globals.
    SaveFolder = MapFolder = ScriptFolder = files;
    ResetPlayerControllerState();
    ResetPlayerState();
    ResetPlayerRecords();
    PlayerPanels = PlayerPanelsType{};
    PlayerVehicle = PlayerVehicleType{};
    PlayerPointer = PlayerPointerType{};
    ProgramMode = ProgramModeRunning;
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
}

// Once, before the first input.
void StartWorld() {
    static bool started = false;
    if (started) return;
    started = true;
    ResetWorldTables();  // once: it reads the whole of every ground grid
    MapWidth = MapHeight = MapSide;
    // Loading a ground fragment makes every colour of the grid opaque, beyond the map too:
    // they start so, and the grid beyond the map is then the same whatever the inputs before.
    std::fill(std::begin(GroundColorGrid), std::end(GroundColorGrid), 0xFF000000u);
    // A loop without an exit ends after three hundred lines, as it would after a million: the
    // same lines and the same limit, at a fuzzer's pace. What a loop repeats is most of an
    // input's time: a saved game (a quarter of a megabyte, nearly all of it the picture)
    // written on every pass costs far more than a line of most other commands. At a
    // thousand lines the fuzzer spent half its time in saves on a corpus grown for ten
    // minutes; at three hundred it runs three times the inputs a second on that corpus and
    // finds more new edges in the same minutes, and the corpus's inputs still reach all but
    // 18 of their 8,579 edges (loops that took longer over the same commands).
    ScriptLinesLimit = 300;
    // Likewise the object table: nested schedules that copy a box of objects into itself
    // double it each time, and every later save then writes the whole of it. A hundred-odd
    // rows reach the same limit and its refusals; a million made one input run for twenty
    // minutes, and at 512 the inputs that save and load fragments of objects in a loop
    // still took a fifth of the whole fuzzing run. It stays above 64: a cell's list longer
    // than that is put in order another way, which at 64 rows no input reached.
    MapObjectLimit = 128;
    // And the animals: one ANIMAL_ADD line may ask for two billion, each placed after a look
    // at every object's surface. A million (the map's own limit) made one input of a corpus
    // grown for ten minutes run for five seconds, and its mutations took more than half of
    // the fuzzer's time on that corpus. A hundred-odd reach the same limit and its refusal.
    MapAnimalLimit = 128;
    ResetWorld();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    PutScriptFuzzFlags(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    StartWorld();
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
    ResetWorld();
    return 0;
}
