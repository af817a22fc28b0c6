// The two big catalogues of start-up, end to end: a 20,000-line object catalogue and a
// 20,000-line item catalogue read from their scrambled files through the catalogue
// reader and decoded into their lists, with the mesh engine running and every model file
// absent (each level of detail is looked for and not found), on a recording device. Bytes are those of the
// scrambled file; items are lines.
#include "base/UnitGlobal.h"
#include "bench/BenchDevice.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitItemCatalogue.h"
#include "data/UnitObjectCatalogue.h"
#include "graphics/UnitMesh.h"
#include "tools/writers/RecordWriter.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Record count of each catalogue and the multiplier of the items counter. The names are numbered
// with %05d, so they keep one width up to 99999 records.
constexpr int32_t CatalogueLines = 20000;

// Every column comes from the record number alone, so each run reads the same text. The remainders
// vary the values at different periods: record 14 gets 1.25 in the %.2f column (14 % 7 is 0),
// record 15 gets 1.00.
std::vector<std::string> ObjectLines() {
    std::vector<std::string> lines;
    char line[512];
    for (int32_t i = 0; i < CatalogueLines; ++i) {
        // One heading goes before every 50 records, 400 in all, on top of CatalogueLines. They add
        // to the file's bytes but not to the items counter.
        if (i % 50 == 0) lines.push_back("// ---- houses and props, block " + std::to_string(i / 50));
        std::snprintf(
            line, sizeof line,
            "House%05d, HouseScript%03d, %d, A timber house with a thatched roof, %.2f, %d, 1, %d, 0, 2, "
            "3, 1, 1, %d, 3, House%05d, 40.0, 0, House%05d_Mid, 120.5, 0, House%05d_Far, 400, 2, "
            "%d, %d, %d",
            i, i % 200, 1000 + i, i % 7 == 0 ? 1.25 : 1.0, i % 17, i % 3, i % 2, i, i, i, i % 256,
            (i * 7) % 256, (i * 13) % 256);
        lines.emplace_back(line);
    }
    return lines;
}

std::vector<std::string> ItemLines() {
    std::vector<std::string> lines;
    char line[512];
    for (int32_t i = 0; i < CatalogueLines; ++i) {
        // Of every five records one is class 2, one class 10 and three class 1, which makes 4,000,
        // 4,000 and 12,000 lines.
        const int32_t itemClass = i % 5 == 0 ? 2 : (i % 5 == 1 ? 10 : 1);
        std::string columns;
        if (itemClass == 2)
            columns = "2, 1.5, 2.5, 40, 600, 0.25, Bullet" + std::to_string(i / 10) + ", , Click, Reload, 1";
        else if (itemClass == 10)
            columns = "10, 1, " + std::to_string(i % 40) + ", " + std::to_string(i % 12) + ", 0.75";
        else
            columns = "1, 15";
        // The class block is 11, 5 or 2 columns long, so the columns after it stand at a different
        // position in each class. snprintf would cut a line longer than the buffer without an
        // error, so longer text needs a larger one.
        std::snprintf(line, sizeof line,
                      "Item%05d, %d, A useful thing of the market, %.1f, 0.8, %d, 1, 1, %d.5, 0.%d, %s, 2, "
                      "Item%05d, 20, 1, Item%05d_Far, 80, 0",
                      i, 500 + i, i % 9 == 0 ? 2.0 : 1.0, 1 + i % 4, i % 300, i % 10, columns.c_str(), i, i);
        lines.emplace_back(line);
    }
    return lines;
}

// Owns the files and the global engine state of one benchmark call. It must outlive the timing
// loop, because its destructor deletes the folder the loader reads from.
struct CatalogueFiles {
    std::filesystem::path Dir;
    int64_t ObjectBytes = 0, ItemBytes = 0;
    CatalogueFiles() {
        Dir = std::filesystem::temp_directory_path() / ("qm_catalogue_bench_" + std::to_string(getpid()));
        // The process number keeps concurrent runs apart; a folder left under the same number is
        // cleared first.
        std::filesystem::remove_all(Dir);
        std::filesystem::create_directories(Dir / "Data" / "Mesh" / "Model");
        std::filesystem::create_directories(Dir / "Textures");
        WriteScrambledFile((Dir / "Data" / "GroundObjectList.dat").string(), ObjectLines());
        WriteScrambledFile((Dir / "Data" / "GroundItemList.dat").string(), ItemLines());
        ObjectBytes = int64_t(std::filesystem::file_size(Dir / "Data" / "GroundObjectList.dat"));
        ItemBytes = int64_t(std::filesystem::file_size(Dir / "Data" / "GroundItemList.dat"));
        ResetMesh();
        UseBenchRecordingDevice();
        ResetCatalogues();
        ResetCatalogueModels();
        ResetSystemSettings();
        // The folder strings end in a slash because file names are appended to them directly.
        DataFolder = (Dir / "Data").string() + "/";
        MeshFolder = DataFolder + "Mesh/";
        UserFolder = Dir.string() + "/";
        Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
        Mesh.CreateSwapFile();
    }
    ~CatalogueFiles() {
        // The swap file goes while the mesh engine still stands, and the folder last.
        Mesh.DeleteSwapFile();
        ResetMesh();
        ResetCatalogues();
        ResetCatalogueModels();
        std::filesystem::remove_all(Dir);
    }
};

void BM_ObjectCatalogue20000Lines(benchmark::State& state) {
    CatalogueFiles files;
    // Writing the files and starting the mesh engine happen before this loop and are not timed.
    // Between passes only the list is emptied here; the catalogue models are not reset.
    for (auto _ : state) {
        state.PauseTiming();
        GroundObjectList.clear();  // start-up reads into an empty list
        state.ResumeTiming();
        LoadGroundObjectList(DataFolder + "GroundObjectList.dat");
        benchmark::DoNotOptimize(GroundObjectList.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files.ObjectBytes);
    state.SetItemsProcessed(int64_t(state.iterations()) * CatalogueLines);
}
BENCHMARK(BM_ObjectCatalogue20000Lines)->Unit(benchmark::kMillisecond);

void BM_ItemCatalogue20000Lines(benchmark::State& state) {
    CatalogueFiles files;
    for (auto _ : state) {
        state.PauseTiming();
        GroundObjectList.clear();  // start-up reads into empty lists; the derived types are appended
        GroundItemList.clear();
        state.ResumeTiming();
        LoadGroundItemList(DataFolder + "GroundItemList.dat");
        benchmark::DoNotOptimize(GroundItemList.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * files.ItemBytes);
    // Counts the records decoded from the file, not the derived types that the load appends to
    // GroundObjectList.
    state.SetItemsProcessed(int64_t(state.iterations()) * CatalogueLines);
}
BENCHMARK(BM_ItemCatalogue20000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
