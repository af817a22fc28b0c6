// The world grid's hot queries: cell and region conversions and the ground height over a
// million points, a walk of the object lists of view ring 0 around a point, and an object
// moving between two cells of one region. Each reports the time per query ("ns/query",
// shown with its SI prefix) and the heap allocations per query (PlatformAllocationCount
// counts them).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "base/UnitGlobal.h"
#include "platform/PlatformMemory.h"
#include "world/UnitGrid.h"
#include "world/UnitTerrain.h"

namespace {

constexpr int32_t PointCount = 1 << 20;

// A million points spread over the default map and a little beyond its edges.
const std::vector<Vector3Type>& Points() {
    static const std::vector<Vector3Type> points = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> coordinate(-4200.0f, 4200.0f);
        std::vector<Vector3Type> p(PointCount);
        for (Vector3Type& v : p) v = Vector3(coordinate(random), 0, coordinate(random));
        return p;
    }();
    return points;
}

void ReportPerQuery(benchmark::State& state, int64_t queriesPerIteration, int64_t allocationsBefore) {
    const double queries = double(state.iterations()) * double(queriesPerIteration);
    state.counters["ns/query"] =
        benchmark::Counter(queries, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/query"] = double(PlatformAllocationCount() - allocationsBefore) / queries;
    state.SetItemsProcessed(int64_t(queries));
}

void BM_GetCellXY(benchmark::State& state) {
    ResetWorldTables();
    const std::vector<Vector3Type>& points = Points();
    const int64_t before = PlatformAllocationCount();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Vector3Type& p : points) sum += GetCellX(p.x, p.z) + GetCellY(p.x, p.z);
        benchmark::DoNotOptimize(sum);
    }
    ReportPerQuery(state, int64_t(points.size()) * 2, before);
}
BENCHMARK(BM_GetCellXY)->Unit(benchmark::kMillisecond);

void BM_GetRegionX(benchmark::State& state) {
    ResetWorldTables();
    const std::vector<Vector3Type>& points = Points();
    const int64_t before = PlatformAllocationCount();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Vector3Type& p : points) sum += GetRegionX(p.x, p.z);
        benchmark::DoNotOptimize(sum);
    }
    ReportPerQuery(state, int64_t(points.size()), before);
}
BENCHMARK(BM_GetRegionX)->Unit(benchmark::kMillisecond);

// A million points on a walk across the map: neighbouring queries share cells, as the
// queries of a frame (walkers, the camera, a fitted object's vertices) do.
const std::vector<Vector3Type>& WalkPoints() {
    static const std::vector<Vector3Type> points = [] {
        std::vector<Vector3Type> p(PointCount);
        for (int32_t i = 0; i < PointCount; ++i) {
            const float s = float(i) * 0.0075f;
            p[size_t(i)] = Vector3(-4000.0f + s, 0, 3000.0f - 0.37f * s);
        }
        return p;
    }();
    return points;
}

// Rolling ground on the default 1024 x 1024 map with a few holes; range(0): 0 points at
// random over the map (each query a cache miss in the 4 MiB height grid and the 16 MiB cell
// grid), 1 points along a walk.
void BM_GetGroundHeight(benchmark::State& state) {
    ResetWorldTables();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> height(-5.0f, 30.0f);
    for (float& h : GroundHeightGrid) h = height(random);
    for (int32_t cell = 0; cell < CellGridSize; cell += 97) GroundCellGrid[cell].Layer1 = -1;
    const std::vector<Vector3Type>& points = state.range(0) == 0 ? Points() : WalkPoints();
    const int64_t before = PlatformAllocationCount();
    for (auto _ : state) {
        float sum = 0;
        for (const Vector3Type& p : points) sum += GetGroundHeight(p.x, p.z);
        benchmark::DoNotOptimize(sum);
    }
    ReportPerQuery(state, int64_t(points.size()), before);
    ResetWorldTables();
}
BENCHMARK(BM_GetGroundHeight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// `count` objects (262,144 by default: a quarter of an object per cell on average) of 8
// types placed at random over the default map, grid rebuilt.
void FillObjects(size_t count = size_t(1) << 18) {
    ResetWorldTables();
    ResetCatalogues();
    for (int32_t t = 0; t < 8; ++t) {
        ObjectItemType type;
        type.LodDistances = {float(10 * t), float(20 + 10 * t)};
        GroundObjectList.push_back(type);
    }
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-4090.0f, 4090.0f);
    MapObjectList.resize(count);
    for (size_t i = 0; i < MapObjectList.size(); ++i) {
        MapObjectItemType& o = MapObjectList[i];
        o.ObjectType = o.DisplayType = int32_t(i % 8);
        o.Position = Vector3(coordinate(random), 0, coordinate(random));
    }
    RebuildObjectGrid();
}

// The object lists of the 169 cells of view ring 0 (radius 6) around 1024 points.
void BM_ViewRingWalk(benchmark::State& state) {
    FillObjects();
    ResetGrid();
    BuildViewRings();
    const std::vector<Vector3Type>& points = Points();
    constexpr int32_t Walks = 1024;
    const int64_t before = PlatformAllocationCount();
    int64_t entries = 0;
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t w = 0; w < Walks; ++w) {
            const Vector3Type& p = points[size_t(w) * 997];
            const int32_t column = GetCellX(p.x, p.z), row = GetCellY(p.x, p.z);
            for (const ViewRingOffset& o : ViewRings[0]) {
                const int32_t cell = CellIndex(column + o.ColumnOffset, row + o.RowOffset);
                if (cell < 0) continue;
                for (const int32_t object : MapObjectCells[cell]) sum += object;
                entries += MapObjectCells[cell].Count();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    ReportPerQuery(state, Walks, before);
    state.counters["entries/walk"] = double(entries) / (double(state.iterations()) * Walks);
    ResetWorldTables();
    ResetCatalogues();
}
BENCHMARK(BM_ViewRingWalk)->Unit(benchmark::kMillisecond);

// One object moving back and forth between two neighbouring cells of one region, among
// the filled grid (its cell lists keep their blocks, so no move allocates).
void BM_MoveMapObjectCellWithinRegion(benchmark::State& state) {
    FillObjects();
    MapObjectItemType& o = MapObjectList[0];
    o.Position = Vector3(CellSizeX * 0.5f, 0, -CellSizeZ * 0.5f);  // cell (512, 512), region (64, 64)
    RebuildObjectGrid();
    const int32_t column = o.CellX, row = o.CellY;
    const int64_t before = PlatformAllocationCount();
    for (auto _ : state) {
        MoveMapObjectCell(column, row, 0, column + 1, row);
        MoveMapObjectCell(column + 1, row, 0, column, row);
    }
    ReportPerQuery(state, 2, before);
    state.counters["region entries"] = double(MapObjectRegions[RegionIndex(64, 64)].Count());
    ResetWorldTables();
    ResetCatalogues();
}
BENCHMARK(BM_MoveMapObjectCellWithinRegion);

// A script adding an object and deleting it again among range(0) objects over the default
// map: range(1) 0 files and unfiles the one row (the cost of its cell and region lists,
// whatever the map holds), 1 rebuilds the whole grid after each, as the commands once did.
void BM_ObjectAddDeleteFiling(benchmark::State& state) {
    FillObjects(size_t(state.range(0)));
    const bool rebuild = state.range(1) == 1;
    MapObjectList.reserve(MapObjectList.size() + 1);  // the added row never moves the table
    MapObjectItemType added = MapObjectList[0];
    added.Position = Vector3(CellSizeX * 0.5f, 0, -CellSizeZ * 0.5f);
    for (auto _ : state) {
        MapObjectList.push_back(added);
        const int32_t row = int32_t(MapObjectList.size()) - 1;
        if (rebuild) {
            RebuildObjectGrid();
            MapObjectList.pop_back();
            RebuildObjectGrid();
        } else {
            FileNewMapObject(row);
            UnfileMapObject(row);
            MapObjectList.pop_back();
        }
    }
    state.counters["objects"] = double(state.range(0));
    ResetWorldTables();
    ResetCatalogues();
}
BENCHMARK(BM_ObjectAddDeleteFiling)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A rebuild of a grid whose objects all stand in one cell, as a script's fragment loaded
// again and again leaves them: the cell's list and its region's are sorted whole.
void BM_RebuildCrowdedCell(benchmark::State& state) {
    FillObjects(size_t(state.range(0)));
    std::mt19937 random(5);
    for (MapObjectItemType& o : MapObjectList) {
        o.ObjectType = o.DisplayType = int32_t(random() % 8);
        o.Position = Vector3(1, 0, 1);
    }
    for (auto _ : state) RebuildObjectGrid();
    state.counters["objects"] = double(state.range(0));
    ResetWorldTables();
    ResetCatalogues();
}
BENCHMARK(BM_RebuildCrowdedCell)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
