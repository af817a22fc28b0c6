// Fuzzes the model-file reader: the input is the file's text, one record a line, which
// the target scrambles so the reader's state machine sees real records. Any input must
// end in a model or a LoadError, and the hierarchy walks must end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "graphics/UnitMesh.h"
#include "tools/writers/RecordWriter.h"

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> file;
    if (!ScrambleRecords(SplitLines(data, size), file)) return 0;
    MemFileLoadBytes(file.data(), file.size(), 0, "fuzz.fmx");
    SetChannelSeed(TextFileSeed, 0);
    Mesh.ModelLibrary.assign(1, MeshDataType());
    Mesh.ModelLibrary[0].Name = "fuzz.fmx";
    try {
        Mesh.ReadMeshFile(0, "/nonexistent-quillmoor-fuzz/", false, "");
    } catch (const LoadError&) {
    }
    Mesh.UpdateMeshBounds(0);
    for (int32_t p = 0; p < Mesh.GetPartCount(0); ++p) {
        Vector3Type v, d, u;
        Mesh.GetPartWorldPosition(0, p, -1, 2, v);
        Mesh.GetPartWorldOrientation(0, p, -1, d, u);
    }
    Mesh.FindPart(0, "a", false);
    return 0;
}
