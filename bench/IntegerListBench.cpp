// The per-cell index lists: the cost of appending and removing at the end of cell lists,
// and the memory figure of the empty and the filled grids as counters (bytes, not time).
#include "base/UnitGlobal_Map.h"
#include "base/UnitIntegerList.h"

#include <benchmark/benchmark.h>

namespace {

double GridBytes() {
    const IntegerListStoreFigures f = GetIntegerListStoreFigures();
    return double(sizeof(MapObjectCells)) * 6 + double(sizeof(MapObjectRegions)) * 2 + double(f.EntryBytes) +
           double(f.BookkeepingBytes);
}

// Appends one row to every 16th cell of the object grid and takes it off again.
void BM_CellListAddRemove(benchmark::State& state) {
    ResetWorldTables();
    for (auto _ : state) {
        for (int32_t cell = 0; cell < CellGridSize; cell += 16) MapObjectCells[cell].Add(cell);
        for (int32_t cell = 0; cell < CellGridSize; cell += 16) MapObjectCells[cell].RemoveLast();
    }
    state.SetItemsProcessed(state.iterations() * (CellGridSize / 16) * 2);
    state.counters["FilledGridMiB"] = GridBytes() / (1024 * 1024);
    ResetWorldTables();
    state.counters["EmptyGridMiB"] = GridBytes() / (1024 * 1024);
}
BENCHMARK(BM_CellListAddRemove)->Unit(benchmark::kMillisecond);

}  // namespace
