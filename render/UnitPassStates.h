// The runs of device states the world passes share, written once: blending on or off with
// the alpha test off, the same behind the depth test LESSEQUAL with depth writes on or off,
// a texture stage projecting its texture from the camera-space position (the shadow map and
// the reflection) and the same stage back to plain coordinates. The object, item, character,
// sky, ground, water and shadow passes build their blocks from these and set them on
// D3DDevice through ApplyPassStates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "base/UnitGlobal_Device.h"
#include "platform/DrawStates.h"

// Blending on or off (source and destination factors SRCALPHA and INVSRCALPHA unless told),
// alpha test off with reference 0.
constexpr std::array<DeviceStateType, 5> BlendStates(bool blend, uint32_t source = BlendFactor::SrcAlpha,
                                                     uint32_t destination = BlendFactor::InvSrcAlpha) {
    return {RenderState(RenderStateId::AlphaBlendEnable, blend), RenderState(RenderStateId::SrcBlend, source),
            RenderState(RenderStateId::DestBlend, destination),
            RenderState(RenderStateId::AlphaTestEnable, 0), RenderState(RenderStateId::AlphaRef, 0)};
}

// Depth test LESSEQUAL, depth writes on or off, then BlendStates.
constexpr std::array<DeviceStateType, 7> DepthBlendStates(bool depthWrite, bool blend,
                                                          uint32_t source = BlendFactor::SrcAlpha,
                                                          uint32_t destination = BlendFactor::InvSrcAlpha) {
    return JoinStates(std::array{RenderState(RenderStateId::ZFunc, CompareFunc::LessEqual),
                                 RenderState(RenderStateId::ZWriteEnable, depthWrite)},
                      BlendStates(blend, source, destination));
}

// A stage taking its coordinates from the camera-space position through its texture
// transform (three components, projected), with BORDER addressing outside the texture.
constexpr std::array<DeviceStateType, 4> ProjectedStageStates(int32_t stage) {
    return {StageState(stage, TextureStageStateId::TexCoordIndex, TexCoordCameraSpacePosition),
            StageState(stage, TextureStageStateId::TextureTransformFlags,
                       TextureTransform::Count3 | TextureTransform::Projected),
            SamplerState(stage, SamplerStateId::AddressU, TextureAddress::Border),
            SamplerState(stage, SamplerStateId::AddressV, TextureAddress::Border)};
}
// Stage 0 back to coordinate set 0, untransformed, with WRAP addressing.
constexpr std::array<DeviceStateType, 4> PlainStageZeroStates = {
    StageState(0, TextureStageStateId::TexCoordIndex, 0),
    StageState(0, TextureStageStateId::TextureTransformFlags, TextureTransform::Disable),
    SamplerState(0, SamplerStateId::AddressU, TextureAddress::Wrap),
    SamplerState(0, SamplerStateId::AddressV, TextureAddress::Wrap)};
// What a projected texture on stage 0 leaves to put back: the plain stage, depth writes on,
// blending off (INVSRCCOLOR, SRCCOLOR), alpha test off.
constexpr auto ProjectionRestoreStates =
    JoinStates(PlainStageZeroStates, DepthBlendStates(/*depthWrite=*/true, /*blend=*/false,
                                                      BlendFactor::InvSrcColor, BlendFactor::SrcColor));

// Sets a block on the drawing device; nothing without one.
inline void ApplyPassStates(std::span<const DeviceStateType> block) {
    if (D3DDevice) ApplyDeviceStates(*D3DDevice, block);
}
