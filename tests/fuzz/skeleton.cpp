// Fuzzes the skeleton-file reader (see tests/support/RecordFileFuzz.h).
#include "tests/support/RecordFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzRecordFile(
        data, size, "fuzz.skeleton", [] { Mesh.ReadSkeletonFile(0, FuzzModelFolder, /*motionSource=*/-1); },
        [] { Mesh.PruneBoneVertices(0, /*vertexCount=*/100); });
}
