// Descrambling is the first step of every data load: measure it on a 64 MiB buffer.
#include "base/UnitRecords.h"
#include "tools/writers/RecordWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// ClobberMemory makes the compiler treat the buffer as read after each pass, so writes to it
// cannot be optimised away.
static void BM_ScrambleBytes64MiB(benchmark::State& state) {
    std::vector<uint8_t> buffer(64u << 20, 0x41);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScrambleBytes(buffer.data(), buffer.size(), TextFileSeed));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_ScrambleBytes64MiB)->Unit(benchmark::kMillisecond);

// The whole reader: 64 MiB of 8 KiB records through ReadScrambledString.
static void BM_ReadScrambledRecords64MiB(benchmark::State& state) {
    const std::string line(8192, 'r');
    // Allows 4 bytes a record beside its text: 67,108,864 / 8,196 gives 8,188 records, 16 bytes
    // short of 64 MiB.
    const std::vector<std::string> lines((64u << 20) / (line.size() + 4), line);
    const std::vector<uint8_t> bytes = ScrambleRecords(lines);
    for (auto _ : state) {
        // Reading runs the channel to its end, so each pass loads the bytes and sets the seed
        // again; both are within the time.
        MemFileLoadBytes(bytes.data(), bytes.size(), 1);
        SetChannelSeed(TextFileSeed, 1);
        size_t total = 0;
        while (!MemFileEof(1)) total += ReadScrambledString(1).size();
        benchmark::DoNotOptimize(total);
    }
    MemFileClear(1);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadScrambledRecords64MiB)->Unit(benchmark::kMillisecond);
