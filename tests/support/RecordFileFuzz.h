// Shared by the fuzz targets of the two record files (models and skeletons): the input is
// the file's text, one record a line, which is scrambled so the reader's state machine sees
// real records. Any input must end in a model or a LoadError, and the hierarchy walks on
// what was read must end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitLoadError.h"
#include "base/UnitRecords.h"
#include "graphics/UnitMesh.h"
#include "tools/writers/RecordWriter.h"

inline std::vector<std::string> SplitFuzzLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += char(data[i]);
    }
    return lines;
}

// Loads the input into channel 0 as file `name`, runs `read` on model row 0 and walks
// the result; `afterwards` then runs what only one kind of file has (a part lookup, a prune).
template <typename Read, typename After>
int FuzzRecordFile(const uint8_t* data, size_t size, const std::string& name, Read read, After afterwards) {
    std::vector<uint8_t> file;
    if (!ScrambleRecords(SplitFuzzLines(data, size), file)) return 0;
    MemFileLoadBytes(file.data(), file.size(), 0, name);
    SetChannelSeed(TextFileSeed, 0);
    Mesh.ModelLibrary.assign(1, MeshDataType());
    Mesh.ModelLibrary[0].Name = name;
    try {
        read();
    } catch (const LoadError&) {
    }
    Mesh.UpdateMeshBounds(0);
    for (int32_t p = 0; p < Mesh.GetPartCount(0); ++p) {
        Vector3Type v, d, u;
        Mesh.GetPartWorldPosition(0, p, -1, 2, v);
        Mesh.GetPartWorldOrientation(0, p, -1, d, u);
    }
    afterwards();
    return 0;
}

// A folder that never exists, so side files are never found.
inline const std::string FuzzModelFolder = "/nonexistent-quillmoor-fuzz/";
