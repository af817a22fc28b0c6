// The framework: the window, its main loop over the host's events, the engine's callbacks,
// the standard command-line switches, the cursor and the screen saver. The engine registers
// plain functions; the framework calls them on its one thread: keyboard and mouse between
// frames, frame move and frame render once per frame, then presents. It knows nothing of
// the engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TDrawDevice;

// What a device can do, in the numbers the device settings carry (formats as in DrawDevice.h).
struct PlatformCapabilitiesType {
    std::vector<int32_t> DepthStencilFormats;  // usable depth-stencil formats
    std::vector<int32_t> RenderTargetFormats;  // usable back-buffer formats
    std::vector<int32_t> BlendableFormats;     // formats with blending after the pixel stage
    bool HardwareTransformAndLight = true;
    uint32_t VertexShaderVersion = 0x0300;  // major << 8 | minor
};
constexpr int32_t FormatX8R8G8B8 = 22;  // the adapter and back-buffer format of every window

struct PlatformDeviceCapsType {
    int32_t AdapterOrdinal = 0;
    int32_t DeviceType = 1;  // 1 hardware
    bool HardwareTransformAndLight = true;
    uint32_t VertexShaderVersion = 0x0300;
};

constexpr uint32_t BehaviorSoftwareVertexProcessing = 0x20;
constexpr uint32_t BehaviorHardwareVertexProcessing = 0x40;
constexpr uint32_t PresentIntervalDefault = 0;
constexpr uint32_t PresentIntervalImmediate = 0x80000000u;

struct PlatformDeviceSettingsType {
    int32_t AdapterOrdinal = 0;
    int32_t DeviceType = 1;
    int32_t AdapterFormat = FormatX8R8G8B8;
    uint32_t BehaviorFlags = BehaviorHardwareVertexProcessing;
    int32_t BackBufferFormat = FormatX8R8G8B8;
    int32_t BackBufferWidth = 0, BackBufferHeight = 0;
    bool Windowed = true;
    int32_t DepthStencilFormat = 0;
    uint32_t PresentationInterval = PresentIntervalDefault;
};

// The capability answers the device checks read: set by the framework when it creates the
// device; tests set their own.
const PlatformCapabilitiesType& PlatformCapabilities();
void SetPlatformCapabilities(const PlatformCapabilitiesType& capabilities);
bool PlatformCheckDepthStencilFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                     int32_t depthFormat);
bool PlatformCheckRenderTargetFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                     int32_t format);
bool PlatformCheckDepthStencilMatch(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                    int32_t renderTargetFormat, int32_t depthFormat);
bool PlatformCheckBlendingFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t format);

// A window message as the message callback sees it.
enum class PlatformMessageKind { Key, Mouse, Window, Close, Other };
struct PlatformMessageType {
    PlatformMessageKind Kind = PlatformMessageKind::Other;
    int32_t Code = 0;  // the key code of a key message
};

struct PlatformCallbacksType {
    bool (*IsDeviceAcceptable)(const PlatformDeviceCapsType& caps, int32_t adapterFormat,
                               int32_t backBufferFormat, bool windowed) = nullptr;
    bool (*ModifyDeviceSettings)(PlatformDeviceSettingsType& settings,
                                 const PlatformDeviceCapsType& caps) = nullptr;
    bool (*OnDeviceCreated)() = nullptr;
    bool (*OnDeviceReset)() = nullptr;
    void (*OnDeviceLost)() = nullptr;
    void (*OnDeviceDestroyed)() = nullptr;
    void (*OnFrameMove)(double time, float elapsedSeconds) = nullptr;
    void (*OnFrameRender)(double time, float elapsedSeconds) = nullptr;
    bool (*OnMsgProc)(const PlatformMessageType& message) = nullptr;  // true: taken, no own handling
    void (*OnKeyboard)(int32_t key, bool keyDown, bool altDown) = nullptr;
    void (*OnMouse)(bool left, bool right, bool middle, bool side1, bool side2, int32_t wheelDelta, int32_t x,
                    int32_t y) = nullptr;
    bool MouseMoveNotification = false;  // without it the mouse callback sees buttons and wheel only
};
void SetPlatformCallbacks(const PlatformCallbacksType& callbacks);
// The three buttons' state at a point, as the input script replays it.
struct PlatformMouseType {
    bool Left = false, Right = false, Middle = false;
    int32_t X = 0, Y = 0;
};
// The keyboard and mouse callbacks called as the host's events call them, for the input
// script's replay: a key (Alt not held), and the buttons at a point (no side buttons, no wheel).
void PlatformDeliverKey(int32_t key, bool down);
void PlatformDeliverMouse(const PlatformMouseType& mouse);

// The standard switches. Sizes and modes override what the program asks for.
struct PlatformOptionsType {
    bool Windowed = false, FullScreen = false;
    int32_t Width = 0, Height = 0;  // 0: as asked
    bool Start = false;             // take the start dialog's remembered choice unseen
    int32_t QuitAfterFrame = 0;     // 0: run until closed
    uint32_t ConstantFrameTime = 0;
    // Frames to save as PNG files, in the order given; the switch may be given many times.
    std::vector<std::pair<int32_t, std::string>> Screenshots;
    std::string DialogScreenshotFile;  // the start dialog as last drawn
    std::string StartupReportFile;     // the program writes its start-up report there
    std::string FrameReportFile;       // the main loop writes its frame rate and counts there
    std::string InputScriptFile;       // keys, buttons and cursor by frame, replayed (PlatformInputScript.h)
    std::string StateReportFile;       // the program writes its state at exit there
    std::string ScriptTraceFile;       // the program traces every script run there
    std::string WorldDumpFile;         // what a saved game keeps, listed after saves, loads and at exit
    std::string MemoryReportFile;      // heap, resident size and table sizes every MemoryReportEvery frames
    int32_t MemoryReportEvery = 0;
    int32_t CrashAtSaveStep = 0;       // killed-save testing: SIGKILL at that step of a file write
    bool Help = false;
};
// false and a message for an unknown switch or a missing or bad number.
bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptionsType& options,
                          std::string& error);
std::string PlatformHelpText();
const PlatformOptionsType& PlatformOptions();

// Initialise: switches, video, timers. false when the program should end at once with
// exitCode (--help: 0; a bad switch or no video: 2).
bool PlatformInit(int argc, const char* const* argv, int& exitCode);
void PlatformQuit();                                         // releases everything the framework holds
void PlatformSetApplicationTitle(const std::string& title);  // code page 1250 text
void PlatformSetDepthStencilFormats(const std::vector<int32_t>& formats);  // enumeration limit, in order
void PlatformSetCursorSettings(bool showInFullScreen, bool clipInFullScreen);
// What the framework keeps besides its window, its device and the video system back to the
// program's start: the switches, the callbacks, the capabilities, the title, the depth
// formats, the cursor and its settings, the counts, the constant clock and the input script.
// Tests run many programs' worth in one process; a window and device stay with their owner.
void ResetPlatformFramework();

// Window and device. The window starts at 1024 x 768; the device then gives it the back
// buffer's size. Errors are shown and leave the main loop unrun.
bool PlatformCreateWindow(const std::string& title, bool windowed);
bool PlatformCreateDevice(int32_t adapter, bool windowed, int32_t width, int32_t height);
// The device the framework made and owns; nullptr before it exists. Program start reads it
// once into D3DDevice, the engine's only route to the device; nothing else calls this.
TDrawDevice* PlatformDevice();
const PlatformDeviceSettingsType& PlatformDeviceSettings();
int PlatformMainLoop();               // until the window closes; the exit code
void PlatformShutdown(int exitCode);  // closes the window; the main loop then returns
int PlatformExitCode();
bool PlatformToggleFullScreen();  // what Alt+Enter does; every resource stays
bool PlatformIsWindowed();
int32_t PlatformFrameCount();  // frames presented so far

// Scene and frame, for the frame-render callback.
bool PlatformBeginScene();
void PlatformEndScene();
void PlatformClear(uint32_t argb);  // the whole back buffer

// Cursor, in client pixels of the back buffer. Under a driver without a pointer (and
// before the window exists) a read gives back the last position set.
void PlatformGetCursorPos(int32_t& x, int32_t& y);
void PlatformSetCursorPos(int32_t x, int32_t y);
void PlatformShowCursor(bool show);
bool PlatformDesktopSize(int32_t& width, int32_t& height);

void PlatformScreenSaver(bool on);  // off while the program runs; back on at exit however it ends
void PlatformShowError(const std::string& title, const std::string& text);  // box when possible, and stderr
