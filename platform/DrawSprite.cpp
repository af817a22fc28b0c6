// The sprite draws textured rectangles in pixels through the device's own public calls,
// so both back ends see it as ordinary state changes and draws. Begin remembers every
// state it is about to change; End puts each one back.
#include "platform/DrawDevice.h"

#include "platform/DrawStates.h"

#include <array>
#include <cstring>

namespace {

using TSS = TextureStageStateId;

// Alpha-blended, unlit, without depth, fog or culling; stage 0 the texture times the
// vertex colour, stage 1 off. Begin saves each of these states and End sets them back.
constexpr auto SpriteStates = JoinStates(
    std::to_array<DeviceStateType>({
        RenderState(RenderStateId::AlphaBlendEnable, 1),
        RenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha),
        RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha),
        RenderState(RenderStateId::BlendOp, BlendOperation::Add),
        RenderState(RenderStateId::AlphaTestEnable, 1),
        RenderState(RenderStateId::AlphaFunc, CompareFunc::Greater),
        RenderState(RenderStateId::AlphaRef, 0),
        RenderState(RenderStateId::CullMode, CullModeType::None),
        RenderState(RenderStateId::Lighting, 0),
        RenderState(RenderStateId::FogEnable, 0),
        RenderState(RenderStateId::ZEnable, DepthBufferMode::Off),
        RenderState(RenderStateId::ZWriteEnable, 0),
        RenderState(RenderStateId::FillMode, FillModeType::Solid),
    }),
    StageOps(0, TextureOp::Modulate, TextureArg::Diffuse, TextureOp::Modulate, TextureArg::Diffuse),
    std::to_array<DeviceStateType>({
        StageState(0, TSS::TexCoordIndex, 0),
        StageState(0, TSS::TextureTransformFlags, TextureTransform::Disable),
        StageState(1, TSS::ColorOp, TextureOp::Disable),
        StageState(1, TSS::AlphaOp, TextureOp::Disable),
    }));
// Bytes per vertex as Draw packs them: 16 of position, 4 of colour, 8 of texture coordinates.
constexpr int SpriteVertexSize = 28;

}  // namespace

// What the device held before Begin. The first Begin allocates it and later ones reuse it; its
// values count only while begun_ is set.
struct TDrawSprite::SavedStateType {
    std::array<DeviceStateType, SpriteStates.size()> states{};  // the sprite's rows with the values found
    std::array<TextureId, 2> texture{};
    uint32_t format = 0;
    VertexBufferId stream = 0;
    int32_t stride = 0;
};

TDrawSprite::TDrawSprite(TDrawDevice& device) : device_(device) {}

// An open sprite is ended first, so the device gets its own stream back before the buffer is
// released. The device must therefore still be alive here.
TDrawSprite::~TDrawSprite() {
    if (begun_) End();
    if (buffer_) device_.ReleaseVertexBuffer(buffer_);
}

void TDrawSprite::SetTransform(const DrawMatrixType& matrix) { transform_ = matrix; }

// A second Begin before End returns at once; saving again would record the sprite's own states as
// the ones to restore.
void TDrawSprite::Begin() {
    if (begun_) return;
    if (!saved_) saved_ = std::make_unique<SavedStateType>();
    SavedStateType& s = *saved_;
    for (size_t i = 0; i < std::size(SpriteStates); ++i) {
        // Copying the row keeps its kind, unit and id, so with Value replaced the saved array is
        // itself a block that End can apply.
        s.states[i] = SpriteStates[i];
        s.states[i].Value = GetDeviceState(device_, SpriteStates[i]);
    }
    // Begin leaves texture 0 and the stream alone, but Draw changes both, so they are saved here
    // too.
    for (int st = 0; st < 2; ++st) s.texture[st] = device_.GetTexture(st);
    s.format = device_.GetVertexFormat();
    s.stream = device_.GetStreamSource(&s.stride);
    begun_ = true;

    ApplyDeviceStates(device_, SpriteStates);
    device_.SetTexture(1, 0);
    device_.SetVertexFormat(FormatScreenVertex);
}

// Without a source the whole texture is drawn. The centre is subtracted and x, y added before the
// transform, so the matrix also turns and scales the position. Sampler states are not in the
// table: filtering stays as the caller set it.
void TDrawSprite::Draw(TextureId texture, const SpriteRectType* source, float centreX, float centreY, float x,
                       float y, uint32_t color) {
    if (!begun_) return;
    TextureInfoType info;
    if (!device_.GetTextureInfo(texture, info)) return;
    SpriteRectType r = source ? *source : SpriteRectType{0, 0, info.width, info.height};
    // Right and bottom are exclusive, so equal edges mean an empty rectangle.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!buffer_) buffer_ = device_.CreateVertexBuffer(6 * SpriteVertexSize);
    uint8_t* out = device_.LockVertexBuffer(buffer_);
    if (!out) return;
    float w = float(r.right - r.left), h = float(r.bottom - r.top);
    // A source from 16 to 48 in a texture 64 wide gives w = 32, u0 = 0.25 and u1 = 0.75.
    float u0 = float(r.left) / info.width, u1 = float(r.right) / info.width;
    float v0 = float(r.top) / info.height, v1 = float(r.bottom) / info.height;
    // Two triangles sharing the diagonal from top left to bottom right; each row is x, y, u, v.
    const float corners[6][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1},
                                 {0, 0, u0, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
    const auto& m = transform_.m;
    for (int i = 0; i < 6; ++i) {
        // With an identity matrix, centre 0 and x = 10, a width of 64 runs from 9.5 to 73.5 and
        // covers the pixel centres 10 to 73.
        float px = corners[i][0] - centreX + x, py = corners[i][1] - centreY + y;
        // Texel edges land on pixel edges: pixel centres are on whole numbers.
        float v[7] = {px * m[0][0] + py * m[1][0] + m[3][0] - 0.5f,
                      px * m[0][1] + py * m[1][1] + m[3][1] - 0.5f,
                      0.0f,
                      1.0f,
                      0.0f,
                      corners[i][2],
                      corners[i][3]};
        // v[4] only holds the colour's place and is not copied; the colour goes in as raw bits,
        // not as a float.
        std::memcpy(out + i * SpriteVertexSize, v, 16);
        std::memcpy(out + i * SpriteVertexSize + 16, &color, 4);
        std::memcpy(out + i * SpriteVertexSize + 20, &v[5], 8);
    }
    device_.UnlockVertexBuffer(buffer_);
    device_.SetTexture(0, texture);
    device_.SetStreamSource(buffer_, SpriteVertexSize);
    device_.DrawPrimitive(0, 2);
}

// Restores only after a Begin, so a stray End cannot apply stale values.
void TDrawSprite::End() {
    if (!begun_) return;
    const SavedStateType& s = *saved_;
    ApplyDeviceStates(device_, s.states);
    for (int st = 0; st < 2; ++st) device_.SetTexture(st, s.texture[st]);
    device_.SetVertexFormat(s.format);
    device_.SetStreamSource(s.stream, s.stride);
    begun_ = false;
}
