// The proximity triggers of one player step: PlayerNearEvents over the window of the
// sample's seeing distance (MAPSEEDIST 12, 25 x 25 cells), each cell holding 50 placed
// objects, 50 lying items and 10 characters, every one with near and far radii (2 to 4.7
// and 5 to 8.6). The argument is how many of the ten object types have radii that grow with
// their objects' scale (objects scaled 1 to 2): those are tested in every cell. The player
// walks to and fro, so each step crosses a few radii and raises their events (handlers of
// line -1, which run nothing).
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchScriptTables.h"
#include "game/UnitProximity.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t SeeDistance = 12, MapCells = 64;
constexpr int32_t ObjectsPerCell = 50, ItemsPerCell = 50, CharactersPerCell = 10;
constexpr int32_t TypeCount = 10;

void SetUpProximityWorld(int32_t scaledTypes) {
    ResetScriptBenchTables();
    MapWidth = MapHeight = MapCells;
    SystemSettings.MAPSEEDIST = SeeDistance;
    for (int32_t k = 0; k < TypeCount; ++k) {
        const float nearRadius = 2 + float(k) * 0.3f, farRadius = 5 + float(k) * 0.4f;
        ObjectItemType object;
        object.EventNearDist = nearRadius;
        object.EventFarDist = farRadius;
        object.DistScaleMode = k < scaledTypes ? 1 : 0;
        GroundObjectList.push_back(object);
        ItemItemType item;
        item.EventNearDist = nearRadius;
        item.EventFarDist = farRadius;
        GroundItemList.push_back(item);
        CharacterItemType character;
        character.EventNearDist = nearRadius;
        character.EventFarDist = farRadius;
        CharacterList.push_back(character);
    }
    std::mt19937 random(12);
    std::uniform_real_distribution<float> across(0.0f, float(CellSizeX));
    const int32_t centre = MapCells / 2;
    for (int32_t column = centre - SeeDistance; column <= centre + SeeDistance; ++column)
        for (int32_t row = centre - SeeDistance; row <= centre + SeeDistance; ++row) {
            // The cell's corner of least x and z (row 0 lies at the largest z).
            const float x0 = float((column - MapCells / 2) * CellSizeX),
                        z0 = float((MapCells / 2 - row - 1) * CellSizeZ);
            auto inCell = [&] { return Vector3(x0 + across(random), 0, z0 + across(random)); };
            for (int32_t i = 0; i < ObjectsPerCell; ++i) {
                MapObjectItemType o;
                o.ObjectType = o.DisplayType = i % TypeCount;
                o.Position = inCell();
                o.Scale = 1 + float(i % 3) * 0.5f;
                MapObjectList.push_back(o);
            }
            for (int32_t i = 0; i < ItemsPerCell; ++i) {
                MapItemItemType item;
                item.Item = i % TypeCount;
                item.Position = inCell();
                item.CellX = column, item.CellY = row;
                MapItemList.push_back(item);
            }
            for (int32_t i = 0; i < CharactersPerCell; ++i) {
                CharacterInstanceType c;
                c.Character = i % TypeCount;
                c.Pose.Position = inCell();
                c.CellX = column, c.CellY = row;
                MapCharacterList.push_back(c);
            }
        }
    RebuildObjectGrid();
    RebuildItemGrid();
    RebuildCharacterGrid();
}

void BM_TargetBench_PlayerNearEvents(benchmark::State& state) {
    SetUpProximityWorld(int32_t(state.range(0)));
    const Vector3Type start = Vector3(4, 0, -4), step = Vector3(0.5f, 0, 0.3f);
    bool back = false;
    for (auto _ : state) {
        if (back)
            PlayerNearEvents(VectorAdd(start, step), VectorNegate(step), /*zone=*/true);
        else
            PlayerNearEvents(start, step, /*zone=*/true);
        back = !back;
    }
    state.counters["things"] =
        double(MapObjectList.size() + MapItemList.size() + MapCharacterList.size());
    ResetScriptBenchTables();
}
BENCHMARK(BM_TargetBench_PlayerNearEvents)->Arg(0)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
