// Dynamic triangle batches: copies of a prepared part template, moved, scaled and
// recoloured per copy (or with corner values given one by one), merged into one vertex
// buffer and drawn in one call. A batch takes its whole vertex memory at its first
// append and its device buffer at its first upload, so the pools cost nothing until
// used and filling never allocates per triangle.
#include <algorithm>

#include "base/UnitGlobal_Device.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/DrawDevice.h"

namespace {

DrawMatrixType PlaceMatrix(const Vector3Type& position, const Vector3Type& direction, const Vector3Type& up) {
    MatrixType look = MatrixIdentity(), place = MatrixIdentity();
    if (MatrixLookAt(position, VectorAdd(position, direction), up, look) == MathOk)
        MatrixInvertAffine(look, place);
    return ToDeviceMatrix(MatrixMultiply(place, MatrixScaling(1, 1, 1)));
}

// Template positions: the part's vertices turned into the pose and scaled.
template <typename Vertex>
void FillTemplate(std::vector<Vertex>& target, const std::vector<Vertex>& source, const Vector3Type& position,
                  const Vector3Type& direction, const Vector3Type& up, const Vector3Type& scale) {
    // Sized to the vertices whenever they differ, so a part whose geometry changed since
    // its last preparation is never written past its template.
    if (target.size() != source.size()) target.resize(source.size());
    MatrixType look = MatrixIdentity();
    MatrixLookAt(position, VectorAdd(position, direction), up, look);
    const MatrixType m = MatrixMultiply(look, MatrixScaling(scale.x, scale.y, scale.z));
    for (size_t i = 0; i < source.size(); ++i) {
        target[i] = source[i];
        const Vector3Type p = VectorTransformCoord(Vector3(source[i].X, source[i].Y, source[i].Z), m);
        target[i].X = p.x, target[i].Y = p.y, target[i].Z = p.z;
    }
}

// Which fields of an override vertex replace the template's; the second coordinate pair
// exists only in the two-texture layout.
struct OverrideFieldsType {
    bool Position, Normal, Color, Coords, Coords2;
};

template <typename Vertex> void ApplyOverride(Vertex& v, const Vertex& o, const OverrideFieldsType& set) {
    if (set.Position) v.X = o.X, v.Y = o.Y, v.Z = o.Z;
    if (set.Normal) v.NX = o.NX, v.NY = o.NY, v.NZ = o.NZ;
    if (set.Color) v.Diffuse = o.Diffuse;
    if (set.Coords) v.U = o.U, v.V = o.V;
    if constexpr (requires { o.U2; })
        if (set.Coords2) v.U2 = o.U2, v.V2 = o.V2;
}

// Appends copies of the template's triangles to a batch of either vertex layout, until
// the template or the batch's capacity ends. A copy corner takes the next override
// vertex while any is left, else the template corner moved to how.At and scaled; every
// corner starts with the call's colour. With lastAtOverrideEnd the triangle in which the
// overrides run out is the last one appended. Returns the triangles appended.
template <typename Vertex>
int32_t AppendTemplate(std::vector<Vertex>& vertices, int32_t& triangleCount, int32_t capacity,
                       const std::vector<Vertex>& tpl, std::span<const Vertex> overrides,
                       const OverrideFieldsType& set, const BatchCopyType& how, bool lastAtOverrideEnd) {
    if (triangleCount >= capacity || tpl.size() < 3) return 0;
    const int32_t overrideCount = int32_t(overrides.size());
    const Vector3Type &at = how.At, &scale = how.Scale;
    const uint32_t colour = how.Colour;
    const size_t most = std::min(size_t(capacity), size_t(triangleCount) + tpl.size() / 3) * 3;
    if (vertices.size() < most) vertices.resize(most);
    int32_t used = 0, added = 0;
    for (size_t t = 0; t + 3 <= tpl.size() && triangleCount < capacity; t += 3) {
        Vertex* out = &vertices[size_t(triangleCount) * 3];
        for (size_t c = 0; c < 3; ++c) {
            Vertex v = tpl[t + c];
            v.Diffuse = colour;
            if (used >= overrideCount)
                v.X = at.x + scale.x * v.X, v.Y = at.y + scale.y * v.Y, v.Z = at.z + scale.z * v.Z;
            else
                ApplyOverride(v, overrides[size_t(used++)], set);
            out[c] = v;
        }
        ++triangleCount;
        ++added;
        if (lastAtOverrideEnd && used >= overrideCount) break;
    }
    return added;
}

// The device buffer holds what the batch holds, in steps of BufferStep triangles (most
// batches, a region's ground layer among them, hold a small part of their capacity and
// never change); a batch that outgrows its buffer gets a larger one.
constexpr int32_t BufferStep = 64;

template <typename Batch, typename Vertex> void Upload(Batch& b, int32_t capacity, uint32_t format) {
    if (b.TriangleCount <= 0 || !D3DDevice) return;
    const int32_t bytes = int32_t(size_t(b.TriangleCount) * 3 * sizeof(Vertex));
    try {
        if (b.VertexBuffer && D3DDevice->VertexBufferSize(VertexBufferId(b.VertexBuffer)) < bytes) {
            ReleaseMeshVertexBuffer(b.VertexBuffer);
            b.VertexBuffer = 0;
        }
        if (!b.VertexBuffer) {
            const int32_t triangles = std::min(capacity, (b.TriangleCount + BufferStep - 1) / BufferStep * BufferStep);
            if (b.Vertices.size() < size_t(triangles) * 3) b.Vertices.resize(size_t(triangles) * 3);
            b.VertexBuffer =
                CreateMeshVertexBuffer(b.Vertices.data(), int32_t(size_t(triangles) * 3 * sizeof(Vertex)), format);
        } else {
            FillMeshVertexBuffer(b.VertexBuffer, b.Vertices.data(), bytes);
        }
    } catch (...) {
        // an upload that fails leaves the buffer as it was; the frame goes on
    }
}

}  // namespace

void TMesh::ResetBatch(int32_t batch) {
    if (batch < 0 || batch >= int32_t(BatchList.size())) return;
    BatchList[size_t(batch)].TriangleCount = 0;
    BatchList[size_t(batch)].TextureRow = -1;
}

void TMesh::SetBatchTexture(int32_t batch, int32_t row) {
    if (batch >= 0 && batch < int32_t(BatchList.size())) BatchList[size_t(batch)].TextureRow = row;
}

void TMesh::ResetMultiBatch(int32_t batch) {
    if (batch < 0 || batch >= int32_t(MultiBatchList.size())) return;
    MeshParticleMultiItemType& b = MultiBatchList[size_t(batch)];
    b.TriangleCount = 0;
    b.TextureRow0 = b.TextureRow1 = -1;
}

void TMesh::PrepareBatchPart(int32_t model, int32_t part, const Vector3Type& position,
                             const Vector3Type& direction, const Vector3Type& up) {
    if (!ValidPart(model, part)) return;
    MeshType& p = PartOf(model, part);
    FillTemplate(p.BatchTemplate, p.Vertices, position, direction, up, p.Scale);
}

void TMesh::PrepareMultiBatchPart(int32_t model, int32_t part, const Vector3Type& position,
                                  const Vector3Type& direction, const Vector3Type& up) {
    if (!ValidPart(model, part)) return;
    MeshType& p = PartOf(model, part);
    FillTemplate(p.MultiBatchTemplate, p.BlendVertices, position, direction, up, p.Scale);
}

void TMesh::GetBatchTemplateVertex(int32_t model, int32_t part, int32_t index, MeshVertex& vertex) const {
    if (ValidPart(model, part) && index >= 0 && index < int32_t(PartOf(model, part).BatchTemplate.size())) {
        vertex = PartOf(model, part).BatchTemplate[size_t(index)];
        return;
    }
    vertex = MeshVertex();
    vertex.NY = 1;
    vertex.Diffuse = 0xFFFFFFFFu;
}

int32_t TMesh::AddBatchPart(int32_t batch, int32_t model, int32_t part, std::span<const MeshVertex> corners,
                            const BatchCopyType& how) {
    if (batch < 0 || batch >= int32_t(BatchList.size()) || !ValidPart(model, part)) return 0;
    MeshParticleItemType& b = BatchList[size_t(batch)];
    const MeshType& p = PartOf(model, part);
    const int32_t added =
        AppendTemplate(b.Vertices, b.TriangleCount, BatchTriangles, p.BatchTemplate, corners,
                       {.Position = how.SetPosition,
                        .Normal = how.SetNormal,
                        .Color = how.SetColor,
                        .Coords = how.SetCoords,
                        .Coords2 = false},
                       how, /*lastAtOverrideEnd=*/false);
    if (added > 0 && b.TextureRow == -1) b.TextureRow = p.TextureRow;
    return added;
}

int32_t TMesh::AddBatchTriangles(int32_t batch, const MeshVertex* corners, int32_t triangleCount) {
    if (batch < 0 || batch >= int32_t(BatchList.size()) || !corners || triangleCount <= 0) return 0;
    MeshParticleItemType& b = BatchList[size_t(batch)];
    const int32_t added = std::min(triangleCount, BatchTriangles - b.TriangleCount);
    if (added <= 0) return 0;
    if (b.Vertices.size() < size_t(b.TriangleCount + added) * 3) b.Vertices.resize(size_t(b.TriangleCount + added) * 3);
    std::copy(corners, corners + size_t(added) * 3, b.Vertices.begin() + ptrdiff_t(b.TriangleCount) * 3);
    b.TriangleCount += added;
    return added;
}

int32_t TMesh::AddMultiBatchPart(int32_t batch, int32_t model, int32_t part,
                                 std::span<const MeshBlendVertex> corners, const BatchCopyType& how) {
    if (batch < 0 || batch >= int32_t(MultiBatchList.size()) || !ValidPart(model, part)) return 0;
    // The two-texture batch is filled from given corners only.
    if (corners.empty()) return 0;
    MeshParticleMultiItemType& b = MultiBatchList[size_t(batch)];
    const MeshType& p = PartOf(model, part);
    const int32_t added =
        AppendTemplate(b.Vertices, b.TriangleCount, MultiBatchTriangles, p.MultiBatchTemplate, corners,
                       {.Position = how.SetPosition,
                        .Normal = how.SetNormal,
                        .Color = how.SetColor,
                        .Coords = how.SetCoords,
                        .Coords2 = how.SetCoords2},
                       how, /*lastAtOverrideEnd=*/true);
    if (added > 0) {
        if (b.TextureRow0 == -1) b.TextureRow0 = p.BaseTexture;
        if (b.TextureRow1 == -1) b.TextureRow1 = p.OverlayTexture;
    }
    return added;
}

void TMesh::CommitBatch(int32_t batch) {
    if (batch < 0 || batch >= int32_t(BatchList.size())) return;
    Upload<MeshParticleItemType, MeshVertex>(BatchList[size_t(batch)], BatchTriangles, MeshVertexFormat);
}

void TMesh::CommitMultiBatch(int32_t batch) {
    if (batch < 0 || batch >= int32_t(MultiBatchList.size())) return;
    Upload<MeshParticleMultiItemType, MeshBlendVertex>(MultiBatchList[size_t(batch)], MultiBatchTriangles,
                                                       MeshBlendVertexFormat);
}

void TMesh::DrawBatch(int32_t batch, const Vector3Type& position, const Vector3Type& direction,
                      const Vector3Type& up, bool upload, int32_t textureObject) {
    if (batch < 0 || batch >= int32_t(BatchList.size()) || BatchList[size_t(batch)].TriangleCount <= 0)
        return;
    if (!D3DDevice) return;
    if (upload) CommitBatch(batch);
    MeshParticleItemType& b = BatchList[size_t(batch)];
    if (!b.VertexBuffer) return;  // never uploaded: nothing to draw from
    try {
        TDrawDevice& d = *D3DDevice;
        d.SetTransform(TransformId::World, PlaceMatrix(position, direction, up));
        d.SetTexture(0, textureObject > 0 ? textureObject : TextureId(RowImage(b.TextureRow, true)));
        d.SetTexture(1, 0);
        d.SetStreamSource(VertexBufferId(b.VertexBuffer), int32_t(sizeof(MeshVertex)));
        d.SetVertexFormat(FormatMeshVertex);
        d.DrawPrimitive(0, b.TriangleCount);
    } catch (...) {
        // a failed batch draw ends it for the frame
    }
}

void TMesh::DrawMultiBatch(int32_t batch, const Vector3Type& position, const Vector3Type& direction,
                           const Vector3Type& up, bool upload, int32_t textureObject0,
                           int32_t textureObject1) {
    if (batch < 0 || batch >= int32_t(MultiBatchList.size()) ||
        MultiBatchList[size_t(batch)].TriangleCount <= 0)
        return;
    if (!D3DDevice) return;
    if (upload) CommitMultiBatch(batch);
    MeshParticleMultiItemType& b = MultiBatchList[size_t(batch)];
    if (!b.VertexBuffer) return;
    try {
        TDrawDevice& d = *D3DDevice;
        d.SetTexture(0, 0);
        d.SetTexture(1, 0);
        d.SetTransform(TransformId::World, PlaceMatrix(position, direction, up));
        d.SetTexture(0, textureObject0 > 0 ? textureObject0 : TextureId(RowImage(b.TextureRow0, true)));
        d.SetTexture(1, textureObject1 > 0 ? textureObject1 : TextureId(RowImage(b.TextureRow1, true)));
        d.SetStreamSource(VertexBufferId(b.VertexBuffer), int32_t(sizeof(MeshBlendVertex)));
        d.SetVertexFormat(FormatMeshBlendVertex);
        d.DrawPrimitive(0, b.TriangleCount);
        d.SetTexture(0, 0);
        d.SetTexture(1, 0);
    } catch (...) {
        // a failed batch draw ends it for the frame
    }
}
