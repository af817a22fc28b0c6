/*
 * Turns rows of a state table into device calls, choosing the setter or getter by the row's kind
 * and casting the id back to that kind's type. Because reading and setting mirror each other, a
 * block whose values were read back can be applied again to restore the device.
 */
#include "platform/DrawStates.h"

void ApplyDeviceStates(TDrawDevice& device, std::span<const DeviceStateType> block) {
    for (const DeviceStateType& s : block) {
        switch (s.Kind) {
        case DeviceStateKind::Render:
            device.SetRenderState(static_cast<RenderStateId>(s.State), s.Value);
            break;
        case DeviceStateKind::Stage:
            device.SetTextureStageState(s.Unit, static_cast<TextureStageStateId>(s.State), s.Value);
            break;
        case DeviceStateKind::Sampler:
            device.SetSamplerState(s.Unit, static_cast<SamplerStateId>(s.State), s.Value);
            break;
        // This break leaves the switch, not the loop: rows after an Owner row are still set.
        case DeviceStateKind::Owner:
            break;
        }
    }
}

uint32_t GetDeviceState(const TDrawDevice& device, const DeviceStateType& row) {
    switch (row.Kind) {
    case DeviceStateKind::Render:
        return device.GetRenderState(static_cast<RenderStateId>(row.State));
    case DeviceStateKind::Stage:
        return device.GetTextureStageState(row.Unit, static_cast<TextureStageStateId>(row.State));
    case DeviceStateKind::Sampler:
        return device.GetSamplerState(row.Unit, static_cast<SamplerStateId>(row.State));
    case DeviceStateKind::Owner:
        break;
    }
    return 0;
}
