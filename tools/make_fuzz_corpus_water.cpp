// Writes the seed corpus of the water settings fuzz target: the defaults, every field off
// its default, a file cut short and one with a flag that is neither 0 nor 1.
//   make_fuzz_corpus_water tests/fuzz/corpus
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaterSettingsWriter.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_water CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "wsh";
    std::filesystem::create_directories(folder);
    WaterSettingsType other;
    other.BaseOn = false, other.Density = 4, other.BumpOn = true, other.CausticBlendOp = 5;
    std::vector<uint8_t> shortFile = BuildWaterSettings(WaterSettingsType());
    shortFile.resize(40);
    std::vector<uint8_t> badFlag = BuildWaterSettings(WaterSettingsType());
    badFlag[5] = 2;
    bool ok = WriteFileBytes((folder / "defaults").string(), BuildWaterSettings(WaterSettingsType()));
    ok &= WriteFileBytes((folder / "other").string(), BuildWaterSettings(other));
    ok &= WriteFileBytes((folder / "short").string(), shortFile);
    ok &= WriteFileBytes((folder / "flag").string(), badFlag);
    return ok ? 0 : 1;
}
