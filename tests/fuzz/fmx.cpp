// Fuzzes the model-file reader (see tests/support/RecordFileFuzz.h).
#include "tests/support/RecordFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRecordFile(
        data, size, "fuzz.fmx",
        [] { Mesh.ReadMeshFile(0, FuzzModelFolder, /*hasContainer=*/false, /*textureFolder=*/""); },
        [] { Mesh.FindPart(0, "a", /*exact=*/false); });
}
