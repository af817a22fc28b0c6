// Fuzzes the vertex-colour reader: the first byte picks the part's triangle count, the
// rest is the file. Only a file of exactly four bytes a vertex is taken.
#include <cstddef>
#include <cstdint>

#include "graphics/UnitMesh_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int32_t count = int32_t(data[0]) * 3;
    std::vector<uint32_t> colours;
    const bool ok = ParseVertexColors(data + 1, size - 1, count, colours);
    if (ok != (size - 1 == size_t(count) * 4)) __builtin_trap();
    if (ok && colours.size() != size_t(count)) __builtin_trap();
    return 0;
}
