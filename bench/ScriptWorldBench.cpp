// Script commands that search the placed world, among 10,000 placed objects.
//
// BM_ScriptCameraOnPartLookingAtObject: one CAMERA line, position mode 1 on a named part of
// the nearest TOWER and look mode 4 at the nearest LAMP (two nearest-object searches over
// the whole list, the part lookup and the camera control's placement). The aim is under
// 0.1 ms a command.
//
// BM_ScriptWorldGpsNearestObjectAmong10000 and BM_ScriptWorldImportCharacter200Rows, each a
// one-line script run (the run's start included): GPS pointing at the nearest placed object
// of a type among 10,000, and IMPORT_CHARACTER bringing back a character carrying 200
// inventory rows.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "bench/BenchGameWorld.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t PlacedObjectCount = 10000;

void BuildCameraWorld() {
    ResetMesh();
    UseBenchRecordingDevice();
    ResetWorldTables();
    ResetCatalogues();
    ResetSystemSettings();
    ResetScriptTables();
    ResetScriptRuns();
    ResetEvents();
    ResetCameraControl();
    ResetPlayerControllerState();
    ResetPlayerState();
    ResetInterface();
    ResetCamera();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    ProgramMode = ProgramModeRunning;
    MapWidth = MapHeight = 64;
    for (const char* name : {"TOWER", "LAMP"}) {
        ObjectItemType type;
        type.Name = name;
        type.Models = {AddPartBenchModel("tower", "WINDOW")};
        type.FrontModes = {0};
        type.LodDistances = {100};
        GroundObjectList.push_back(type);
    }
    std::mt19937 random(7);
    ScatterObjects(PlacedObjectCount, Vector3(0, 0, 0), 250, random,
                   [](MapObjectItemType& o, int32_t i) { o.ObjectType = o.DisplayType = i % 2; });
    RebuildObjectGrid();
    PlayerCharacter = PlayerInstance = -1;
    PlayerPose.Position = Vector3(0, 0, 0);
    PlayerPose.Forward = Vector3(0, 0, 1);
}

void BM_ScriptCameraOnPartLookingAtObject(benchmark::State& state) {
    BuildCameraWorld();
    ScriptLinesStore lines(ScriptDataType{"#192#CAMERA, 0, 1, 4, TOWER:WINDOW, LAMP"});
    ScriptVarsStore vars(ScriptVarType{});
    RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, 0, -1);  // warm
    for (auto _ : state) {
        RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, 0, -1);
        benchmark::ClobberMemory();
    }
    if (CameraTarget < 0 || CameraTargetPart != 1 || CameraLookTarget < 0)
        state.SkipWithError("the camera did not bind to the part and the lamp");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptCameraOnPartLookingAtObject)->Unit(benchmark::kMicrosecond);

// ---- GPS and the character carry-over ----------------------------------------------------

void SetUpScriptWorldTables() {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetScriptRuns();
    ResetEvents();
    ResetPlayerControllerState();
    ResetPlayerState();
    ProgramMode = ProgramModeRunning;
}

void RunLine(const ScriptLinesStore& lines, const ScriptVarsStore& vars) {
    RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, OwnerGlobal, -1);
}

// 10 object types; 10,000 objects on a 100 x 100 grid of 4-unit steps, every tenth a well.
void BM_ScriptWorldGpsNearestObjectAmong10000(benchmark::State& state) {
    SetUpScriptWorldTables();
    for (int32_t t = 0; t < 10; ++t) {
        ObjectItemType type;
        type.Name = t == 3 ? "Well" : "Type" + std::to_string(t);
        GroundObjectList.push_back(type);
    }
    MapObjectList.resize(10000);
    for (int32_t i = 0; i < 10000; ++i) {
        MapObjectItemType& o = MapObjectList[size_t(i)];
        o.ObjectType = o.DisplayType = i % 10;
        o.Position = Vector3(float(i % 100) * 4 - 200, 0, float(i / 100) * 4 - 200);
    }
    const ScriptLinesStore lines(ScriptDataType{"#235#GPS, 0, 3, WELL, The well"});
    const ScriptVarsStore vars;
    RunLine(lines, vars);  // warm
    for (auto _ : state) RunLine(lines, vars);
    if (GpsPanel.Target < 0) state.SkipWithError("no well found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptWorldGpsNearestObjectAmong10000)->Unit(benchmark::kMicrosecond);

// The exported hero carries 200 inventory rows and 20 variables; the knight takes every group.
void BM_ScriptWorldImportCharacter200Rows(benchmark::State& state) {
    SetUpScriptWorldTables();
    for (int32_t t = 0; t < 200; ++t) {
        ItemItemType item;
        item.Name = "Item" + std::to_string(t);
        GroundItemList.push_back(item);
    }
    for (const char* name : {"Hero", "Knight"}) {
        CharacterItemType c;
        c.Name = name;
        CharacterList.push_back(c);
    }
    CharacterItemType& hero = CharacterList[0];
    for (int32_t t = 0; t < 200; ++t) hero.Inventory.push_back({t, t + 1, false, 0});
    for (int32_t v = 0; v < 20; ++v) hero.Vars->push_back({"V" + std::to_string(v), 0, float(v), ""});
    const ScriptVarsStore vars;
    RunLine(ScriptLinesStore(ScriptDataType{"#229#EXPORT_CHARACTER, HERO, HERO"}), vars);
    const ScriptLinesStore lines(ScriptDataType{"#230#IMPORT_CHARACTER, KNIGHT, HERO"});
    RunLine(lines, vars);  // warm
    for (auto _ : state) RunLine(lines, vars);
    if (CharacterList[1].Inventory.size() != 200) state.SkipWithError("the inventory did not come over");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptWorldImportCharacter200Rows)->Unit(benchmark::kMicrosecond);

}  // namespace
