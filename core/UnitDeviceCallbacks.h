// The callbacks program start registers with the framework: the device checks, the
// device's life (created, reset, lost, destroyed), the frame and the window messages.
// On this platform a device is never lost: a resize or a full-screen switch keeps every
// resource, so DeviceReady stays true from creation to shutdown.
#pragma once

#include "platform/PlatformFramework.h"

#include <cstdint>

// Depth-stencil formats in the order the enumeration is told, and in the order
// ModifyDeviceSettings prefers them (D24FS8 before D15S1 there).
extern const int32_t EnumeratedDepthFormats[4];
extern const int32_t PreferredDepthFormats[4];

bool IsDepthFormatUsable(int32_t depthFormat, int32_t adapterFormat, int32_t backBufferFormat);
bool IsDeviceAcceptable(const PlatformDeviceCapsType& caps, int32_t adapterFormat, int32_t backBufferFormat,
                        bool windowed);
bool ModifyDeviceSettings(PlatformDeviceSettingsType& settings, const PlatformDeviceCapsType& caps);
bool OnDeviceCreated();
bool OnDeviceReset();
void OnDeviceLost();
void OnDeviceDestroyed();
void OnFrameMove(double time, float elapsedSeconds);
void OnFrameRender(double time, float elapsedSeconds);
bool OnMsgProc(const PlatformMessageType& message);

void RegisterDeviceCallbacks();  // all of the above plus the keyboard and mouse callbacks
