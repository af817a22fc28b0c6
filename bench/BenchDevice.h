// The benchmarks' drawing device: a fresh recording device in D3DDevice, as tests and
// headless tools use, so the mesh engine makes its buffers and images as in the game but
// without a GPU. Call it after ResetMesh; the device stays until the next call.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "base/UnitGlobal_Device.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformWindow.h"

inline void UseBenchRecordingDevice() {
    static std::unique_ptr<TDrawDevice> device;
    ReleaseSpriteObject();
    D3DDevice = nullptr;
    device = TDrawDevice::CreateRecording(800, 600);
    D3DDevice = device.get();
}

// A hidden window of the given size with the GL drawing device on it (offscreen SDL unless the
// caller chose a video driver); false with the reason in `error`.
inline bool OpenBenchGlWindow(const char* title, int width, int height, TPlatformWindow& window,
                              std::unique_ptr<TDrawDevice>& device, std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (window.Create(title, width, height, WindowModeType::Hidden, error) &&
        (device = TDrawDevice::CreateGl(window, error)))
        return true;
    error = "no GL context: " + error;
    return false;
}
