// One character update on the bundled sample world, headless: 500 copies of the sample's
// knight around the camera, 100 of them walking ten ways, 50 in behaviour modes (shooting
// with a rifle, walking a distance, following, facing and wandering), the rest idle. The
// crowd is put back every 300 updates (not timed) so that the ways and modes never run out.
// The renderer ages the muzzle flashes and shot lines away within a second; here they are
// cleared every 30 updates (not timed). The aim is under 1 ms an update, single-threaded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "BenchSampleWorld.h"
#include "base/UnitActions.h"
#include "base/UnitUtils.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "script/UnitWays.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

constexpr int32_t CrowdSize = 500, WayWalkers = 100, WayCount = 10, ModeCount = 50;
constexpr int32_t RestoreEvery = 300, ClearEffectsEvery = 30;

int32_t FindCharacter(const std::string& upperName) {
    for (size_t i = 0; i < CharacterList.size(); ++i)
        if (UpperCase(CharacterList[i].Name) == upperName) return int32_t(i);
    return -1;
}

// Ten closed rings of 24 points around the centre, 6 to 42 units out.
void AddRingWays(const Vector3Type& centre) {
    WayList.clear();
    for (int32_t w = 0; w < WayCount; ++w) {
        GroundWayType way;
        way.Name = "Ring" + std::to_string(w);
        const float radius = 6.0f + 4.0f * float(w);
        for (int32_t p = 0; p <= 24; ++p) {
            const float a = float(p) / 24.0f * 6.2831853f;
            WayPointType point;
            point.Position = Vector3(centre.x + radius * std::sin(a), centre.y, centre.z + radius * std::cos(a));
            way.Points.push_back(point);
        }
        WayList.push_back(way);
    }
    ForwardWayHigh = BuildWayTable(WayList);
}

float GroundOr(float x, float z, float fallback) {
    const float g = GetGroundHeight(x, z);
    return g > NoGroundHeight ? g : fallback;
}

// The crowd: copies of the knight on a grid around the centre, every second one turned.
bool MakeCrowd(const Vector3Type& centre) {
    const int32_t knight = FindCharacter("KNIGHT");
    if (knight < 0) return false;
    const CharacterItemType model = CharacterList[size_t(knight)];
    for (int32_t i = 0; i < CrowdSize; ++i) {
        CharacterItemType c = model;
        c.Name = "KNIGHT" + std::to_string(i);
        const int32_t placed = int32_t(MapCharacterList.size());
        if (i < WayWalkers) {
            c.Way = i % WayCount;
            c.WayPoint = (i / WayCount) * 2;
            c.WalkAction = ActionWalkF;
        } else if (i < WayWalkers + ModeCount) {
            const int32_t modes[5] = {1, 4, 6, 7, 8};
            c.ScriptedAction = modes[i % 5];
            c.Control.AiParam1 = c.ScriptedAction == 4 ? 1000.0f : c.ScriptedAction == 8 ? 20.0f : 0.0f;
            c.Control.AiFlag = 1;
            c.AiMode = c.ScriptedAction == 4 || c.ScriptedAction == 8 ? 0 : 1;
            c.AiTarget = c.AiMode == 1 ? placed - 1 : -1;
            c.HeldWeaponClass = WeaponClassRifle;
            c.WeaponDrawn = c.ScriptedAction == 1;
            c.ShotInterval = 0.5f;
            c.ShotCountdownStart = 3;
            c.EventFarDist = 4;
        }
        CharacterList.push_back(c);
        CharacterInstanceType row;
        row.Character = int32_t(CharacterList.size()) - 1;
        const float x = centre.x - 44 + 4.0f * float(i % 23), z = centre.z - 44 + 4.0f * float(i / 23);
        row.Pose.Position = row.Pose.PreviousPosition = Vector3(x, GroundOr(x, z, centre.y), z);
        row.Pose.Forward = i % 2 ? Vector3(0, 0, 1) : Vector3(1, 0, 0);
        row.Pose.Up = Vector3(0, 1, 0);
        row.CellX = GetCellX(x, z);
        row.CellY = GetCellY(x, z);
        MapCharacterList.push_back(row);
    }
    RebuildCharacterGrid();
    return true;
}

}  // namespace

static void BM_WorldUpdateBench_Characters(benchmark::State& state) {
    const std::filesystem::path root = CopySampleWorld("character_bench");
    ResetForSampleStart(root);
    LoadGameData();
    const Vector3Type centre = PlayerPosition;
    AddRingWays(centre);
    if (!MakeCrowd(centre)) {
        state.SkipWithError("the sample has no knight");
        EndSampleWorld(root);
        return;
    }
    Camera.SetCameraPosition(centre.x, centre.y + 3, centre.z - 6);
    Camera.SetCameraDirection(0, -0.3f, 1, 0, 1, 0);
    TimeScale = 1;
    const std::vector<CharacterItemType> characters = CharacterList;
    const std::vector<CharacterInstanceType> rows = MapCharacterList;
    int64_t n = 0;
    for (auto _ : state) {
        if (++n % ClearEffectsEvery == 0) {
            state.PauseTiming();
            MapFXList.clear();
            RebuildFXGrid();
            if (n % RestoreEvery == 0) {
                CharacterList = characters;
                MapCharacterList = rows;
                RebuildCharacterGrid();
            }
            state.ResumeTiming();
        }
        UpdateCharacters();
        benchmark::ClobberMemory();
    }
    int32_t onWays = 0, inModes = 0;
    for (const CharacterItemType& c : CharacterList) {
        onWays += c.Way >= 0;
        inModes += c.ScriptedAction >= 1 && c.ScriptedAction <= 8;
    }
    state.counters["on_ways"] = onWays;
    state.counters["in_modes"] = inModes;
    state.SetItemsProcessed(state.iterations() * CrowdSize);
    EndSampleWorld(root);
}
BENCHMARK(BM_WorldUpdateBench_Characters)->Unit(benchmark::kMicrosecond);
