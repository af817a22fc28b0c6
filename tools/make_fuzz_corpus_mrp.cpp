// Writes the small seed corpus of the ".mrp" fuzz target: caches that fit its six-vertex
// body with one sampled set of length 2.5 (four samples) and one unsampled set.
//   make_fuzz_corpus_mrp tests/fuzz/corpus
#include <cstdio>
#include <filesystem>

#include "graphics/UnitMesh.h"
#include "tools/writers/ByteWriter.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_mrp CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "mrp";
    std::filesystem::create_directories(folder);
    ShadowCacheType cache;
    cache.Groups = {{{0}}, {{1, 4}}, {{2, 3}}, {{5}}};
    ShadowCacheSetType sampled;
    sampled.BakeStep = 1;
    sampled.VertexFlags = {1, 1, 1, 0, 1, 1};
    for (int k = 0; k < 16; ++k) sampled.BakedPositions.push_back(Vector3(float(k), 1, -float(k)));
    cache.Sets = {sampled, ShadowCacheSetType{}};
    bool ok = WriteFileBytes((folder / "two_sets").string(), BuildShadowCache(cache));
    cache.Groups = {{{0, 1, 2, 3, 4, 5}}};
    cache.Sets[0].BakedPositions.resize(4);
    cache.Sets[0].BakeStep = 1;
    ok = WriteFileBytes((folder / "one_group").string(), BuildShadowCache(cache)) && ok;
    std::vector<uint8_t> lying = BuildShadowCache(cache);
    lying[4] = 0x40;  // the group claims more members than the file holds
    ok = WriteFileBytes((folder / "lying").string(), lying) && ok;
    return ok ? 0 : 1;
}
