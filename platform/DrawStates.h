// State blocks: a run of device states written as a table and set in table order by one
// call, ApplyDeviceStates. A draw's set-up then reads as data, and draws that start from
// the same states share one table instead of repeating the calls. The frame's fixed
// states, the mesh engine's draws, the shadows, the 2D layer and the sprite all use it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/DrawDevice.h"

enum class DeviceStateKind : uint8_t {
    Render,   // a RenderStateId
    Stage,    // a TextureStageStateId of texture stage Unit
    Sampler,  // a SamplerStateId of sampler Unit
    Owner,    // not a device state: a setting the block's owner applies; ApplyDeviceStates skips it
};

struct DeviceStateType {
    DeviceStateKind Kind;
    int32_t Unit;    // the stage or sampler; 0 for render states
    int32_t State;   // the id within its kind
    uint32_t Value;  // the value set
};

constexpr DeviceStateType RenderState(RenderStateId state, uint32_t value) {
    return {DeviceStateKind::Render, 0, static_cast<int32_t>(state), value};
}
constexpr DeviceStateType StageState(int32_t stage, TextureStageStateId state, uint32_t value) {
    return {DeviceStateKind::Stage, stage, static_cast<int32_t>(state), value};
}
constexpr DeviceStateType SamplerState(int32_t sampler, SamplerStateId state, uint32_t value) {
    return {DeviceStateKind::Sampler, sampler, static_cast<int32_t>(state), value};
}

// One texture stage's colour and alpha operations, the texture the first argument of both.
constexpr std::array<DeviceStateType, 6> StageOps(int32_t stage, uint32_t colourOp, uint32_t colourArg2,
                                                  uint32_t alphaOp, uint32_t alphaArg2) {
    using TSS = TextureStageStateId;
    return {StageState(stage, TSS::ColorOp, colourOp),
            StageState(stage, TSS::ColorArg1, TextureArg::Texture),
            StageState(stage, TSS::ColorArg2, colourArg2),
            StageState(stage, TSS::AlphaOp, alphaOp),
            StageState(stage, TSS::AlphaArg1, TextureArg::Texture),
            StageState(stage, TSS::AlphaArg2, alphaArg2)};
}

// One block made of several in order, so blocks that share a run (a stage's operations)
// write it once.
template <size_t... N>
constexpr std::array<DeviceStateType, (N + ...)> JoinStates(const std::array<DeviceStateType, N>&... blocks) {
    std::array<DeviceStateType, (N + ...)> out{};
    size_t at = 0;
    ((std::copy(blocks.begin(), blocks.end(), out.begin() + at), at += N), ...);
    return out;
}

// Sets every device state of the block on the device, in the block's order.
void ApplyDeviceStates(TDrawDevice& device, std::span<const DeviceStateType> block);
// The value the device holds for the block row's state; 0 for an Owner row.
uint32_t GetDeviceState(const TDrawDevice& device, const DeviceStateType& row);
