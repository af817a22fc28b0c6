// The contact test of one way mover among range(0) others spread over the default map, each
// on a way of its own, besides two close behind it on its own way (what it can touch). One
// iteration tests all three near movers, as a frame does for movers that share a lane. The
// cost should follow what is near the mover, not how many movers the map holds.
#include <benchmark/benchmark.h>

#include <random>

#include "base/UnitGlobal.h"
#include "world/UnitGrid.h"
#include "world/UnitWayMovers.h"

namespace {

void SetUpMovers(int32_t count) {
    ResetWorldTables();
    ResetCatalogues();
    ObjectItemType type;
    type.LodDistances = {50};
    GroundObjectList.push_back(type);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-4000.0f, 4000.0f);
    auto wayFrom = [](const Vector3Type& start) {
        GroundWayType way;
        for (int32_t p = 0; p < 4; ++p) {
            WayPointType point;
            point.Position = Vector3(start.x + 20.0f * float(p), 0, start.z);
            way.Points.push_back(point);
        }
        WayList.push_back(std::move(way));
        return int32_t(WayList.size()) - 1;
    };
    auto addMover = [](int32_t way, const Vector3Type& at) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = 0;
        o.Position = at;
        o.Direction = Vector3(1, 0, 0);
        o.Scale = 1;
        o.WayIndex = way;
        o.WayPointIndex = 2;
        o.WaySpeed = o.WayTargetSpeed = o.WayBaseTargetSpeed = 2;
        MapObjectList.push_back(o);
        ActiveObjectList.push_back({1, int32_t(MapObjectList.size()) - 1});
    };
    // The three near movers: 3 units apart on one way near the map's centre.
    const int32_t shared = wayFrom(Vector3(0, 0, 0));
    for (int32_t i = 0; i < 3; ++i) addMover(shared, Vector3(20.0f + 3.0f * float(i), 0, 0));
    for (int32_t i = 0; i < count; ++i) {
        const Vector3Type at = Vector3(coordinate(random), 0, coordinate(random));
        if (std::abs(at.x) < 100 && std::abs(at.z) < 100) continue;  // none of the others is near
        addMover(wayFrom(at), VectorAdd(at, Vector3(10, 0, 0)));
    }
    RebuildObjectGrid();
}

void BM_WayContactAmongMovers(benchmark::State& state) {
    SetUpMovers(int32_t(state.range(0)));
    for (auto _ : state) {
        for (int32_t row = 0; row < 3; ++row) CheckWayContact(row);
        benchmark::ClobberMemory();
    }
    state.counters["movers"] = double(ActiveObjectList.size());
    ResetWorldTables();
    ResetCatalogues();
}
BENCHMARK(BM_WayContactAmongMovers)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
