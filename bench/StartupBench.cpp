// LoadGameData on the bundled sample world, headless (recording device, device-less sound)
// under a constant clock, so the logo waits cost no wall time. Besides the whole start-up
// it reports each phase's mean time (the distance between two start-up screens) as a
// counter in milliseconds.
#include <benchmark/benchmark.h>

#include "BenchSampleWorld.h"
#include "data/UnitStartupReport.h"

#include <map>

static void BM_LoadGameDataSampleWorld(benchmark::State& state) {
    const std::filesystem::path root = CopySampleWorld("startup_bench");
    std::map<std::string, double> phaseTotals;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ResetForSampleStart(root);
        state.ResumeTiming();
        LoadGameData();
        state.PauseTiming();
        for (size_t i = 1; i < StartupSteps.size(); ++i)
            phaseTotals[StartupSteps[i].Label] +=
                StartupSteps[i].Milliseconds - StartupSteps[i - 1].Milliseconds;
        ++runs;
        state.ResumeTiming();
    }
    for (const auto& [label, total] : phaseTotals) state.counters["ms to " + label] = total / double(runs);
    EndSampleWorld(root);
}
BENCHMARK(BM_LoadGameDataSampleWorld)->Unit(benchmark::kMillisecond);
