// Edits and queries of one part's geometry after it was read: scaling, pivots, turns,
// colours, drawn positions and texture coordinates, vertices and triangles. Edits act on
// the resident geometry and refill a part's buffer when it has one.
#include "graphics/UnitMesh.h"

#include <algorithm>

#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMesh_local.h"

// Changes and reads the geometry of a model's parts, each drawn from one of two lists:
// BlendVertices when BlendMode is nonzero, Vertices otherwise. An edit checks its handles, changes
// the lists in memory and then refills the part's device buffer from the drawn list; a part
// without a buffer keeps just the changed lists. The model lists kept beside the drawn ones are
// not changed by every edit, so the queries that read them can differ from what is drawn. Placed
// positions take their own path: UsePlacedPositions builds a separate copy of the vertices and
// DrawnBuffer uploads it when the buffer is next asked for.
void TMesh::RefillPartBuffer(MeshType& p) {
    if (p.BlendMode != 0) {
        if (p.BlendVertexBuffer)
            FillMeshVertexBuffer(p.BlendVertexBuffer, p.BlendVertices.data(),
                                 int32_t(p.BlendVertices.size() * sizeof(MeshBlendVertex)));
    } else if (p.VertexBuffer) {
        FillMeshVertexBuffer(p.VertexBuffer, p.Vertices.data(),
                             int32_t(p.Vertices.size() * sizeof(MeshVertex)));
    }
}

// The pivot and turn edits keep the buffer the part has and refill it; a part without
// one gets it from its edited vertices at the next use with buffers.
void TMesh::RebuildPartBuffer(MeshType& p) { RefillPartBuffer(p); }

// Can be smaller than ModelVertices.size(): MakeBlendPart takes matched triangles out of a base
// part's Vertices and leaves its ModelVertices whole.
static size_t DrawnCount(const MeshType& p) {
    return p.BlendMode != 0 ? p.BlendVertices.size() : p.Vertices.size();
}

// The callback has to compile for both vertex types, so it may use just the fields they share.
template <typename F> static void ForDrawn(MeshType& p, F f) {
    if (p.BlendMode != 0)
        for (MeshBlendVertex& v : p.BlendVertices) f(v);
    else
        for (MeshVertex& v : p.Vertices) f(v);
}

// Mode 0 stores the factors in the parts' Scale and replaces the earlier ones. Mode 1 multiplies
// the coordinates themselves, so calls add up: scaling by 2 twice makes a part four times as
// large.
void TMesh::ScaleMesh(int32_t model, const Vector3Type& scale, const MeshScaleType& how) {
    const int32_t part = how.Part, mode = how.Mode;
    const float x = scale.x, y = scale.y, z = scale.z;
    if (!ValidModel(model)) return;
    if (part >= 0 && !ValidPart(model, part)) return;
    UseMesh(model, false);
    MeshDataType& m = ModelLibrary[model];
    // A negative part means all parts from 1 on; the root at index 0 gets no scale of its own.
    const int32_t first = part >= 0 ? part : 1;
    const int32_t last = part >= 0 ? part : int32_t(m.Parts.Parts.size()) - 1;
    auto scaleVertex = [&](auto& v) { v.X *= x, v.Y *= y, v.Z *= z; };
    if (mode == 0) {
        for (int32_t i = first; i <= last; ++i) m.Parts.Parts[i].Scale = Vector3(x, y, z);
    } else if (mode == 1) {
        for (int32_t i = first; i <= last; ++i) {
            MeshType& p = m.Parts.Parts[i];
            if (p.BlendMode != 0) {
                if (p.BlendModelVertices.empty()) continue;
                for (MeshBlendVertex& v : p.BlendModelVertices) scaleVertex(v);
                ComputePartBounds(p, true);
                // The drawn list is scaled in place and not copied from the model list, because
                // the two can differ: MakeBlendPart gives the drawn vertices base texture
                // coordinates and removes triangles from base parts.
                for (MeshBlendVertex& v : p.BlendVertices) scaleVertex(v);
            } else {
                if (p.ModelVertices.empty()) continue;
                for (MeshVertex& v : p.ModelVertices) scaleVertex(v);
                ComputePartBounds(p);
                for (MeshVertex& v : p.Vertices) scaleVertex(v);
            }
            RefillPartBuffer(p);
        }
        // Part offsets, animation keys and baked positions are lengths too. Left unscaled, parts
        // would keep their old spacing while their vertices grew or shrank. These loops run over
        // the whole model, whichever part was named.
        auto scalePoint = [&](Vector3Type& v) { v.x *= x, v.y *= y, v.z *= z; };
        for (MeshType& p : m.Parts.Parts) {
            scalePoint(p.InitialPosition);
            scalePoint(p.Position);
        }
        for (AnimationSetType& s : m.Animations) {
            for (AnimationType& t : s.Tracks)
                for (AnimationKeyType& k : t.Keys) scalePoint(k.Position);
            for (Vector3Type& b : s.BakedPositions) scalePoint(b);
        }
    }
    UpdateMeshBounds(model);
    // Mode 0 changed no vertices, so it writes no swap even when WriteSwap is set.
    if (mode == 1 && how.WriteSwap) WriteMeshToSwap(model);
}

// Shifts the vertices by the old position minus the new pivot. With Position.x 10 and a pivot at
// 12, a vertex at 5 moves to 3, and 12 + 3 is the same place as 10 + 5. Position itself is not
// written here, so the shape stays in place only once the part is also moved to the pivot.
void TMesh::MovePartPivot(int32_t model, int32_t part, float x, float y, float z) {
    if (!ValidPart(model, part)) return;
    UseMesh(model, false);
    MeshType& p = PartOf(model, part);
    const Vector3Type d = VectorSubtract(p.Position, Vector3(x, y, z));
    auto move = [&](auto& v) { v.X += d.x, v.Y += d.y, v.Z += d.z; };
    if (!p.ModelVertices.empty()) {
        for (MeshVertex& v : p.ModelVertices) move(v);
        ComputePartBounds(p);
    }
    if (DrawnCount(p) >= 3) {
        ForDrawn(p, move);
        RebuildPartBuffer(p);
    }
}

// Applies the inverse of the turn that direction and up describe, so a part then given that same
// direction and up shows its points where they were.
void TMesh::RotatePartGeometry(int32_t model, int32_t part, const Vector3Type& direction,
                               const Vector3Type& up) {
    if (!ValidPart(model, part)) return;
    UseMesh(model, false);
    MeshType& p = PartOf(model, part);
    const MatrixType turn = LocalMatrix(direction, up);
    MatrixType inverse = MatrixIdentity();
    MatrixInvertAffine(turn, inverse);
    auto rotate = [&](auto& v) {
        const Vector3Type r = VectorTransformCoord(Vector3(v.X, v.Y, v.Z), inverse);
        v.X = r.x, v.Y = r.y, v.Z = r.z;
    };
    for (MeshVertex& v : p.ModelVertices) rotate(v);
    ComputePartBounds(p);
    if (DrawnCount(p) >= 3) {
        ForDrawn(p, rotate);
        RebuildPartBuffer(p);
    }
}

// Changes the drawn vertices alone; GetPartDiffuse reads the model lists and still returns the
// former colours.
void TMesh::SetPartColor(int32_t model, int32_t part, uint32_t colour) {
    if (!ValidPart(model, part)) return;
    UseMesh(model, false);
    MeshType& p = PartOf(model, part);
    // In a blend part the top byte of Diffuse is the blend weight that MakeBlendPart took from the
    // red channel, so the top byte of the new colour replaces that weight.
    ForDrawn(p, [&](auto& v) { v.Diffuse = colour; });
    RefillPartBuffer(p);
}

void TMesh::SetPartColors(int32_t model, int32_t part, const std::vector<uint32_t>& colours, bool writeSwap) {
    if (!ValidPart(model, part)) return;
    UseMesh(model, false);
    MeshType& p = PartOf(model, part);
    // The shorter side decides: surplus colours are ignored, and vertices beyond the last colour
    // keep theirs.
    const size_t n = std::min(colours.size(), DrawnCount(p));
    for (size_t i = 0; i < n; ++i) {
        if (p.BlendMode != 0) {
            p.BlendVertices[i].Diffuse = colours[i];
            if (i < p.BlendModelVertices.size()) p.BlendModelVertices[i].Diffuse = colours[i];
        } else {
            p.Vertices[i].Diffuse = colours[i];
            if (i < p.ModelVertices.size()) p.ModelVertices[i].Diffuse = colours[i];
        }
    }
    RefillPartBuffer(p);
    if (writeSwap) WriteMeshToSwap(model);
}

// Gives one entry per model vertex, so the length can exceed the drawn count. A bad handle or the
// root gives an empty list.
MeshDiffuseType TMesh::GetPartDiffuse(int32_t model, int32_t part) {
    MeshDiffuseType out;
    if (!ValidPart(model, part) || part == 0) return out;
    UseMesh(model, true);
    const MeshType& p = PartOf(model, part);
    if (p.BlendMode != 0)
        for (const MeshBlendVertex& v : p.BlendModelVertices) out.push_back(v.Diffuse);
    else
        for (const MeshVertex& v : p.ModelVertices) out.push_back(v.Diffuse);
    return out;
}

// Works on the vertices in memory without calling UseMesh, and does nothing when there are none.
// The model vertices and the bounds keep their former values.
void TMesh::SetPartVertexPositions(int32_t model, int32_t part, const Vector3Type* points, int32_t count) {
    if (!ValidPart(model, part) || !points || count <= 0) return;
    MeshType& p = PartOf(model, part);
    const size_t n = std::min(size_t(count), DrawnCount(p));
    if (n == 0) return;
    for (size_t i = 0; i < n; ++i) {
        if (p.BlendMode != 0)
            p.BlendVertices[i].X = points[i].x, p.BlendVertices[i].Y = points[i].y,
            p.BlendVertices[i].Z = points[i].z;
        else
            p.Vertices[i].X = points[i].x, p.Vertices[i].Y = points[i].y, p.Vertices[i].Z = points[i].z;
    }
    RefillPartBuffer(p);
}

// The positions form one flat run over the parts from 1 on, each part taking as many as it has
// model vertices. With 6 and 9 of them, part 1 reads entries 0 to 5 and part 2 entries 6 to 14.
// The key stands for the contents: a repeated key returns at once, so changed positions need a new
// key.
void TMesh::UsePlacedPositions(int32_t model, int64_t key, const Vector3Type* positions, size_t count) {
    if (!ValidModel(model)) return;
    MeshDataType& m = ModelLibrary[model];
    // Every way of switching placement off becomes -1, so a second such call matches the stored
    // key and returns early.
    if (key < 0 || !positions) key = -1;
    if (key == m.PlacedKey) return;
    if (key >= 0) UseMesh(model, false);  // the drawn vertices the positions go into
    m.PlacedKey = key;
    size_t at = 0;
    for (size_t i = 1; i < m.Parts.Parts.size(); ++i) {
        MeshType& p = m.Parts.Parts[i];
        const size_t own = p.ModelVertices.size();  // the positions this part takes
        // Once the positions run out for one part, no later part is placed either, since the
        // offset only grows.
        p.PlacedOn = key >= 0 && p.BlendMode == 0 && own > 0 && at + own <= count && !p.Vertices.empty();
        if (!p.PlacedOn) {
            // A part that is not placed still uses up its share, or the parts after it would read
            // the wrong positions.
            at += own;
            continue;
        }
        // Drawn vertex k shows model vertex VertexSource[k].
        p.PlacedVertices = p.Vertices;
        // After MakeBlendPart has removed a base part's first triangle, drawn vertex 0 has source
        // 3 and takes the position at + 3. With too short a map, each vertex stands for itself.
        const bool mapped = p.VertexSource.size() >= p.Vertices.size();
        for (size_t k = 0; k < p.PlacedVertices.size(); ++k) {
            const size_t source = mapped ? size_t(p.VertexSource[k]) : k;
            // A source outside the part's share leaves the vertex at its ordinary drawn position.
            if (source >= own) continue;
            const Vector3Type& q = positions[at + source];
            p.PlacedVertices[k].X = q.x, p.PlacedVertices[k].Y = q.y, p.PlacedVertices[k].Z = q.z;
        }
        p.PlacedBufferStale = true;
        at += own;
    }
}

// Returns 0 for a placed part that has no ordinary buffer or too few vertices for a triangle.
uint32_t DrawnBuffer(MeshType& p) {
    if (!p.PlacedOn) return p.VertexBuffer;
    if (!p.VertexBuffer || p.PlacedVertices.size() < 3) return 0;
    const int32_t bytes = int32_t(p.PlacedVertices.size() * sizeof(MeshVertex));
    // Creation already uploads the vertices, so filling is needed only when a later placement has
    // marked an existing buffer stale. If creation gives 0, the next call tries again.
    if (!p.PlacedBuffer) {
        p.PlacedBuffer = CreateMeshVertexBuffer(p.PlacedVertices.data(), bytes, MeshVertexFormat);
    } else if (p.PlacedBufferStale) {
        FillMeshVertexBuffer(p.PlacedBuffer, p.PlacedVertices.data(), bytes);
    }
    p.PlacedBufferStale = false;
    return p.PlacedBuffer;
}

// The array needs room for two floats per vertex. A negative count asks for the whole list, and
// the result is the number of pairs written.
int32_t TMesh::GetPartTexCoords(int32_t model, int32_t part, float* pairs, int32_t count) const {
    if (!ValidPart(model, part) || !pairs) return 0;
    const MeshType& p = PartOf(model, part);
    if (count < 0) count = int32_t(p.Vertices.size());
    const size_t n = std::min(size_t(count), DrawnCount(p));
    for (size_t i = 0; i < n; ++i) {
        // In a blend part U and V belong to the base layer; the part's own coordinates are in U2
        // and V2.
        pairs[2 * i] = p.BlendMode != 0 ? p.BlendVertices[i].U : p.Vertices[i].U;
        pairs[2 * i + 1] = p.BlendMode != 0 ? p.BlendVertices[i].V : p.Vertices[i].V;
    }
    return int32_t(n);
}

void TMesh::SetPartTexCoords(int32_t model, int32_t part, const float* pairs, int32_t count) {
    if (!ValidPart(model, part) || !pairs || count <= 0) return;
    MeshType& p = PartOf(model, part);
    const size_t n = std::min(size_t(count), DrawnCount(p));
    for (size_t i = 0; i < n; ++i) {
        if (p.BlendMode != 0)
            p.BlendVertices[i].U = pairs[2 * i], p.BlendVertices[i].V = pairs[2 * i + 1];
        else
            p.Vertices[i].U = pairs[2 * i], p.Vertices[i].V = pairs[2 * i + 1];
    }
    RefillPartBuffer(p);
}

void TMesh::GetPartTriangle(int32_t model, int32_t part, int32_t triangle, MeshBlendVertex corners[3]) const {
    // The corners are filled before any check, so a bad handle or triangle number still leaves
    // defined values with NY set to 1.
    for (int k = 0; k < 3; ++k) {
        corners[k] = MeshBlendVertex();
        corners[k].NY = 1;
    }
    if (!ValidPart(model, part) || triangle < 0) return;
    const MeshType& p = PartOf(model, part);
    const size_t first = size_t(triangle) * 3;
    // Triangle 2 uses vertices 6 to 8 and so needs at least 9 drawn ones.
    if (first + 3 > DrawnCount(p)) return;
    for (size_t k = 0; k < 3; ++k) {
        if (p.BlendMode != 0) {
            corners[k] = p.BlendVertices[first + k];
            continue;
        }
        const MeshVertex& v = DrawnVertices(p)[first + k];
        MeshBlendVertex& c = corners[k];
        c.X = v.X, c.Y = v.Y, c.Z = v.Z;
        c.NX = v.NX, c.NY = v.NY, c.NZ = v.NZ;
        c.U = v.U, c.V = v.V;
        if (!p.Visible) c.U2 = v.U, c.V2 = v.V;
    }
}

void TMesh::GetPartWorldCorners(int32_t model, int32_t part, std::vector<Vector3Type>& corners) {
    corners.clear();
    if (!ValidPart(model, part) || part < 1) return;
    UseMesh(model, true);
    const MeshType& p = PartOf(model, part);
    const MatrixType world = PartWorldMatrix(model, part);
    auto take = [&](const auto& list) {
        // Leftover vertices that form no triangle are dropped: 8 vertices give 6 corners.
        const size_t whole = list.size() / 3 * 3;
        corners.reserve(whole);
        for (size_t i = 0; i < whole; ++i) {
            float at[4];  // the world matrix is affine and taken by a row vector, as the device takes it
            ClipOf(world, Vector3(list[i].X, list[i].Y, list[i].Z), at);
            corners.push_back(Vector3(at[0], at[1], at[2]));
        }
    };
    if (p.BlendMode != 0)
        take(p.BlendVertices);
    else
        take(DrawnVertices(p));
}

// Reads the model vertex in the part's own space, before any world matrix. A bad index gives the
// origin, which a real vertex may also hold, so check the index against GetPartVertexCount first.
Vector3Type TMesh::GetVertexPosition(int32_t model, int32_t part, int32_t vertex) {
    if (!ValidPart(model, part) || part == 0) return Vector3(0, 0, 0);
    UseMesh(model, true);
    const MeshType& p = PartOf(model, part);
    if (vertex < 0 || size_t(vertex) >= p.ModelVertices.size()) return Vector3(0, 0, 0);
    const MeshVertex& v = p.ModelVertices[size_t(vertex)];
    return Vector3(v.X, v.Y, v.Z);
}

// Counts model vertices, the range GetVertexPosition accepts, and not the drawn ones.
int32_t TMesh::GetPartVertexCount(int32_t model, int32_t part) {
    if (!ValidPart(model, part) || part == 0) return 0;
    UseMesh(model, true);
    return int32_t(PartOf(model, part).ModelVertices.size());
}
