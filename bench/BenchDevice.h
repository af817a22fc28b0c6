// The benchmarks' drawing device: a fresh recording device in D3DDevice, as tests and
// headless tools use, so the mesh engine makes its buffers and images as in the game but
// without a GPU. Call it after ResetMesh; the device stays until the next call.
#pragma once

#include <memory>

#include "base/UnitGlobal_Program.h"
#include "platform/DrawDevice.h"

inline void UseBenchRecordingDevice() {
    static std::unique_ptr<TDrawDevice> device;
    ReleaseSpriteObject();
    D3DDevice = nullptr;
    device = TDrawDevice::CreateRecording(800, 600);
    D3DDevice = device.get();
}
