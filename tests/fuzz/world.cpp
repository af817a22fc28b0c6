// Fuzzes the world-file reader. The first byte picks the mode. Mode 0 (a map) parses the
// rest as a map without its three corner grids (block 8: a fixed 9 MB of raw values with
// no structure, read by one checked copy), so the fuzzer spends its bytes and time on the
// blocks that have structure. Mode 1 (a saved game) parses the whole rest over catalogues
// without script state (the saved_game target covers that). Every input gives a stage or
// a LoadError.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "data/UnitWorldFile_local.h"

namespace {

void SetUpCatalogues() {
    static bool done = false;
    if (done) return;
    done = true;
    for (uint8_t id : {10, 11, 255}) {
        GroundTextureItemType texture;
        texture.Id = id;
        GroundTextureList.push_back(texture);
    }
    GroundShadeList.resize(1);
    GroundShadeList[0].Id = 44;
    GroundObjectList.resize(2);
    GroundObjectList[1].TypeNumber = 100;
    GroundItemList.resize(1);
    GroundSoundList.resize(1);
    GroundAnimalList.resize(1);
    CharacterList.resize(1);
    GroundSkyList.resize(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    SetUpCatalogues();
    const uint8_t mode = data[0] & 1;
    try {
        if (mode == 1) {
            const WorldStage s = ParseWorldFile(data + 1, size - 1, "fuzz.sav", 1);
            if (s.State.Characters.size() != CharacterList.size()) __builtin_trap();
            return 0;
        }
        ByteReader r(data + 1, size - 1, "fuzz.map");
        WorldStage s;
        s.Version = ReadWorldHeader(r);
        ReadStoredCells(r, s.Version, s.Terrain);
        ReadRegionsAndPatches(r, s.Version, s.Terrain);
        ReadContentBlocks(r, s.Version, s);
        const TerrainStage& t = s.Terrain;
        if (t.Width < 1 || t.Width > MaxMapSize || t.Height < 1 || t.Height > MaxMapSize) __builtin_trap();
        if (!t.Cells.empty() &&
            (t.FirstColumn < 0 || t.LastColumn >= t.Width || t.FirstRow < 0 || t.LastRow >= t.Height))
            __builtin_trap();
        for (const MapObjectItemType& o : s.Objects)
            if (o.ObjectType < 0 || o.ObjectType >= int32_t(GroundObjectList.size())) __builtin_trap();
    } catch (const LoadError&) {
    }
    return 0;
}
