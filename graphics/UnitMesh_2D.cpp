// The 2D layer: two lists of textured screen quads, two glyph batches for the bitmap
// font, panels, the fixed full-screen and target-sized quads, the letterbox bars and
// sprite draws. Everything is in pre-transformed screen vertices (pixels, z 0, rhw 1),
// built on the processor when added and uploaded once per draw.
//
// Texture coordinates of a source rectangle run from left / size to right / size for
// screen quads as for glyphs (no "+ 1" on the right or bottom edge).
//
// This file also sets up and tears down the drawing state of the mesh engine: the
// materials, the batch pools and the 2D buffers.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitUtils.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"

namespace {

constexpr int32_t ScreenQuadVertices = ScreenQuadTriangles * 3;
constexpr int32_t GlyphVertices = GlyphTriangles * 3;

// (left, top), (left, bottom), (right, bottom), (right, bottom), (right, top), (left, top).
template <typename Vertex>
void FillQuad(Vertex* v, float left, float top, float right, float bottom, uint32_t colour, float u0,
              float v0, float u1, float v1) {
    const float xs[6] = {left, left, right, right, right, left};
    const float ys[6] = {top, bottom, bottom, bottom, top, top};
    const float us[6] = {u0, u0, u1, u1, u1, u0};
    const float vs[6] = {v0, v1, v1, v1, v0, v0};
    for (int i = 0; i < 6; ++i) {
        v[i] = Vertex();
        v[i].X = xs[i], v[i].Y = ys[i], v[i].Z = 0, v[i].Rhw = 1;
        v[i].Diffuse = colour;
        v[i].U = us[i], v[i].V = vs[i];
    }
}

using TSS = TextureStageStateId;

// Drawn over everything, blended by alpha, no alpha test: the overlays and bars.
constexpr DeviceStateType OverlayBlock[] = {
    RenderState(RenderStateId::ZFunc, CompareFunc::Always),
    RenderState(RenderStateId::ZWriteEnable, 0),
    RenderState(RenderStateId::AlphaBlendEnable, 1),
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha),
    RenderState(RenderStateId::AlphaTestEnable, 0),
};
// What the quad lists, glyphs and panels add to it: a plain additive blend, no fog.
constexpr DeviceStateType Screen2DBlock[] = {
    RenderState(RenderStateId::BlendOp, BlendOperation::Add),
    RenderState(RenderStateId::AlphaRef, 0),
    RenderState(RenderStateId::FogEnable, 0),
};
// The overlays' depth states put back after the movie bars.
constexpr DeviceStateType DepthBackBlock[] = {
    RenderState(RenderStateId::ZFunc, CompareFunc::Less),
    RenderState(RenderStateId::ZWriteEnable, 1),
};

// The stages of every 2D draw: stage 0 the texture times the given colour argument (the
// vertex colour or the texture factor), stage 1 passing it on with the same alpha.
constexpr std::array<DeviceStateType, 14> ScreenStages(uint32_t colour) {
    return JoinStates(std::to_array({StageState(0, TSS::TexCoordIndex, 0)}),
                      StageOps(0, TextureOp::Modulate, colour, TextureOp::Modulate, colour),
                      std::to_array({StageState(1, TSS::TexCoordIndex, 1)}),
                      StageOps(1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, colour));
}
constexpr std::array<DeviceStateType, 14> DiffuseStageBlock = ScreenStages(TextureArg::Diffuse);
constexpr std::array<DeviceStateType, 14> FactorStageBlock = ScreenStages(TextureArg::TFactor);

// Depth off, alpha blending on, no alpha test, fog or lighting.
void Common2DStates(TDrawDevice& d) {
    ApplyDeviceStates(d, OverlayBlock);
    ApplyDeviceStates(d, Screen2DBlock);
    Light.DisableLighting();
    d.SetTexture(1, 0);
    d.SetVertexFormat(FormatScreenVertex);
}

// The overlay quad, the shadow map's copy and the movie bars show their picture as it is
// (the texels times the quads' white), however the draw before them left the stages: drawn
// straight after the world, an overlay meets whatever the world's last pass set, and the
// water's bump stage passes the vertex colour through without the texels, which turned a
// dark mask laid over a pond white. The glow and combine quads change no state: their
// callers set the stages they blend with.
void OverlayStates(TDrawDevice& d) {
    ApplyDeviceStates(d, OverlayBlock);
    ApplyDeviceStates(d, DiffuseStageBlock);
    Light.DisableLighting();
    d.SetTexture(1, 0);
}

template <typename Vertex> uint32_t MakeBuffer(const Vertex* vertices, int32_t count, uint32_t format) {
    return CreateMeshVertexBuffer(vertices, int32_t(sizeof(Vertex)) * count, format);
}

// The fixed quads get their buffers at their first draw, so an engine that never draws
// them holds none.
template <typename Vertex>
uint32_t FixedBuffer(uint32_t& buffer, const Vertex* vertices, int32_t count, uint32_t format) {
    if (!buffer) buffer = MakeBuffer(vertices, count, format);
    return buffer;
}

void ReleaseBuffer(uint32_t& buffer) {
    if (buffer) ReleaseMeshVertexBuffer(buffer);
    buffer = 0;
}

// Uploads count vertices, making the buffer (whole capacity) on the first upload.
void UploadScreenVertices(uint32_t& buffer, const std::vector<ScreenVertexType>& vertices, int32_t count) {
    if (count <= 0 || vertices.empty()) return;
    if (!buffer)
        buffer = MakeBuffer(vertices.data(), int32_t(vertices.size()), FormatScreenVertex);
    else
        FillMeshVertexBuffer(buffer, vertices.data(), int32_t(sizeof(ScreenVertexType)) * count);
}

}  // namespace

void TMesh::InitDrawing() {
    ResetDrawing();
    MeshMaterialType& m0 = MaterialList[0];
    MeshMaterialType& m1 = MaterialList[1];
    m0 = m1 = MeshMaterialType();
    for (int c = 0; c < 4; ++c) {
        m0.Diffuse[c] = 1, m0.Ambient[c] = 0.6f, m0.Specular[c] = 1, m0.Emissive[c] = 0;
        m1.Diffuse[c] = m1.Ambient[c] = m1.Specular[c] = m1.Emissive[c] = 0.6f;
    }
    m0.Power = 0;
    m1.Power = 1;
    CurrentMaterial = 1;
    SelectMaterial(0);  // material 0 becomes the device material

    BatchList.assign(size_t(BatchCount), MeshParticleItemType());
    MultiBatchList.assign(size_t(MultiBatchCount), MeshParticleMultiItemType());
    for (MeshMenuItemType& list : ScreenQuadLists) list.Vertices.assign(size_t(ScreenQuadVertices), {});
    Font.Vertices[0].assign(size_t(GlyphVertices), {});
    Font.Vertices[1].assign(size_t(GlyphVertices), {});

    const float w = float(ScreenWidth), h = float(ScreenHeight);
    FillQuad(OverlayQuad, /*left=*/-1, /*top=*/-1, w, h, /*colour=*/0xFFFFFFFFu, /*u0=*/0, /*v0=*/0, /*u1=*/1,
             /*v1=*/1);
    FillQuad(GlowQuad, /*left=*/0, /*top=*/0, /*right=*/256, /*bottom=*/256, /*colour=*/0xFFFFFFFFu, /*u0=*/0,
             /*v0=*/0, /*u1=*/1, /*v1=*/1);
    FillQuad(ShadowMapQuad, /*left=*/0, /*top=*/0, /*right=*/1024, /*bottom=*/512, /*colour=*/0xFFFFFFFFu,
             /*u0=*/0, /*v0=*/0, /*u1=*/1, /*v1=*/1);
    FillQuad(CombineQuad, /*left=*/-1, /*top=*/-1, w, h, /*colour=*/0xFFFFFFFFu, /*u0=*/0, /*v0=*/0, /*u1=*/1,
             /*v1=*/1);
    for (ScreenVertex2Type& v : CombineQuad) v.U2 = v.U, v.V2 = v.V;
    const float bar =
        float((ScreenHeight - int32_t(std::nearbyint(float(ScreenHeight) * MovieBarPicture))) / 2);
    FillQuad(MovieBars, /*left=*/0, /*top=*/0, w, bar, /*colour=*/0xFFFFFFFFu, /*u0=*/0, /*v0=*/0, /*u1=*/1,
             /*v1=*/1);
    FillQuad(MovieBars + 6, /*left=*/0, h - bar, w, h, /*colour=*/0xFFFFFFFFu, /*u0=*/0, /*v0=*/0, /*u1=*/1,
             /*v1=*/1);
}

void TMesh::ResetDrawing() {
    for (MeshParticleItemType& b : BatchList) ReleaseBuffer(b.VertexBuffer);
    for (MeshParticleMultiItemType& b : MultiBatchList) ReleaseBuffer(b.VertexBuffer);
    std::vector<MeshParticleItemType>().swap(BatchList);
    std::vector<MeshParticleMultiItemType>().swap(MultiBatchList);
    for (MeshMenuItemType& list : ScreenQuadLists) {
        ReleaseBuffer(list.VertexBuffer);
        list = MeshMenuItemType();
    }
    for (int k = 0; k < 2; ++k) ReleaseBuffer(Font.VertexBuffer[k]);
    Font = MeshFontItemType();
    for (PanelItemType& p : PanelList) ReleaseBuffer(p.VertexBuffer);
    PanelList.clear();
    for (uint32_t* b :
         {&OverlayQuadBuffer, &CombineQuadBuffer, &GlowQuadBuffer, &ShadowMapQuadBuffer, &MovieBarsBuffer})
        ReleaseBuffer(*b);
    CurrentMaterial = 0;
    ReleaseSpriteObject();
}

// ---- Screen-quad lists

void TMesh::ClearScreenQuads(int32_t list) {
    if (list < 0 || list > 1) return;
    ScreenQuadLists[list].TriangleCount = 0;
    ScreenQuadLists[list].TextureRows.clear();
    ScreenQuadLists[list].Colors.clear();
}

void TMesh::AddScreenQuad(int32_t list, int32_t row, const ScreenQuadType& quad) {
    if (list < 0 || list > 1) return;
    MeshMenuItemType& l = ScreenQuadLists[list];
    if (l.TriangleCount >= ScreenQuadTriangles) return;
    if (l.Vertices.size() < size_t(ScreenQuadVertices)) l.Vertices.resize(size_t(ScreenQuadVertices));
    const ScreenRectType& t = quad.Source;
    float x = quad.X, y = quad.Y;
    // In 64 bits: the corners of a rectangle as wide as the int32 range are 2^32 apart.
    float width = float(int64_t(t.Right) - t.Left + 1) * quad.ScaleX,
          height = float(int64_t(t.Bottom) - t.Top + 1) * quad.ScaleY;
    if (width > float(ScreenWidth - 1)) width = float(ScreenWidth - 1), x = 0;
    if (height > float(ScreenHeight - 1)) height = float(ScreenHeight - 1), y = 0;
    FillQuad(&l.Vertices[size_t(l.TriangleCount) * 3], x, y, x + width, y + height, 0xFFFFFFFFu,
             float(t.Left) / 1024, float(t.Top) / 1024, float(t.Right) / 1024, float(t.Bottom) / 1024);
    l.TextureRows.push_back(row);
    l.Colors.push_back(quad.Colour);
    l.TriangleCount += 2;
}

void TMesh::DrawScreenQuads(int32_t list, bool upload, float fade) {
    if (list < 0 || list > 1 || ScreenQuadLists[list].TriangleCount <= 0 || !D3DDevice) return;
    MeshMenuItemType& l = ScreenQuadLists[list];
    try {
        if (upload) UploadScreenVertices(l.VertexBuffer, l.Vertices, l.TriangleCount * 3);
        if (!l.VertexBuffer) return;
        TDrawDevice& d = *D3DDevice;
        Common2DStates(d);
        d.SetStreamSource(VertexBufferId(l.VertexBuffer), int32_t(sizeof(ScreenVertexType)));
        ApplyDeviceStates(d, FactorStageBlock);
        const size_t quads = std::min(l.TextureRows.size(), l.Colors.size());
        for (size_t i = 0; i < quads && int32_t(i) * 2 < l.TriangleCount; ++i) {
            const int32_t row = l.TextureRows[i];
            d.SetTexture(0, TextureId(RowImage(row, true)));
            d.SetTexture(1, 0);
            uint32_t colour = l.Colors[i];
            if (fade == 0)
                colour &= 0x00FFFFFFu;
            else if (fade > 0 && fade < 1)
                colour = (colour & 0x00FFFFFFu) | uint32_t(TruncFloat(float(colour >> 24) * fade)) << 24;
            d.SetRenderState(RenderStateId::TextureFactor, colour);
            if (row > 0) d.DrawPrimitive(int32_t(i) * 6, 2);
        }
    } catch (...) {
        // a failed 2D draw ends this list for the frame
    }
}

// ---- Glyph batches

void TMesh::ClearGlyphs() {
    Font.TriangleCount[0] = Font.TriangleCount[1] = 0;
    Font.TextureRow = -1;
}

void TMesh::SetFontTexture(int32_t row) { Font.TextureRow = row; }

void TMesh::AddGlyph(int32_t batch, const ScreenQuadType& glyph) {
    if (batch < 0 || batch > 1 || Font.TriangleCount[batch] > GlyphTriangles - 1) return;
    MeshFontBufferType& v = Font.Vertices[batch];
    if (v.size() < size_t(GlyphVertices)) v.resize(size_t(GlyphVertices));
    const ScreenRectType& t = glyph.Source;
    const float x = glyph.X, y = glyph.Y;
    const float width = float(t.Right - t.Left) * glyph.ScaleX,
                height = float(t.Bottom - t.Top) * glyph.ScaleY;
    FillQuad(&v[size_t(Font.TriangleCount[batch]) * 3], x, y, x + width, y + height, glyph.Colour,
             float(t.Left) / 512, float(t.Top) / 512, float(t.Right) / 512, float(t.Bottom) / 512);
    Font.TriangleCount[batch] += 2;
}

void TMesh::DrawGlyphs(bool upload, int32_t batch) {
    if (batch < 0 || batch > 1 || Font.TriangleCount[batch] <= 0 || !D3DDevice) return;
    try {
        if (upload)
            UploadScreenVertices(Font.VertexBuffer[batch], Font.Vertices[batch],
                                 Font.TriangleCount[batch] * 3);
        if (!Font.VertexBuffer[batch]) return;
        TDrawDevice& d = *D3DDevice;
        Common2DStates(d);
        ApplyDeviceStates(d, DiffuseStageBlock);
        d.SetTexture(0, TextureId(RowImage(Font.TextureRow, true)));
        d.SetStreamSource(VertexBufferId(Font.VertexBuffer[batch]), int32_t(sizeof(ScreenVertexType)));
        d.DrawPrimitive(0, Font.TriangleCount[batch]);
    } catch (...) {
        // a failed 2D draw ends this batch for the frame
    }
}

// ---- Panels

int32_t TMesh::AddPanel(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t row,
                        uint32_t colour) {
    if (!MeshEngineReady) return -1;
    PanelItemType p;
    p.Left = left, p.Top = top, p.Right = right, p.Bottom = bottom;
    p.TextureRow = row;
    FillQuad(p.Vertices, float(left), float(top), float(right), float(bottom), colour, /*u0=*/0, /*v0=*/0,
             /*u1=*/1, /*v1=*/1);
    p.VertexBuffer = MakeBuffer(p.Vertices, 6, FormatScreenVertex);
    PanelList.push_back(p);
    return int32_t(PanelList.size()) - 1;
}

void TMesh::DrawPanel(int32_t index) {
    if (index < 0 || index >= int32_t(PanelList.size()) || !D3DDevice) return;
    const PanelItemType& p = PanelList[size_t(index)];
    if (!p.VertexBuffer) return;
    try {
        TDrawDevice& d = *D3DDevice;
        Common2DStates(d);
        ApplyDeviceStates(d, DiffuseStageBlock);
        d.SetTexture(0, TextureId(RowImage(p.TextureRow, true)));
        d.SetStreamSource(VertexBufferId(p.VertexBuffer), int32_t(sizeof(ScreenVertexType)));
        d.DrawPrimitive(0, 2);
    } catch (...) {
        // a failed 2D draw ends it for the frame
    }
}

// ---- Fixed quads and bars

void TMesh::DrawFullScreenQuad(int32_t row, int32_t textureObject) {
    if ((row < 0 && textureObject <= 0) || !D3DDevice ||
        !FixedBuffer(GlowQuadBuffer, GlowQuad, 6, FormatScreenVertex))
        return;
    TDrawDevice& d = *D3DDevice;
    d.SetTexture(0, textureObject > 0 ? textureObject : TextureId(RowImage(row, true)));
    d.SetStreamSource(VertexBufferId(GlowQuadBuffer), int32_t(sizeof(ScreenVertexType)));
    d.SetVertexFormat(FormatScreenVertex);
    d.DrawPrimitive(0, 2);
}

void TMesh::DrawOverlayQuad(int32_t row, int32_t textureObject) {
    if ((row < 0 && textureObject <= 0) || !D3DDevice ||
        !FixedBuffer(OverlayQuadBuffer, OverlayQuad, 6, FormatScreenVertex))
        return;
    TDrawDevice& d = *D3DDevice;
    OverlayStates(d);
    d.SetTexture(0, textureObject > 0 ? textureObject : TextureId(RowImage(row, true)));
    d.SetStreamSource(VertexBufferId(OverlayQuadBuffer), int32_t(sizeof(ScreenVertexType)));
    d.SetVertexFormat(FormatScreenVertex);
    d.DrawPrimitive(0, 2);
}

void TMesh::DrawCombineQuad(int32_t row0, int32_t row1, int32_t textureObject0, int32_t textureObject1) {
    if ((row0 < 0 && textureObject0 <= 0) || !D3DDevice ||
        !FixedBuffer(CombineQuadBuffer, CombineQuad, 6, FormatScreenVertex2))
        return;
    TDrawDevice& d = *D3DDevice;
    d.SetTexture(0, textureObject0 > 0 ? textureObject0 : TextureId(RowImage(row0, true)));
    d.SetTexture(1, textureObject1 > 0 ? textureObject1 : TextureId(RowImage(row1, true)));
    d.SetStreamSource(VertexBufferId(CombineQuadBuffer), int32_t(sizeof(ScreenVertex2Type)));
    d.SetVertexFormat(FormatScreenVertex2);
    d.DrawPrimitive(0, 2);
}

void TMesh::DrawShadowMapQuad(int32_t row, int32_t textureObject) {
    if ((row < 0 && textureObject <= 0) || !D3DDevice ||
        !FixedBuffer(ShadowMapQuadBuffer, ShadowMapQuad, 6, FormatScreenVertex))
        return;
    TDrawDevice& d = *D3DDevice;
    OverlayStates(d);
    d.SetTexture(0, textureObject > 0 ? textureObject : TextureId(RowImage(row, true)));
    d.SetStreamSource(VertexBufferId(ShadowMapQuadBuffer), int32_t(sizeof(ScreenVertexType)));
    d.SetVertexFormat(FormatScreenVertex);
    d.DrawPrimitive(0, 2);
}

void TMesh::DrawMovieBars(int32_t row) {
    if (row < 0 || !D3DDevice || !FixedBuffer(MovieBarsBuffer, MovieBars, 12, FormatScreenVertex)) return;
    TDrawDevice& d = *D3DDevice;
    OverlayStates(d);
    d.SetTexture(0, TextureId(RowImage(row, true)));
    d.SetStreamSource(VertexBufferId(MovieBarsBuffer), int32_t(sizeof(ScreenVertexType)));
    d.SetVertexFormat(FormatScreenVertex);
    d.DrawPrimitive(0, 4);
    ApplyDeviceStates(d, DepthBackBlock);
}

// ---- Sprites

void TMesh::DrawSprite(int32_t row, const ScreenRectType* source, float x, float y, uint32_t colour) {
    if (row < 0) return;
    const TextureId image = TextureId(RowImage(row, true));
    DrawSpriteTexture(image, source, x, y, colour);
}

void TMesh::DrawSpriteTexture(int32_t textureObject, const ScreenRectType* source, float x, float y,
                              uint32_t colour) {
    if (textureObject <= 0) return;
    TDrawSprite* sprite = DeviceSprite();
    if (!sprite) return;
    SpriteRectType rect;
    if (source) rect = {source->Left, source->Top, source->Right, source->Bottom};
    sprite->Begin();
    sprite->Draw(textureObject, source ? &rect : nullptr, 0, 0, x, y, colour);
    sprite->End();
}
