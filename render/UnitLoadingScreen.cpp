/*
 * Draws the start-up screens, each as a complete frame that is cleared, drawn and presented at
 * once. DrawLogoScreen and DrawLoadingScreen first tell the observer, then pass a drawing lambda
 * to StartupFrame, which owns the scene, the states and the sprite's scale. The layout is designed
 * 1024 wide and shrinks on narrower screens. Pictures and colours are shared variables that must
 * be set before a screen is drawn.
 */
#include "render/UnitLoadingScreen.h"

TextureId LoadingPicture = 0, LoadingBarFrame = 0, LoadingBarFill = 0;
TextureId LogoPictures[LogoCount] = {0, 0};
uint32_t LogoBackColors[LogoCount] = {0xFF000000u, 0xFFFFFFFFu};

static LoadingScreenObserver ScreenObserver = nullptr;

// Drops the observer too, so one wanted after a reset has to be set again.
void ResetLoadingScreen() {
    ScreenObserver = nullptr;
    LoadingPicture = LoadingBarFrame = LoadingBarFill = 0;
    LogoPictures[0] = LogoPictures[1] = 0;
    LogoBackColors[0] = 0xFF000000u;
    LogoBackColors[1] = 0xFFFFFFFFu;
}

// There is one observer at a time; a new one replaces the last.
void SetLoadingScreenObserver(LoadingScreenObserver observer) { ScreenObserver = observer; }

void NotifyLoadingScreenObserver(int32_t logo, float percent) {
    if (ScreenObserver) ScreenObserver(logo, percent);
}

#include <algorithm>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "platform/DrawStates.h"

namespace {

using RS = RenderStateId;
using SS = SamplerStateId;

// The states of both start-up screens: linear filtering, plain opaque drawing, no depth.
constexpr DeviceStateType StartupScreenStates[] = {
    SamplerState(0, SS::MinFilter, TextureFilter::Linear),
    SamplerState(0, SS::MagFilter, TextureFilter::Linear),
    SamplerState(0, SS::MipFilter, TextureFilter::Linear),
    SamplerState(1, SS::MinFilter, TextureFilter::Linear),
    SamplerState(1, SS::MagFilter, TextureFilter::Linear),
    SamplerState(1, SS::MipFilter, TextureFilter::Linear),
    RenderState(RS::ZEnable, DepthBufferMode::UseW),
    RenderState(RS::AlphaRef, 0),
    RenderState(RS::AlphaFunc, CompareFunc::Greater),
    RenderState(RS::AlphaTestEnable, 1),
    RenderState(RS::FillMode, FillModeType::Solid),
    RenderState(RS::ShadeMode, ShadeModeType::Gouraud),
    RenderState(RS::AlphaBlendEnable, 0),
    RenderState(RS::SrcBlend, BlendFactor::SrcColor),
    RenderState(RS::DestBlend, BlendFactor::InvSrcColor),
    RenderState(RS::SpecularEnable, 0),
    RenderState(RS::ZWriteEnable, 0),
    RenderState(RS::ZFunc, CompareFunc::Always),
    RenderState(RS::CullMode, CullModeType::None),
};

// One start-up frame: the set-up, the clear, the pictures the caller draws through the
// scaled sprite, then present. The sprite's transform is put back afterwards.
template <typename DrawPictures> void StartupFrame(uint32_t clearColour, DrawPictures draw) {
    // Without a device nothing is drawn, though the observer has already been told of the screen.
    if (!D3DDevice) return;
    TDrawDevice& d = *D3DDevice;
    TDrawSprite* sprite = DeviceSprite();
    d.BeginScene();
    // These states stay set after the frame; only the sprite's transform is restored.
    ApplyDeviceStates(d, StartupScreenStates);
    // An 800 wide screen gives 0.78125; from 1024 up the scale stays 1, so pictures are never
    // enlarged.
    const float s = std::min(float(ScreenWidth) / 1024.0f, 1.0f);
    const DrawMatrixType saved = sprite->GetTransform();
    DrawMatrixType scaling = DrawIdentityMatrix();
    scaling.m[0][0] = s;
    scaling.m[1][1] = s;
    sprite->SetTransform(scaling);
    d.Clear(ClearFlag::Target | ClearFlag::ZBuffer, clearColour, 1.0f, 0);
    sprite->Begin();
    draw(*sprite, s);
    sprite->End();
    d.EndScene();
    d.Present();
    // The sprite is the device's own, so leaving the scale in place would shrink whatever is drawn
    // with it next.
    sprite->SetTransform(saved);
}

}  // namespace

void DrawLogoScreen(int32_t n) {
    // Out-of-range numbers take the nearest logo: 0 draws logo 1 and 3 draws logo 2.
    n = std::clamp(n, 1, LogoCount);
    NotifyLoadingScreenObserver(n, -1);
    StartupFrame(LogoBackColors[n - 1], [n](TDrawSprite& sprite, float s) {
        const TextureId logo = LogoPictures[n - 1];
        // The frame is still presented, showing just the background colour.
        if (!logo) return;
        const int32_t w = ScreenWidth, h = ScreenHeight;
        // Centred in screen pixels, then divided by s because the sprite's transform multiplies it
        // again. A width of 1280 gives (1280 - 1024) / 2 = 128; at 1024 or less x is 0.
        const float x = float((w - RoundHalfEven(1024.0f * s)) / 2) / s;
        const float y = float(std::max(0, (h - 512) / 2));
        sprite.Draw(logo, nullptr, 0, 0, x, y, 0xFFFFFFFFu);
    });
}

void DrawLoadingScreen(float percent) {
    NotifyLoadingScreenObserver(0, percent);
    StartupFrame(SystemSettings.BACKCOLOR, [percent](TDrawSprite& sprite, float s) {
        const int32_t w = ScreenWidth, h = ScreenHeight;
        if (LoadingPicture) {
            const float x = float((w - RoundHalfEven(1024.0f * s)) / 2) / s;
            // A quarter of the spare height, not half, sets this picture higher than a logo: 64
            // against 128 on a 768 high screen. Below 512 it starts at the top edge.
            const float y = float(std::max(0, (h - 512) / 4));
            sprite.Draw(LoadingPicture, nullptr, 0, 0, x, y, 0xFFFFFFFFu);
        }
        // A percent outside the range leaves out frame and fill, but the picture is still
        // presented.
        if (percent < 0 || percent > 100) return;
        const float x = float(w - RoundHalfEven(1024.0f * s)) / s / 2.0f;
        // The bar starts 96 layout units above the bottom edge. At 800 by 600 that is 75 pixels:
        // 525 / 0.78125 = 672, which the transform brings back to 525.
        const float y = float(h - RoundHalfEven(96.0f * s)) / s;
        if (LoadingBarFrame) sprite.Draw(LoadingBarFrame, nullptr, 0, 0, x, y, 0xFFFFFFFFu);
        if (LoadingBarFill) {
            // The fill is cropped by its source rectangle, not stretched: 25 percent shows its
            // left 256 of 1024 pixels, 64 high.
            const SpriteRectType fill{0, 0, RoundHalfEven(1024.0f * percent / 100.0f), 64};
            sprite.Draw(LoadingBarFill, &fill, 0, 0, x, y, 0xFFFFFFFFu);
        }
    });
}
