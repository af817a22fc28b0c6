// The camera update of one frame among 200 solid pillars standing within COLLISIONDIST of
// the player: position mode 2 behind the player (the camera stops at the pillars between,
// ClipCameraToObjects) and the orbit of mode 4 with CAMERAALPHA (the pillars between are
// faded, FadeCameraOccluders). The aim is under 0.2 ms a frame for each.
#include <benchmark/benchmark.h>

#include <numbers>
#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitInterface.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"
#include "tests/support/LibraryModel.h"

namespace {

MeshVertex At(float x, float y, float z) {
    MeshVertex v;
    v.X = x, v.Y = y, v.Z = z;
    v.Diffuse = 0xFF808080u;
    return v;
}

// A pillar 1 wide and 4 high about its foot: four sides of two triangles each, facing out.
int32_t AddPillarModel() {
    MeshDataType m = ModelWithRoot("pillar");
    MeshType p = m.Parts.Parts[0];
    p.Name = "Pillar";
    p.Parent = 0;
    const float h = 0.5f, top = 4;
    const Vector3Type corners[4] = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    for (int side = 0; side < 4; ++side) {
        const Vector3Type a = corners[side], b = corners[(side + 1) % 4];
        for (const MeshVertex& v : {At(a.x, 0, a.z), At(a.x, top, a.z), At(b.x, 0, b.z), At(b.x, 0, b.z),
                                    At(a.x, top, a.z), At(b.x, top, b.z)})
            p.Vertices.push_back(v);
    }
    p.ModelVertices = p.Vertices;
    const float bounds[6] = {-h, h, 0, top, -h, h};
    std::copy(std::begin(bounds), std::end(bounds), p.Bounds);
    m.Parts.Parts.push_back(std::move(p));
    const int32_t model = AddLibraryModel(std::move(m));
    Mesh.UpdateMeshBounds(model);
    return model;
}

// 200 pillars within 36 units of the player at the origin (COLLISIONDIST 5 cells of 8), a
// tenth of them on the line behind the player where the camera looks from.
void BuildScene() {
    ResetMesh();
    UseBenchRecordingDevice();
    ResetWorldTables();
    ResetCatalogues();
    ResetSystemSettings();
    ResetCameraControl();
    ResetPlayerControllerState();
    ResetInterface();
    ResetCamera();
    Camera.InitCameras(2, /*apply=*/true, /*far=*/1000);
    Camera.SetCameraFov(std::numbers::pi_v<float> / 3, 800.0f / 600.0f);
    ObjectItemType type;
    type.SolidFlag = true;
    type.Models = {AddPillarModel()};
    type.FrontModes = {0};
    type.LodDistances = {100};
    GroundObjectList.push_back(type);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-36.0f, 36.0f), behind(-12.0f, -3.0f), across(-1.0f, 1.0f);
    for (int32_t i = 0; i < 200; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = 0;
        o.Position = i % 10 == 0 ? Vector3(across(random), 0, behind(random))
                                 : Vector3(spread(random), 0, spread(random));
        o.Direction = Vector3(0, 0, 1);
        o.Up = Vector3(0, 1, 0);
        MapObjectList.push_back(o);
    }
    RebuildObjectGrid();
    PlayerPose.Position = Vector3(0, 0, 0);
    PlayerPose.Forward = Vector3(0, 0, 1);
    TimeScale = 1;
}

void CameraFrames(benchmark::State& state, uint8_t positionMode) {
    BuildScene();
    CameraPositionMode = positionMode;
    CameraOrbitDistance = 30;
    SystemSettings.CAMERAALPHA = positionMode == 4;
    for (auto _ : state) {
        Camera.SetCameraPosition({0, 0, 0});
        Camera.SetCameraDirection({0, -0.3f, 1}, {0, 1, 0});
        UpdateCamera(/*keepHeight=*/false, /*distance=*/3);
        benchmark::ClobberMemory();
    }
    int32_t faded = 0;
    for (const MapObjectItemType& o : MapObjectList) faded += o.FadeLevel == 255;
    const Vector3Type eye = Camera.GetCameraPosition();
    state.counters["eye z"] = eye.z;
    state.counters["faded"] = faded;
    state.SetItemsProcessed(state.iterations());
    ResetMesh();
}

void BM_CameraBehindPlayerClipped(benchmark::State& state) { CameraFrames(state, 2); }
BENCHMARK(BM_CameraBehindPlayerClipped)->Unit(benchmark::kMicrosecond);

void BM_CameraOrbitFading(benchmark::State& state) { CameraFrames(state, 4); }
BENCHMARK(BM_CameraOrbitFading)->Unit(benchmark::kMicrosecond);

}  // namespace
