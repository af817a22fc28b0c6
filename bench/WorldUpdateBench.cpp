// The object update of one frame on a map of 5,000 placed objects around the camera: the
// objects in view fade and animate, 200 run along ten long ways (with their look-ahead,
// contact tests and move sounds) and 50 fly as thrown. The aim is under 1 ms a frame.
// Movers that reached their way's end or landed are set going again between frames,
// outside the timing, so every frame has the same work.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchScriptTables.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "script/UnitWays.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t ObjectCount = 5000, WayCount = 10, PointsPerWay = 40, MoverCount = 200, FlightCount = 50;

// A model 2 long with one looping animation, as the contact test and the animation step read it.
int32_t AddAnimatedModel() {
    MeshDataType m;
    m.Name = "crate";
    m.Resident = true;
    MeshType root;
    root.Name = "Root";
    m.Parts.Parts.push_back(root);
    AnimationSetType set;
    set.Length = 40;
    set.Speed = 1;
    m.Animations.push_back(set);
    const float bounds[6] = {-0.5f, 0.5f, 0, 1, -1, 1};
    std::copy(std::begin(bounds), std::end(bounds), m.Bounds);
    Mesh.ModelLibrary.push_back(std::move(m));
    return int32_t(Mesh.ModelLibrary.size()) - 1;
}

struct SceneType {
    std::vector<int32_t> Movers, Flights;
};

// On way `way`, heading for `point` from the point before it; each way has its own speed,
// so its movers keep their spacing.
void StartMover(MapObjectItemType& o, int32_t way, int32_t point) {
    const float speed = 1.0f + 0.3f * float(way);
    o.WayIndex = way;
    o.WayPointIndex = point;
    o.WaySpeed = speed;
    o.WayTargetSpeed = o.WayBaseTargetSpeed = speed;
    o.WayAcceleration = 0;
    o.SegmentDistance = o.SegmentPosition = 0;
    o.Position = WayList[size_t(way)].Points[size_t(point - 1)].Position;
    o.HeightOffset = 0;
}

void Throw(MapObjectItemType& o, std::mt19937& random) {
    std::uniform_real_distribution<float> across(-3, 3), up(2, 6);
    o.Thrown = 1;
    o.HeightOffset = 2;
    o.FlightVelocity = Vector3(across(random), up(random), across(random));
}

SceneType BuildScene() {
    ResetMesh();
    ResetScriptBenchTables();
    ResetSystemSettings();
    ResetCamera();
    ResetGrid();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    Camera.SetCameraPosition(0, 2, 0);
    Camera.SetCameraDirection(0, 0, 1, 0, 1, 0);
    MapWidth = MapHeight = 128;
    BuildViewRings();
    SystemSettings.CAMERAALPHA = true;
    TimeScale = 1;

    const int32_t model = AddAnimatedModel();
    for (int32_t t = 0; t < 4; ++t) {
        ObjectItemType type;
        type.Name = "Crate" + std::to_string(t);
        type.Models = {model};
        type.LodDistances = {40.0f + 10.0f * float(t)};
        type.WorkAnimation = t == 0 ? 0 : -1;
        type.MoveSounds = {0, 0, 0, 0};
        GroundObjectList.push_back(type);
    }
    GroundSoundItemType roll;
    roll.Name = "Roll";
    roll.Placement = 1;
    roll.MaxDistance = 60;
    GroundSoundList.push_back(roll);

    // Ten ways of 40 points 10 apart, side by side across the middle of the map.
    WayList.clear();
    for (int32_t w = 0; w < WayCount; ++w) {
        GroundWayType way;
        way.Name = "Way" + std::to_string(w);
        way.Id = w;
        for (int32_t p = 0; p < PointsPerWay; ++p) {
            WayPointType point;
            point.Position = Vector3(-200.0f + 10.0f * float(p), 0, -45.0f + 10.0f * float(w));
            point.UserNumber = p;
            way.Points.push_back(point);
        }
        WayList.push_back(way);
    }
    ForwardWayHigh = BuildWayTable(WayList);

    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-120.0f, 120.0f);
    std::uniform_int_distribution<int32_t> kind(0, 3);
    SceneType scene;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = kind(random);
        o.Position = Vector3(spread(random), 0, spread(random));
        o.Direction = Vector3(0, 0, 1);
        o.Up = Vector3(0, 1, 0);
        o.Animation = 0;
        o.AnimationSpeed = 1;
        o.AnimationDirection = 1;
        o.AnimationLoop = uint8_t(i % 2);
        o.FadeLevel = uint8_t(i % 3 == 0 ? 255 : 1);
        MapObjectList.push_back(o);
    }
    for (int32_t m = 0; m < MoverCount; ++m) {
        const int32_t row = m * (ObjectCount / MoverCount);
        StartMover(MapObjectList[size_t(row)], m % WayCount, 1 + 2 * (m / WayCount));  // 20 apart
        scene.Movers.push_back(row);
        ActiveObjectList.push_back({1, row});
    }
    for (int32_t f = 0; f < FlightCount; ++f) {
        const int32_t row = f * (ObjectCount / FlightCount) + 7;
        Throw(MapObjectList[size_t(row)], random);
        scene.Flights.push_back(row);
        ActiveObjectList.push_back({1, row});
    }
    RebuildObjectGrid();
    return scene;
}

void BM_WorldUpdateBench_UpdateObjects(benchmark::State& state) {
    SceneType scene = BuildScene();
    std::mt19937 random(3);
    int64_t restarted = 0;
    for (auto _ : state) {
        UpdateObjects();
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (size_t m = 0; m < scene.Movers.size(); ++m) {
            MapObjectItemType& o = MapObjectList[size_t(scene.Movers[m])];
            if (o.WayIndex >= 0 && o.WaySpeed > 0) continue;
            StartMover(o, int32_t(m) % WayCount, 1);
            ActiveObjectList[m].Active = 1;
            ++restarted;
        }
        for (size_t f = 0; f < scene.Flights.size(); ++f) {
            MapObjectItemType& o = MapObjectList[size_t(scene.Flights[f])];
            if (o.Thrown) continue;
            Throw(o, random);
            ActiveObjectList[scene.Movers.size() + f].Active = 1;
            ++restarted;
        }
        state.ResumeTiming();
    }
    state.counters["restarts"] = double(restarted);
    state.SetItemsProcessed(state.iterations());
    ResetMesh();
    ResetScriptBenchTables();
}
BENCHMARK(BM_WorldUpdateBench_UpdateObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
