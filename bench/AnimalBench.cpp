// One animal update on the bundled sample world, headless: 200 animals in front of the
// start camera, 50 of each kind (the walkers on the sample hare's rig, the others on copies
// of its type), all visible, in view and within their LOD distance, with a line out and the
// bait in the water among the fish. The aim is under 0.2 ms a frame, single-threaded.
#include <benchmark/benchmark.h>

#include "BenchSampleWorld.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "game/UnitAnimals.h"
#include "graphics/UnitCamera.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

// The sample's walker type and a copy of it for each other kind; -1 when the sample has none.
int32_t TypeOfKind(uint8_t kind) {
    int32_t walker = -1;
    for (size_t i = 0; i < GroundAnimalList.size(); ++i)
        if (GroundAnimalList[i].Kind == AnimalKindWalker) walker = int32_t(i);
    if (walker < 0 || kind == AnimalKindWalker) return walker;
    AnimalItemType t = GroundAnimalList[size_t(walker)];
    t.Kind = kind;
    t.LodDistances = {200};
    t.RequiredStrength = 0;
    t.BiteWait = 1;
    t.PullFactor = 1;
    GroundAnimalList.push_back(t);
    return int32_t(GroundAnimalList.size()) - 1;
}

}  // namespace

static void BM_WorldUpdateBench_Animals(benchmark::State& state) {
    const std::filesystem::path root = CopySampleWorld("animal_bench");
    ResetForSampleStart(root);
    LoadGameData();
    SeedFrameRandom(5);
    TimeScale = 1;

    const Vector3Type eye = Camera.GetCameraPosition();
    const Vector3Type look = Vector3(0, 0, 1);
    Camera.SetCameraDirection(look, {0, 1, 0});
    // The pond under the animals: the water stands 3 above the ground there.
    WaterLevel = GetGroundHeight(eye.x, eye.z + 20) + 3;
    MapAnimalList.clear();
    const uint8_t kinds[] = {AnimalKindFish, AnimalKindSwimmer, AnimalKindWalker, AnimalKindFlyer};
    for (uint8_t kind : kinds) {
        const int32_t type = TypeOfKind(kind);
        if (type < 0) {
            state.SkipWithError("the sample world has no walker type");
            EndSampleWorld(root);
            return;
        }
        GroundAnimalList[size_t(type)].LodDistances = {200};
        for (int32_t i = 0; i < 50; ++i) {
            MapAnimalItemType a;
            a.Animal = type;
            a.Visible = a.Enabled = a.Controlled = 1;
            const float x = eye.x + float(i % 10) * 2 - 9, z = eye.z + 8 + float(i / 10) * 4;
            const float ground = GetGroundHeight(x, z);
            const float y = kind == AnimalKindFish      ? WaterLevel - 1.5f
                            : kind == AnimalKindSwimmer ? WaterLevel
                            : kind == AnimalKindFlyer   ? ground + 12
                                                        : ground;
            a.Pose.Position = a.Pose.PreviousPosition = a.Home = Vector3(x, y, z);
            a.Pose.Forward = VectorNormalize(Vector3(float(i % 3) - 1, 0, 1));
            a.Pose.Up = Vector3(0, 1, 0);
            a.Pose.Action = 4;
            a.Speed = 1;
            a.TurnSign = 1;
            a.CellX = GetCellX(x, z), a.CellY = GetCellY(x, z);
            MapAnimalList.push_back(a);
        }
    }
    RebuildAnimalGrid();
    ResetFish();
    PlayerFishing.Active = true;
    PlayerFishing.State = 2;
    PlayerFishing.Bait.Position = Vector3(eye.x, WaterLevel - 1, eye.z + 30);
    PlayerFishing.Bait.Direction = Vector3(1, 0, 0);

    const std::vector<MapAnimalItemType> start = MapAnimalList;
    // How many of them the update reaches (all 200 when the scene is as meant).
    UpdateAnimals();
    int32_t reached = 0;
    for (size_t i = 0; i < start.size(); ++i)
        reached += MapAnimalList[i].Pose.AnimationTime != start[i].Pose.AnimationTime ||
                   MapAnimalList[i].Pose.Action != start[i].Pose.Action;
    MapAnimalList = start;
    int64_t frames = 0;
    for (auto _ : state) {
        // Every 300 frames (10 s of play) the animals start again, so they stay in front of
        // the camera and no fish ends the run with a bite.
        if (++frames % 300 == 0) {
            state.PauseTiming();
            MapAnimalList = start;
            PlayerFishing.HookedAnimal = -1;
            PlayerFishing.State = 2;
            state.ResumeTiming();
        }
        UpdateAnimals();
        benchmark::ClobberMemory();
    }
    state.counters["animals"] = double(MapAnimalList.size());
    state.counters["reached"] = reached;
    state.SetItemsProcessed(state.iterations() * int64_t(MapAnimalList.size()));
    EndSampleWorld(root);
}
BENCHMARK(BM_WorldUpdateBench_Animals)->Unit(benchmark::kMicrosecond);
