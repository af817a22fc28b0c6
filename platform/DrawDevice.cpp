// The state machine shared by both back ends: defaults, sets and gets, the resource
// tables and the recording log. The GL back end reads the state at draw time; the dirty
// bits and uniform-group versions set here tell it what changed since the last draw.
#include "platform/DrawDevice_local.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformWindow.h"
#include "platform/TextureFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

// Only the diagonal is written, so the result is an identity matrix on the condition that a new
// DrawMatrixType starts out zeroed.
DrawMatrixType DrawIdentityMatrix() {
    DrawMatrixType m;
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
    return m;
}

// Spreads the 8-bit index over the full 16-bit range: multiplying by 257 repeats the byte in both
// halves, so 0 gives 0, 128 gives 32896 and 255 gives exactly 65535.
GammaRampType IdentityGammaRamp() {
    GammaRampType ramp;
    for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(i * 257);
    return ramp;
}

// Bytes of one vertex in each supported layout. An unlisted format gives 0, which DrawPrimitive
// takes as a reason to refuse the draw; a new format therefore needs its size here before anything
// can be drawn with it.
int VertexFormatSize(uint32_t format) {
    switch (format) {
    case FormatMeshVertex:
        return 36;
    case FormatMeshBlendVertex:
        return 44;
    case FormatScreenVertex:
        return 28;
    case FormatScreenVertex2:
        return 36;
    case FormatScreenColorVertex:
        return 20;
    case FormatPositionVertex:
        return 12;
    default:
        return 0;
    }
}

// Render and stage states share one table of 32-bit integers, so a float state is stored as its
// bit pattern: 1.0f becomes 0x3F800000. Copying the bytes avoids the undefined behaviour of a
// pointer cast; BitsFloat is the exact inverse.
static uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
static float BitsFloat(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Writes the start values straight into the state block, past the setters, so no dirty bits, group
// versions or log records come from it. The render target, depth surface, viewport and scissor are
// not touched here; AddBackBuffer fills them in, so both factories call it right afterwards.
void SetDeviceDefaults(CurrentDeviceStatesType& s) {
    auto rs = [&](RenderStateId id, uint32_t v) { s.render[static_cast<int>(id)] = v; };
    rs(RenderStateId::ZEnable, DepthBufferMode::On);
    rs(RenderStateId::ZFunc, CompareFunc::LessEqual);
    rs(RenderStateId::ZWriteEnable, 1);
    rs(RenderStateId::AlphaTestEnable, 0);
    rs(RenderStateId::AlphaRef, 0);
    rs(RenderStateId::AlphaFunc, CompareFunc::Always);
    rs(RenderStateId::AlphaBlendEnable, 0);
    rs(RenderStateId::SrcBlend, BlendFactor::One);
    rs(RenderStateId::DestBlend, BlendFactor::Zero);
    rs(RenderStateId::BlendOp, BlendOperation::Add);
    rs(RenderStateId::BlendFactor, 0xFFFFFFFFu);
    rs(RenderStateId::TextureFactor, 0xFFFFFFFFu);
    rs(RenderStateId::FillMode, FillModeType::Solid);
    rs(RenderStateId::ShadeMode, ShadeModeType::Gouraud);
    rs(RenderStateId::CullMode, CullModeType::CCW);
    rs(RenderStateId::Lighting, 1);
    rs(RenderStateId::Ambient, 0);
    rs(RenderStateId::SpecularEnable, 0);
    rs(RenderStateId::FogEnable, 0);
    rs(RenderStateId::FogColor, 0);
    rs(RenderStateId::FogTableMode, FogModeType::None);
    rs(RenderStateId::FogVertexMode, FogModeType::None);
    rs(RenderStateId::FogStart, FloatBits(0.0f));
    rs(RenderStateId::FogEnd, FloatBits(1.0f));
    rs(RenderStateId::FogDensity, FloatBits(1.0f));
    rs(RenderStateId::ColorWriteEnable, ColorWrite::All);
    rs(RenderStateId::StencilEnable, 0);
    rs(RenderStateId::StencilFunc, CompareFunc::Always);
    rs(RenderStateId::StencilRef, 0);
    rs(RenderStateId::StencilMask, 0xFFFFFFFFu);
    rs(RenderStateId::StencilWriteMask, 0xFFFFFFFFu);
    rs(RenderStateId::StencilFail, StencilOperation::Keep);
    rs(RenderStateId::StencilZFail, StencilOperation::Keep);
    rs(RenderStateId::StencilPass, StencilOperation::Keep);
    rs(RenderStateId::ColorVertex, 1);
    rs(RenderStateId::DiffuseMaterialSource, MaterialSourceType::Color1);
    rs(RenderStateId::AmbientMaterialSource, MaterialSourceType::Material);
    rs(RenderStateId::SpecularMaterialSource, MaterialSourceType::Color2);
    rs(RenderStateId::EmissiveMaterialSource, MaterialSourceType::Material);
    rs(RenderStateId::NormalizeNormals, 0);
    rs(RenderStateId::LocalViewer, 1);
    // With these defaults stage 0 modulates and the later stages are disabled, so the cascade is
    // one stage long once stage 0 has a texture. While it has none, its first argument reads an
    // unset texture and the count is 0.
    for (int i = 0; i < DeviceStageCount; ++i) {
        auto& st = s.stage[i];
        auto ts = [&](TextureStageStateId id, uint32_t v) { st[static_cast<int>(id)] = v; };
        ts(TextureStageStateId::ColorOp, i == 0 ? TextureOp::Modulate : TextureOp::Disable);
        ts(TextureStageStateId::ColorArg1, TextureArg::Texture);
        ts(TextureStageStateId::ColorArg2, TextureArg::Current);
        ts(TextureStageStateId::AlphaOp, i == 0 ? TextureOp::SelectArg1 : TextureOp::Disable);
        ts(TextureStageStateId::AlphaArg1, TextureArg::Texture);
        ts(TextureStageStateId::AlphaArg2, TextureArg::Current);
        // Each stage starts out reading the texture coordinate set with its own number.
        ts(TextureStageStateId::TexCoordIndex, static_cast<uint32_t>(i));
        ts(TextureStageStateId::TextureTransformFlags, TextureTransform::Disable);
        for (auto id : {TextureStageStateId::BumpEnvMat00, TextureStageStateId::BumpEnvMat01,
                        TextureStageStateId::BumpEnvMat10, TextureStageStateId::BumpEnvMat11,
                        TextureStageStateId::BumpEnvLScale, TextureStageStateId::BumpEnvLOffset})
            ts(id, FloatBits(0.0f));
        auto& sm = s.sampler[i];
        auto ss = [&](SamplerStateId id, uint32_t v) { sm[static_cast<int>(id)] = v; };
        ss(SamplerStateId::AddressU, TextureAddress::Wrap);
        ss(SamplerStateId::AddressV, TextureAddress::Wrap);
        ss(SamplerStateId::AddressW, TextureAddress::Wrap);
        ss(SamplerStateId::BorderColor, 0);
        ss(SamplerStateId::MagFilter, TextureFilter::Point);
        ss(SamplerStateId::MinFilter, TextureFilter::Point);
        ss(SamplerStateId::MipFilter, TextureFilter::None);
        s.texture[i] = 0;
    }
    for (auto& m : s.transform) m = DrawIdentityMatrix();
    for (int i = 0; i < DeviceLightCount; ++i) {
        s.light[i] = LightType{};
        // A new light is white in its diffuse colour with alpha 0, in place of whatever LightType
        // itself starts with. It stays off until LightEnable.
        s.light[i].diffuse = {1, 1, 1, 0};
        s.lightEnabled[i] = false;
    }
    s.material = MaterialType{};
    s.gamma = IdentityGammaRamp();
    // Format 0 has no vertex size and stream 0 is no buffer, so DrawPrimitive returns false until
    // the caller has set both a vertex format and a stream source.
    s.vertexFormat = 0;
    s.stream = 0;
    s.streamStride = 0;
}

// Replaces an operation outside the supported list by Modulate. CascadeStageCount goes through
// this too, so an unknown operation keeps its stage active instead of ending the cascade. An
// operation added to the back end must also be listed here, or it would be counted as Modulate.
uint32_t KnownTextureOp(uint32_t op) {
    switch (op) {
    case TextureOp::Disable:
    case TextureOp::SelectArg1:
    case TextureOp::SelectArg2:
    case TextureOp::Modulate:
    case TextureOp::Modulate2x:
    case TextureOp::Modulate4x:
    case TextureOp::Add:
    case TextureOp::AddSigned:
    case TextureOp::AddSigned2x:
    case TextureOp::Subtract:
    case TextureOp::BlendDiffuseAlpha:
    case TextureOp::BlendTextureAlpha:
    case TextureOp::BlendFactorAlpha:
    case TextureOp::BlendCurrentAlpha:
    case TextureOp::BumpEnvMapLuminance:
        return op;
    default:
        return TextureOp::Modulate;
    }
}

// Tells whether an operation needs the stage's own texture, which decides whether a missing
// texture ends the cascade. Select operations look at the one argument they use; for instance,
// SelectArg2 with the texture in argument 1 and the current colour in argument 2 does not read it.
bool TextureOpReadsTexture(uint32_t op, uint32_t arg1, uint32_t arg2) {
    if (op == TextureOp::Disable) return false;
    // These two take a factor or an offset from the texture itself, so they need it whatever their
    // arguments name.
    if (op == TextureOp::BlendTextureAlpha || op == TextureOp::BumpEnvMapLuminance) return true;
    // The low four bits of an argument name its source. Higher bits are masked off, so an argument
    // that carries extra flags still counts as a texture read.
    bool a1 = (arg1 & 0xF) == TextureArg::Texture, a2 = (arg2 & 0xF) == TextureArg::Texture;
    if (op == TextureOp::SelectArg1) return a1;
    if (op == TextureOp::SelectArg2) return a2;
    return a1 || a2;
}

// The stage cascade: a disabled stage, or one whose colour reads an unset texture, ends it
// (with stage 0 ended the output is the diffuse colour).
int CascadeStageCount(const CurrentDeviceStatesType& s) {
    // Active stages are contiguous from 0, since the loop stops at the first one that fails. If
    // stages 0 and 2 are usable but stage 1 is disabled, the count is 1 and stage 2 has no effect.
    // The alpha operation plays no part in the decision.
    int count = 0;
    for (int i = 0; i < DeviceStageCount; ++i) {
        const auto& st = s.stage[i];
        uint32_t op = KnownTextureOp(st[static_cast<int>(TextureStageStateId::ColorOp)]);
        if (op == TextureOp::Disable) break;
        if (s.texture[i] == 0 &&
            TextureOpReadsTexture(op, st[static_cast<int>(TextureStageStateId::ColorArg1)],
                                  st[static_cast<int>(TextureStageStateId::ColorArg2)]))
            break;
        count = i + 1;
    }
    return count;
}

int TDrawDevice::ActiveStageCount() const { return CascadeStageCount(d_->state); }

// Which GL work a render state touches.
static uint32_t RenderStateDirty(RenderStateId id) {
    // A state that returns 0 here must have a group in RenderStateGroup; otherwise SetRenderState
    // would store the new value without any sign to the back end that it changed.
    switch (id) {
    case RenderStateId::ZEnable:
    case RenderStateId::ZFunc:
    case RenderStateId::ZWriteEnable:
        return DirtyBit::Depth;
    case RenderStateId::AlphaBlendEnable:
    case RenderStateId::SrcBlend:
    case RenderStateId::DestBlend:
    case RenderStateId::BlendOp:
    case RenderStateId::BlendFactor:
        return DirtyBit::Blend;
    case RenderStateId::FillMode:
    case RenderStateId::CullMode:
        return DirtyBit::Raster;
    case RenderStateId::ScissorTestEnable:
        return DirtyBit::Scissor;
    case RenderStateId::ColorWriteEnable:
        return DirtyBit::ColorMask;
    case RenderStateId::StencilEnable:
    case RenderStateId::StencilFunc:
    case RenderStateId::StencilRef:
    case RenderStateId::StencilMask:
    case RenderStateId::StencilWriteMask:
    case RenderStateId::StencilFail:
    case RenderStateId::StencilZFail:
    case RenderStateId::StencilPass:
        return DirtyBit::Stencil;
    case RenderStateId::TextureFactor:
    case RenderStateId::AlphaRef:
    case RenderStateId::Ambient:
    case RenderStateId::FogColor:
    case RenderStateId::FogStart:
    case RenderStateId::FogEnd:
    case RenderStateId::FogDensity:
        return 0;  // uniforms only: their group's version moves
    // States not listed above are treated as part of the program's choice. For a state that needs
    // less this costs extra work, but the change is not missed.
    default:
        return DirtyBit::ProgramKey;
    }
}
// Names the uniform group whose version must move when a state changes, or -1 when no uniform
// carries it. The states listed here are the same ones for which RenderStateDirty returns 0, so
// each render state is reported in one way or the other, not both.
static int RenderStateGroup(RenderStateId id) {
    switch (id) {
    case RenderStateId::TextureFactor:
        return GroupTFactor;
    case RenderStateId::AlphaRef:
        return GroupAlphaRef;
    case RenderStateId::FogColor:
    case RenderStateId::FogStart:
    case RenderStateId::FogEnd:
    case RenderStateId::FogDensity:
        return GroupFog;
    case RenderStateId::Ambient:
        return GroupLights;
    default:
        return -1;
    }
}

TDrawDevice::TDrawDevice(std::unique_ptr<DrawDeviceData> data) : d_(std::move(data)) {}

// A recording device has no GL side, so there is nothing to tear down beyond what the members free
// themselves.
TDrawDevice::~TDrawDevice() {
    if (d_ && d_->gl) GlDestroy(*d_);
}

// Gives the back buffer a row in the texture table and its depth buffer a row in the depth table,
// so that they can be bound through the same handles as other targets. Both are then made current,
// with viewport and scissor covering them whole. Sizes are raised to at least 1, so a window with
// a drawable size of 0 by 0 gets a 1 by 1 buffer.
static void AddBackBuffer(DrawDeviceData& d, int width, int height) {
    TextureRecordType back;
    back.used = true;
    back.width = back.imageWidth = std::max(1, width);
    back.height = back.imageHeight = std::max(1, height);
    back.renderTarget = back.backBuffer = true;
    d.textures.push_back(back);
    d.backBuffer = static_cast<TextureId>(d.textures.size() - 1);
    DepthSurfaceRecordType depth;
    depth.used = true;
    depth.width = back.width;
    depth.height = back.height;
    d.depthSurfaces.push_back(depth);
    d.backBufferDepth = static_cast<DepthSurfaceId>(d.depthSurfaces.size() - 1);
    d.state.target = d.backBuffer;
    d.state.depthSurface = d.backBufferDepth;
    d.state.viewport = ViewportType{0, 0, back.width, back.height, 0, 1};
    d.state.scissor = SpriteRectType{0, 0, back.width, back.height};
}

// The defaults and the back buffer are written directly to the state, so the log of a new
// recording device starts without records for them. No GL side is created, and the drawing and
// resource methods work on the tables in memory.
std::unique_ptr<TDrawDevice> TDrawDevice::CreateRecording(int width, int height) {
    auto data = std::make_unique<DrawDeviceData>();
    SetDeviceDefaults(data->state);
    AddBackBuffer(*data, width, height);
    data->recording = true;
    return std::unique_ptr<TDrawDevice>(new TDrawDevice(std::move(data)));
}

// The device keeps a plain pointer to the window and does not own it, so the window has to outlive
// the device's use of it. On failure the result is null and error carries the reason.
std::unique_ptr<TDrawDevice> TDrawDevice::CreateGl(TPlatformWindow& window, std::string& error) {
    if (!window.IsOpen()) {
        error = "no window";
        return nullptr;
    }
    auto data = std::make_unique<DrawDeviceData>();
    SetDeviceDefaults(data->state);
    int width = 0, height = 0;
    window.DrawableSize(width, height);
    AddBackBuffer(*data, width, height);
    data->recording = false;
    data->window = &window;
    // On failure no TDrawDevice exists whose destructor could clean up, so whatever GlCreate had
    // already made is destroyed here before the data goes away.
    if (!GlCreate(*data, error)) {
        GlDestroy(*data);
        return nullptr;
    }
    return std::unique_ptr<TDrawDevice>(new TDrawDevice(std::move(data)));
}

bool TDrawDevice::IsRecording() const { return d_->recording; }
const std::vector<DrawRecordType>& TDrawDevice::RecordLog() const { return d_->log; }
void TDrawDevice::ClearRecordLog() { d_->log.clear(); }

bool TDrawDevice::CheckDepthStencilFormat(int32_t format) const {
    // Every format the settings may name is served by one float depth + 8-bit stencil surface.
    return format == FormatD24S8 || format == FormatD24X4S4 || format == FormatD15S1 ||
           format == FormatD24FS8 || format == FormatD16;
}
bool TDrawDevice::SupportsAlphaBlending() const { return true; }
// A range test, which relies on the operation codes from Add to Max being consecutive.
bool TDrawDevice::SupportsBlendOperation(uint32_t op) const {
    return op >= BlendOperation::Add && op <= BlendOperation::Max;
}

// Appends a record and returns it so that the caller can fill in the fields special to its kind,
// such as the matrix or the rectangle. The reference must be used at once: the next call may grow
// the log and move its records.
static DrawRecordType& Log(DrawDeviceData& d, DrawRecordKind kind, int32_t stage, int32_t state,
                           uint32_t value) {
    DrawRecordType r;
    r.kind = kind;
    r.stage = stage;
    r.state = state;
    r.value = value;
    d.log.push_back(std::move(r));
    return d.log.back();
}

// The pattern shared by most setters: reject an index out of range, log, drop a repeated value,
// store, then mark what changed. States that take a float arrive here as bit patterns through
// SetRenderStateFloat.
void TDrawDevice::SetRenderState(RenderStateId state, uint32_t value) {
    int i = static_cast<int>(state);
    if (i < 0 || i >= RenderStateCount) return;
    // Logged before the comparison with the old value, so the log shows each valid call, including
    // those that change nothing.
    if (d_->recording) Log(*d_, DrawRecordKind::RenderState, 0, i, value);
    if (d_->state.render[i] == value) return;
    d_->state.render[i] = value;
    d_->dirty |= RenderStateDirty(state);
    int group = RenderStateGroup(state);
    if (group >= 0) ++d_->groupVersion[group];
}
void TDrawDevice::SetRenderStateFloat(RenderStateId state, float value) {
    SetRenderState(state, FloatBits(value));
}
// An index out of range reads as 0, which cannot be told apart from a state whose value is 0.
uint32_t TDrawDevice::GetRenderState(RenderStateId state) const {
    int i = static_cast<int>(state);
    return i >= 0 && i < RenderStateCount ? d_->state.render[i] : 0;
}
float TDrawDevice::GetRenderStateFloat(RenderStateId state) const { return BitsFloat(GetRenderState(state)); }

void TDrawDevice::SetTextureStageState(int stage, TextureStageStateId state, uint32_t value) {
    int i = static_cast<int>(state);
    if (stage < 0 || stage >= DeviceStageCount || i < 0 || i >= StageStateCount) return;
    if (d_->recording) Log(*d_, DrawRecordKind::StageState, stage, i, value);
    if (d_->state.stage[stage][i] == value) return;
    d_->state.stage[stage][i] = value;
    // The bump matrix and luminance values are uniforms, while the other stage states shape the
    // program. The comparison relies on the enumeration placing BumpEnvMat00 first among the bump
    // values, with no program state after it; a new stage state must be inserted with that in
    // mind.
    if (state >= TextureStageStateId::BumpEnvMat00)
        ++d_->groupVersion[GroupBump];
    else
        d_->dirty |= DirtyBit::ProgramKey;
}
void TDrawDevice::SetTextureStageStateFloat(int stage, TextureStageStateId state, float value) {
    SetTextureStageState(stage, state, FloatBits(value));
}
uint32_t TDrawDevice::GetTextureStageState(int stage, TextureStageStateId state) const {
    int i = static_cast<int>(state);
    if (stage < 0 || stage >= DeviceStageCount || i < 0 || i >= StageStateCount) return 0;
    return d_->state.stage[stage][i];
}

void TDrawDevice::SetSamplerState(int sampler, SamplerStateId state, uint32_t value) {
    int i = static_cast<int>(state);
    if (sampler < 0 || sampler >= DeviceStageCount || i < 0 || i >= SamplerStateCount) return;
    if (d_->recording) Log(*d_, DrawRecordKind::SamplerState, sampler, i, value);
    if (d_->state.sampler[sampler][i] == value) return;
    d_->state.sampler[sampler][i] = value;
    d_->dirty |= DirtyBit::Samplers;
}
uint32_t TDrawDevice::GetSamplerState(int sampler, SamplerStateId state) const {
    int i = static_cast<int>(state);
    if (sampler < 0 || sampler >= DeviceStageCount || i < 0 || i >= SamplerStateCount) return 0;
    return d_->state.sampler[sampler][i];
}

// Handle 0 stands for no texture. The used flag rejects a released row, but rows are reused, so an
// old handle becomes valid again, for a different texture, once its row has been given out anew.
static bool ValidTexture(const DrawDeviceData& d, TextureId id) {
    return id > 0 && id < static_cast<TextureId>(d.textures.size()) && d.textures[id].used;
}

// Because the handle is replaced by 0 before logging, the log shows what was really bound, not
// what was asked for. The early return compares handles alone, so it depends on ReleaseTexture
// unbinding a texture before its row can be reused.
void TDrawDevice::SetTexture(int stage, TextureId texture) {
    if (stage < 0 || stage >= DeviceStageCount) return;
    // A bad handle and the back buffer bind nothing, as a released texture would.
    if (!ValidTexture(*d_, texture) || d_->textures[texture].backBuffer) texture = 0;
    if (d_->recording) Log(*d_, DrawRecordKind::Texture, stage, 0, static_cast<uint32_t>(texture));
    if (d_->state.texture[stage] == texture) return;
    // Bound or unbound changes the stage cascade; the texture itself is a binding only.
    if ((d_->state.texture[stage] == 0) != (texture == 0)) d_->dirty |= DirtyBit::ProgramKey;
    d_->state.texture[stage] = texture;
    d_->dirty |= DirtyBit::Textures;
}
TextureId TDrawDevice::GetTexture(int stage) const {
    return stage >= 0 && stage < DeviceStageCount ? d_->state.texture[stage] : 0;
}

// Unlike the render states, a matrix is not compared with the old one: each valid call moves the
// group's version, even when the same matrix is set twice. Texture matrices have a group of their
// own, so changing them does not make the other transforms look new.
void TDrawDevice::SetTransform(TransformId which, const DrawMatrixType& matrix) {
    int i = static_cast<int>(which);
    if (i < 0 || i >= TransformCount) return;
    if (d_->recording) Log(*d_, DrawRecordKind::Transform, i, 0, 0).matrix = matrix;
    d_->state.transform[i] = matrix;
    if (which == TransformId::Texture0 || which == TransformId::Texture1)
        ++d_->groupVersion[GroupTexMatrix];
    else
        ++d_->groupVersion[GroupTransform];
    if (which == TransformId::View) ++d_->groupVersion[GroupLights];  // lights live in view space
}
DrawMatrixType TDrawDevice::GetTransform(TransformId which) const {
    int i = static_cast<int>(which);
    return i >= 0 && i < TransformCount ? d_->state.transform[i] : DrawIdentityMatrix();
}

void TDrawDevice::SetLight(int index, const LightType& light) {
    if (index < 0 || index >= DeviceLightCount) return;
    if (d_->recording) Log(*d_, DrawRecordKind::Light, index, 0, 0);
    // The kind of a light is part of the program's choice, while its colours and position are
    // uniforms. Moving a light of the same kind therefore costs a version step but no program
    // lookup.
    if (d_->state.light[index].kind != light.kind) d_->dirty |= DirtyBit::ProgramKey;
    d_->state.light[index] = light;
    ++d_->groupVersion[GroupLights];
}
LightType TDrawDevice::GetLight(int index) const {
    return index >= 0 && index < DeviceLightCount ? d_->state.light[index] : LightType{};
}
// Switching a light on or off changes both the program and the light uniforms, so both are marked;
// a call that repeats the present setting marks neither.
void TDrawDevice::LightEnable(int index, bool enable) {
    if (index < 0 || index >= DeviceLightCount) return;
    if (d_->recording) Log(*d_, DrawRecordKind::LightEnable, index, 0, enable ? 1u : 0u);
    if (d_->state.lightEnabled[index] == enable) return;
    d_->state.lightEnabled[index] = enable;
    d_->dirty |= DirtyBit::ProgramKey;
    ++d_->groupVersion[GroupLights];
}
bool TDrawDevice::GetLightEnable(int index) const {
    return index >= 0 && index < DeviceLightCount && d_->state.lightEnabled[index];
}
void TDrawDevice::SetMaterial(const MaterialType& material) {
    if (d_->recording) Log(*d_, DrawRecordKind::Material, 0, 0, 0);
    d_->state.material = material;
    ++d_->groupVersion[GroupMaterial];
}
MaterialType TDrawDevice::GetMaterial() const { return d_->state.material; }

// Moves the screen group as well as the dirty bit, since uniforms derived from the viewport have
// to follow it. SetRenderTarget makes the same two marks when it resets the viewport.
void TDrawDevice::SetViewport(const ViewportType& viewport) {
    if (d_->recording) Log(*d_, DrawRecordKind::Viewport, 0, 0, 0);
    d_->state.viewport = viewport;
    d_->dirty |= DirtyBit::Viewport;
    ++d_->groupVersion[GroupScreen];
}
ViewportType TDrawDevice::GetViewport() const { return d_->state.viewport; }

void TDrawDevice::SetScissorRect(const SpriteRectType& rect) {
    if (d_->recording) Log(*d_, DrawRecordKind::ScissorRect, 0, 0, 0).rect = rect;
    d_->state.scissor = rect;
    d_->dirty |= DirtyBit::Scissor;
}
SpriteRectType TDrawDevice::GetScissorRect() const { return d_->state.scissor; }
void TDrawDevice::SetGammaRamp(const GammaRampType& ramp) {
    if (d_->recording) Log(*d_, DrawRecordKind::GammaRamp, 0, 0, 0);
    d_->state.gamma = ramp;
    d_->dirty |= DirtyBit::Target;  // the blit picks it up
}
GammaRampType TDrawDevice::GetGammaRamp() const { return d_->state.gamma; }

// ---- vertex buffers

static bool ValidBuffer(const DrawDeviceData& d, VertexBufferId id) {
    return id > 0 && id < static_cast<VertexBufferId>(d.buffers.size()) && d.buffers[id].used;
}

// Returns 0 for a size below 1 or above 256 << 20, which is 268435456 bytes. The contents start as
// zeros. The search takes the lowest free row from 1 upwards and leaves row 0 alone, because
// handle 0 means no buffer.
VertexBufferId TDrawDevice::CreateVertexBuffer(int32_t bytes, uint32_t format) {
    if (bytes <= 0 || bytes > (256 << 20)) return 0;
    VertexBufferRecordType rec;
    rec.used = true;
    rec.format = format;
    rec.bytes.assign(static_cast<size_t>(bytes), 0);
    VertexBufferId id = 0;
    for (size_t i = 1; i < d_->buffers.size(); ++i)
        if (!d_->buffers[i].used) {
            id = static_cast<VertexBufferId>(i);
            break;
        }
    if (id == 0) {
        d_->buffers.emplace_back();
        id = static_cast<VertexBufferId>(d_->buffers.size() - 1);
    }
    d_->buffers[id] = std::move(rec);
    // The record is already in its row at this point, because the GL side is handed only the
    // handle and finds the size and bytes through it.
    if (d_->gl) GlCreateBuffer(*d_, id);
    return id;
}

// Returns a pointer into the copy in main memory; the device sees the changes at
// UnlockVertexBuffer. Locks are not counted: after two locks, a single unlock ends both and
// uploads the joint range.
uint8_t* TDrawDevice::LockVertexBuffer(VertexBufferId buffer, int32_t offset, int32_t size) {
    if (!ValidBuffer(*d_, buffer)) return nullptr;
    auto& rec = d_->buffers[buffer];
    int32_t total = static_cast<int32_t>(rec.bytes.size());
    if (offset < 0 || offset >= total || size < 0) return nullptr;
    // Size 0 means up to the end, and a size that is too large is cut there. In a buffer of 100
    // bytes, offset 80 with size 50 gives 20 bytes. Comparing with total - offset avoids an
    // overflow of offset + size.
    if (size == 0 || size > total - offset) size = total - offset;
    if (rec.locked) {  // a second lock widens the range that the unlock uploads
        // The joint range runs from the lower start to the higher end, gaps included. Locking
        // bytes 10 to 20 and then 40 to 50 gives offset 10 and size 40. The end must be computed
        // before lockOffset is lowered, since it depends on the old value.
        int32_t end = std::max(rec.lockOffset + rec.lockSize, offset + size);
        rec.lockOffset = std::min(rec.lockOffset, offset);
        rec.lockSize = end - rec.lockOffset;
    } else {
        rec.lockOffset = offset;
        rec.lockSize = size;
    }
    rec.locked = true;
    return rec.bytes.data() + offset;
}

void TDrawDevice::UnlockVertexBuffer(VertexBufferId buffer) {
    if (!ValidBuffer(*d_, buffer)) return;
    auto& rec = d_->buffers[buffer];
    if (!rec.locked) return;
    // The lock range stays in the record after the flag is cleared, which is why it can still be
    // used for the upload on the next line.
    rec.locked = false;
    if (d_->gl) GlUploadBuffer(*d_, buffer, rec.lockOffset, rec.lockSize);
}

// The GL object goes first, while the record that describes it still exists; clearing the record
// then frees the row for reuse.
void TDrawDevice::ReleaseVertexBuffer(VertexBufferId buffer) {
    if (!ValidBuffer(*d_, buffer)) return;
    if (d_->gl) GlReleaseBuffer(*d_, buffer);
    d_->buffers[buffer] = VertexBufferRecordType{};
    // A stream left on the released handle would silently read from the next buffer to get that
    // row. This writes the state directly, so no StreamSource record appears in the log, and the
    // stride stays as it was.
    if (d_->state.stream == buffer) {
        d_->state.stream = 0;
        d_->dirty |= DirtyBit::Stream;
    }
}

int32_t TDrawDevice::VertexBufferSize(VertexBufferId buffer) const {
    return ValidBuffer(*d_, buffer) ? static_cast<int32_t>(d_->buffers[buffer].bytes.size()) : 0;
}

uint32_t TDrawDevice::VertexBufferFormat(VertexBufferId buffer) const {
    return ValidBuffer(*d_, buffer) ? d_->buffers[buffer].format : 0;
}

// Copies the main memory side, which holds the full contents even when the device has its own
// copy. On a bad handle the caller's vector is left untouched.
bool TDrawDevice::ReadVertexBuffer(VertexBufferId buffer, std::vector<uint8_t>& bytes) const {
    if (!ValidBuffer(*d_, buffer)) return false;
    bytes = d_->buffers[buffer].bytes;
    return true;
}

int32_t TDrawDevice::VertexBufferCount() const {
    return static_cast<int32_t>(std::count_if(d_->buffers.begin(), d_->buffers.end(),
                                              [](const VertexBufferRecordType& b) { return b.used; }));
}

void TDrawDevice::SetVertexFormat(uint32_t format) {
    if (d_->recording) Log(*d_, DrawRecordKind::VertexFormat, 0, 0, format);
    if (d_->state.vertexFormat == format) return;
    d_->state.vertexFormat = format;
    // The format decides both the program and the layout of the vertex attributes, so the stream
    // has to be set up again even if the buffer stays the same.
    d_->dirty |= DirtyBit::ProgramKey | DirtyBit::Stream;
}
uint32_t TDrawDevice::GetVertexFormat() const { return d_->state.vertexFormat; }

void TDrawDevice::SetStreamSource(VertexBufferId buffer, int32_t stride) {
    // A bad handle is turned into 0 and so unbinds the stream; the next DrawPrimitive then refuses
    // to draw instead of using the previous buffer.
    if (!ValidBuffer(*d_, buffer)) buffer = 0;
    if (d_->recording)
        Log(*d_, DrawRecordKind::StreamSource, 0, stride, static_cast<uint32_t>(buffer)).stride = stride;
    if (d_->state.stream == buffer && d_->state.streamStride == stride) return;
    d_->state.stream = buffer;
    d_->state.streamStride = stride;
    d_->dirty |= DirtyBit::Stream;
}

VertexBufferId TDrawDevice::GetStreamSource(int32_t* stride) const {
    if (stride) *stride = d_->state.streamStride;
    return d_->state.stream;
}

// Widens the drawn bounds by the triangles of a draw: pre-transformed vertices are pixels
// already, the others go through the world, view and projection transforms and the
// viewport. A triangle wholly beyond one side of the view adds nothing, and the rest add
// only what of them lies on the target: casters round the edge of a shadow map, clipped
// away, would otherwise widen the bounds to the whole map. A triangle is cut at the near
// plane (clip z 0) as the rasterizer cuts it, so what lies before it (behind the eye
// too) adds nothing; a corner left at or behind the eye after that leaves the bounds open.
static void AddDrawnBounds(DrawDeviceData& d, const uint8_t* vertices, int32_t count) {
    auto& b = d.drawnBounds;
    // Once one triangle has left the bounds open, nothing later can close them again, so the
    // remaining work is skipped until the next BeginDrawnBounds.
    if (b.unbounded) return;
    const CurrentDeviceStatesType& s = d.state;
    const bool pre = (s.vertexFormat & 0x4) != 0;
    const auto& t = s.transform;
    DrawMatrixType m;
    // Builds world * view * projection for row vectors, as used below where the position
    // multiplies from the left and the fourth row is the translation. Sums are formed in double
    // and rounded once per product matrix.
    if (!pre) {
        DrawMatrixType worldView;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double a = 0;
                for (int k = 0; k < 4; ++k)
                    a += double(t[int(TransformId::World)].m[i][k]) * t[int(TransformId::View)].m[k][j];
                worldView.m[i][j] = float(a);
            }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double a = 0;
                for (int k = 0; k < 4; ++k)
                    a += double(worldView.m[i][k]) * t[int(TransformId::Projection)].m[k][j];
                m.m[i][j] = float(a);
            }
    }
    const ViewportType& vp = s.viewport;
    const auto& target = d.textures[s.target];
    const float targetWidth = float(target.width), targetHeight = float(target.height);
    for (int32_t first = 0; first + 2 < count; first += 3) {
        // Cutting a triangle at one plane leaves at most four corners: with one corner in front of
        // the near plane, two remain and two edges cross it. That is why these arrays hold four
        // entries while c holds three.
        float x[4], y[4], c[3][4];
        int32_t corners = 3;
        for (int32_t k = 0; k < 3; ++k) {
            float p[3];
            // Reads the position from the first 12 bytes of the vertex, so each format that can be
            // drawn must begin with it. Copying avoids assuming that the bytes are aligned for
            // floats.
            std::memcpy(p, vertices + size_t(first + k) * size_t(s.streamStride), sizeof p);
            x[k] = p[0], y[k] = p[1];
            if (!pre)
                for (int j = 0; j < 4; ++j)
                    c[k][j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + m.m[3][j];
        }
        if (!pre) {
            // Outside one clip plane (|x| <= w, |y| <= w) with all three corners: clipped away.
            auto allOutside = [&](int axis, float sign) {
                // The test is strict, so a corner exactly on the border keeps the triangle. With w
                // = 1, corners at x = 1.2, 1.5 and 3 are all beyond the right side and the
                // triangle is dropped; if one of them were 0.9, it would go on to the exact steps.
                for (int32_t k = 0; k < 3; ++k)
                    if (!(sign * c[k][axis] > c[k][3])) return false;
                return true;
            };
            if (allOutside(0, 1) || allOutside(0, -1) || allOutside(1, 1) || allOutside(1, -1)) continue;
            // The part at or past the near plane: the corners there, and where an edge crosses it.
            float kept[4][4];
            corners = 0;
            for (int32_t k = 0; k < 3; ++k) {
                const float *a = c[k], *e = c[(k + 1) % 3];
                // Walks the three edges in order, keeping a corner that lies at or past the plane
                // and then the crossing of the edge that leaves it, so the kept corners follow the
                // outline.
                if (a[2] >= 0) std::copy(a, a + 4, kept[corners++]);
                if ((a[2] >= 0) != (e[2] >= 0)) {
                    // Where z passes 0 on the way from a to e. With z going from -1 to 3, t is -1
                    // / (-1 - 3) = 0.25. The two ends differ in sign here, so the divisor cannot
                    // be 0.
                    const float t = a[2] / (a[2] - e[2]);
                    for (int j = 0; j < 4; ++j) kept[corners][j] = a[j] + (e[j] - a[j]) * t;
                    kept[corners++][2] = 0;
                }
            }
            for (int32_t k = 0; k < corners; ++k) {
                // Dividing by a w near 0 or below it would give a meaningless place on the screen.
                // Written as a negated comparison, the test also catches a w that is not a number.
                if (!(kept[k][3] > 1e-6f)) {
                    b.unbounded = true;
                    return;
                }
                // Clip space -1 to 1 becomes the viewport's pixels, with y turned over because it
                // points up in clip space and down on the target. In a viewport at x 0 of width
                // 512, x / w = 0.5 lands at 384; y / w = 1 is the top edge.
                x[k] = float(vp.x) + (kept[k][0] / kept[k][3] + 1) * 0.5f * float(vp.width);
                y[k] = float(vp.y) + (1 - kept[k][1] / kept[k][3]) * 0.5f * float(vp.height);
            }
            if (corners == 0) continue;  // wholly before the near plane
        }
        // Cut to the target before merging. A triangle from x = 300 to 320 on a target 256 wide
        // gives left 300 and right 256; the crossed pair marks it as off the target in the test
        // below.
        const float left = std::max(*std::min_element(x, x + corners), 0.0f);
        const float right = std::min(*std::max_element(x, x + corners), targetWidth);
        const float top = std::max(*std::min_element(y, y + corners), 0.0f);
        const float bottom = std::min(*std::max_element(y, y + corners), targetHeight);
        if (!(left <= right && top <= bottom)) continue;  // off the target
        // right below left marks bounds that hold nothing yet, as BeginDrawnBounds leaves them.
        // The first triangle has to replace the values, because merging would pull in the
        // placeholder's left and top of 0.
        if (b.right < b.left) {
            b.left = left, b.right = right, b.top = top, b.bottom = bottom;
        } else {
            b.left = std::min(b.left, left), b.right = std::max(b.right, right);
            b.top = std::min(b.top, top), b.bottom = std::max(b.bottom, bottom);
        }
    }
}

// Starts with an empty range (right and bottom at -1, left and top at 0) and with unbounded
// cleared. Bounds gathered earlier are thrown away, so these calls do not nest.
void TDrawDevice::BeginDrawnBounds() { d_->drawnBounds = {true, false, 0, 0, -1, -1}; }

// Stops the tracking and gives the pixels that the draws since BeginDrawnBounds may have touched.
// False means that no limit could be found, and the caller must then assume the whole target; true
// with an empty rectangle means that nothing landed on it. Call it before changing the render
// target, since the result is clamped to the size of the current one.
bool TDrawDevice::EndDrawnBounds(SpriteRectType& rect) {
    auto& b = d_->drawnBounds;
    b.tracking = false;
    rect = SpriteRectType{};
    if (b.unbounded) return false;
    if (b.right < b.left) return true;  // nothing drawn
    const auto& target = d_->textures[d_->state.target];
    auto clampTo = [](float v, int32_t size) { return std::clamp(int32_t(v), 0, size); };
    // Rounded outwards with a margin: on a large enough target, a range from 10.4 to 20.2 gives
    // left 10 - 1 = 9 and right 21 + 2 = 23. Clamping keeps the margin from reaching past the
    // target's edges.
    rect.left = clampTo(std::floor(b.left) - 1, target.width);
    rect.top = clampTo(std::floor(b.top) - 1, target.height);
    rect.right = std::max(rect.left, clampTo(std::ceil(b.right) + 2, target.width));
    rect.bottom = std::max(rect.top, clampTo(std::ceil(b.bottom) + 2, target.height));
    return true;
}

// Checks the whole draw before anything is tracked, logged or sent, so a refused draw leaves no
// trace. False covers an unknown format, a count below 1, a negative start, a missing or locked
// buffer, a stride shorter than the vertex, and a range past the buffer's end.
bool TDrawDevice::DrawPrimitive(int32_t startVertex, int32_t triangleCount) {
    const auto& s = d_->state;
    int size = VertexFormatSize(s.vertexFormat);
    if (size == 0 || triangleCount <= 0 || startVertex < 0 || !ValidBuffer(*d_, s.stream) ||
        s.streamStride < size)
        return false;
    const auto& rec = d_->buffers[s.stream];
    // While a buffer is locked its changes have not been uploaded, so the device's copy may be
    // behind the one in main memory.
    if (rec.locked) return false;
    // Computed in 64 bits so that large arguments cannot wrap round and pass the test. The last
    // vertex needs only its own size, not a full stride: from vertex 3, two triangles with stride
    // and size 36 cover bytes 108 to 108 + 5 * 36 + 36 = 324.
    int64_t first = static_cast<int64_t>(startVertex) * s.streamStride;
    int64_t last = first + (static_cast<int64_t>(triangleCount) * 3 - 1) * s.streamStride + size;
    if (last > static_cast<int64_t>(rec.bytes.size())) return false;
    if (d_->drawnBounds.tracking) AddDrawnBounds(*d_, rec.bytes.data() + first, triangleCount * 3);
    if (d_->recording) {
        DrawRecordType& r =
            Log(*d_, DrawRecordKind::Draw, 0, startVertex, static_cast<uint32_t>(triangleCount));
        r.format = s.vertexFormat;
        r.stride = s.streamStride;
        r.activeStages = CascadeStageCount(s);
        // Keeps a copy of the vertices used, so the record stays true when the buffer is later
        // rewritten or released.
        r.vertices.assign(rec.bytes.begin() + first, rec.bytes.begin() + last);
        return true;
    }
    GlDraw(*d_, startVertex, triangleCount);
    return true;
}

// ---- textures

static TextureId NewTextureRow(DrawDeviceData& d) {
    for (size_t i = 1; i < d.textures.size(); ++i)
        if (!d.textures[i].used) return static_cast<TextureId>(i);
    d.textures.emplace_back();
    return static_cast<TextureId>(d.textures.size() - 1);
}

// Alpha is the top byte of a pixel, so 0xFF there means fully opaque. A single pixel with less is
// enough to give false.
static bool AllOpaque(const std::vector<uint32_t>& pixels) {
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
}

// The common end of the texture creators: takes a row, fills the record and, with GL, uploads each
// level. The image size is passed apart from the texture size because the two differ when a
// decoded picture has been rounded to powers of two.
static TextureId AddTexture(DrawDeviceData& d, DecodedImageType& image, int32_t imageWidth,
                            int32_t imageHeight, bool renderTarget) {
    TextureId id = NewTextureRow(d);
    TextureRecordType rec;
    rec.used = true;
    rec.width = image.width;
    rec.height = image.height;
    rec.levels = static_cast<int32_t>(image.levels.size());
    rec.imageWidth = imageWidth;
    rec.imageHeight = imageHeight;
    rec.renderTarget = renderTarget;
    rec.opaque = !renderTarget && std::all_of(image.levels.begin(), image.levels.end(), AllOpaque);
    if (d.recording) {
        // In recording mode the table itself holds the pixels that LockTexture hands out, and
        // level 0 is the only one that can be locked.
        rec.pixels = image.levels[0];
        rec.pixelsValid = true;
    }
    // Must come before the GL calls, which are given the handle and look the record up in the
    // table.
    d.textures[id] = std::move(rec);
    if (d.gl) {
        GlCreateTexture(d, id);
        GlUploadTexture(d, id, image.levels);
    }
    return id;
}

// Creates a texture of zero pixels, which are transparent, so it does not count as opaque until an
// unlock finds otherwise. Returns 0 for a format other than FormatA8R8G8B8 or a side outside 1 to
// MaxTextureSize.
TextureId TDrawDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, int32_t format) {
    if (format != FormatA8R8G8B8 || width < 1 || height < 1 || width > MaxTextureSize ||
        height > MaxTextureSize)
        return 0;
    int32_t full = FullMipCount(width, height);
    // A level count of 0 or below, or one beyond the full chain, asks for the full chain.
    if (levels <= 0 || levels > full) levels = full;
    DecodedImageType image;
    image.width = width;
    image.height = height;
    int32_t w = width, h = height;
    for (int32_t i = 0; i < levels; ++i) {
        image.levels.emplace_back(static_cast<size_t>(w) * h, 0u);
        // Each side is halved on its own and stays at 1 once there: 8 by 2 is followed by 4 by 1,
        // 2 by 1 and 1 by 1.
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return AddTexture(*d_, image, width, height, /*renderTarget=*/false);
}

TextureId TDrawDevice::CreateTextureFromMemory(const uint8_t* bytes, size_t size, std::string& error) {
    DecodedImageType image;
    if (!DecodeTextureFile(bytes, size, image, error)) return 0;
    // Taken before the rounding, which may change the image's size; GetTextureInfo can then report
    // both the picture's own size and the texture's. The mip chain is completed after the rounding
    // because its levels must follow from the final size of level 0.
    int32_t imageWidth = image.width, imageHeight = image.height;
    RoundToPowerOfTwo(image);
    CompleteMipChain(image);
    return AddTexture(*d_, image, imageWidth, imageHeight, /*renderTarget=*/false);
}

TextureId TDrawDevice::CreateTextureFromFile(const std::string& path, std::string& error) {
    constexpr int64_t limit = 512 << 20;
    std::vector<uint8_t> bytes;
    const PlatformFileRead read = PlatformReadFile(path, bytes, limit);
    if (!read.Ok()) {
        error = path + ": " + read.Error;
        return 0;
    }
    // Tested apart from the read's own result, so that a file beyond the limit of 536870912 bytes
    // is refused with a message of its own before any decoding.
    if (read.FileSize > limit) {
        error = path + ": too large";
        return 0;
    }
    TextureId id = CreateTextureFromMemory(bytes.data(), bytes.size(), error);
    // The decoder knows nothing of the file, so the path is put in front of its message here.
    if (id == 0) error = path + ": " + error;
    return id;
}

TextureId TDrawDevice::CreateRenderTarget(int32_t width, int32_t height) {
    if (width < 1 || height < 1 || width > MaxTextureSize || height > MaxTextureSize) return 0;
    if (d_->gl) {
        // Cleared to transparent black on the device: no image of zeros is made and sent.
        const TextureId id = NewTextureRow(*d_);
        TextureRecordType rec;
        rec.used = rec.renderTarget = true;
        rec.width = rec.imageWidth = width;
        rec.height = rec.imageHeight = height;
        d_->textures[id] = std::move(rec);
        GlCreateTexture(*d_, id);
        GlClearTarget(*d_, id);
        return id;
    }
    DecodedImageType image;
    image.width = width;
    image.height = height;
    image.levels.emplace_back(static_cast<size_t>(width) * height, 0u);
    return AddTexture(*d_, image, width, height, /*renderTarget=*/true);
}

// Undoes the bindings before the record is cleared. The back buffer is exempt, since the device
// falls back to it when the current target is released.
void TDrawDevice::ReleaseTexture(TextureId texture) {
    if (!ValidTexture(*d_, texture) || d_->textures[texture].backBuffer) return;
    // Going through SetTexture marks the dirty bits and, in recording mode, logs the unbinding. A
    // handle left bound would name whichever texture next receives the row.
    for (int s = 0; s < DeviceStageCount; ++s)
        if (d_->state.texture[s] == texture) SetTexture(s, 0);
    if (d_->state.target == texture) SetRenderTarget(d_->backBuffer);
    if (d_->gl) GlReleaseTexture(*d_, texture);
    d_->textures[texture] = TextureRecordType{};
}

bool TDrawDevice::GetTextureInfo(TextureId texture, TextureInfoType& info) const {
    if (!ValidTexture(*d_, texture)) return false;
    const auto& rec = d_->textures[texture];
    info = TextureInfoType{rec.width,       rec.height,       rec.levels, rec.imageWidth,
                           rec.imageHeight, rec.renderTarget, rec.opaque};
    return true;
}

// Gives access to level 0 in main memory, one lock at a time; a second lock before the unlock
// fails, as does the back buffer. The output is cleared first, so on failure the caller does not
// see old values.
bool TDrawDevice::LockTexture(TextureId texture, LockedRectType& locked) {
    locked = LockedRectType{};
    if (!ValidTexture(*d_, texture)) return false;
    auto& rec = d_->textures[texture];
    if (rec.backBuffer || rec.locked) return false;
    // Without a current copy the pixels are fetched: from the device with GL, or in recording mode
    // by filling the texture with the last clear colour. Draws are only logged there, so they do
    // not show in the pixels.
    if (!rec.pixelsValid) {
        if (d_->gl)
            GlReadTexture(*d_, texture);
        else
            rec.pixels.assign(static_cast<size_t>(rec.width) * rec.height, rec.clearColor);
        rec.pixelsValid = true;
    }
    rec.locked = true;
    locked.bits = reinterpret_cast<uint8_t*>(rec.pixels.data());
    // Four bytes per pixel with no padding between rows: a width of 64 gives a pitch of 256.
    locked.pitch = rec.width * 4;
    return true;
}

void TDrawDevice::UnlockTexture(TextureId texture) {
    if (!ValidTexture(*d_, texture)) return;
    auto& rec = d_->textures[texture];
    if (!rec.locked) return;
    rec.locked = false;
    // The caller may have changed the alpha values, so the flag is worked out anew. Render targets
    // are not counted as opaque, since later draws can change them.
    rec.opaque = !rec.renderTarget && AllOpaque(rec.pixels);
    if (!d_->gl) return;
    DecodedImageType image;
    image.width = rec.width;
    image.height = rec.height;
    image.levels.push_back(rec.pixels);
    // The lower levels are rebuilt from the new level 0 and then cut to the number the texture was
    // created with. A 256 by 256 texture with 3 levels gets a full chain of 9, of which the first
    // 3 are uploaded.
    if (rec.levels > 1) {
        CompleteMipChain(image);
        image.levels.resize(static_cast<size_t>(rec.levels));
    }
    GlUploadTexture(*d_, texture, image.levels);
    // A render target's pixels change with every draw: read them again at the next lock.
    if (rec.renderTarget) rec.pixelsValid = false;
}

// ---- targets

TextureId TDrawDevice::GetBackBuffer() const { return d_->backBuffer; }
DepthSurfaceId TDrawDevice::GetBackBufferDepthSurface() const { return d_->backBufferDepth; }

static bool ValidDepth(const DrawDeviceData& d, DepthSurfaceId id) {
    return id > 0 && id < static_cast<DepthSurfaceId>(d.depthSurfaces.size()) && d.depthSurfaces[id].used;
}

// The format is checked but not stored, because the accepted ones share one kind of surface. Rows
// are handed out as for vertex buffers: the lowest free one from 1, with 0 meaning no surface.
DepthSurfaceId TDrawDevice::CreateDepthStencilSurface(int32_t width, int32_t height, int32_t format) {
    if (!CheckDepthStencilFormat(format) || width < 1 || height < 1 || width > MaxTextureSize ||
        height > MaxTextureSize)
        return 0;
    DepthSurfaceId id = 0;
    for (size_t i = 1; i < d_->depthSurfaces.size(); ++i)
        if (!d_->depthSurfaces[i].used) {
            id = static_cast<DepthSurfaceId>(i);
            break;
        }
    if (id == 0) {
        d_->depthSurfaces.emplace_back();
        id = static_cast<DepthSurfaceId>(d_->depthSurfaces.size() - 1);
    }
    d_->depthSurfaces[id] = DepthSurfaceRecordType{true, width, height, 0};
    if (d_->gl) GlCreateDepthSurface(*d_, id);
    return id;
}

// If the surface is current, the device is left with no depth surface at all. This differs from
// ReleaseTexture, which returns to the back buffer, so the caller has to set another surface
// before relying on depth tests.
void TDrawDevice::ReleaseDepthStencilSurface(DepthSurfaceId surface) {
    if (!ValidDepth(*d_, surface) || surface == d_->backBufferDepth) return;
    if (d_->state.depthSurface == surface) SetDepthStencilSurface(0);
    if (d_->gl) GlReleaseDepthSurface(*d_, surface);
    d_->depthSurfaces[surface] = DepthSurfaceRecordType{};
}

// Setting a target also resets the viewport and scissor to cover it, even when it is the current
// target already, so a caller's own viewport or scissor must be set afterwards. The depth surface
// is not changed. A handle that is not a render target is ignored and the old target stays.
void TDrawDevice::SetRenderTarget(TextureId target) {
    if (!ValidTexture(*d_, target) || !d_->textures[target].renderTarget) return;
    if (d_->recording) Log(*d_, DrawRecordKind::RenderTarget, 0, 0, static_cast<uint32_t>(target));
    d_->state.target = target;
    const auto& rec = d_->textures[target];
    d_->state.viewport = ViewportType{0, 0, rec.width, rec.height, 0, 1};
    d_->state.scissor = SpriteRectType{0, 0, rec.width, rec.height};
    d_->dirty |= DirtyBit::Target | DirtyBit::Viewport | DirtyBit::Scissor;
    ++d_->groupVersion[GroupScreen];
}
TextureId TDrawDevice::GetRenderTarget() const { return d_->state.target; }

// 0 is a valid choice here and means no depth surface; another handle that names none is ignored,
// unlike in SetTexture, where it unbinds.
void TDrawDevice::SetDepthStencilSurface(DepthSurfaceId surface) {
    if (surface != 0 && !ValidDepth(*d_, surface)) return;
    if (d_->recording) Log(*d_, DrawRecordKind::DepthSurface, 0, 0, static_cast<uint32_t>(surface));
    d_->state.depthSurface = surface;
    d_->dirty |= DirtyBit::Target;
}
DepthSurfaceId TDrawDevice::GetDepthStencilSurface() const { return d_->state.depthSurface; }

void TDrawDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    // Bits outside the three known ones are dropped, so a call with nothing else left neither
    // clears nor logs.
    flags &= ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil;
    if (flags == 0) return;
    if (d_->recording) {
        DrawRecordType& r = Log(*d_, DrawRecordKind::Clear, 0, static_cast<int32_t>(flags), color);
        r.z = z;
        r.stencil = stencil;
        if (flags & ClearFlag::Target) {
            auto& rec = d_->textures[d_->state.target];
            // Instead of filling the pixels now, the colour is remembered and the stored pixels
            // are marked stale; LockTexture fills them if they are ever asked for.
            rec.clearColor = color;
            rec.pixelsValid = false;
        }
        return;
    }
    GlClear(*d_, flags, color, z, stencil);
}

// Scenes need no work here: draws are handed on as DrawPrimitive is called.
void TDrawDevice::BeginScene() {}
void TDrawDevice::EndScene() {}
void TDrawDevice::Present() {
    if (d_->gl) GlPresent(*d_);
}

// Changes the size inside the existing rows, so the handles of the back buffer and its depth
// surface stay the same and need not be fetched again. Sizes are clamped to 1 and MaxTextureSize,
// which covers a window shrunk to nothing.
void TDrawDevice::ResizeBackBuffer(int32_t width, int32_t height) {
    width = std::clamp(width, 1, MaxTextureSize);
    height = std::clamp(height, 1, MaxTextureSize);
    auto& back = d_->textures[d_->backBuffer];
    auto& depth = d_->depthSurfaces[d_->backBufferDepth];
    // The old GL objects are released before the records change and new ones made after, since
    // creation takes its size from the records.
    if (d_->gl) {
        GlReleaseTexture(*d_, d_->backBuffer);
        GlReleaseDepthSurface(*d_, d_->backBufferDepth);
    }
    back.width = back.imageWidth = width;
    back.height = back.imageHeight = height;
    back.pixelsValid = false;
    depth.width = width;
    depth.height = height;
    if (d_->gl) {
        GlCreateTexture(*d_, d_->backBuffer);
        GlCreateDepthSurface(*d_, d_->backBufferDepth);
    }
    // Called for its side effect: the viewport and scissor take on the new size. With another
    // target bound they belong to that target and are left alone, so the dirty bit is set
    // separately below.
    if (d_->state.target == d_->backBuffer) SetRenderTarget(d_->backBuffer);
    d_->dirty |= DirtyBit::Target;
}

int32_t TDrawDevice::CachedProgramCount() const { return d_->gl ? GlProgramCount(*d_) : 0; }

void TDrawDevice::ForgetBackendState() {
    if (d_->gl) GlForgetState(*d_);
}
