// Stencil shadow volumes: the edge bookkeeping that finds a model's silhouette for a light
// direction, the volume pushed away from the light and kept in the placed object's record,
// the two stencil passes that count volume faces, and the full-screen quad that darkens
// every pixel inside a volume with ShadowColor.
//
// The edge lists hold MaxShadowEdges records each; a model with more edges gets a volume
// from the edges that fit. The lookup of an edge goes through an open-addressed index, so
// a build costs one probe per triangle side instead of a scan of the list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Screen.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"

uint32_t ShadowColor = 0x40000000u;

namespace {

constexpr uint32_t EdgeSlotCount = 1u << 17;  // more than twice MaxShadowEdges

uint32_t EdgeHash(int32_t lo, int32_t hi) {
    uint32_t h = uint32_t(lo) * 0x9E3779B1u ^ (uint32_t(hi) + 0x7F4A7C15u) * 0x85EBCA77u;
    return h ^ (h >> 15);
}

struct ScreenColorVertex {
    float X, Y, Z, Rhw;
    uint32_t Diffuse;
};
static_assert(sizeof(ScreenColorVertex) == 20);

// The face normal's helpers, inline for the per-triangle loop; a zero vector normalises
// to (0, 0, 1) as the library's VectorNormalize does.
inline Vector3Type Sub(const Vector3Type& a, const Vector3Type& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3Type Cross(const Vector3Type& a, const Vector3Type& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3Type Unit(const Vector3Type& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l == 0 ? Vector3Type{0, 0, 1} : Vector3Type{v.x / l, v.y / l, v.z / l};
}

DrawMatrixType ToDraw(const MatrixType& m) {
    DrawMatrixType d;
    std::memcpy(d.m, m.m, sizeof d.m);
    return d;
}

// The builder's scratch: one set, as there is one mesh engine. Kept here so no other file
// can lean on it between builds.
std::vector<ShadowEdgeType> EdgeList;
std::vector<ShadowEdgeType> SilhouetteList;
struct EdgeSlotType {  // valid while Stamp equals EdgeStamp
    uint32_t Stamp, Index;
    int32_t Lo, Hi;
};
std::vector<EdgeSlotType> EdgeSlots;  // open-addressed index of EdgeList by vertex pair
uint32_t EdgeStamp = 1, EdgeMask = 0, EdgeSlotsUsed = 0;
std::vector<int32_t> ShadowDrawnOf;     // model vertex -> drawn vertex of the part being built
std::vector<int32_t> ShadowGroupOf;     // drawn vertex -> its group's representative
std::vector<Vector3Type> ShadowPoints;  // representative -> position
std::vector<Vector3Type> ShadowCorners;

// The index of an empty edge list is sized for the edges a build expects: a small model
// probes a small table. The table itself only grows; slots past the mask keep old stamps.
void SizeEdgeIndex(uint32_t expected) {
    if (!EdgeList.empty()) return;
    uint32_t size = 1024;
    while (size < 2 * std::min<uint32_t>(expected, MaxShadowEdges)) size *= 2;
    if (EdgeSlots.size() < size) EdgeSlots.assign(size, EdgeSlotType{0, 0, 0, 0});
    EdgeMask = size - 1;
    EdgeSlotsUsed = 0;
}

// The slot of the pair, or the empty slot where it would go.
uint32_t EdgeSlotOf(int32_t a, int32_t b) {
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    uint32_t s = EdgeHash(lo, hi) & EdgeMask;
    while (EdgeSlots[s].Stamp == EdgeStamp && (EdgeSlots[s].Lo != lo || EdgeSlots[s].Hi != hi))
        s = (s + 1) & EdgeMask;
    return s;
}

using TSS = TextureStageStateId;

// The states both stencil draws leave behind.
constexpr auto LeaveShadowBlock = JoinStates(
    std::to_array<DeviceStateType>({
        RenderState(RenderStateId::ZWriteEnable, 1),
        RenderState(RenderStateId::StencilEnable, 0),
        RenderState(RenderStateId::CullMode, CullModeType::CW),
        RenderState(RenderStateId::FogEnable, 0),
        RenderState(RenderStateId::AlphaBlendEnable, 0),
        RenderState(RenderStateId::SrcBlend, BlendFactor::SrcColor),
        RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcColor),
    }),
    StageOps(0, TextureOp::Modulate, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Diffuse),
    std::to_array<DeviceStateType>({
        RenderState(RenderStateId::StencilRef, 1),
        RenderState(RenderStateId::StencilFunc, CompareFunc::LessEqual),
        RenderState(RenderStateId::StencilPass, StencilOperation::Keep),
        RenderState(RenderStateId::FillMode, FillModeType::Solid),
        RenderState(RenderStateId::ShadeMode, ShadeModeType::Gouraud),
        RenderState(RenderStateId::ZEnable, DepthBufferMode::UseW),
        RenderState(RenderStateId::ZFunc, CompareFunc::Less),
        RenderState(RenderStateId::AlphaTestEnable, 0),
        RenderState(RenderStateId::AlphaRef, 0),
        RenderState(RenderStateId::AlphaFunc, CompareFunc::Greater),
    }));

void LeaveShadowStates(TDrawDevice& d) {
    ApplyDeviceStates(d, LeaveShadowBlock);
    d.LightEnable(0, false);
    d.SetRenderState(RenderStateId::Lighting, 0);
}

// Both volume passes: depth tested but not written, every stencil comparison passing, and
// a blend (zero, one) that leaves the colour as it is.
constexpr DeviceStateType ShadowVolumeBlock[] = {
    StageState(0, TSS::ColorOp, TextureOp::Modulate),
    StageState(0, TSS::ColorArg1, TextureArg::Texture),
    StageState(0, TSS::ColorArg2, TextureArg::Diffuse),
    StageState(0, TSS::AlphaOp, TextureOp::SelectArg1),
    StageState(0, TSS::AlphaArg1, TextureArg::Texture),
    StageState(1, TSS::ColorOp, TextureOp::Modulate),
    StageState(1, TSS::ColorArg1, TextureArg::Texture),
    StageState(1, TSS::ColorArg2, TextureArg::Current),
    StageState(1, TSS::AlphaOp, TextureOp::SelectArg1),
    StageState(1, TSS::AlphaArg1, TextureArg::Texture),
    RenderState(RenderStateId::AlphaRef, 0),
    RenderState(RenderStateId::ZFunc, CompareFunc::Less),
    RenderState(RenderStateId::ZWriteEnable, 0),
    RenderState(RenderStateId::StencilEnable, 1),
    RenderState(RenderStateId::StencilFunc, CompareFunc::Always),
    RenderState(RenderStateId::StencilZFail, StencilOperation::Keep),
    RenderState(RenderStateId::StencilFail, StencilOperation::Keep),
    RenderState(RenderStateId::StencilRef, 1),
    RenderState(RenderStateId::StencilMask, 0xFFFFFFFFu),
    RenderState(RenderStateId::StencilWriteMask, 0xFFFFFFFFu),
    RenderState(RenderStateId::AlphaBlendEnable, 1),
    RenderState(RenderStateId::SrcBlend, BlendFactor::Zero),
    RenderState(RenderStateId::DestBlend, BlendFactor::One),
};

// The darkening quad: no depth, drawn where the stencil count is above 0, blended by its
// alpha. No texture is bound: the stage takes the diffuse colour alone, so the quad comes
// out in ShadowColor whatever an empty stage would give under MODULATE.
constexpr DeviceStateType ShadowShadeBlock[] = {
    RenderState(RenderStateId::ZEnable, 0),
    RenderState(RenderStateId::ZWriteEnable, 0),
    RenderState(RenderStateId::StencilEnable, 1),
    RenderState(RenderStateId::StencilRef, 0),
    RenderState(RenderStateId::StencilFunc, CompareFunc::Less),
    RenderState(RenderStateId::StencilPass, StencilOperation::Keep),
    RenderState(RenderStateId::FogEnable, 0),
    RenderState(RenderStateId::AlphaBlendEnable, 1),
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha),
    StageState(0, TSS::ColorOp, TextureOp::SelectArg2),
    StageState(0, TSS::ColorArg2, TextureArg::Diffuse),
    StageState(0, TSS::AlphaOp, TextureOp::SelectArg2),
    StageState(0, TSS::AlphaArg2, TextureArg::Diffuse),
    StageState(1, TSS::ColorOp, TextureOp::Disable),
};

}  // namespace

// Edge bookkeeping --------------------------------------------------------------------

void TMesh::ClearEdges() {
    EdgeList.clear();
    SilhouetteList.clear();
    EdgeSlotsUsed = 0;
    if (++EdgeStamp == 0) {  // the stamps wrapped: forget every slot
        for (EdgeSlotType& e : EdgeSlots) e.Stamp = 0;
        EdgeStamp = 1;
    }
}

void TMesh::ResetShadowVolumes() {
    ShadowVolumeCount = 0;
    ClearEdges();
}

const std::vector<ShadowEdgeType>& TMesh::Edges() const { return EdgeList; }
const std::vector<ShadowEdgeType>& TMesh::SilhouetteEdges() const { return SilhouetteList; }

int32_t TMesh::FindEdge(int32_t a, int32_t b) const {
    if (EdgeSlots.empty() || EdgeList.empty()) return -1;
    const uint32_t s = EdgeSlotOf(a, b);
    return EdgeSlots[s].Stamp == EdgeStamp ? int32_t(EdgeSlots[s].Index) : -1;
}

bool TMesh::AddEdge(int32_t a, int32_t b, bool lit) {
    if (EdgeList.empty() && EdgeMask == 0) SizeEdgeIndex(MaxShadowEdges);
    if (EdgeSlotsUsed * 2 >= EdgeMask + 1) {
        // More pairs than the table was sized for: move to the full size, keeping each
        // pair's first record.
        EdgeMask = EdgeSlotCount - 1;
        EdgeSlots.assign(EdgeSlotCount, EdgeSlotType{0, 0, 0, 0});
        EdgeSlotsUsed = 0;
        for (size_t i = 0; i < EdgeList.size(); ++i) {
            const uint32_t s = EdgeSlotOf(EdgeList[i].A, EdgeList[i].B);
            if (EdgeSlots[s].Stamp == EdgeStamp) continue;
            EdgeSlots[s] = EdgeSlotType{EdgeStamp, uint32_t(i), std::min(EdgeList[i].A, EdgeList[i].B),
                                        std::max(EdgeList[i].A, EdgeList[i].B)};
            ++EdgeSlotsUsed;
        }
    }
    // The index names the first record of each vertex pair, as a scan from the start would.
    const uint32_t s = EdgeSlotOf(a, b);
    if (EdgeSlots[s].Stamp == EdgeStamp) {
        ShadowEdgeType& e = EdgeList[EdgeSlots[s].Index];
        if (!lit) {
            ++e.Unlit;
            return true;
        }
        if (e.Lit < 1) e.A = a, e.B = b;
        if (++e.Lit >= 2) {
            e.Lit = 1;
            if (int32_t(EdgeList.size()) >= MaxShadowEdges) return false;
            EdgeList.push_back(ShadowEdgeType{a, b, 1, 0});
        }
        return true;
    }
    if (int32_t(EdgeList.size()) >= MaxShadowEdges) return false;
    EdgeSlots[s] = EdgeSlotType{EdgeStamp, uint32_t(EdgeList.size()), std::min(a, b), std::max(a, b)};
    ++EdgeSlotsUsed;
    EdgeList.push_back(lit ? ShadowEdgeType{a, b, 1, 0} : ShadowEdgeType{a, b, 0, 1});
    return true;
}

void TMesh::CollectSilhouetteEdges() {
    if (EdgeList.empty()) return;
    SilhouetteList.clear();
    for (const ShadowEdgeType& e : EdgeList)
        if (e.Lit == 1) SilhouetteList.push_back(e);
}

// The volume --------------------------------------------------------------------------

void TMesh::BuildShadowVolume(int32_t model, int32_t object, const ShadowVolumeBuildType& how) {
    const int32_t part = how.Part, kind = how.Kind, bufferIndex = how.BufferIndex;
    const float length = how.Length;
    if (ShadowLevel <= 0 || !ValidModel(model)) return;
    const int32_t partCount = GetPartCount(model);
    if (part >= partCount || partCount < 2) return;
    if (object < 0 || object >= int32_t(MapObjectList.size()) || bufferIndex < 0 || bufferIndex > 1) return;
    if (!ModelLibrary[model].Resident) UseMesh(model, false);
    MapObjectItemType& obj = MapObjectList[size_t(object)];
    const Vector3Type light = VectorNormalize(how.Light);
    ShadowCorners.clear();
    obj.ShadowVolumeSize = 0;
    obj.ShadowVolumeData.clear();

    Vector3Type P, D, U;
    GetPartWorldPosition(model, 1, -1, 1, P);
    GetPartWorldOrientation(model, 1, -1, D, U);
    MatrixType view = MatrixIdentity(), world = MatrixIdentity();
    MatrixLookAt(P, VectorAdd(P, D), U, view);
    MatrixInvertAffine(view, world);
    const Vector3Type L = VectorNormalize(VectorTransformCoord(light, world));

    const int32_t first = part > 0 ? part : 1, last = part > 0 ? part : partCount - 1;
    size_t sides = 0;
    for (int32_t pi = first; pi <= last; ++pi) sides += PartOf(model, pi).Vertices.size();
    SizeEdgeIndex(uint32_t(std::min<size_t>(sides, MaxShadowEdges)));
    for (int32_t pi = first; pi <= last; ++pi) {
        MeshDataType& m = ModelLibrary[model];
        const MeshType& p = m.Parts.Parts[size_t(pi)];
        if (m.VertexGroups.empty() || m.GroupBase.size() != p.ModelVertices.size())
            BuildVertexGroups(model, p, 1e-6f);
        const std::vector<int32_t>& base = m.GroupBase;
        // Drawn vertex i shows model vertex VertexSource[i]; positions come from the drawn
        // vertex of a group's representative, or from the model when it is not drawn.
        const size_t models = p.ModelVertices.size(), drawn = p.Vertices.size();
        if (drawn == 0) continue;
        ShadowDrawnOf.assign(models, -1);
        ShadowGroupOf.resize(drawn);
        ShadowPoints.resize(models);
        const bool mapped = p.VertexSource.size() >= drawn;
        for (size_t i = 0; i < drawn; ++i) {
            const int32_t src = mapped ? p.VertexSource[i] : int32_t(i);
            const bool ok = src >= 0 && size_t(src) < models;
            if (ok && ShadowDrawnOf[size_t(src)] < 0) ShadowDrawnOf[size_t(src)] = int32_t(i);
            ShadowGroupOf[i] = ok ? base[size_t(src)] : -1;
        }
        // Each group's position: its representative's drawn vertex, or its model vertex
        // when the representative is not drawn.
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        bool any = false;
        for (size_t i = 0; i < drawn; ++i) {
            const int32_t g = ShadowGroupOf[i];
            if (g < 0) continue;
            const int32_t d = ShadowDrawnOf[size_t(g)];
            const MeshVertex& x = d >= 0 ? DrawnVertices(p)[size_t(d)] : p.ModelVertices[size_t(g)];
            ShadowPoints[size_t(g)] = Vector3Type{x.X, x.Y, x.Z};
            if (!any) {
                lo[0] = hi[0] = x.X, lo[1] = hi[1] = x.Y, lo[2] = hi[2] = x.Z;
                any = true;
            }
            lo[0] = std::min(lo[0], x.X), hi[0] = std::max(hi[0], x.X);
            lo[1] = std::min(lo[1], x.Y), hi[1] = std::max(hi[1], x.Y);
            lo[2] = std::min(lo[2], x.Z), hi[2] = std::max(hi[2], x.Z);
        }
        const Vector3Type* points = ShadowPoints.data();
        const Vector3Type apex = Vector3((lo[0] + hi[0]) / 2, lo[1] + 1, (lo[2] + hi[2]) / 2);
        bool full = false;
        for (size_t t = 0; t + 2 < drawn && !full; t += 3) {
            const int32_t a = ShadowGroupOf[t], b = ShadowGroupOf[t + 1], c = ShadowGroupOf[t + 2];
            if (a < 0 || b < 0 || c < 0) continue;
            const Vector3Type &A = points[a], &B = points[b], &C = points[c];
            const Vector3Type n = Cross(Unit(Sub(C, B)), Unit(Sub(B, A)));
            const bool lit = n.x * L.x + n.y * L.y + n.z * L.z < 0;
            full = !AddEdge(a, b, lit) || !AddEdge(b, c, lit) || !AddEdge(c, a, lit);
        }
        CollectSilhouetteEdges();
        // A light along the ground plane never reaches it: such corners are pushed by the
        // volume length instead of by an endless distance.
        const bool flatLight = std::fabs(L.y) < 1e-6f;
        const float height = obj.HeightOffset;
        auto push = [&](const Vector3Type& x) {
            const float k = (kind == 0 || flatLight) ? length : std::fabs((x.y + height) / L.y);
            return Vector3Type{x.x + L.x * k, x.y + L.y * k, x.z + L.z * k};
        };
        const float floorY = lo[1] + 1;
        size_t at = ShadowCorners.size();
        ShadowCorners.resize(at + SilhouetteList.size() * 6);
        Vector3Type* out = ShadowCorners.data();
        for (const ShadowEdgeType& e : SilhouetteList) {
            const Vector3Type E = points[e.A], H = points[e.B];
            const Vector3Type E2 = push(E), H2 = push(H);
            Vector3Type* q = out + at;
            if (kind == 1) {
                q[0] = apex, q[1] = apex, q[3] = apex;
            } else if (kind == 2) {
                q[0] = Vector3Type{0, floorY, E.z}, q[1] = q[3] = Vector3Type{0, floorY, H.z};
            } else {
                q[0] = E, q[1] = q[3] = H;
            }
            q[2] = q[5] = E2;
            q[4] = H2;
            at += 6;
        }
    }
    obj.ShadowVolumeSize = int32_t(ShadowCorners.size() / 3);
    const uint8_t* corners = reinterpret_cast<const uint8_t*>(ShadowCorners.data());
    obj.ShadowVolumeData.assign(corners, corners + ShadowCorners.size() * sizeof(Vector3Type));
    if (obj.ShadowVolumeBuffers.size() < 2) obj.ShadowVolumeBuffers.resize(2, 0);
    int32_t& buffer = obj.ShadowVolumeBuffers[size_t(bufferIndex)];
    if (buffer) ReleaseMeshVertexBuffer(uint32_t(buffer));
    buffer = 0;
    if (obj.ShadowVolumeSize > 0 && how.Upload)
        buffer = int32_t(CreateMeshVertexBuffer(obj.ShadowVolumeData.data(),
                                                int32_t(obj.ShadowVolumeData.size()), FormatPositionVertex));
}

void TMesh::DrawShadowVolume(int32_t model, int32_t part, int32_t bufferIndex, int32_t object) {
    TDrawDevice* dev = D3DDevice;
    if (ShadowLevel < 1 || !dev || !ValidPart(model, part) || GetPartCount(model) < 2) return;
    if (object < 0 || object >= int32_t(MapObjectList.size()) || bufferIndex < 0 || bufferIndex > 1) return;
    TDrawDevice& d = *dev;
    Light.DisableLighting();
    Vector3Type P, D, U;
    GetPartWorldPosition(model, 1, -1, 1, P);
    GetPartWorldOrientation(model, 1, -1, D, U);
    MatrixType view = MatrixIdentity(), world = MatrixIdentity();
    MatrixLookAt(P, VectorAdd(P, D), U, view);
    MatrixInvertAffine(view, world);
    const Vector3Type& s = PartOf(model, part).Scale;
    d.SetTransform(TransformId::World, ToDraw(MatrixMultiply(world, MatrixScaling(s.x, s.y, s.z))));

    MapObjectItemType& obj = MapObjectList[size_t(object)];
    if (obj.ShadowVolumeSize < 1) return;
    // The triangle count must match the corners held; a record edited elsewhere draws
    // only what its data holds.
    const int32_t triangles = std::min<int32_t>(
        obj.ShadowVolumeSize, int32_t(obj.ShadowVolumeData.size() / (3 * sizeof(Vector3Type))));
    if (triangles < 1) return;
    if (obj.ShadowVolumeBuffers.size() < 2) obj.ShadowVolumeBuffers.resize(2, 0);
    int32_t& buffer = obj.ShadowVolumeBuffers[size_t(bufferIndex)];
    if (!buffer)
        buffer = int32_t(CreateMeshVertexBuffer(obj.ShadowVolumeData.data(),
                                                int32_t(obj.ShadowVolumeData.size()), FormatPositionVertex));
    d.SetTexture(0, 0);
    d.SetTexture(1, 0);
    ApplyDeviceStates(d, ShadowVolumeBlock);
    ShadowVolumeCount = triangles;
    d.SetRenderState(RenderStateId::StencilPass, StencilOperation::Incr);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::CCW);
    d.SetStreamSource(VertexBufferId(buffer), 12);
    d.SetVertexFormat(FormatPositionVertex);
    d.BeginDrawnBounds();
    d.DrawPrimitive(0, triangles);
    SpriteRectType drawn;
    ShadowVolumeReachType& reach = ShadowVolumeReach;
    if (!d.EndDrawnBounds(drawn)) {
        reach.Open = true;
    } else if (drawn.right > drawn.left && drawn.bottom > drawn.top) {
        ScreenRectType& r = reach.Rect;
        if (!reach.Any) r = {drawn.left, drawn.top, drawn.right, drawn.bottom};
        r.Left = std::min(r.Left, drawn.left), r.Top = std::min(r.Top, drawn.top);
        r.Right = std::max(r.Right, drawn.right), r.Bottom = std::max(r.Bottom, drawn.bottom);
        reach.Any = true;
    }
    d.SetRenderState(RenderStateId::StencilPass, StencilOperation::Decr);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    d.DrawPrimitive(0, triangles);
    LeaveShadowStates(d);
}

// The darkening quad ------------------------------------------------------------------

void TMesh::FillShadowQuad() {
    ShadowQuadColor = ShadowColor;
    WriteShadowQuad();
}

void TMesh::WriteShadowQuad() {
    const float w = float(ScreenWidth), h = float(ScreenHeight);
    const uint32_t c = ShadowQuadColor;
    const ScreenColorVertex quad[6] = {{0, 0, 0, 1, c}, {0, h, 0, 1, c}, {w, h, 0, 1, c},
                                       {w, h, 0, 1, c}, {w, 0, 0, 1, c}, {0, 0, 0, 1, c}};
    if (ShadowQuadBuffer)
        FillMeshVertexBuffer(ShadowQuadBuffer, quad, int32_t(sizeof quad));
    else
        ShadowQuadBuffer = CreateMeshVertexBuffer(quad, int32_t(sizeof quad), FormatScreenColorVertex);
}

void TMesh::DrawShadowShade() {
    TDrawDevice* dev = D3DDevice;
    // The volumes' reach is this shade's; the next volumes start a new one.
    const ShadowVolumeReachType reach = ShadowVolumeReach;
    ShadowVolumeReach = ShadowVolumeReachType{};
    if (ShadowLevel <= 0 || !dev) return;
    TDrawDevice& d = *dev;
    Light.DisableLighting();
    if (ShadowVolumeCount <= 0) return;
    if (!ShadowQuadBuffer) WriteShadowQuad();
    // Outside the volumes' reach the count is 0: the quad would shade nothing there and the
    // clear would change nothing, and both cost a pass over the whole target.
    const uint32_t scissorWas = d.GetRenderState(RenderStateId::ScissorTestEnable);
    const SpriteRectType rectWas = d.GetScissorRect();
    if (!reach.Open) {
        const ScreenRectType& r = reach.Rect;
        d.SetScissorRect(reach.Any ? SpriteRectType{r.Left, r.Top, r.Right, r.Bottom} : SpriteRectType{});
        d.SetRenderState(RenderStateId::ScissorTestEnable, 1);
    }
    d.SetTexture(0, 0);
    d.SetTexture(1, 0);
    ApplyDeviceStates(d, ShadowShadeBlock);
    d.SetStreamSource(VertexBufferId(ShadowQuadBuffer), 20);
    d.SetVertexFormat(FormatScreenColorVertex);
    d.DrawPrimitive(0, 2);
    LeaveShadowStates(d);
    d.Clear(ClearFlag::Stencil, 0, 1.0f, 0);
    if (!reach.Open) {
        d.SetScissorRect(rectWas);
        d.SetRenderState(RenderStateId::ScissorTestEnable, scissorWas);
    }
}

void TMesh::ResetAnimationState() {
    EdgeList.clear();
    SilhouetteList.clear();
    std::vector<EdgeSlotType>().swap(EdgeSlots);
    EdgeStamp = 1;
    EdgeMask = 0;
    EdgeSlotsUsed = 0;
    ShadowVolumeCount = 0;
    ShadowVolumeReach = ShadowVolumeReachType{};
    ShadowQuadBuffer = 0;
    ShadowQuadColor = 0x40000000u;
    ShadowDrawnOf.clear();
    ShadowCorners.clear();
    ShadowGroupOf.clear();
    ShadowPoints.clear();
}
