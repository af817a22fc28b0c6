/*
 * Runs the program's window, drawing device and frame loop on top of SDL, and hands keys, mouse
 * events and frames to the callbacks the program registered. The expected order is PlatformInit,
 * PlatformCreateWindow, PlatformCreateDevice, PlatformMainLoop, PlatformQuit; callbacks and wanted
 * formats must be set before the device is made. These functions share the file-level variables
 * below: the parsed switches override the arguments of PlatformCreateDevice, and the back-buffer
 * size kept in DeviceSettings scales cursor positions both ways. Ending is a request: QuitPosted
 * is raised by a close event or PlatformShutdown, and the main loop leaves at its next check with
 * ExitCode.
 */
#include "platform/PlatformFramework.h"

#include "platform/DrawDevice.h"
#include "platform/GlCallCounter.h"
#include "platform/PlatformCursor_local.h"
#include "platform/PlatformIcon_local.h"
#include "platform/PlatformInputScript.h"
#include "platform/PlatformKeys.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformKeys_local.h"
#include "platform/PlatformText.h"
#include "platform/PlatformTime.h"
#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

// These values answer the format checks until PlatformCreateDevice replaces the depth list with
// what the live device confirms. The initialiser is positional, so it must follow the order of the
// struct's members.
PlatformCapabilitiesType DefaultCapabilities() {
    return {{FormatD24S8, FormatD24FS8}, {FormatX8R8G8B8, FormatA8R8G8B8}, {FormatX8R8G8B8, FormatA8R8G8B8}, true,
            0x0300};
}
// The order is a preference: PlatformCreateDevice takes the first entry the device supports.
std::vector<int32_t> DefaultDepthStencilFormats() { return {FormatD24S8, FormatD24X4S4, FormatD15S1, FormatD24FS8}; }

// Read by the PlatformCheck functions, so their answers can change once a device has been created.
PlatformCapabilitiesType Capabilities = DefaultCapabilities();
PlatformCallbacksType Callbacks;
PlatformOptionsType Options;
// Besides describing the device, this holds the back-buffer size that the cursor conversions and
// the return from full screen rely on.
PlatformDeviceSettingsType DeviceSettings;
std::vector<int32_t> DepthStencilFormats = DefaultDepthStencilFormats();

TPlatformWindow Window;
// Built from Window, so it has to go first: PlatformQuit resets it before destroying the window,
// and its place after Window gives the same order when statics are destroyed at exit.
std::unique_ptr<TDrawDevice> Device;
// Not the same as SDL_WasInit: SDL's video stays up after PlatformQuit, while this flag falls, so
// a second PlatformQuit does not repeat the video steps.
bool VideoStarted = false;
// Tells PlatformQuit that the lost and destroyed callbacks are owed, and PlatformMainLoop that it
// may run.
bool DeviceCreated = false;
bool QuitPosted = false;
int ExitCode = 0;
// Frames whose rendering is finished. While frame N is being moved and rendered this still reads N
// - 1.
int32_t FrameCount = 0;
std::string ApplicationTitle = "Quillmoor";
bool ShowCursorInFullScreen = true, ClipCursorInFullScreen = false;
bool CursorShown = true;
bool ScreenSaverRestoreRegistered = false;

bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

SDL_Window* SdlWindow() { return static_cast<SDL_Window*>(Window.SdlWindow()); }

}  // namespace

// Capabilities -------------------------------------------------------------------------

const PlatformCapabilitiesType& PlatformCapabilities() { return Capabilities; }
// PlatformCreateDevice later overwrites the depth formats and empties the blendable ones when the
// device cannot blend; the render-target formats, the transform flag and the shader version set
// here stay.
void SetPlatformCapabilities(const PlatformCapabilitiesType& capabilities) { Capabilities = capabilities; }

// Only adapter 0 with the hardware device type exists here.
static bool KnownAdapter(int32_t adapter, int32_t deviceType, int32_t adapterFormat) {
    // The adapter format is stricter than the back-buffer format: FormatA8R8G8B8 is refused here
    // although a back buffer may have it.
    return adapter == 0 && deviceType == 1 && adapterFormat == FormatX8R8G8B8;
}

bool PlatformCheckDepthStencilFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                     int32_t depthFormat) {
    return KnownAdapter(adapter, deviceType, adapterFormat) &&
           Contains(Capabilities.DepthStencilFormats, depthFormat);
}

bool PlatformCheckRenderTargetFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                     int32_t format) {
    return KnownAdapter(adapter, deviceType, adapterFormat) &&
           Contains(Capabilities.RenderTargetFormats, format);
}

bool PlatformCheckDepthStencilMatch(int32_t adapter, int32_t deviceType, int32_t adapterFormat,
                                    int32_t renderTargetFormat, int32_t depthFormat) {
    // Every usable depth format goes with every usable colour format on this device.
    return PlatformCheckRenderTargetFormat(adapter, deviceType, adapterFormat, renderTargetFormat) &&
           PlatformCheckDepthStencilFormat(adapter, deviceType, adapterFormat, depthFormat);
}

bool PlatformCheckBlendingFormat(int32_t adapter, int32_t deviceType, int32_t adapterFormat, int32_t format) {
    // The list is empty when the device has no alpha blending, and then each format is refused.
    return KnownAdapter(adapter, deviceType, adapterFormat) &&
           Contains(Capabilities.BlendableFormats, format);
}

void SetPlatformCallbacks(const PlatformCallbacksType& callbacks) { Callbacks = callbacks; }

// Goes straight to the keyboard callback, past the OnMsgProc filter and the Alt+Enter check of
// HandleEvent, so a Return delivered here cannot switch the window mode.
void PlatformDeliverKey(int32_t key, bool down) {
    if (Callbacks.OnKeyboard) Callbacks.OnKeyboard(key, down, /*altDown=*/false);
}

// MouseButtons is left alone: buttons told here are not remembered, and the next SDL mouse event
// reports the buttons SDL's own events have set.
void PlatformDeliverMouse(const PlatformMouseType& mouse) {
    if (Callbacks.OnMouse)
        Callbacks.OnMouse(mouse.Left, mouse.Right, mouse.Middle, false, false, /*wheelDelta=*/0, mouse.X,
                          mouse.Y);
}

// Switches ------------------------------------------------------------------------------

static bool ReadNumber(int argc, const char* const* argv, int& i, long minimum, long& value,
                       std::string& error) {
    // Copied before i moves on, because both messages name the argument that stood in front of the
    // number.
    const std::string name = argv[i];
    if (i + 1 >= argc) {
        error = name + " needs a number";
        return false;
    }
    // i is left on the number itself; the ++i of the caller's loop then steps to the next switch.
    const char* text = argv[++i];
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    value = std::strtol(text, &end, 10);
    // An empty text leaves end at text, "12x" leaves it at the x, and a number too big for long
    // sets errno. The upper bound of 1000000000 keeps the callers' casts to int32_t exact. value
    // may already be changed when false is returned.
    if (end == text || *end != '\0' || errno != 0 || value < minimum || value > 1000000000L) {
        error = name + ": \"" + text + "\" is not a number of at least " + std::to_string(minimum);
        return false;
    }
    return true;
}

// The file name after a switch.
static bool ReadFileName(int argc, const char* const* argv, int& i, std::string& name, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string(argv[i]) + " needs a file name";
        return false;
    }
    // Whatever follows is taken as the name, even if it looks like a switch: "--frame-report
    // --start" names a file "--start" and does not set Start.
    name = argv[++i];
    return true;
}

bool ParsePlatformOptions(int argc, const char* const* argv, PlatformOptionsType& options,
                          std::string& error) {
    // Begins from the defaults, so nothing of an earlier parse survives. Parsing stops at the
    // first error, with the switches before it already stored.
    options = PlatformOptionsType();
    // argv[0] is the program's own name and is skipped.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        // The later of --windowed and --fullscreen wins, since each clears the other. With neither
        // given both flags stay false and the caller's choice stands.
        if (arg == "--windowed") {
            options.Windowed = true;
            options.FullScreen = false;
        } else if (arg == "--fullscreen") {
            options.FullScreen = true;
            options.Windowed = false;
        } else if (arg == "--width") {
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.Width = int32_t(value);
        } else if (arg == "--height") {
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.Height = int32_t(value);
        } else if (arg == "--start") {
            options.Start = true;
        } else if (arg == "--quit-after-frame") {
            // The minimum of 1 keeps 0 free for "no limit": the main loop tests for a value above
            // 0.
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.QuitAfterFrame = int32_t(value);
        } else if (arg == "--constant-frame-time") {
            // 0 cannot be asked for, because 0 is the value that stands for the real clock.
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.ConstantFrameTime = uint32_t(value);
        } else if (arg == "--screenshot-at-frame") {
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            // ReadNumber left i on the frame number, so the file is one further. In
            // "--screenshot-at-frame 30 a.png" i stands on 30 and argv[++i] is a.png. Each use
            // adds a pair, so several frames can be saved in one run.
            if (i + 1 >= argc) {
                error = "--screenshot-at-frame needs a frame number and a file name";
                return false;
            }
            options.Screenshots.emplace_back(int32_t(value), argv[++i]);
        } else if (arg == "--screenshot-dialog") {
            if (!ReadFileName(argc, argv, i, options.DialogScreenshotFile, error)) return false;
        } else if (arg == "--startup-report") {
            if (!ReadFileName(argc, argv, i, options.StartupReportFile, error)) return false;
        } else if (arg == "--frame-report") {
            if (!ReadFileName(argc, argv, i, options.FrameReportFile, error)) return false;
        } else if (arg == "--input-script") {
            if (!ReadFileName(argc, argv, i, options.InputScriptFile, error)) return false;
        } else if (arg == "--state-report") {
            if (!ReadFileName(argc, argv, i, options.StateReportFile, error)) return false;
        } else if (arg == "--script-trace") {
            if (!ReadFileName(argc, argv, i, options.ScriptTraceFile, error)) return false;
        } else if (arg == "--dump-world") {
            if (!ReadFileName(argc, argv, i, options.WorldDumpFile, error)) return false;
        } else if (arg == "--memory-report") {
            // Two values in a fixed order: the file name first, then the number of frames between
            // lines.
            if (!ReadFileName(argc, argv, i, options.MemoryReportFile, error)) return false;
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.MemoryReportEvery = int32_t(value);
        } else if (arg == "--crash-at-save-step") {
            if (!ReadNumber(argc, argv, i, 1, value, error)) return false;
            options.CrashAtSaveStep = int32_t(value);
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so an unknown switch after --help still ends in an error and not in
            // the help.
            options.Help = true;
        } else {
            error = "unknown switch \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

// Goes to stdout for --help and to stderr behind a switch error. A switch added to
// ParsePlatformOptions needs its line here as well.
std::string PlatformHelpText() {
    return "Switches:\n"
           "  --windowed                   run in a window (overrides the start dialog)\n"
           "  --fullscreen                 run full screen (overrides the start dialog)\n"
           "  --width N, --height N        back-buffer size (overrides the start dialog)\n"
           "  --start                      take the start dialog's remembered choice without showing it\n"
           "  --quit-after-frame N         end normally after frame N\n"
           "  --constant-frame-time MS     the clock advances by exactly MS per frame\n"
           "  --screenshot-at-frame N F    save frame N as the PNG file F (may be given more than once)\n"
           "  --screenshot-dialog F        keep the start dialog's latest picture in the PNG file F\n"
           "  --startup-report F           write the start-up report (phase times, table sizes) to F\n"
           "  --frame-report F             write the main loop's frame rate, draws and GL calls to F\n"
           "  --input-script F             replay the keys, buttons and cursor positions of F by frame:\n"
           "                               one event a line, '#' comments, frames from 1 never going back:\n"
           "                                 FRAME key down|up KEY   (a code 0..999 or a key name: Up, F3)\n"
           "                                 FRAME button down|up left|right|middle\n"
           "                                 FRAME cursor X Y        (back-buffer pixels)\n"
           "  --state-report F             write the player's pose, action, target and panels, the\n"
           "                               events raised and the global variables to F at exit\n"
           "  --script-trace F             write a line to F for every script run (script, label, owner)\n"
           "  --dump-world F               after every save and load and at the end, add to F what a\n"
           "                               saved game keeps of the world, field by field, as text\n"
           "  --memory-report F N          every N frames add a line to F: heap in use, resident size and\n"
           "                               its peak, and the sizes of the tables a session could grow\n"
           "  --crash-at-save-step N       end the program with SIGKILL at step N of a saved game's or\n"
           "                               data file's write (1 the temporary file made, one step per\n"
           "                               64 KB written, then flushed, renamed, folder synced)\n"
           "  --help                       this list\n"
           "Alt+Enter switches between window and full screen.\n";
}

const PlatformOptionsType& PlatformOptions() { return Options; }

// Start and end -------------------------------------------------------------------------

// Drivers that draw into memory only: nobody sees what they show.
static bool VideoDriverHasScreen() {
    // The driver name is null while SDL's video is not running, which counts as no screen.
    // PlatformShowError then keeps to stderr.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}
// The caller chose the video driver by name (SDL reads the variable of the hint's name).
static bool VideoDriverNamed() {
    // An empty value counts as not named.
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return named && *named;
}
static const char* const NoDisplayText =
    "Quillmoor needs a display to show its window: neither DISPLAY nor WAYLAND_DISPLAY names one.\n"
    "To run without a display, name the offscreen drivers and the frames to run, for example:\n"
    "  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy quillmoor --start --quit-after-frame 600\n";

static void RestoreScreenSaverAtExit() {
    // SDL may already have been shut down when exit handlers run, hence the test.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_EnableScreenSaver();
}

// Returns true when the program may go on, and then leaves exitCode alone. On false it holds the
// code to end with: 0 after --help, 2 for a bad switch, an unreadable input script or a video
// system that did not start, 1 when there is no display.
bool PlatformInit(int argc, const char* const* argv, int& exitCode) {
    std::string error;
    if (!ParsePlatformOptions(argc, argv, Options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), PlatformHelpText().c_str());
        exitCode = 2;
        return false;
    }
    if (Options.Help) {
        std::fputs(PlatformHelpText().c_str(), stdout);
        exitCode = 0;
        return false;
    }
    PlatformPrepareMemory();
    std::vector<InputEventType> script;
    // The script is loaded before video starts, so a bad one ends the program without a window
    // having appeared.
    if (!Options.InputScriptFile.empty() && !LoadInputScript(Options.InputScriptFile, script, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        exitCode = 2;
        return false;
    }
    SetInputScript(std::move(script));
    SetPlatformConstantFrameTime(Options.ConstantFrameTime);
    // Must come before SDL_Init: SDL reads this hint when video starts, and without it would
    // switch the screen saver off by itself.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");  // the program switches it off itself
    // Without this SDL swallows the click that brings the window to the front; with it the click
    // also arrives as a button event.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Video that is already running is reused, as after an earlier PlatformQuit, which leaves it
    // up.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "Quillmoor: the video system did not start: %s\n", SDL_GetError());
        exitCode = 2;
        return false;
    }
    if (!VideoDriverHasScreen() && !VideoDriverNamed()) {
        // SDL falls back to a driver without a screen when there is no display: the start
        // dialog and the window would then wait for a player who can never see them.
        std::fputs(NoDisplayText, stderr);
        SDL_Quit();
        exitCode = 1;
        return false;
    }
    VideoStarted = true;
    // Hold the GL library for the whole run: unloading it when the last GL window closes
    // would orphan the driver's own memory, which leak checkers then report as ours.
    static const bool glHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glHeld;
    // A second run in the same process counts its frames from 1 again, which the frame numbers of
    // the switches and the input script depend on.
    QuitPosted = false;
    ExitCode = 0;
    FrameCount = 0;
    return true;
}

void PlatformQuit() {
    // The callbacks run first, while device and window still exist, so the program can release
    // what it made with them. Clearing DeviceCreated means a second call does not run them again.
    if (DeviceCreated) {
        if (Callbacks.OnDeviceLost) Callbacks.OnDeviceLost();
        if (Callbacks.OnDeviceDestroyed) Callbacks.OnDeviceDestroyed();
        DeviceCreated = false;
    }
    // The pump is taken away before the window goes, so a wait during the rest of the teardown no
    // longer calls PumpMessages.
    SetPlatformMessagePump(nullptr);
    SetPlatformConstantFrameTime(0);  // the real clock again, as before PlatformInit
    SetInputScript({});
    // The device before the window it was created on.
    Device.reset();
    Window.Destroy();
    if (VideoStarted) {
        SDL_EnableScreenSaver();
        // The video system stays up until the process ends: shutting it down unloads the GL
        // driver, whose own bookkeeping would then be reported as lost memory. The windows
        // are gone already and the system reclaims the rest.
        SDL_PumpEvents();
        VideoStarted = false;
    }
}

void PlatformSetApplicationTitle(const std::string& title) { ApplicationTitle = title; }
void PlatformSetDepthStencilFormats(const std::vector<int32_t>& formats) { DepthStencilFormats = formats; }

// Only stores the two choices. They show at the next ApplyCursorSettings, which runs when the
// window or the device is created, on a mode switch and on PlatformShowCursor.
void PlatformSetCursorSettings(bool showInFullScreen, bool clipInFullScreen) {
    ShowCursorInFullScreen = showInFullScreen;
    ClipCursorInFullScreen = clipInFullScreen;
}

// In a window the cursor follows CursorShown alone and is not confined. In full screen it also
// needs ShowCursorInFullScreen: with CursorShown true and that false it is hidden, and returning
// to a window brings it back.
static void ApplyCursorSettings() {
    if (!Window.IsOpen()) return;
    const bool full = !PlatformIsWindowed();
    SDL_ShowCursor(CursorShown && (!full || ShowCursorInFullScreen) ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowGrab(SdlWindow(), full && ClipCursorInFullScreen ? SDL_TRUE : SDL_FALSE);
}

void PlatformScreenSaver(bool on) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on) {
        SDL_EnableScreenSaver();
    } else {
        SDL_DisableScreenSaver();
        if (!ScreenSaverRestoreRegistered) std::atexit(RestoreScreenSaverAtExit);  // exit() paths too
        // Keeps repeated calls from adding the exit handler again. ResetPlatformFramework leaves
        // this flag standing, since a registration with atexit cannot be taken back.
        ScreenSaverRestoreRegistered = true;
    }
}

void PlatformShowError(const std::string& title, const std::string& text) {
    // Written to stderr in each case, so the text is not lost where a message box could not be
    // seen or closed.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (VideoDriverHasScreen())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), SdlWindow());
}

bool PlatformDesktopSize(int32_t& width, int32_t& height) {
    SDL_DisplayMode mode;
    // On failure width and height keep their old values, and PlatformCreateDevice relies on that
    // to notice that it needs its own fallback size. Display 0 is the one asked.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        width = mode.w;
        height = mode.h;
        return true;
    }
    return false;
}

// Declared early because PlatformCreateDevice installs it as the message pump; its body needs the
// event handling further down.
static void PumpMessages();

// Window and device ---------------------------------------------------------------------

bool PlatformCreateWindow(const std::string& title, bool windowed) {
    std::string error;
    const WindowModeType mode = windowed ? WindowModeType::Windowed : WindowModeType::FullScreenDesktop;
    // 1024 by 768 is provisional: PlatformCreateDevice resizes a windowed window to the back
    // buffer and sets the mode again.
    if (!Window.Create(TextToUtf8(title), 1024, 768, mode, error)) {
        PlatformShowError(TextToUtf8(ApplicationTitle), error);
        ExitCode = 1;
        return false;
    }
    SetProgramIcon(SdlWindow());
    ApplyCursorSettings();
    return true;
}

// Settles mode and size, creates the device, lets the program judge and adjust the settings, then
// applies them and runs the created and reset callbacks. Without an open window it returns false
// and leaves ExitCode as it was; the later failures show an error and set ExitCode to 1. After a
// failure the device object may still exist, and PlatformQuit releases it.
bool PlatformCreateDevice(int32_t adapter, bool windowed, int32_t width, int32_t height) {
    if (!Window.IsOpen()) return false;
    // Switches from the command line win over the caller's arguments.
    if (Options.Windowed) windowed = true;
    if (Options.FullScreen) windowed = false;
    if (Options.Width > 0) width = Options.Width;
    if (Options.Height > 0) height = Options.Height;
    // One missing side replaces both: 1920 by 0 on a 2560 by 1440 desktop becomes 2560 by 1440. If
    // the desktop size is unknown too, the next line falls back to 1024 by 768.
    if (width <= 0 || height <= 0) PlatformDesktopSize(width, height);
    if (width <= 0 || height <= 0) width = 1024, height = 768;

    // The device exists before the program judges it: only a live context can answer
    // what it supports.
    PlatformCapabilitiesType capabilities = Capabilities;
    // A later call keeps the existing device and only goes through the settings again.
    if (!Device) {
        std::string error;
        Device = TDrawDevice::CreateGl(Window, error);
        if (!Device) {
            PlatformShowError(TextToUtf8(ApplicationTitle), error);
            ExitCode = 1;
            return false;
        }
    }
    {
        // The depth list is rebuilt from the device's answers, in a local copy, so a failed
        // creation above leaves Capabilities untouched.
        capabilities.DepthStencilFormats.clear();
        for (int32_t format : {FormatD24S8, FormatD24X4S4, FormatD15S1, FormatD24FS8, FormatD16})
            if (Device->CheckDepthStencilFormat(format)) capabilities.DepthStencilFormats.push_back(format);
        if (!Device->SupportsAlphaBlending()) capabilities.BlendableFormats.clear();
    }
    // Stored before the program's callbacks run, so a PlatformCheck call made inside them gets the
    // live device's answers.
    Capabilities = capabilities;

    PlatformDeviceCapsType caps;
    caps.AdapterOrdinal = adapter;
    caps.HardwareTransformAndLight = capabilities.HardwareTransformAndLight;
    caps.VertexShaderVersion = capabilities.VertexShaderVersion;

    // The enumeration: the back-buffer formats of this adapter, judged by the program.
    bool acceptable = false;
    // The first format accepted wins, so FormatA8R8G8B8 is offered when FormatX8R8G8B8 was
    // refused. Without a callback the first is taken unasked.
    for (int32_t backBufferFormat : {FormatX8R8G8B8, FormatA8R8G8B8}) {
        if (!Callbacks.IsDeviceAcceptable ||
            Callbacks.IsDeviceAcceptable(caps, FormatX8R8G8B8, backBufferFormat, windowed)) {
            acceptable = true;
            DeviceSettings.BackBufferFormat = backBufferFormat;
            break;
        }
    }
    if (!acceptable) {
        PlatformShowError(TextToUtf8(ApplicationTitle),
                          "No drawing device of this computer can run the program.");
        ExitCode = 1;
        return false;
    }
    DeviceSettings.AdapterOrdinal = adapter;
    DeviceSettings.DeviceType = 1;
    DeviceSettings.AdapterFormat = FormatX8R8G8B8;
    DeviceSettings.BehaviorFlags = BehaviorHardwareVertexProcessing;
    DeviceSettings.BackBufferWidth = width;
    DeviceSettings.BackBufferHeight = height;
    DeviceSettings.Windowed = windowed;
    // Stays 0 when the device supports none of the program's formats. Otherwise the program's
    // order decides, not the device's: if the device confirmed FormatD24FS8 and FormatD16, the
    // default list gives FormatD24FS8, as FormatD16 is not in it.
    DeviceSettings.DepthStencilFormat = 0;
    for (int32_t format : DepthStencilFormats)
        if (PlatformCheckDepthStencilFormat(adapter, 1, FormatX8R8G8B8, format)) {
            DeviceSettings.DepthStencilFormat = format;
            break;
        }
    DeviceSettings.PresentationInterval = PresentIntervalDefault;
    // The program gets the finished settings by reference and may change them; returning false
    // gives up the creation.
    if (Callbacks.ModifyDeviceSettings && !Callbacks.ModifyDeviceSettings(DeviceSettings, caps)) {
        PlatformShowError(TextToUtf8(ApplicationTitle), "The program refused every device setting.");
        ExitCode = 1;
        return false;
    }

    // The window takes the back buffer's size; full screen covers the desktop and shows
    // the back buffer scaled.
    if (windowed) Window.Resize(width, height);
    Window.SetMode(windowed ? WindowModeType::Windowed : WindowModeType::FullScreenDesktop);
    // Read after ModifyDeviceSettings, so the program's choice of interval counts. 0 shows a frame
    // at once, 1 waits for the display's refresh.
    SDL_GL_SetSwapInterval(DeviceSettings.PresentationInterval == PresentIntervalImmediate ? 0 : 1);
    Device->ResizeBackBuffer(width, height);
    ApplyCursorSettings();

    // Set before the callback, so that a program whose setup failed halfway still gets
    // OnDeviceLost and OnDeviceDestroyed from PlatformQuit.
    DeviceCreated = true;
    if (Callbacks.OnDeviceCreated && !Callbacks.OnDeviceCreated()) {
        PlatformShowError(TextToUtf8(ApplicationTitle), "The program could not set up the drawing device.");
        ExitCode = 1;
        return false;
    }
    // Reset follows created, and PlatformQuit mirrors the pair with lost, then destroyed.
    if (Callbacks.OnDeviceReset) Callbacks.OnDeviceReset();
    // From now on waits and loading screens keep the window alive and deliver input.
    SetPlatformMessagePump(PumpMessages);
    return true;
}

TDrawDevice* PlatformDevice() { return Device.get(); }
const PlatformDeviceSettingsType& PlatformDeviceSettings() { return DeviceSettings; }

// Asks the window itself and not DeviceSettings.Windowed, so it also holds before a device exists.
bool PlatformIsWindowed() { return Window.Mode() != WindowModeType::FullScreenDesktop; }

// The back buffer keeps its size and no device callback runs; only the window changes. An 800 by
// 600 back buffer is shown scaled in full screen, and the window returns to 800 by 600. If SetMode
// fails, the settings and cursor rules stay as they were.
bool PlatformToggleFullScreen() {
    if (!Window.IsOpen()) return false;
    const bool toWindow = !PlatformIsWindowed();
    if (!Window.SetMode(toWindow ? WindowModeType::Windowed : WindowModeType::FullScreenDesktop))
        return false;
    if (toWindow) Window.Resize(DeviceSettings.BackBufferWidth, DeviceSettings.BackBufferHeight);
    DeviceSettings.Windowed = toWindow;
    ApplyCursorSettings();
    return true;
}

// Only posts the request. Called from OnFrameMove, it still lets OnFrameRender of that frame run,
// but the frame is neither counted nor presented.
void PlatformShutdown(int exitCode) {
    ExitCode = exitCode;
    QuitPosted = true;
}

int PlatformExitCode() { return ExitCode; }
int32_t PlatformFrameCount() { return FrameCount; }

// Scene and frame -----------------------------------------------------------------------

bool PlatformBeginScene() {
    // On false there is no device and no scene was begun.
    if (!Device) return false;
    Device->BeginScene();
    return true;
}

void PlatformEndScene() {
    if (Device) Device->EndScene();
}

void PlatformClear(uint32_t argb) {
    if (Device) Device->Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, argb, 1.0f, 0);
}

// Main loop -----------------------------------------------------------------------------

// Window pixels to back-buffer pixels: the back buffer keeps its size in full screen.
static void WindowToBackBuffer(int wx, int wy, int32_t& x, int32_t& y) {
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindow(), &width, &height);
    // Without a usable window or back-buffer size there is nothing to scale by, so the position is
    // passed on as it is.
    if (width <= 0 || height <= 0 || DeviceSettings.BackBufferWidth <= 0) {
        x = wx;
        y = wy;
        return;
    }
    // With an 800 by 600 back buffer in a 1920 by 1080 window, (960, 540) becomes (400, 300).
    // floor matters left of and above the window: -1 gives -0.42 and so -1, where plain truncation
    // would give 0, a point inside.
    x = int32_t(std::floor(double(wx) * DeviceSettings.BackBufferWidth / width));
    y = int32_t(std::floor(double(wy) * DeviceSettings.BackBufferHeight / height));
}

// The buttons as the events tell them: a press and its release can arrive in one batch,
// and the state at reading time would lose the press.
static uint32_t MouseButtons = 0;

static void CallMouse(int32_t wheelDelta) {
    if (!Callbacks.OnMouse) return;
    int wx = 0, wy = 0;
    // The position is the one at the time of the call, not of the event, so several events handled
    // in one batch can report the same, latest place. The buttons come from MouseButtons instead.
    SDL_GetMouseState(&wx, &wy);
    int32_t x = 0, y = 0;
    WindowToBackBuffer(wx, wy, x, y);
    const uint32_t b = MouseButtons;
    Callbacks.OnMouse(b & SDL_BUTTON_LMASK, b & SDL_BUTTON_RMASK, b & SDL_BUTTON_MMASK, b & SDL_BUTTON_X1MASK,
                      b & SDL_BUTTON_X2MASK, wheelDelta, x, y);
}

// True means the program has dealt with the message and the default handling must be left out.
// Without a callback nothing is taken.
static bool TakenByProgram(PlatformMessageKind kind, int32_t code) {
    if (!Callbacks.OnMsgProc) return false;
    PlatformMessageType message;
    message.Kind = kind;
    message.Code = code;
    return Callbacks.OnMsgProc(message);
}

static void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        // A program that takes the Close message keeps running. SDL can send both a window close
        // and a quit event for one click on the close button, so the message may come twice.
        if (!TakenByProgram(PlatformMessageKind::Close, 0)) QuitPosted = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (!TakenByProgram(PlatformMessageKind::Close, 0)) QuitPosted = true;
        } else {
            // The answer is ignored: other window events are only announced.
            TakenByProgram(PlatformMessageKind::Window, event.window.event);
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const bool numLock = (event.key.keysym.mod & KMOD_NUM) != 0;
        const int key = VirtualKeyFromSdl(event.key.keysym.scancode, event.key.keysym.sym, numLock);
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        // The program is asked before the hot key, so it can suppress Alt+Enter. The message has
        // the key's code but not whether it went down or up, and a key without a code arrives as
        // 0.
        if (TakenByProgram(PlatformMessageKind::Key, key)) break;
        // Alt+Enter is the framework's only hot key; Escape and the rest belong to the game.
        if (key == VirtualKeyReturn && alt) {
            // Auto-repeat is ignored, or holding the keys would flip the mode back and forth. The
            // break below keeps the release from the program too, as long as Alt is still held.
            if (down && !event.key.repeat) PlatformToggleFullScreen();
            break;
        }
        if (key != 0 && Callbacks.OnKeyboard) Callbacks.OnKeyboard(key, down, alt);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // SDL_BUTTON(n) is the bit 1 << (n - 1), so the right button, 3, is 4. Buttons beyond 5
        // leave the mask alone but still cause a mouse call. The mask is updated before the
        // program is asked, so a press it takes is still remembered.
        if (event.button.button >= 1 && event.button.button <= 5) {
            if (event.type == SDL_MOUSEBUTTONDOWN)
                MouseButtons |= SDL_BUTTON(event.button.button);
            else
                MouseButtons &= ~SDL_BUTTON(event.button.button);
        }
        if (!TakenByProgram(PlatformMessageKind::Mouse, 0)) CallMouse(0);
        break;
    case SDL_MOUSEWHEEL: {
        int steps = event.wheel.y;
        // A flipped wheel reports the opposite sign, and this restores the usual direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
        // One notch is 120 units, so two notches up give 240. A purely sideways scroll has y 0 and
        // is dropped.
        if (steps != 0 && !TakenByProgram(PlatformMessageKind::Mouse, 0)) CallMouse(steps * 120);
        break;
    }
    case SDL_MOUSEMOTION:
        // Unless the program asked for motion, neither OnMsgProc nor OnMouse hears of it.
        if (Callbacks.MouseMoveNotification && !TakenByProgram(PlatformMessageKind::Mouse, 0)) CallMouse(0);
        break;
    default:
        break;
    }
}

static void PumpMessages() {
    // Empties the whole queue, even after a close was accepted. As the installed message pump it
    // also runs during waits outside the main loop, so the program's input callbacks can be called
    // from there.
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

// The frame report: how fast the main loop ran by the wall clock and the processor, on how
// many processors and under what load, and what it sent to GL.
namespace {
struct FrameReportType {
    // Null when no report was asked for; the main loop uses this as its switch for timing frames.
    std::unique_ptr<TGlCallCounter> Counter;
    std::chrono::steady_clock::time_point Start, LastPresent;
    double ProcessorStart = 0, ThreadStart = 0;
    double LongestFrame = 0;  // seconds between two presents, the first counted from the start
    int32_t SlowFrames = 0;   // frames that took longer than SlowFrameSeconds
    int32_t Presents = 0;
    // Which frames were slow, and how slow: the first ones, so that a stall can be found in
    // the input script or the route that made it.
    static constexpr size_t ListedSlowFrames = 16;
    std::vector<std::pair<int32_t, double>> SlowFrameList;
    // The first frame apart from the rest: it is the first time the driver meets each drawing
    // state (on llvmpipe each one compiles its shaders), and its textures are read from disk,
    // while the loading picture is still shown.
    double FirstFrame = -1, LongestLaterFrame = 0;

    // A frame rate can hide a stall: a region's ground built in one frame shows only as the
    // longest frame and the count of slow ones.
    static constexpr double SlowFrameSeconds = 0.1;
    // Called right after each Present. Frames of 0.25, 0.02 and 0.15 seconds give a longest frame
    // of 0.25, two slow frames listed as 1 and 3, a first frame of 0.25 and a longest later one of
    // 0.15. The starting -1 of FirstFrame marks that no frame came yet.
    void NotePresent() {
        const auto now = std::chrono::steady_clock::now();
        const double frame = std::chrono::duration<double>(now - LastPresent).count();
        LastPresent = now;
        LongestFrame = std::max(LongestFrame, frame);
        ++Presents;
        if (frame > SlowFrameSeconds) {
            ++SlowFrames;
            // Presents was raised above, so frames are numbered from 1. The list stops at 16
            // entries while SlowFrames counts on.
            if (SlowFrameList.size() < ListedSlowFrames) SlowFrameList.emplace_back(Presents, frame);
        }
        if (FirstFrame < 0)
            FirstFrame = frame;
        else
            LongestLaterFrame = std::max(LongestLaterFrame, frame);
    }
};

double ThreadProcessorSeconds() {  // of the calling thread alone
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ProcessorSeconds() {
    rusage usage{};
    // User and system time of the whole process, so with several busy threads it can grow faster
    // than the wall clock.
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void StartFrameReport(FrameReportType& report) {
    report.Counter = std::make_unique<TGlCallCounter>(TGlCallCounter::Mode::PassThrough);
    report.ProcessorStart = ProcessorSeconds();
    report.ThreadStart = ThreadProcessorSeconds();
    // Taken last, so setting up the counter does not count as part of the first frame.
    report.Start = report.LastPresent = std::chrono::steady_clock::now();
}

void WriteFrameReport(const FrameReportType& report, int32_t frames, const std::string& path) {
    // The times are read before the file is opened, so writing the report is not measured.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - report.Start).count();
    const double processor = ProcessorSeconds() - report.ProcessorStart;
    const double ownThread = ThreadProcessorSeconds() - report.ThreadStart;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // 0 in the report means the number of allowed processors could not be read, and a load of -1
    // below means the same for the load average.
    const int processors = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    double load[1] = {0};
    if (getloadavg(load, 1) != 1) load[0] = -1;
    // With no frame run the averages come out as 0 instead of dividing by zero. Otherwise 30000
    // draws over 600 frames give 50.0.
    const double perFrame = frames > 0 ? 1.0 / frames : 0;
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "Quillmoor: could not write the frame report %s\n", path.c_str());
        return;
    }
    std::fprintf(file,
                 "Frame report (the main loop, after start-up)\n\n"
                 "frames                  %d\n"
                 "wall seconds            %.3f\n"
                 "frames per second       %.2f\n"
                 "processor seconds       %.3f (all threads, user and system)\n"
                 "main thread seconds     %.3f (the frame loop's own thread)\n"
                 "processors allowed      %d\n"
                 "load average (1 min)    %.2f\n"
                 "draws per frame         %.1f (the window's own copy included)\n"
                 "GL calls per frame      %.1f (the draw path's)\n"
                 "longest frame ms        %.1f\n"
                 "frames over 100 ms      %d\n"
                 "first frame ms          %.1f (from the end of start-up to the first picture)\n"
                 "longest later frame ms  %.1f (the longest after the first)\n",
                 int(frames), wall, wall > 0 ? frames / wall : 0.0, processor, ownThread, processors, load[0],
                 double(report.Counter->Draws()) * perFrame, double(report.Counter->Calls()) * perFrame,
                 report.LongestFrame * 1000.0, int(report.SlowFrames), std::max(report.FirstFrame, 0.0) * 1000.0,
                 report.LongestLaterFrame * 1000.0);
    if (!report.SlowFrameList.empty()) {
        std::fprintf(file, "slow frames (ms)       ");
        for (const auto& [frame, seconds] : report.SlowFrameList) std::fprintf(file, " %d (%.1f)", frame, seconds * 1000.0);
        // The dots tell that more frames were slow than the list holds.
        std::fprintf(file, "%s\n", report.SlowFrames > int32_t(report.ListedSlowFrames) ? " ..." : "");
    }
    std::fclose(file);
}
}  // namespace

int PlatformMainLoop() {
    // Without a window or device the result is not 0: the error already recorded, or else 1.
    if (!Window.IsOpen() || !DeviceCreated) return ExitCode ? ExitCode : 1;
    FrameReportType report;
    if (!Options.FrameReportFile.empty()) StartFrameReport(report);
    // The report divides by the frames of this call, and FrameCount need not start at 0.
    const int32_t firstFrame = FrameCount;
    uint32_t lastTicks = PlatformTicks();
    const uint32_t startTicks = lastTicks;
    while (!QuitPosted) {
        PumpMessages();
        // Checked right after the events, so a close does not render one more frame.
        if (QuitPosted) break;
        // FrameCount stands still while minimized, so scripted input, screenshots and the frame
        // limit wait as well. lastTicks is not moved either: on the real clock the first frame
        // afterwards gets the whole pause as its elapsed time.
        if (SDL_GetWindowFlags(SdlWindow()) & SDL_WINDOW_MINIMIZED) {
            // With a null event SDL only waits and leaves the event in the queue for the next
            // PumpMessages.
            SDL_WaitEventTimeout(nullptr, 50);  // nothing to draw; wait for the window to come back
            continue;
        }
        // FrameCount still holds the finished frames, hence + 1: the first frame replays the
        // events of frame 1. This comes before OnFrameMove, so the frame already sees its input.
        ReplayInputScript(FrameCount + 1);  // the events of the frame about to run
        PlatformAdvanceFrameClock();
        const uint32_t now = PlatformTicks();
        const double time = double(now - startTicks) / 1000.0;
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // it is 32, so 0.032 seconds.
        const float elapsed = float(now - lastTicks) / 1000.0f;
        lastTicks = now;
        if (Callbacks.OnFrameMove) Callbacks.OnFrameMove(time, elapsed);
        if (Callbacks.OnFrameRender) Callbacks.OnFrameRender(time, elapsed);
        if (QuitPosted) break;  // the frame closed the window: nothing more to show
        // Counted before the screenshots, so the frame number on the switch is that of the frame
        // just rendered. A failed screenshot is reported and the run goes on.
        ++FrameCount;
        for (const auto& [frame, file] : Options.Screenshots)
            if (frame == FrameCount && !file.empty() && !Device->SaveScreenshot(file))
                std::fprintf(stderr, "Quillmoor: could not save %s\n", file.c_str());
        Device->Present();
        if (report.Counter) report.NotePresent();
        // ExitCode is not touched, so a run that had no error ends with 0. The last frame has been
        // presented and timed by now.
        if (Options.QuitAfterFrame > 0 && FrameCount >= Options.QuitAfterFrame) break;
    }
    // Written before PlatformQuit runs, so the teardown is not part of the numbers.
    if (report.Counter) {
        WriteFrameReport(report, FrameCount - firstFrame, Options.FrameReportFile);
        report.Counter.reset();
    }
    // Waits after the loop no longer deliver input to the program.
    SetPlatformMessagePump(nullptr);
    return ExitCode;
}

// Cursor --------------------------------------------------------------------------------
//
// Drivers without a screen (offscreen, dummy, as tests and CI run) have no cursor to read
// back: reading one there gives a fixed point whatever the last warp said, so a mouse look
// that returns the cursor to the window centre would find it away from the centre every
// frame and turn the camera for ever. There a warp sets a virtual cursor and a read returns
// it; so does a read before the window exists.

namespace {
// Kept in back-buffer pixels and set by each PlatformSetCursorPos, with a screen or without.
int32_t VirtualCursorX = 0, VirtualCursorY = 0;
CursorCarryType CursorCarry;  // platform/PlatformCursor_local.h
}  // namespace

void PlatformGetCursorPos(int32_t& x, int32_t& y) {
    // The answer for the cases without a real cursor; with a screen and an open window it is
    // overwritten below.
    x = VirtualCursorX;
    y = VirtualCursorY;
    if (!Window.IsOpen() || !VideoDriverHasScreen()) return;
    int cx = 0, cy = 0;
    if (SDL_GetMouseFocus() == SdlWindow()) {
        SDL_GetMouseState(&cx, &cy);
        CursorCarry.Read(cx, cy);
    } else {
        CursorCarry.ReadOutside();
        // Outside the window the cursor still has a client position, as the game expects.
        int gx = 0, gy = 0, wx = 0, wy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(SdlWindow(), &wx, &wy);
        // A global position of (100, 200) with the window at (300, 150) gives (-200, 50). It is
        // then scaled like a position inside, so the result can be negative or beyond the back
        // buffer.
        cx = gx - wx;
        cy = gy - wy;
    }
    WindowToBackBuffer(cx, cy, x, y);
}

void PlatformSetCursorPos(int32_t x, int32_t y) {
    VirtualCursorX = x;
    VirtualCursorY = y;
    if (!Window.IsOpen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(SdlWindow(), &width, &height);
    int wx = x, wy = y;
    // The reverse of WindowToBackBuffer: (400, 300) of an 800 by 600 back buffer goes to (960,
    // 540) in a 1920 by 1080 window. Before a device exists the numbers are used as window pixels.
    if (DeviceSettings.BackBufferWidth > 0 && DeviceSettings.BackBufferHeight > 0) {
        wx = int(double(x) * width / DeviceSettings.BackBufferWidth);
        wy = int(double(y) * height / DeviceSettings.BackBufferHeight);
    }
    if (VideoDriverHasScreen() && SDL_GetMouseFocus() == SdlWindow()) {
        // Where the cursor is now, with the motion that came since the last read.
        SDL_PumpEvents();
        int nowX = 0, nowY = 0;
        SDL_GetMouseState(&nowX, &nowY);
        // Has to be told before SDL moves the cursor below, because the old position is gone after
        // the warp.
        CursorCarry.Warp(nowX, nowY, wx, wy);
    }
    SDL_WarpMouseInWindow(SdlWindow(), wx, wy);
}

void PlatformShowCursor(bool show) {
    // Remembered, so the choice survives mode switches. In full screen the cursor stays hidden if
    // the settings say so.
    CursorShown = show;
    ApplyCursorSettings();
}

void ResetPlatformFramework() {
    Capabilities = DefaultCapabilities();
    Callbacks = PlatformCallbacksType{};
    Options = PlatformOptionsType{};
    // While a device exists its settings must stay, since the cursor conversions and the return
    // from full screen use the back-buffer size. Window, device and SDL's video are not touched by
    // this reset; PlatformQuit ends those.
    if (!DeviceCreated) DeviceSettings = PlatformDeviceSettingsType{};
    DepthStencilFormats = DefaultDepthStencilFormats();
    QuitPosted = false;
    ExitCode = 0;
    FrameCount = 0;
    ApplicationTitle = "Quillmoor";
    ShowCursorInFullScreen = true;
    ClipCursorInFullScreen = false;
    CursorShown = true;
    MouseButtons = 0;
    VirtualCursorX = VirtualCursorY = 0;
    CursorCarry = CursorCarryType{};
    SetPlatformConstantFrameTime(0);
    SetInputScript({});
}
