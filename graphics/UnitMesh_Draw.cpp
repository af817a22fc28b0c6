// Model drawing on the fixed-function device: every part is one triangle-list draw from
// its vertex buffer, with render and texture-stage states chosen from the part's flags,
// its texture row's flags and the call's arguments. The caller sets view, projection,
// material, fog and the frame's fixed states; the draws leave the states they touch as
// they set them (the next draw sets its own).
#include <algorithm>
#include <cstring>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitSettings.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshCalls.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"

// Draws model parts in a normal way, in a blended way, or as a single part with a given texture.
// The three draw calls follow one path: they report to the observer if one is set, check their
// arguments, bring the model in with UseMesh, stop if there is no device, and then place and draw
// the parts. Part 0 is left out when a whole model is drawn. Parts of blend mode 0 use one texture
// and their own vertex layout, and modes 1 to 3 combine a base and an overlay. A part's place
// comes from PartWorldMatrix, and a texture row becomes a device image through RowImage.
MeshCallObserverType MeshCallObserver = nullptr;

namespace {

// Mode 0 is flat, 1 is Gouraud, and 2 or more is Phong. The callers pass the lower of the part's
// mode and ShadingLimit, so a part of mode 2 under a limit of 1 is drawn with Gouraud shading, and
// a negative limit turns everything to wireframe.
void SetShading(TDrawDevice& d, int32_t mode) {
    d.SetRenderState(RenderStateId::FillMode, FillModeType::Wireframe);
    d.SetRenderState(RenderStateId::ShadeMode, ShadeModeType::Flat);
    if (mode < 0) return;  // a negative mode stays wireframe
    d.SetRenderState(RenderStateId::FillMode, FillModeType::Solid);
    const uint32_t shade[3] = {ShadeModeType::Flat, ShadeModeType::Gouraud, ShadeModeType::Phong};
    d.SetRenderState(RenderStateId::ShadeMode, shade[std::min(mode, 2)]);
}

// What a blended draw leaves: the plain alpha blend and the stages' second arguments as
// a plain draw expects them.
constexpr DeviceStateType BlendedDrawEndBlock[] = {
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha),
    StageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse),
    StageState(1, TextureStageStateId::ColorArg2, TextureArg::Current),
    StageState(0, TextureStageStateId::AlphaArg2, TextureArg::Diffuse),
    StageState(1, TextureStageStateId::AlphaArg2, TextureArg::Diffuse),
};

// Draws a two-texture part from its buffer; a part of blend mode 3 unbinds both textures
// after it, so the next draw does not inherit its overlay.
void DrawBlendPartBuffer(TDrawDevice& d, const MeshType& p) {
    if (p.BlendVertexBuffer) {
        d.SetStreamSource(VertexBufferId(p.BlendVertexBuffer), int32_t(sizeof(MeshBlendVertex)));
        d.SetVertexFormat(FormatMeshBlendVertex);
        // Whole triangles are counted, so a remainder is ignored: 8 vertices draw 2 triangles.
        d.DrawPrimitive(0, int32_t(p.BlendVertices.size() / 3));
    }
    if (p.BlendMode == 3) {
        d.SetTexture(0, 0);
        d.SetTexture(1, 0);
    }
}

// Spreads the alpha over all four channels, so 0x80FF0000 becomes 0x80808080. The device's blend
// factor works per channel, and equal channels fade the picture evenly without tinting it.
uint32_t AlphaFactor(uint32_t colour) {
    const uint32_t a = colour >> 24;
    return a | a << 8 | a << 16 | a << 24;
}

// Recolouring rewrites the part's buffer twice per draw: once with the light colour,
// once with the colours as loaded.
template <typename Vertex> void Recolour(std::vector<Vertex>& vertices, uint32_t colour, uint32_t buffer) {
    // The loaded colours are lost from this vector, so a call must be paired with RestoreColours
    // and an untouched source.
    for (Vertex& v : vertices) v.Diffuse = colour;
    if (buffer) FillMeshVertexBuffer(buffer, vertices.data(), int32_t(vertices.size() * sizeof(Vertex)));
}
template <typename Vertex>
void RestoreColours(std::vector<Vertex>& vertices, const std::vector<Vertex>& source, uint32_t buffer) {
    // Colours alone are put back, so positions changed by an animation stay. The loop ends with
    // the shorter vector, which covers a source of another size.
    for (size_t i = 0; i < vertices.size() && i < source.size(); ++i) vertices[i].Diffuse = source[i].Diffuse;
    if (buffer) FillMeshVertexBuffer(buffer, vertices.data(), int32_t(vertices.size() * sizeof(Vertex)));
}

}  // namespace

// Builds the view matrix of an observer standing at the part and looking along its direction, then
// inverts it to get the part's placement. If the view matrix cannot be built, the placement stays
// the identity and just the scale applies.
MatrixType TMesh::PartWorldMatrix(int32_t model, int32_t part) const {
    if (!ValidPart(model, part)) return MatrixIdentity();
    Vector3Type position, direction, up;
    GetPartWorldPosition(model, part, -1, 1, position);
    GetPartWorldOrientation(model, part, -1, direction, up);
    MatrixType look = MatrixIdentity(), place = MatrixIdentity();
    if (MatrixLookAt(position, VectorAdd(position, direction), up, look) == MathOk)
        MatrixInvertAffine(look, place);
    const Vector3Type& s = PartOf(model, part).Scale;
    return MatrixMultiply(place, MatrixScaling(s.x, s.y, s.z));
}

// Returns the device image for a texture row, or 0 if there is none. The off image is used when
// the light is switched off and the row has one; otherwise the current animation frame is used.
// With 4 frames, a current frame of -1 gives frame 0, and a current frame of 4 gives 0 for no
// image.
uint32_t TMesh::RowImage(int32_t row, bool switchedOn) {
    if (!ValidTexture(row)) return 0;
    // Loading comes before the row is read, so that the images looked up below are those of a
    // loaded row.
    LoadTexture(row);
    const TextureDataType& t = TextureList[row];
    if (!switchedOn && t.OffTexture) return t.OffTexture;
    const size_t frame = size_t(std::max(t.CurrentFrame, 0));
    return frame < t.Frames.size() ? t.Frames[frame] : 0;
}

// A limit of 3 or more becomes 2, the highest mode SetShading tells apart. Negative limits are
// kept, and they force wireframe.
void TMesh::SetShadingLimit(int32_t limit) { ShadingLimit = limit >= 3 ? 2 : limit; }

// Accepts index 0 or 1. Choosing the current material again returns at once and spares the device
// a repeated call.
void TMesh::SelectMaterial(int32_t index) {
    if (index == CurrentMaterial || index < 0 || index > 1) return;
    CurrentMaterial = index;
    if (!D3DDevice) return;
    const MeshMaterialType& m = MaterialList[index];
    MaterialType block;
    block.diffuse = {m.Diffuse[0], m.Diffuse[1], m.Diffuse[2], m.Diffuse[3]};
    block.ambient = {m.Ambient[0], m.Ambient[1], m.Ambient[2], m.Ambient[3]};
    block.specular = {m.Specular[0], m.Specular[1], m.Specular[2], m.Specular[3]};
    block.emissive = {m.Emissive[0], m.Emissive[1], m.Emissive[2], m.Emissive[3]};
    block.power = m.Power;
    D3DDevice->SetMaterial(block);
}

void TMesh::DrawMesh(int32_t model, const MeshDrawType& how) {
    // The observer is told before the checks, so it also sees calls that end up drawing nothing.
    if (MeshCallObserver) {
        MeshCallType c;
        // Assigning through the base type copies all the caller's draw options in one step. Fields
        // that belong to MeshCallType itself are not touched by it.
        static_cast<MeshDrawType&>(c) = how;
        c.Model = model;
        NotifyMeshCall(c);
    }
    const int32_t part = how.Part, lightMode = how.LightMode, pass = how.Pass, pose = how.Pose;
    const int32_t textureRow = how.TextureRow, textureObject = how.TextureObject,
                  skippedPart = how.SkippedPart;
    const uint32_t lightColor = how.LightColor, fadeColor = how.FadeColor;
    const bool setTransforms = how.SetTransforms, recolour = how.Recolour, switchedOn = how.SwitchedOn;
    const bool doubledLight = how.DoubledLight;
    // A negative part stands for the whole model, so just the upper bound is tested here.
    if (!ValidModel(model) || part >= GetPartCount(model)) return;
    if (textureRow >= 0) LoadTexture(textureRow);
    UseMesh(model, true);
    TDrawDevice* device = D3DDevice;
    if (!device) return;
    TDrawDevice& d = *device;

    // Kept as a lambda because it is needed twice: before the loop, and again after each unlit
    // part to bring the call's lighting back.
    auto setLighting = [&] {
        if (lightMode == 0) {
            Light.DisableLighting();
            return;
        }
        Light.EnableLighting();
        Light.SetLightLevels({.Colour = lightColor,
                              .Flat = lightMode == 1,
                              .DiffuseFactor = SystemSettings.LIGHTFACTOR[0],
                              .AmbientFactor = SystemSettings.LIGHTFACTOR[1]});
    };
    setLighting();

    const bool allParts = part < 0;
    // With a part count of 5, a whole-model draw covers parts 1 to 4.
    const int32_t first = allParts ? 1 : part, last = allParts ? GetPartCount(model) - 1 : part;
    // White with full alpha is the value that means no fade.
    const bool fade = fadeColor != 0xFFFFFFFFu;
    const MeshType* previous = nullptr;  // the part whose transform is on the device
    for (int32_t i = first; i <= last; ++i) {
        // The skipped part counts for whole-model draws; if it is asked for by its own number it
        // is still drawn.
        if (allParts && i == skippedPart) continue;
        MeshType& p = PartOf(model, i);
        if (p.TextureRow < 0) continue;
        // A whole-model draw also shows hidden parts while the program is not in its running mode.
        // A part asked for by number must be visible in either mode.
        if (allParts ? !(p.Visible || ProgramMode != ProgramModeRunning) : !p.Visible) continue;
        const bool dds = GetTextureDds(p.TextureRow);
        if (ValidTexture(p.TextureRow) && TextureList[p.TextureRow].Translucent && !dds) continue;
        // Pass 1 takes the parts for which GetTextureDds is false and pass 2 those for which it is
        // true, so a caller can draw the second kind over the first. Other pass values draw both.
        if ((pass == 1 && dds) || (pass == 2 && !dds)) continue;

        if (setTransforms) {
            // Parts that hang from the same parent with the same local pose share one transform.
            const bool same = allParts && previous && previous->Parent == p.Parent &&
                              std::memcmp(&previous->Position, &p.Position, sizeof(Vector3Type)) == 0 &&
                              std::memcmp(&previous->Direction, &p.Direction, sizeof(Vector3Type)) == 0 &&
                              std::memcmp(&previous->Up, &p.Up, sizeof(Vector3Type)) == 0 &&
                              std::memcmp(&previous->Scale, &p.Scale, sizeof(Vector3Type)) == 0;
            if (!same) d.SetTransform(TransformId::World, ToDeviceMatrix(PartWorldMatrix(model, i)));
            // Set just for parts that got past the filters above. If the transform call was
            // skipped, the device still holds an equal matrix, so the next comparison remains
            // valid.
            previous = &p;
        }

        // Lighting is turned off for this part alone and set up again at the end of the loop body.
        if (!p.Lighting) Light.DisableLighting();
        d.SetRenderState(RenderStateId::ZFunc, CompareFunc::Less);
        if (!p.ZWrite) d.SetRenderState(RenderStateId::ZWriteEnable, 0);
        if (p.TwoSided) d.SetRenderState(RenderStateId::CullMode, CullModeType::None);
        SetShading(d, std::min(p.ShadeMode, ShadingLimit));

        if (p.BlendMode == 0 && p.Vertices.size() >= 3) {
            std::vector<MeshVertex>& drawn = DrawnVertices(p);
            // Doubling needs all three: a lit part, the global switch and the caller's request.
            const bool doubled = p.Lighting && Modulate2xEnabled && doubledLight;
            d.SetTextureStageState(0, TextureStageStateId::TexCoordIndex, 0);
            SetStageOps(d, 0, doubled ? TextureOp::Modulate2x : TextureOp::Modulate, TextureArg::Diffuse,
                        TextureOp::SelectArg1, TextureArg::Diffuse);
            d.SetTextureStageState(1, TextureStageStateId::TexCoordIndex, 1);
            SetStageOps(d, 1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1,
                        TextureArg::Diffuse);
            d.SetRenderState(RenderStateId::AlphaTestEnable, 0);
            d.SetRenderState(RenderStateId::AlphaRef, 0);
            // A texture object given by the caller wins over both rows. In that case alpha
            // blending stays as the caller set it, and the alpha test stays off.
            if (textureObject > 0) {
                d.SetTexture(0, textureObject);
            } else {
                // The replacement row decides the image, the blending and the alpha test, but the
                // filters above have already judged the part by its own row.
                const int32_t row = textureRow >= 0 ? textureRow : p.TextureRow;
                d.SetTexture(0, TextureId(RowImage(row, switchedOn)));
                d.SetRenderState(RenderStateId::AlphaBlendEnable, GetTextureDds(row) ? 1 : 0);
                const bool translucent = ValidTexture(row) && TextureList[row].Translucent;
                d.SetRenderState(RenderStateId::AlphaTestEnable, translucent ? 1 : 0);
                // The reference of 192 out of 255 puts the cut at about three quarters of full
                // alpha.
                d.SetRenderState(RenderStateId::AlphaRef, translucent ? 192 : 0);
            }
            // A plain part has one coordinate pair: an overlay left by a blend part must go.
            d.SetTexture(1, 0);
            const uint32_t drawnBuffer = DrawnBuffer(p);
            if (recolour) Recolour(drawn, lightColor, drawnBuffer);
            d.SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
            d.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
            // This has to follow the texture set-up, since it overrides the blending and stage
            // operations chosen there. The texture factor now scales the alpha, so a fade colour
            // of 0x80FFFFFF gives about half strength (128 / 255). The doubled light is replaced
            // by a plain modulate as well.
            if (fade) {
                d.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
                d.SetRenderState(RenderStateId::TextureFactor, fadeColor);
                SetStageOps(d, 0, TextureOp::Modulate, TextureArg::Diffuse, TextureOp::Modulate,
                            TextureArg::TFactor);
                SetStageOps(d, 1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1,
                            TextureArg::TFactor);
            }
            // A pose outside the stored frames falls back to the live buffer: with 10 frames, pose
            // 10 does. Recolouring writes to the live buffer, so a stored frame is drawn with the
            // colours it was stored with.
            const uint32_t buffer = (pose >= 0 && pose < int32_t(p.MemoBuffers.size()))
                                        ? p.MemoBuffers[size_t(pose)]
                                        : drawnBuffer;
            if (buffer) {
                d.SetStreamSource(VertexBufferId(buffer), int32_t(sizeof(MeshVertex)));
                d.SetVertexFormat(FormatMeshVertex);
                d.DrawPrimitive(0, int32_t(p.Vertices.size() / 3));
            }
            // Put back straight after the draw, so the light colour of this call does not show in
            // the next draw of the part.
            if (recolour) RestoreColours(drawn, p.ModelVertices, drawnBuffer);
        } else if (p.BlendMode >= 1 && p.BlendMode <= 3 && p.BlendVertices.size() >= 3) {
            d.SetTextureStageState(0, TextureStageStateId::TexCoordIndex, 0);
            d.SetTextureStageState(1, TextureStageStateId::TexCoordIndex, 1);
            // Both tables are indexed by blend mode, and entry 0 is a filler because mode 0 took
            // the other branch. Mode 1 adds the overlay to the shaded base, mode 2 multiplies the
            // two images without the vertex colour, and mode 3 multiplies the shaded base by the
            // overlay and doubles the result.
            const uint32_t colour0[4] = {0, TextureOp::Modulate, TextureOp::SelectArg1, TextureOp::Modulate};
            const uint32_t colour1[4] = {0, TextureOp::Add, TextureOp::Modulate, TextureOp::Modulate2x};
            SetStageOps(d, 0, colour0[p.BlendMode], TextureArg::Diffuse, TextureOp::SelectArg1,
                        TextureArg::Diffuse);
            SetStageOps(d, 1, colour1[p.BlendMode], TextureArg::Current, TextureOp::SelectArg1,
                        TextureArg::Diffuse);
            // With a given object both stages show the same image, so the part's own overlay is
            // not seen.
            if (textureObject > 0) {
                d.SetTexture(0, textureObject);
                d.SetTexture(1, textureObject);
            } else {
                const int32_t base = textureRow >= 0 ? textureRow : p.BaseTexture;
                const int32_t overlay = textureRow >= 0 ? textureRow : p.OverlayTexture;
                d.SetTexture(0, TextureId(RowImage(base, switchedOn)));
                d.SetTexture(1, TextureId(RowImage(overlay, switchedOn)));
            }
            if (recolour) Recolour(p.BlendVertices, lightColor, p.BlendVertexBuffer);
            d.SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
            d.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
            // Two-texture parts fade through the constant blend factor, not through the texture
            // factor. With an alpha of 0x80 the part and the picture behind it each count for
            // about half, whatever the alpha of the textures.
            if (fade) {
                d.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
                d.SetRenderState(RenderStateId::BlendFactor, AlphaFactor(fadeColor));
                d.SetRenderState(RenderStateId::SrcBlend, BlendFactor::BlendFactor);
                d.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvBlendFactor);
            }
            DrawBlendPartBuffer(d, p);
            if (recolour) RestoreColours(p.BlendVertices, p.BlendModelVertices, p.BlendVertexBuffer);
        }

        // The next part may be lit, and a lit part does not turn lighting on by itself.
        if (!p.Lighting) setLighting();
        // Culling is put back here because one-sided parts do not set it themselves.
        if (p.TwoSided) d.SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    }
}

namespace {

// Whether every fragment of a part drawn with this texture, under a factor of full alpha,
// comes out with alpha 1 and so is written as it is by the blend of its alpha over what lies
// below: a texture whose every level is opaque, sampled with an addressing that never reads
// a border colour, blended by an added blend.
bool OpaqueFragments(const TDrawDevice& d, TextureId texture) {
    // The device is asked about the texture first; an id of 0 or a texture it cannot describe
    // counts as not opaque, which keeps blending on.
    TextureInfoType info;
    if (!texture || !d.GetTextureInfo(texture, info) || !info.opaque) return false;
    if (d.GetRenderState(RenderStateId::BlendOp) != BlendOperation::Add) return false;
    // Sampler 0 alone is looked at, because a plain part has its image on stage 0 and nothing on
    // stage 1.
    for (SamplerStateId address : {SamplerStateId::AddressU, SamplerStateId::AddressV}) {
        const uint32_t mode = d.GetSamplerState(0, address);
        if (mode != TextureAddress::Wrap && mode != TextureAddress::Mirror && mode != TextureAddress::Clamp)
            return false;
    }
    return true;
}

}  // namespace

// Draws one part, or the whole model for a negative part number, blended over the picture by
// alpha. The factor colour can stand in for the vertex colour, or act on the alpha alone when
// KeepVertexColor is set.
void TMesh::DrawMeshBlended(int32_t model, int32_t part, const MeshBlendType& how) {
    const int32_t textureObject = how.TextureObject;
    const bool keepVertexColor = how.KeepVertexColor, useFactor = how.UseFactor;
    const uint32_t factorColor = how.FactorColor;
    if (MeshCallObserver) {
        MeshCallType c;
        c.Kind = MeshCallKind::Blended, c.Model = model, c.Part = part, c.TextureObject = textureObject;
        c.KeepVertexColor = keepVertexColor, c.UseFactor = useFactor, c.FactorColor = factorColor;
        NotifyMeshCall(c);
    }
    if (!ValidModel(model) || part >= GetPartCount(model)) return;
    UseMesh(model, true);
    if (!D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    d.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    d.SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
    d.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
    if (useFactor) d.SetRenderState(RenderStateId::TextureFactor, factorColor);
    // x goes with the colour and y with the alpha. With a factor, the alpha follows the factor
    // whether or not the vertex colour is kept, so a layer can fade and still keep its shading.
    // Without a factor, both come from the vertex colour.
    const uint32_t x =
        useFactor ? (keepVertexColor ? TextureArg::Diffuse : TextureArg::TFactor) : TextureArg::Diffuse;
    const uint32_t y = useFactor ? TextureArg::TFactor : TextureArg::Diffuse;
    // A fragment of alpha 0 of a plain part, blended by its own alpha with an added blend and
    // writing no depth or stencil, leaves the target as it was.
    const bool alphaZeroUnseen = d.GetRenderState(RenderStateId::StencilEnable) == 0 &&
                                 d.GetRenderState(RenderStateId::BlendOp) == BlendOperation::Add;
    // So a factor without alpha, which gives a plain part alpha 0, leaves its draw out (a whole
    // screen of fill for a sky layer faded out, on a software rasterizer).
    const bool plainPartsInvisible = useFactor && (factorColor >> 24) == 0 && alphaZeroUnseen;

    const bool allParts = part < 0;
    const int32_t first = allParts ? 1 : part, last = allParts ? GetPartCount(model) - 1 : part;
    for (int32_t i = first; i <= last; ++i) {
        MeshType& p = PartOf(model, i);
        // Unlike in DrawMesh, a hidden part is left out here whatever mode the program is in.
        if (p.TextureRow < 0 || !p.Visible) continue;
        if (ValidTexture(p.TextureRow) && TextureList[p.TextureRow].Translucent &&
            !GetTextureDds(p.TextureRow))
            continue;
        d.SetTransform(TransformId::World, ToDeviceMatrix(PartWorldMatrix(model, i)));
        // Equal depth passes, so a layer drawn over the very same geometry is not rejected by the
        // depth that geometry has already written.
        d.SetRenderState(RenderStateId::ZFunc, CompareFunc::LessEqual);
        SetShading(d, std::min(p.ShadeMode, ShadingLimit));
        const uint32_t modulate =
            (p.Lighting && Modulate2xEnabled) ? TextureOp::Modulate2x : TextureOp::Modulate;
        d.SetTextureStageState(0, TextureStageStateId::TexCoordIndex, 0);
        d.SetTextureStageState(1, TextureStageStateId::TexCoordIndex, 1);

        if (p.BlendMode == 0 && p.Vertices.size() >= 3) {
            SetStageOps(d, 0, modulate, x, TextureOp::Modulate, y);
            SetStageOps(d, 1, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, y);
            // A see-through surface that wrote depth would hide what is drawn behind it later.
            d.SetRenderState(RenderStateId::ZWriteEnable, 0);
            d.SetRenderState(RenderStateId::AlphaRef, 0);
            const TextureId texture = textureObject > 0 ? textureObject : TextureId(RowImage(p.TextureRow, true));
            d.SetTexture(0, texture);
            d.SetTexture(1, 0);
            if (const uint32_t buffer = DrawnBuffer(p)) {
                d.SetStreamSource(VertexBufferId(buffer), int32_t(sizeof(MeshVertex)));
                d.SetVertexFormat(FormatMeshVertex);
                // Likewise an alpha test of "above 0" turns away only fragments that leave no
                // trace: the draw goes without it (on a software rasterizer the test is a
                // discard in every pixel of a screen-wide sky layer).
                const bool idleTest = alphaZeroUnseen && d.GetRenderState(RenderStateId::AlphaTestEnable) != 0 &&
                                      d.GetRenderState(RenderStateId::AlphaFunc) == CompareFunc::Greater;
                // The part is left out but the loop goes on: two-texture parts do not take this
                // shortcut, because their alpha is worked out differently.
                if (!plainPartsInvisible) {
                    // The test is switched off around this one draw and on again after it, so the
                    // parts that follow find the state the caller chose.
                    if (idleTest) d.SetRenderState(RenderStateId::AlphaTestEnable, 0);
                    // Fragments of alpha 1 the blend would write as they are: drawn without it,
                    // each pixel's read is spared (a screen-wide sky layer on a software rasterizer).
                    const bool opaque = useFactor && (factorColor >> 24) == 0xFF && OpaqueFragments(d, texture);
                    // Holds for this draw only; the line after the buffer block turns blending on
                    // again for the next part.
                    if (opaque) d.SetRenderState(RenderStateId::AlphaBlendEnable, 0);
                    d.DrawPrimitive(0, int32_t(p.Vertices.size() / 3));
                    if (idleTest) d.SetRenderState(RenderStateId::AlphaTestEnable, 1);
                }
            }
            d.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
        } else if (p.BlendMode >= 1 && p.BlendMode <= 3 && p.BlendVertices.size() >= 3) {
            // In mode 2 without a factor the texture takes the place of the vertex colour as the
            // first stage's argument. Modes 1 and 3, and calls with a factor, use the same x as
            // plain parts.
            const uint32_t arg0 = (p.BlendMode == 2 && !useFactor) ? TextureArg::Texture : x;
            const uint32_t colour1[4] = {0, TextureOp::Add, TextureOp::Modulate, TextureOp::Modulate2x};
            SetStageOps(d, 0, modulate, arg0, TextureOp::SelectArg1, y);
            SetStageOps(d, 1, colour1[p.BlendMode], TextureArg::Current, TextureOp::SelectArg1, y);
            if (p.BlendMode == 1) d.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
            if (textureObject > 0) {
                d.SetTexture(0, textureObject);
                d.SetTexture(1, textureObject);
            } else {
                d.SetTexture(0, TextureId(RowImage(p.BaseTexture, true)));
                d.SetTexture(1, TextureId(RowImage(p.OverlayTexture, true)));
            }
            DrawBlendPartBuffer(d, p);
        }
    }
    // The loop may leave the texture factor as the stages' second argument. DrawPartTextured sets
    // no stage arguments of its own, so without this block it would pick up the factor of the last
    // blended draw.
    ApplyDeviceStates(d, BlendedDrawEndBlock);
}

// Tells whether a plain, visible part would be drawn with this row's image and that image is
// opaque throughout. No factor colour is considered, so the answer speaks for the texture and not
// for a faded draw. A missing device or a bad index gives false.
bool TMesh::BlendedPartHides(int32_t model, int32_t part, int32_t textureRow) {
    if (!ValidPart(model, part) || part < 1 || !ValidTexture(textureRow) || !D3DDevice) return false;
    UseMesh(model, true);  // its geometry back from the swap file, as the draw would have it
    const MeshType& p = PartOf(model, part);
    if (!p.Visible || p.BlendMode != 0 || p.Vertices.size() < 3) return false;
    if (TextureList[textureRow].Translucent && !GetTextureDds(textureRow)) return false;  // not drawn
    TextureInfoType info;
    // The opaque flag is read only if the device could describe the texture, as the left side of
    // the condition must succeed first.
    return D3DDevice->GetTextureInfo(TextureId(RowImage(textureRow, true)), info) && info.opaque;
}

// Draws a single plain part, unlit, with the given texture object. Blending, depth, culling and
// stage operations are not set here, so the caller's settings apply. Visibility is not checked
// either, so a hidden part is drawn when asked for.
void TMesh::DrawPartTextured(int32_t model, int32_t part, int32_t textureObject) {
    if (MeshCallObserver) {
        MeshCallType c;
        c.Kind = MeshCallKind::Textured, c.Model = model, c.Part = part, c.TextureObject = textureObject;
        NotifyMeshCall(c);
    }
    if (!ValidPart(model, part) || part < 1) return;
    UseMesh(model, true);
    if (!D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    // Lighting and the world transform are changed before the last checks, so a call without a
    // texture object draws nothing but still leaves these two changed.
    Light.DisableLighting();
    d.SetTransform(TransformId::World, ToDeviceMatrix(PartWorldMatrix(model, part)));
    MeshType& p = PartOf(model, part);
    // Two-texture parts are passed over, since the draw below reads the one-texture vertex layout.
    if (textureObject <= 0 || p.BlendMode != 0 || p.Vertices.size() < 3) return;
    const uint32_t buffer = DrawnBuffer(p);
    if (!buffer) return;
    d.SetTexture(0, textureObject);
    d.SetTexture(1, 0);
    d.SetStreamSource(VertexBufferId(buffer), int32_t(sizeof(MeshVertex)));
    d.SetVertexFormat(FormatMeshVertex);
    d.DrawPrimitive(0, int32_t(p.Vertices.size() / 3));
}
