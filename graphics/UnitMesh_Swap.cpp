// Residency: the use counter, vertex buffers made on use and released by ageing, and the
// swap file "Objects.dat" that holds every swappable model's geometry between uses.
//
// A block is the eleven geometry lists of each part, each a 32-bit count and its
// elements. The reader checks every count against the block's recorded size before it
// allocates, and a block whose size changed is appended afresh instead of overwriting
// the model that follows it.
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "base/ByteReader.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

namespace {

// The eleven geometry lists of a part, in block order.
template <typename Part, typename F> void ForEachList(Part& p, F f) {
    f(p.ModelVertices);
    f(p.Vertices);
    f(p.BlendModelVertices);
    f(p.BlendVertices);
    f(p.SkinPositions);
    f(p.DrawnFlags);
    f(p.VertexSource);
    f(p.BatchTemplate);
    f(p.BatchColors);
    f(p.BatchNormals);
    f(p.MultiBatchTemplate);
}

int64_t BlockSize(const MeshDataType& model) {
    int64_t size = 0;
    for (const MeshType& p : model.Parts.Parts)
        ForEachList(p, [&](const auto& list) { size += 4 + int64_t(list.size() * sizeof(list[0])); });
    return size;
}

// Reads every part's lists aside, so a bad block leaves the model as it was. Each count
// is checked against the bytes the block has left before anything is allocated.
void ReadLists(ByteReader& in, MeshDataType& model) {
    static_assert(sizeof(Vector3Type) == 12);
    std::vector<MeshType> read(model.Parts.Parts.size());
    for (MeshType& p : read) {
        ForEachList(p, [&](auto& list) {
            using Element = typename std::remove_reference_t<decltype(list)>::value_type;
            list.resize(in.CountI32(sizeof(Element), /*maxCount=*/INT32_MAX, "swap list count"));
            in.RawTo(list.data(), list.size() * sizeof(Element));
        });
    }
    for (size_t i = 0; i < read.size(); ++i) {
        MeshType& p = model.Parts.Parts[i];
        MeshType& r = read[i];
        p.ModelVertices.swap(r.ModelVertices);
        p.Vertices.swap(r.Vertices);
        p.BlendModelVertices.swap(r.BlendModelVertices);
        p.BlendVertices.swap(r.BlendVertices);
        p.SkinPositions.swap(r.SkinPositions);
        p.DrawnFlags.swap(r.DrawnFlags);
        p.VertexSource.swap(r.VertexSource);
        p.BatchTemplate.swap(r.BatchTemplate);
        p.BatchColors.swap(r.BatchColors);
        p.BatchNormals.swap(r.BatchNormals);
        p.MultiBatchTemplate.swap(r.MultiBatchTemplate);
    }
}

}  // namespace

std::vector<uint8_t> BuildSwapBlock(const MeshDataType& model) {
    std::vector<uint8_t> out;
    out.reserve(size_t(BlockSize(model)));
    for (const MeshType& p : model.Parts.Parts)
        ForEachList(p, [&](const auto& list) {
            const int32_t n = static_cast<int32_t>(list.size());
            const uint8_t* count = reinterpret_cast<const uint8_t*>(&n);
            out.insert(out.end(), count, count + 4);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(list.data());
            out.insert(out.end(), bytes, bytes + list.size() * sizeof(list[0]));
        });
    return out;
}

void ReadSwapBlock(const uint8_t* data, size_t size, MeshDataType& model, const std::string& name,
                   int64_t origin) {
    ByteReader in(std::span<const uint8_t>(data, size), name, origin);
    ReadLists(in, model);
}

// Resolved as every file of the game is: the user folder may lie under a folder whose name
// only the letter case tells from another (a "data" beside the program's "Data"), and the
// folder made for it at start was made where the resolved name points.
std::string TMesh::SwapFilePath() const { return ResolvePath(UserFolder + SwapFileName); }

void TMesh::CreateSwapFile() {
    std::ofstream out(SwapFilePath(), std::ios::binary | std::ios::trunc);
    if (!out) throw LoadError(SwapFilePath(), 0, "cannot create the swap file");
}

void TMesh::DeleteSwapFile() {
    std::error_code ec;
    std::filesystem::remove(SwapFilePath(), ec);
}

void TMesh::WriteMeshToSwap(int32_t model) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    const int64_t size = BlockSize(m);
    const std::string path = SwapFilePath();
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw LoadError(path, 0, "cannot open the swap file");
    int64_t offset = m.SwapOffset;
    // Rewriting in place is only safe for a block that fits the one written there: a
    // grown block would run over the next model's, so it goes to the end of the file.
    if (m.SwapOffset < 0 || size > m.SwapCapacity) {
        file.seekp(0, std::ios::end);
        offset = file.tellp();
        if (offset < 0 || offset > INT32_MAX) throw LoadError(path, offset, "swap file beyond 2 GiB");
        m.SwapCapacity = size;
    }
    file.seekp(offset);
    for (const MeshType& p : m.Parts.Parts)
        ForEachList(p, [&](const auto& list) {
            const int32_t n = static_cast<int32_t>(list.size());
            file.write(reinterpret_cast<const char*>(&n), 4);
            file.write(reinterpret_cast<const char*>(list.data()),
                       std::streamsize(list.size() * sizeof(list[0])));
        });
    file.flush();
    if (!file) throw LoadError(path, offset, "cannot write the swap file");
    m.SwapOffset = static_cast<int32_t>(offset);
    m.SwapSize = size;
}

void TMesh::ReadMeshFromSwap(int32_t model) {
    if (!ValidModel(model) || !MeshEngineReady) return;
    MeshDataType& m = ModelLibrary[model];
    try {
        if (m.SwapOffset < 0) throw LoadError(SwapFilePath(), 0, "model was never written to the swap file");
        if (m.SwapSize < 0) throw LoadError(SwapFilePath(), m.SwapOffset, "swap block of no size");
        const std::vector<uint8_t> block = LoadFilePart(SwapFilePath(), m.SwapOffset, m.SwapSize);
        if (int64_t(block.size()) != m.SwapSize)
            throw LoadError(SwapFilePath(), m.SwapOffset, "swap block cut off by the end of the file");
        ReadSwapBlock(block.data(), block.size(), m, SwapFilePath(), m.SwapOffset);
    } catch (const LoadError&) {
        // The swap file is the only copy of geometry the engine gave back: without it models
        // vanish from the drawing and the world's tests, and a world load meeting it stops
        // half-applied, a state the player could save over a good game. The program ends at
        // the next frame, also when this happens while start-up loads the first map (which
        // takes back a quit request); the caller's step ends here.
        WriteEngineLog("Loading error: " + m.Name);
        TerminateRequested = true;
        throw;
    }
    m.Resident = true;
}

void TMesh::UseMesh(int32_t model, bool build) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    const bool released = m.UseCounter == -MeshTimeToLive;
    m.UseCounter = std::clamp(m.UseCounter + 1, 1, MeshTimeToLive);
    if (build && !released) return;
    m.Idle = false;
    if (!m.Resident) {
        try {
            ReadMeshFromSwap(model);
        } catch (...) {
            m.UseCounter = -MeshTimeToLive;  // still released: the next use tries again
            throw;
        }
    }
    if (!build) {
        // A use without buffers counts as released, so the next use with build makes them.
        m.UseCounter = -MeshTimeToLive;
        return;
    }
    for (MeshType& p : m.Parts.Parts) {
        if (p.BlendMode != 0) {
            if (p.BlendVertices.size() >= 3 && !p.BlendVertexBuffer)
                p.BlendVertexBuffer = CreateMeshVertexBuffer(
                    p.BlendVertices.data(), int32_t(p.BlendVertices.size() * sizeof(MeshBlendVertex)),
                    MeshBlendVertexFormat);
        } else if (p.Vertices.size() >= 3 && !p.VertexBuffer) {
            p.VertexBuffer = CreateMeshVertexBuffer(
                p.Vertices.data(), int32_t(p.Vertices.size() * sizeof(MeshVertex)), MeshVertexFormat);
        }
    }
}

void TMesh::ReleaseMesh(int32_t model, bool keep) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    const bool freeGeometry = m.Swappable && !keep;
    if (freeGeometry) m.Resident = false;
    m.UseCounter = -MeshTimeToLive;
    if (freeGeometry) m.PlacedKey = -1;
    for (MeshType& p : m.Parts.Parts) {
        if (p.VertexBuffer) ReleaseMeshVertexBuffer(p.VertexBuffer);
        if (p.BlendVertexBuffer) ReleaseMeshVertexBuffer(p.BlendVertexBuffer);
        if (p.PlacedBuffer) ReleaseMeshVertexBuffer(p.PlacedBuffer);
        p.VertexBuffer = p.BlendVertexBuffer = p.PlacedBuffer = 0;
        if (freeGeometry) ClearPartGeometry(p);
    }
}

void TMesh::FreeModel(int32_t model) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    for (MeshType& p : m.Parts.Parts) {
        for (uint32_t* buffer : {&p.VertexBuffer, &p.BlendVertexBuffer, &p.PlacedBuffer})
            if (*buffer) ReleaseMeshVertexBuffer(*buffer);
        for (uint32_t b : p.MemoBuffers)
            if (b) ReleaseMeshVertexBuffer(b);
    }
    const int32_t offset = m.SwapOffset;
    const int64_t capacity = m.SwapCapacity;
    m = MeshDataType();  // an empty name marks the row free
    m.SwapOffset = offset;
    m.SwapCapacity = capacity;
}

void TMesh::ReleaseAllMeshes(bool keep) {
    for (int32_t i = 0; i < int32_t(ModelLibrary.size()); ++i) ReleaseMesh(i, keep);
}

void TMesh::AgeMeshes() {
    if (!MeshAgingEnabled) return;
    for (int32_t i = 0; i < int32_t(ModelLibrary.size()); ++i) {
        MeshDataType& m = ModelLibrary[i];
        --m.UseCounter;
        if (m.UseCounter == -MeshTimeToLive) ReleaseMesh(i, true);  // ageing never frees geometry
        if (m.UseCounter < -MeshTimeToLive) m.UseCounter = -MeshTimeToLive;
    }
}

void TMesh::SetMeshSwappable(int32_t model, bool value) {
    if (!ValidModel(model)) return;
    ModelLibrary[model].Swappable = value;
    if (!value) UseMesh(model, true);
}

void TMesh::SetMeshIdle(int32_t model, bool value) {
    if (!ValidModel(model)) return;
    ModelLibrary[model].Idle = value;
    if (!value) UseMesh(model, true);
}

void TMesh::SetAllMeshesIdle() {
    for (MeshDataType& m : ModelLibrary) m.Idle = true;
}
