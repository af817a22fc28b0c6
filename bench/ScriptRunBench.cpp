// The script executor's line loop on compiled lines: a loop of SET, INC_G, IF_G and JUMP
// (the commonest commands of the sample scripts) run 10,000 times a run, counted per
// command dispatched, with the allocations made by the runs; and the cost of raising an
// event whose type has no handler, which the world does every frame for every near object.
#include <benchmark/benchmark.h>

#include "base/UnitGlobal.h"
#include "platform/PlatformMemory.h"
#include "bench/BenchScriptTables.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"

namespace {

constexpr int32_t LoopCount = 10000;
constexpr int32_t CommandsPerLoop = 5;  // the label, SET, INC_G, IF_G and the JUMP it carries

void SetUpTables() {
    ResetScriptBenchTables();
    GlobalVars = {{"N", 0, 0, ""}};
}

void BM_ScriptSimpleCommands(benchmark::State& state) {
    SetUpTables();
    ScriptLinesStore lines(ScriptDataType{
        "#024#SET_G, N, 0",
        "@LOOP",
        "#021#SET, A, 1.5",
        "#025#INC_G, N",
        "#043#IF_G, N, <, 10000, #018#JUMP, @LOOP, 1",
        "#017#END",
    });
    ScriptVarsStore vars(ScriptVarType{{"A", 0, 0, ""}, {"N", 0, 0, ""}});
    RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, 1, -1);  // warm
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = PlatformAllocationCount();
        RunScript("Bench", lines.Handle(), vars.Handle(), "", 0, 1, -1);
        allocations += PlatformAllocationCount() - before;
    }
    if (GlobalVars[0].Value != LoopCount) state.SkipWithError("the loop did not run its count");
    const double commands = double(state.iterations()) * LoopCount * CommandsPerLoop;
    state.SetItemsProcessed(int64_t(commands));
    state.counters["allocs/command"] = double(allocations) / commands;
    state.counters["allocs/run"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_ScriptSimpleCommands)->Unit(benchmark::kMillisecond);

void BM_EventWithoutHandler(benchmark::State& state) {
    SetUpTables();
    for (int i = 0; i < 8; ++i) GroundObjectList.emplace_back();
    MapObjectList.resize(100);
    int32_t row = 0;
    for (auto _ : state) {
        RunObjectEvent(row & 7, ObjectEventNear, row);
        row = (row + 1) % 100;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventWithoutHandler);

// For scale: an event whose handler is one line, the whole cost of starting a run.
void BM_EventWithOneLineHandler(benchmark::State& state) {
    SetUpTables();
    GroundObjectList.emplace_back();
    GroundObjectList[0].Script = ScriptDataType{"#025#INC_G, N"};
    GroundObjectList[0].EventLine[ObjectEventNear] = 0;
    MapObjectList.resize(1);
    for (auto _ : state) RunObjectEvent(0, ObjectEventNear, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EventWithOneLineHandler);

}  // namespace
