// Writes the seed corpora of the catalogue and quest fuzz targets. A catalogue seed is
// one byte naming the catalogue (0 textures, 1 shades, 2 blends, 3 colours, 4 objects,
// 5 items, 6 sounds, 7 skies) and then the scrambled file.
//   make_fuzz_corpus_catalogues tests/fuzz/corpus
#include "tools/writers/ByteWriter.h"
#include "tools/writers/RecordWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The decoder byte stands in front of the scrambled block and is not scrambled itself, so Seed(4,
// lines) starts with the plain byte 4. An empty string in the list is passed on as a record of its
// own.
std::vector<uint8_t> Seed(uint8_t decoder, const std::vector<std::string>& lines) {
    return Bytes().U8(decoder).Append(ScrambleRecords(lines));
}

}  // namespace

// Exits with 2 on a wrong argument count, 1 if a write failed and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_catalogues CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path catalogues = std::filesystem::path(argv[1]) / "catalogues";
    // Quest seeds carry no picking byte: their records go straight to ScrambleRecords without
    // passing through Seed.
    const std::filesystem::path quest = std::filesystem::path(argv[1]) / "quest";
    // The folders must exist before the first write. An existing folder is no error, but a real
    // failure throws and ends the program.
    std::filesystem::create_directories(catalogues);
    std::filesystem::create_directories(quest);
    const auto write = [](const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
        return WriteFileBytes(file.string(), bytes);
    };
    // The results are joined with &=, which does not short-circuit: a failed write still lets the
    // later seeds be written, and the exit code reports it.
    bool ok =
        write(catalogues / "textures", Seed(0, {"  Grass , 257 , -1 , 1 , 256 , 3 ", "", "//Rock,$10"}));
    ok &= write(catalogues / "shades", Seed(1, {"Dusk, 0x7FFFFFFF, 255, 255, 255", "Night"}));
    ok &= write(catalogues / "blends", Seed(2, {"Soft, 12px", "Hard, -$10"}));
    // Two colour values lie just outside a byte's range, 300 above 255 and -1 below 0.
    ok &= write(catalogues / "colours", Seed(3, {"Moss, 300, -1, 2"}));
    ok &= write(
        catalogues / "objects",
        Seed(4, {"// comment",
                 "Barrel, , 12, Old barrel, 2.0, 16, 1, 259, 1, 2, 3, -1, 0, 1, 2, Barrel, 100, 2, "
                 "-, 300, 1, 10, 20, 30",
                 "Cart,,1,,1,8,0,0,0,0,0,1,1,0,5000,Cart,10,0", "Ghost,,2,,1,0,0,0,0,0,0,1,1,0,-3,1,2,3"}));
    // Neighbouring string literals join, so the Rifle record is one line spread over three
    // literals. A comma added between them would split it into separate records.
    ok &= write(catalogues / "items", Seed(5, {"Bullet, 1, , 1, 1, 0, 0, 0, 0, 0, 1, 0, 0",
                                               "Rifle, 5, , 2, 1, 0, 0, 1, 0, 0, 2, 1.5, 2.5, 40, 600, 0.25, "
                                               "bullet, , Click, x, 1, 2, Rifle, 10, "
                                               "-1, Far, 50, 2",
                                               "Coat, 6, , 1, 1, 0, 0, 0, 0, 0, 10, 1, 33, 44, 0.75, 0",
                                               "Odd, 2147483647, , 1,1,0,0,0,0,0, 7, 0"}));
    ok &= write(catalogues / "sounds", Seed(6, {"Wind, 12, wind, 80, 5, 50, 1, 2, 1, 1", "Quiet, 13"}));
    ok &= write(catalogues / "skies", Seed(7, {"Clear, 3", "Stormy"}));
    // Byte 4 picks the objects, and a stray integer follows the finished record block with nothing
    // after it.
    ok &= write(catalogues / "damaged", Bytes().U8(4).Append(ScrambleRecords({"Wall,,1"})).I32(9000));
    // The first INFO line comes before any quest line, and the quest keyword appears in both
    // cases.
    ok &= write(quest / "quests",
                ScrambleRecords({"INFO, early, 1, lost", "quest, Q1, 1, Find the key", "QUEST, Q2, 300, A, B",
                                 "INFO, I1, 1, Go north|MESSAGE, Hello", "INFO, I2, 1, a|b|c",
                                 "INFO, I3, 1, note |", "NONE, x, 1, y", "// comment"}));
    ok &= write(quest / "damaged", Bytes().Append(ScrambleRecords({"QUEST,A,1,T"})).I32(-1));
    return ok ? 0 : 1;
}
