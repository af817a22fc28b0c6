// The player's target searches and the item grid's rebuild. The searches run over the 5 x 5
// cells around the player, each holding 50 objects (half of them usable), 50 items and 10
// characters, with the line of reach on; one iteration is the four searches of a frame.
// The rebuild files the items of a 1024 x 1024 map after a pick-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "game/UnitTargets.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t ObjectsPerCell = 50, ItemsPerCell = 50, CharactersPerCell = 10;

void FillSearchWindow() {
    ResetWorldTables();
    ResetCatalogues();
    ResetGrid();
    BuildViewRings();
    ResetPlayerControllerState();
    SystemSettings.CANTOUCH = true;
    PlayerVehicle.MainObject = PlayerVehicle.MovedObject = -1;

    ObjectItemType usable;
    usable.UseAnimation = 0;
    usable.SelectionDist = 1.5f;
    GroundObjectList.push_back(usable);
    GroundObjectList.emplace_back();  // scenery: no use animation
    ItemItemType item;
    item.Enabled = true;
    item.SelectionDist = 1.5f;
    GroundItemList.push_back(item);
    CharacterItemType player;
    player.InterfaceShown = 1;
    CharacterList.push_back(player);
    CharacterItemType villager;
    villager.SelectionDist = 1.5f;
    CharacterList.push_back(villager);
    PlayerCharacter = 0;
    PlayerInstance = -1;

    const float cell = float(CellSizeX);
    PlayerPose.Position = Vector3(cell / 2, 0, cell / 2);
    PlayerPose.Forward = Vector3(0, 0, 1);
    const int32_t column = GetCellX(PlayerPose.Position.x, PlayerPose.Position.z);
    const int32_t row = GetCellY(PlayerPose.Position.x, PlayerPose.Position.z);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> within(0.0f, cell);
    for (int32_t dr = -TargetSearchRadius; dr <= TargetSearchRadius; ++dr)
        for (int32_t dc = -TargetSearchRadius; dc <= TargetSearchRadius; ++dc) {
            const float x0 = PlayerPose.Position.x + float(dc) * cell - cell / 2;
            const float z0 = PlayerPose.Position.z - float(dr) * cell - cell / 2;
            const auto at = [&] { return Vector3(x0 + within(random), 0, z0 + within(random)); };
            for (int32_t i = 0; i < ObjectsPerCell; ++i) {
                MapObjectItemType o;
                o.ObjectType = o.DisplayType = i % 2;
                o.Position = at();
                o.Direction = Vector3(0, 0, 1);
                o.Up = Vector3(0, 1, 0);
                MapObjectList.push_back(o);
            }
            for (int32_t i = 0; i < ItemsPerCell; ++i) {
                MapItemItemType m;
                m.Item = 0;
                m.Position = at();
                m.CellX = column + dc;
                m.CellY = row + dr;
                MapItemList.push_back(m);
            }
            for (int32_t i = 0; i < CharactersPerCell; ++i) {
                CharacterInstanceType c;
                c.Character = 1;
                c.Pose.Position = at();
                c.CellX = column + dc;
                c.CellY = row + dr;
                MapCharacterList.push_back(c);
            }
        }
    RebuildObjectGrid();
    RebuildItemGrid();
    RebuildCharacterGrid();
}

void BM_TargetBench_FourSearches(benchmark::State& state) {
    FillSearchWindow();
    for (auto _ : state) {
        int32_t character = -1, object = -1, item = -1;
        float distance = 0;
        Vector3Type point, bottom, top;
        FindNearCharacter(character, distance);
        FindNearObject(object, distance, point);
        FindNearItem(item, distance);
        const bool ladder = FindLadder(bottom, top);
        benchmark::DoNotOptimize(character + object + item + int32_t(ladder));
    }
    state.counters["candidates"] =
        double((ObjectsPerCell + ItemsPerCell + CharactersPerCell) * (2 * TargetSearchRadius + 1) *
               (2 * TargetSearchRadius + 1));
}
BENCHMARK(BM_TargetBench_FourSearches)->Unit(benchmark::kMicrosecond);

// Items spread over the whole 1024 x 1024 map; one iteration is one rebuild. range(1) 1:
// before each rebuild the first item leaves the list and comes back at its end, so every
// row is renumbered (a pick-up renumbers the rows after the item, a drop appends one).
void BM_TargetBench_RebuildItemGrid(benchmark::State& state) {
    ResetWorldTables();
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> cell(0, MaxMapSize - 1);
    for (int64_t i = 0; i < state.range(0); ++i) {
        MapItemItemType m;
        m.Item = 0;
        m.CellX = cell(random);
        m.CellY = cell(random);
        MapItemList.push_back(m);
    }
    RebuildItemGrid();
    const bool renumber = state.range(1) == 1;
    for (auto _ : state) {
        if (renumber) {
            state.PauseTiming();
            const MapItemItemType first = MapItemList.front();
            MapItemList.erase(MapItemList.begin());
            MapItemList.push_back(first);
            state.ResumeTiming();
        }
        RebuildItemGrid();
        benchmark::ClobberMemory();
    }
    state.counters["items"] = double(state.range(0));
    ResetWorldTables();
}
BENCHMARK(BM_TargetBench_RebuildItemGrid)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
