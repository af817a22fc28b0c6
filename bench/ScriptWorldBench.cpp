// Script commands that search the placed world, among 10,000 placed objects.
//
// BM_ScriptCameraOnPartLookingAtObject: one CAMERA line, position mode 1 on a named part of
// the nearest TOWER and look mode 4 at the nearest LAMP (two nearest-object searches over
// the whole list, the part lookup and the camera control's placement). The aim is under
// 0.1 ms a command.
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "game/UnitPlayer.h"
#include "game/UnitPlayerState.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t PlacedObjectCount = 10000;

// A model of a root and one empty part named WINDOW, a little above the root.
int32_t AddWindowModel() {
    MeshDataType m;
    m.Name = "tower";
    m.Resident = true;
    MeshType root;
    root.Name = "Root";
    root.Direction = Vector3(0, 0, 1);
    root.Up = Vector3(0, 1, 0);
    MeshType window = root;
    window.Name = "WINDOW";
    window.Parent = 0;
    window.Position = Vector3(0, 6, 0);
    m.Parts.Parts = {root, window};
    Mesh.ModelLibrary.push_back(std::move(m));
    return int32_t(Mesh.ModelLibrary.size()) - 1;
}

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
        type.Models = {AddWindowModel()};
        type.FrontModes = {0};
        type.LodDistances = {100};
        GroundObjectList.push_back(type);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-250.0f, 250.0f);
    for (int32_t i = 0; i < PlacedObjectCount; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = i % 2;
        o.Position = Vector3(spread(random), 0, spread(random));
        o.Direction = Vector3(0, 0, 1);
        o.Up = Vector3(0, 1, 0);
        MapObjectList.push_back(o);
    }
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

}  // namespace
