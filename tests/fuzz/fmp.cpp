// Fuzzes the part geometry reader: any bytes must give vertices or a LoadError.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "graphics/UnitMesh_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string texture;
    std::vector<float> vertices;
    try {
        const int32_t n = ParsePartGeometry(data, size, "fuzz.fmp", texture, vertices);
        if (n < 0 || n > MaxPartVertices || vertices.size() != size_t(n) * 8 || texture.size() > 255)
            __builtin_trap();
        FixNormals(vertices.data(), n);
    } catch (const LoadError&) {
    }
    return 0;
}
