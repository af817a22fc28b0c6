// Writes the small seed corpora of the world-file, best-score and slot-header fuzz targets.
//   make_fuzz_corpus_world tests/fuzz/corpus
// The world target's inputs begin with a mode byte; its maps leave out the corner grids,
// which the target supplies itself.
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WorldWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

WorldMapDesc SmallMap(int32_t version) {
    WorldMapDesc m;
    m.Version = version;
    m.OmitCornerGrids = true;
    m.Width = m.Height = 4;
    m.FirstColumn = m.FirstRow = 1;
    m.LastColumn = m.LastRow = 2;
    m.Cells = {{10, 1, 11, 2, 44, 9, 0},
               {255, 0, 255, 0, 255, 0, -1},
               {11, 3, 10, 0, 7, 0, -1},
               {10, 0, 10, 0, 44, 0, 0}};
    m.FirstRegionColumn = m.FirstRegionRow = 0;
    m.LastRegionColumn = m.LastRegionRow = 1;
    m.RegionShadeIds = {44, -1, 7, 44};
    m.Patches = {CountingPatch(2, 1)};
    WorldContentDesc& c = m.Content;
    c.Objects.resize(2);
    c.Objects[0].TypeId = 100;
    c.Objects[1].TypeId = 7;
    c.Items.resize(1);
    WorldEffectDesc effect;
    effect.Particles.resize(2);
    effect.AttachKind = 3;
    effect.AttachObject = 0;
    c.Effects = {effect};
    c.Sounds.resize(1);
    c.Animals.resize(1);
    c.Characters.resize(2);
    return m;
}

std::vector<uint8_t> WithMode(uint8_t mode, const std::vector<uint8_t>& file) {
    return Bytes().U8(mode).Append(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_world CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* name : {"world", "tops", "slot_header"})
        std::filesystem::create_directories(root / name);
    bool ok = true;
    auto write = [&](const char* folder, const char* name, const std::vector<uint8_t>& bytes) {
        ok &= WriteFileBytes((root / folder / name).string(), bytes);
    };
    write("world", "map_v28", WithMode(0, BuildWorldMap(SmallMap(28))));
    write("world", "map_v16", WithMode(0, BuildWorldMap(SmallMap(16))));
    write("world", "map_v3", WithMode(0, BuildWorldMap(SmallMap(3))));
    write("world", "map_v0", WithMode(0, BuildWorldMap(SmallMap(0))));
    write("world", "save_v7", WithMode(1, BuildSavedGameStart(7, "Przed bram\xB9", 46000.5)));
    write("tops", "scores", BuildTopScoresFile({{"Ala", 50, 46000.25}, {"", 40, 46001}, {"Olek", 10, 0}}));
    write("tops", "lying", Bytes().I32(3).Text("Ala").F32(1).F64(2).I32(100000));
    write("slot_header", "v0", BuildSavedGameStart(0, "stara gra", 45000.75));
    write("slot_header", "v7", BuildSavedGameStart(7, "gra", 45001));
    write("slot_header", "lying", Bytes().Text("FMTS 001").I32(28).I32(300).Text("x"));
    return ok ? 0 : 1;
}
