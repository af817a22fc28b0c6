// The sprite draws textured rectangles in pixels through the device's own public calls,
// so both back ends see it as ordinary state changes and draws. Begin remembers every
// state it is about to change; End puts each one back.
#include "platform/DrawDevice.h"

#include <array>
#include <cstring>

namespace {

const RenderStateId SpriteRenderStates[] = {
    RenderStateId::AlphaBlendEnable, RenderStateId::SrcBlend,        RenderStateId::DestBlend,
    RenderStateId::BlendOp,          RenderStateId::AlphaTestEnable, RenderStateId::AlphaFunc,
    RenderStateId::AlphaRef,         RenderStateId::CullMode,        RenderStateId::Lighting,
    RenderStateId::FogEnable,        RenderStateId::ZEnable,         RenderStateId::ZWriteEnable,
    RenderStateId::FillMode};
const TextureStageStateId SpriteStageStates[] = {
    TextureStageStateId::ColorOp,       TextureStageStateId::ColorArg1,
    TextureStageStateId::ColorArg2,     TextureStageStateId::AlphaOp,
    TextureStageStateId::AlphaArg1,     TextureStageStateId::AlphaArg2,
    TextureStageStateId::TexCoordIndex, TextureStageStateId::TextureTransformFlags};
constexpr int SpriteRenderCount = static_cast<int>(std::size(SpriteRenderStates));
constexpr int SpriteStageCount = static_cast<int>(std::size(SpriteStageStates));
constexpr int SpriteVertexSize = 28;

}  // namespace

struct TDrawSprite::SavedStateType {
    std::array<uint32_t, SpriteRenderCount> render{};
    std::array<std::array<uint32_t, SpriteStageCount>, 2> stage{};
    std::array<TextureId, 2> texture{};
    uint32_t format = 0;
    VertexBufferId stream = 0;
    int32_t stride = 0;
};

TDrawSprite::TDrawSprite(TDrawDevice& device) : device_(device) {}

TDrawSprite::~TDrawSprite() {
    if (begun_) End();
    if (buffer_) device_.ReleaseVertexBuffer(buffer_);
}

void TDrawSprite::SetTransform(const DrawMatrixType& matrix) { transform_ = matrix; }

void TDrawSprite::Begin() {
    if (begun_) return;
    if (!saved_) saved_ = std::make_unique<SavedStateType>();
    SavedStateType& s = *saved_;
    for (int i = 0; i < SpriteRenderCount; ++i) s.render[i] = device_.GetRenderState(SpriteRenderStates[i]);
    for (int st = 0; st < 2; ++st) {
        for (int i = 0; i < SpriteStageCount; ++i)
            s.stage[st][i] = device_.GetTextureStageState(st, SpriteStageStates[i]);
        s.texture[st] = device_.GetTexture(st);
    }
    s.format = device_.GetVertexFormat();
    s.stream = device_.GetStreamSource(&s.stride);
    begun_ = true;

    device_.SetRenderState(RenderStateId::AlphaBlendEnable, 1);
    device_.SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
    device_.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
    device_.SetRenderState(RenderStateId::BlendOp, BlendOperation::Add);
    device_.SetRenderState(RenderStateId::AlphaTestEnable, 1);
    device_.SetRenderState(RenderStateId::AlphaFunc, CompareFunc::Greater);
    device_.SetRenderState(RenderStateId::AlphaRef, 0);
    device_.SetRenderState(RenderStateId::CullMode, CullModeType::None);
    device_.SetRenderState(RenderStateId::Lighting, 0);
    device_.SetRenderState(RenderStateId::FogEnable, 0);
    device_.SetRenderState(RenderStateId::ZEnable, DepthBufferMode::Off);
    device_.SetRenderState(RenderStateId::ZWriteEnable, 0);
    device_.SetRenderState(RenderStateId::FillMode, FillModeType::Solid);
    device_.SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::Modulate);
    device_.SetTextureStageState(0, TextureStageStateId::ColorArg1, TextureArg::Texture);
    device_.SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::Diffuse);
    device_.SetTextureStageState(0, TextureStageStateId::AlphaOp, TextureOp::Modulate);
    device_.SetTextureStageState(0, TextureStageStateId::AlphaArg1, TextureArg::Texture);
    device_.SetTextureStageState(0, TextureStageStateId::AlphaArg2, TextureArg::Diffuse);
    device_.SetTextureStageState(0, TextureStageStateId::TexCoordIndex, 0);
    device_.SetTextureStageState(0, TextureStageStateId::TextureTransformFlags, TextureTransform::Disable);
    device_.SetTextureStageState(1, TextureStageStateId::ColorOp, TextureOp::Disable);
    device_.SetTextureStageState(1, TextureStageStateId::AlphaOp, TextureOp::Disable);
    device_.SetTexture(1, 0);
    device_.SetVertexFormat(FormatScreenVertex);
}

void TDrawSprite::Draw(TextureId texture, const SpriteRectType* source, float centreX, float centreY, float x,
                       float y, uint32_t color) {
    if (!begun_) return;
    TextureInfoType info;
    if (!device_.GetTextureInfo(texture, info)) return;
    SpriteRectType r = source ? *source : SpriteRectType{0, 0, info.width, info.height};
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!buffer_) buffer_ = device_.CreateVertexBuffer(6 * SpriteVertexSize);
    uint8_t* out = device_.LockVertexBuffer(buffer_);
    if (!out) return;
    float w = float(r.right - r.left), h = float(r.bottom - r.top);
    float u0 = float(r.left) / info.width, u1 = float(r.right) / info.width;
    float v0 = float(r.top) / info.height, v1 = float(r.bottom) / info.height;
    const float corners[6][4] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {w, h, u1, v1},
                                 {0, 0, u0, v0}, {w, h, u1, v1}, {0, h, u0, v1}};
    const auto& m = transform_.m;
    for (int i = 0; i < 6; ++i) {
        float px = corners[i][0] - centreX + x, py = corners[i][1] - centreY + y;
        // Texel edges land on pixel edges: pixel centres are on whole numbers.
        float v[7] = {px * m[0][0] + py * m[1][0] + m[3][0] - 0.5f,
                      px * m[0][1] + py * m[1][1] + m[3][1] - 0.5f,
                      0.0f,
                      1.0f,
                      0.0f,
                      corners[i][2],
                      corners[i][3]};
        std::memcpy(out + i * SpriteVertexSize, v, 16);
        std::memcpy(out + i * SpriteVertexSize + 16, &color, 4);
        std::memcpy(out + i * SpriteVertexSize + 20, &v[5], 8);
    }
    device_.UnlockVertexBuffer(buffer_);
    device_.SetTexture(0, texture);
    device_.SetStreamSource(buffer_, SpriteVertexSize);
    device_.DrawPrimitive(0, 2);
}

void TDrawSprite::End() {
    if (!begun_) return;
    const SavedStateType& s = *saved_;
    for (int i = 0; i < SpriteRenderCount; ++i) device_.SetRenderState(SpriteRenderStates[i], s.render[i]);
    for (int st = 0; st < 2; ++st) {
        for (int i = 0; i < SpriteStageCount; ++i)
            device_.SetTextureStageState(st, SpriteStageStates[i], s.stage[st][i]);
        device_.SetTexture(st, s.texture[st]);
    }
    device_.SetVertexFormat(s.format);
    device_.SetStreamSource(s.stream, s.stride);
    begun_ = false;
}
