// Residency: the use counter, vertex buffers made on use and released by ageing, and the
// swap file "Objects.dat" that holds every swappable model's geometry between uses.
//
// A block is the eleven geometry lists of each part, each a 32-bit count and its
// elements. The reader checks every count against the block's recorded size before it
// allocates, and a block whose size changed is appended afresh instead of overwriting
// the model that follows it.
#include "graphics/UnitMesh.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/UnitGlobal.h"
#include "core/UnitLoadError.h"
#include "core/UnitUtils.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

namespace {

template <typename T> void PutList(std::vector<uint8_t>& out, const std::vector<T>& list) {
    const int32_t n = static_cast<int32_t>(list.size());
    const size_t at = out.size();
    out.resize(at + 4 + list.size() * sizeof(T));
    std::memcpy(out.data() + at, &n, 4);
    if (!list.empty()) std::memcpy(out.data() + at + 4, list.data(), list.size() * sizeof(T));
}

struct BlockReader {
    const uint8_t* Data;
    size_t Size;
    size_t At = 0;
    const std::string& Name;

    template <typename T> void GetList(std::vector<T>& list) {
        if (Size - At < 4) throw LoadError(Name, int64_t(At), "swap block cut off before a list count");
        int32_t n = 0;
        std::memcpy(&n, Data + At, 4);
        if (n < 0 || size_t(n) > (Size - At - 4) / sizeof(T))
            throw LoadError(Name, int64_t(At),
                            "swap list count " + std::to_string(n) + " exceeds the " +
                                std::to_string(Size - At - 4) + " bytes left");
        At += 4;
        list.resize(size_t(n));
        if (n > 0) std::memcpy(list.data(), Data + At, size_t(n) * sizeof(T));
        At += size_t(n) * sizeof(T);
    }
};

} // namespace

std::vector<uint8_t> BuildSwapBlock(const MeshDataType& model) {
    std::vector<uint8_t> out;
    for (const MeshType& p : model.Parts.Parts) {
        PutList(out, p.ModelVertices);
        PutList(out, p.Vertices);
        PutList(out, p.BlendModelVertices);
        PutList(out, p.BlendVertices);
        PutList(out, p.SkinPositions);
        PutList(out, p.DrawnFlags);
        PutList(out, p.VertexSource);
        PutList(out, p.BatchTemplate);
        PutList(out, p.BatchColors);
        PutList(out, p.BatchNormals);
        PutList(out, p.MultiBatchTemplate);
    }
    return out;
}

void ReadSwapBlock(const uint8_t* data, size_t size, MeshDataType& model, const std::string& name) {
    static_assert(sizeof(Vector3Type) == 12);
    // Everything is read aside first, so a bad block leaves the model as it was.
    std::vector<MeshType> read(model.Parts.Parts.size());
    BlockReader in{data, size, 0, name};
    for (MeshType& p : read) {
        in.GetList(p.ModelVertices);
        in.GetList(p.Vertices);
        in.GetList(p.BlendModelVertices);
        in.GetList(p.BlendVertices);
        in.GetList(p.SkinPositions);
        in.GetList(p.DrawnFlags);
        in.GetList(p.VertexSource);
        in.GetList(p.BatchTemplate);
        in.GetList(p.BatchColors);
        in.GetList(p.BatchNormals);
        in.GetList(p.MultiBatchTemplate);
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

std::string TMesh::SwapFilePath() const {
    return UserFolder + SwapFileName;
}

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
    const std::vector<uint8_t> block = BuildSwapBlock(m);
    const std::string path = SwapFilePath();
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) throw LoadError(path, 0, "cannot open the swap file");
    int64_t offset = m.SwapOffset;
    if (m.SwapOffset < 0 || int64_t(block.size()) != m.SwapSize) {
        file.seekp(0, std::ios::end);
        offset = file.tellp();
        if (offset < 0 || offset > INT32_MAX) throw LoadError(path, offset, "swap file beyond 2 GiB");
    }
    file.seekp(offset);
    file.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
    file.flush();
    if (!file) throw LoadError(path, offset, "cannot write the swap file");
    m.SwapOffset = static_cast<int32_t>(offset);
    m.SwapSize = static_cast<int64_t>(block.size());
}

void TMesh::ReadMeshFromSwap(int32_t model) {
    if (!ValidModel(model) || !MeshEngineReady) return;
    MeshDataType& m = ModelLibrary[model];
    try {
        if (m.SwapOffset < 0) throw LoadError(SwapFilePath(), 0, "model was never written to the swap file");
        std::vector<uint8_t> block;
        if (!ReadFileRange(SwapFilePath(), m.SwapOffset, m.SwapSize, block))
            throw LoadError(SwapFilePath(), 0, "cannot open the swap file");
        if (int64_t(block.size()) != m.SwapSize)
            throw LoadError(SwapFilePath(), m.SwapOffset, "swap block cut off by the end of the file");
        ReadSwapBlock(block.data(), block.size(), m, SwapFilePath());
    } catch (const LoadError&) {
        WriteEngineLog("Loading error: " + m.Name);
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
            m.UseCounter = -MeshTimeToLive; // still released: the next use tries again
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
                p.BlendVertexBuffer = MeshDevice.CreateVertexBuffer(
                    p.BlendVertices.data(), int32_t(p.BlendVertices.size() * sizeof(MeshBlendVertex)),
                    MeshBlendVertexFormat);
        } else if (p.Vertices.size() >= 3 && !p.VertexBuffer) {
            p.VertexBuffer = MeshDevice.CreateVertexBuffer(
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
    for (MeshType& p : m.Parts.Parts) {
        if (p.VertexBuffer) MeshDevice.ReleaseVertexBuffer(p.VertexBuffer);
        if (p.BlendVertexBuffer) MeshDevice.ReleaseVertexBuffer(p.BlendVertexBuffer);
        p.VertexBuffer = p.BlendVertexBuffer = 0;
        if (freeGeometry) ClearPartGeometry(p);
    }
}

void TMesh::ReleaseAllMeshes(bool keep) {
    for (int32_t i = 0; i < int32_t(ModelLibrary.size()); ++i) ReleaseMesh(i, keep);
}

void TMesh::AgeMeshes() {
    if (!MeshAgingEnabled) return;
    for (int32_t i = 0; i < int32_t(ModelLibrary.size()); ++i) {
        MeshDataType& m = ModelLibrary[i];
        --m.UseCounter;
        if (m.UseCounter == -MeshTimeToLive) ReleaseMesh(i, true); // ageing never frees geometry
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
