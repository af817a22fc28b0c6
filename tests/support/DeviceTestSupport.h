// The engine's one route to the drawing device, D3DDevice, in tests: InstalledDevice puts a
// device there (a recording one, TDrawDevice::CreateRecording, for tests without a GPU; the
// GL one for the tests that draw) for as long as it holds it, and puts the previous device
// back when it lets it go. Release what the engine made on the device (ResetMesh) first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/UnitGlobal_Device.h"
#include "platform/DrawDevice.h"

class InstalledDevice {
  public:
    InstalledDevice() = default;
    ~InstalledDevice() { reset(); }
    InstalledDevice(const InstalledDevice&) = delete;
    InstalledDevice& operator=(const InstalledDevice&) = delete;
    // Installs device (held until reset); nullptr only lets the current one go.
    InstalledDevice& operator=(std::unique_ptr<TDrawDevice> device) {
        reset();
        if (device) {
            previous_ = D3DDevice;
            device_ = std::move(device);
            D3DDevice = device_.get();
        }
        return *this;
    }
    void reset() {
        if (!device_) return;
        ReleaseSpriteObject();  // made on this device, or remade on the next one
        D3DDevice = previous_;
        previous_ = nullptr;
        device_.reset();
    }
    TDrawDevice* get() const { return device_.get(); }
    TDrawDevice* operator->() const { return device_.get(); }
    TDrawDevice& operator*() const { return *device_; }
    explicit operator bool() const { return device_ != nullptr; }

  private:
    std::unique_ptr<TDrawDevice> device_;
    TDrawDevice* previous_ = nullptr;
};

// A recording device with an 800 x 600 back buffer, as most graphics tests use.
inline std::unique_ptr<TDrawDevice> MakeRecordingDevice(int width = 800, int height = 600) {
    return TDrawDevice::CreateRecording(width, height);
}

// A vertex buffer of D3DDevice as it holds it now; nullopt for a bad handle or no device.
struct DeviceBufferType {
    std::vector<uint8_t> Bytes;
    uint32_t Format = 0;
};
inline std::optional<DeviceBufferType> DeviceVertexBuffer(uint32_t buffer) {
    DeviceBufferType b;
    if (!D3DDevice || !D3DDevice->ReadVertexBuffer(VertexBufferId(buffer), b.Bytes)) return std::nullopt;
    b.Format = D3DDevice->VertexBufferFormat(VertexBufferId(buffer));
    return b;
}
inline int32_t DeviceVertexBufferCount() { return D3DDevice ? D3DDevice->VertexBufferCount() : 0; }

// The draws a recording device logged while a target was bound.
inline int32_t DrawsIntoTarget(const TDrawDevice& device, TextureId target) {
    int32_t n = 0;
    TextureId bound = 0;
    for (const DrawRecordType& r : device.RecordLog()) {
        if (r.kind == DrawRecordKind::RenderTarget) bound = TextureId(r.value);
        if (r.kind == DrawRecordKind::Draw && bound == target) ++n;
    }
    return n;
}
