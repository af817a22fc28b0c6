// Fuzzes the swap-block reader on a model of three parts: any bytes must fill the lists
// or give a LoadError that leaves them as they were.
#include <cstddef>
#include <cstdint>

#include "base/UnitLoadError.h"
#include "graphics/UnitMesh_local.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MeshDataType model;
    model.Parts.Parts.resize(3);
    try {
        ReadSwapBlock(data, size, model, "fuzz.swap");
    } catch (const LoadError&) {
        for (const MeshType& p : model.Parts.Parts)
            if (!p.Vertices.empty() || !p.MultiBatchTemplate.empty()) __builtin_trap();
    }
    return 0;
}
