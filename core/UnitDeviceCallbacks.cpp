/*
 * Connects the framework's callbacks to the game. RegisterDeviceCallbacks fills one table and
 * hands it over; from then on the framework calls in. The device checks settle which formats and
 * vertex processing are used, OnDeviceCreated raises DeviceReady, and OnFrameRender then runs
 * GameFrame inside an open scene. DeviceReady is the state shared with the frame code: GameFrame
 * does nothing while it is false. Keyboard and mouse events pass through to the input unit, while
 * the move callback does no work.
 */
#include "core/UnitDeviceCallbacks.h"

#include "core/UnitFrame.h"
#include "base/UnitGlobal_Flags.h"
#include "core/UnitInput.h"
#include "core/UnitMemoryReport.h"
#include "platform/DrawDevice.h"

const int32_t EnumeratedDepthFormats[4] = {FormatD24S8, FormatD24X4S4, FormatD15S1, FormatD24FS8};
const int32_t PreferredDepthFormats[4] = {FormatD24S8, FormatD24X4S4, FormatD24FS8, FormatD15S1};

static constexpr int32_t HardwareDeviceType = 1;

// All three checks must pass: the depth format itself, the back buffer as a render target, and the
// two together. The first failure ends the test.
bool IsDepthFormatUsable(int32_t depthFormat, int32_t adapterFormat, int32_t backBufferFormat) {
    return PlatformCheckDepthStencilFormat(0, HardwareDeviceType, adapterFormat, depthFormat) &&
           PlatformCheckRenderTargetFormat(0, HardwareDeviceType, adapterFormat, backBufferFormat) &&
           PlatformCheckDepthStencilMatch(0, HardwareDeviceType, adapterFormat, backBufferFormat,
                                          depthFormat);
}

bool IsDeviceAcceptable(const PlatformDeviceCapsType& caps, int32_t adapterFormat, int32_t backBufferFormat,
                        bool windowed) {
    (void)windowed;
    if (!PlatformCheckBlendingFormat(caps.AdapterOrdinal, caps.DeviceType, adapterFormat, backBufferFormat))
        return false;
    // One usable depth format is enough, so the order of this list does not change the answer.
    for (int32_t format : EnumeratedDepthFormats)
        if (IsDepthFormatUsable(format, adapterFormat, backBufferFormat)) return true;
    return false;
}

bool ModifyDeviceSettings(PlatformDeviceSettingsType& settings, const PlatformDeviceCapsType& caps) {
    settings.PresentationInterval = PresentIntervalImmediate;
    if (!caps.HardwareTransformAndLight || caps.VertexShaderVersion < 0x0101)
        settings.BehaviorFlags = BehaviorSoftwareVertexProcessing;
    // The first usable format wins. If none passes, DepthStencilFormat keeps the value it came in
    // with, and the settings are still accepted.
    for (int32_t format : PreferredDepthFormats)
        if (IsDepthFormatUsable(format, settings.AdapterFormat, settings.BackBufferFormat)) {
            settings.DepthStencilFormat = format;
            break;
        }
    return true;
}

bool OnDeviceCreated() {
    DeviceReady = true;
    return true;
}

bool OnDeviceReset() { return true; }
void OnDeviceLost() { DeviceReady = false; }
void OnDeviceDestroyed() {}
void OnFrameMove(double time, float elapsedSeconds) {
    (void)time;
    (void)elapsedSeconds;
}

void OnFrameRender(double time, float elapsedSeconds) {
    (void)time;
    (void)elapsedSeconds;
    if (!PlatformBeginScene()) return;  // a scene that cannot begin skips the frame
    // GameFrame may return at once (no device, no world, no time passed); the scene is closed and
    // the frame noted all the same.
    GameFrame();
    PlatformEndScene();
    NoteFrameForMemoryReport(PlatformFrameCount() + 1);  // the frame count moves on after drawing
}

bool OnMsgProc(const PlatformMessageType& message) {
    (void)message;
    return false;  // never taken: the framework's own handling goes on
}

static void KeyboardCallback(int32_t key, bool keyDown, bool altDown) { OnKeyboard(key, keyDown, altDown); }

static void MouseCallback(bool left, bool right, bool middle, bool side1, bool side2, int32_t wheelDelta,
                          int32_t x, int32_t y) {
    OnMouse(left, right, middle, side1, side2, wheelDelta, x, y);
}

void RegisterDeviceCallbacks() {
    PlatformCallbacksType callbacks;
    callbacks.IsDeviceAcceptable = IsDeviceAcceptable;
    callbacks.ModifyDeviceSettings = ModifyDeviceSettings;
    callbacks.OnDeviceCreated = OnDeviceCreated;
    callbacks.OnDeviceReset = OnDeviceReset;
    callbacks.OnDeviceLost = OnDeviceLost;
    callbacks.OnDeviceDestroyed = OnDeviceDestroyed;
    callbacks.OnFrameMove = OnFrameMove;
    callbacks.OnFrameRender = OnFrameRender;
    callbacks.OnMsgProc = OnMsgProc;
    callbacks.OnKeyboard = KeyboardCallback;
    callbacks.OnMouse = MouseCallback;
    callbacks.MouseMoveNotification = false;
    SetPlatformCallbacks(callbacks);
}
