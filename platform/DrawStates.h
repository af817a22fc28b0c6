// State blocks: a run of device states written as a table and set in table order by one
// call, ApplyDeviceStates. A draw's set-up then reads as data, and draws that start from
// the same states share one table instead of repeating the calls. The frame's fixed
// states, the mesh engine's draws, the shadows, the 2D layer and the sprite all use it.
#pragma once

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

// Sets every device state of the block on the device, in the block's order.
void ApplyDeviceStates(TDrawDevice& device, std::span<const DeviceStateType> block);
// The value the device holds for the block row's state; 0 for an Owner row.
uint32_t GetDeviceState(const TDrawDevice& device, const DeviceStateType& row);
