#include "platform/PlatformFramework.h"
#include "platform/PlatformKeys_local.h"
#include "platform/PlatformStartDialog.h"
#include "platform/PlatformText.h"
#include "platform/PlatformTime.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct OptionCase {
    std::vector<const char*> args;
    bool ok;
    PlatformOptionsType expected;
};

PlatformOptionsType With(void (*change)(PlatformOptionsType&)) {
    PlatformOptionsType o;
    change(o);
    return o;
}

TEST(PlatformOptionsTest, ReadsTheStandardSwitches) {
    const OptionCase cases[] = {
        {{}, true, {}},
        {{"--start", "--quit-after-frame", "5"}, true, With([](auto& o) {
             o.Start = true, o.QuitAfterFrame = 5;
         })},
        {{"--windowed", "--width", "640", "--height", "480"}, true, With([](auto& o) {
             o.Windowed = true, o.Width = 640, o.Height = 480;
         })},
        {{"--windowed", "--fullscreen"}, true, With([](auto& o) { o.FullScreen = true; })},
        {{"--constant-frame-time", "33", "--screenshot-at-frame", "3", "a.png"}, true, With([](auto& o) {
             o.ConstantFrameTime = 33, o.Screenshots = {{3, "a.png"}};
         })},
        {{"--screenshot-at-frame", "3", "a.png", "--screenshot-at-frame", "9", "b.png"}, true, With([](auto& o) {
             o.Screenshots = {{3, "a.png"}, {9, "b.png"}};
         })},
        {{"--input-script", "walk.txt", "--state-report", "state.txt"}, true, With([](auto& o) {
             o.InputScriptFile = "walk.txt", o.StateReportFile = "state.txt";
         })},
        {{"--help"}, true, With([](auto& o) { o.Help = true; })},
        {{"--script-trace", "runs.txt"}, true, With([](auto& o) { o.ScriptTraceFile = "runs.txt"; })},
        {{"--script-trace"}, false, {}},
        {{"--crash-at-save-step", "3"}, true, With([](auto& o) { o.CrashAtSaveStep = 3; })},
        {{"--crash-at-save-step", "0"}, false, {}},
        {{"--dump-world", "world.txt"}, true, With([](auto& o) { o.WorldDumpFile = "world.txt"; })},
        {{"--dump-world"}, false, {}},
        {{"--memory-report", "mem.txt", "1800"}, true, With([](auto& o) {
             o.MemoryReportFile = "mem.txt";
             o.MemoryReportEvery = 1800;
         })},
        {{"--memory-report", "mem.txt"}, false, {}},
        {{"--memory-report", "mem.txt", "0"}, false, {}},
        {{"--input-script"}, false, {}},
        {{"--state-report"}, false, {}},
        {{"--width"}, false, {}},
        {{"--width", "0"}, false, {}},
        {{"--width", "12x"}, false, {}},
        {{"--quit-after-frame", "-1"}, false, {}},
        {{"--quit-after-frame", "99999999999999"}, false, {}},
        {{"--screenshot-at-frame", "3"}, false, {}},
        {{"-start"}, false, {}},
    };
    for (const OptionCase& c : cases) {
        std::vector<const char*> argv = {"quillmoor"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        PlatformOptionsType o;
        std::string error;
        const bool ok = ParsePlatformOptions(int(argv.size()), argv.data(), o, error);
        ASSERT_EQ(ok, c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(o.Windowed, c.expected.Windowed);
        EXPECT_EQ(o.FullScreen, c.expected.FullScreen);
        EXPECT_EQ(o.Width, c.expected.Width);
        EXPECT_EQ(o.Height, c.expected.Height);
        EXPECT_EQ(o.Start, c.expected.Start);
        EXPECT_EQ(o.QuitAfterFrame, c.expected.QuitAfterFrame);
        EXPECT_EQ(o.ConstantFrameTime, c.expected.ConstantFrameTime);
        EXPECT_EQ(o.Screenshots, c.expected.Screenshots);
        EXPECT_EQ(o.Help, c.expected.Help);
        EXPECT_EQ(o.ScriptTraceFile, c.expected.ScriptTraceFile);
        EXPECT_EQ(o.InputScriptFile, c.expected.InputScriptFile);
        EXPECT_EQ(o.StateReportFile, c.expected.StateReportFile);
        EXPECT_EQ(o.CrashAtSaveStep, c.expected.CrashAtSaveStep);
        EXPECT_EQ(o.WorldDumpFile, c.expected.WorldDumpFile);
        EXPECT_EQ(o.MemoryReportFile, c.expected.MemoryReportFile);
        EXPECT_EQ(o.MemoryReportEvery, c.expected.MemoryReportEvery);
    }
}

TEST(PlatformClockTest, ConstantFrameTimeAdvancesOnlyByFramesAndSleeps) {
    SetPlatformConstantFrameTime(20);
    const uint32_t start = PlatformTicks();
    EXPECT_EQ(PlatformTicks(), start);
    PlatformAdvanceFrameClock();
    PlatformAdvanceFrameClock();
    EXPECT_EQ(PlatformTicks(), start + 40);
    PlatformSleep(7);
    EXPECT_EQ(PlatformTicks(), start + 47);
    SetPlatformConstantFrameTime(0);
    EXPECT_EQ(PlatformConstantFrameTime(), 0u);
}

TEST(VirtualKeyTableTest, EveryHostKeyGivesAVirtualKeyOrNothing) {
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        for (bool numLock : {false, true}) {
            const int code = VirtualKeyFromSdl(SDL_Scancode(scancode), SDLK_UNKNOWN, numLock);
            EXPECT_GE(code, 0);
            EXPECT_LT(code, 256) << SDL_GetScancodeName(SDL_Scancode(scancode));
        }
    // Letters follow the layout: the key in the place of Q on a French keyboard types A.
    EXPECT_EQ(VirtualKeyFromSdl(SDL_SCANCODE_Q, SDLK_a, true), 65);
}

TEST(TextTest, CodePagesConvertToUtf8) {
    EXPECT_EQ(TextToUtf8("Pe\xB3ny \xA5\xB9"), "Pe\xC5\x82ny \xC4\x84\xC4\x85");  // Pełny Ąą
    EXPECT_EQ(TextToUtf8("\xE9", 1252), "\xC3\xA9");                              // é
    EXPECT_EQ(TextToUtf8("\x80"), "\xE2\x82\xAC");                                // €
    EXPECT_EQ(CodePageOfCharset(238), 1250);
    EXPECT_EQ(CodePageOfCharset(0), 1252);
}

// The start dialog, driven by the events a person's mouse and keyboard would send.
class StartDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        const char* argv[] = {"quillmoor"};
        int exitCode = 0;
        ASSERT_TRUE(PlatformInit(1, argv, exitCode)) << SDL_GetError();
    }
    static void TearDownTestSuite() { PlatformQuit(); }
    void SetUp() override {
        Form = StartDialogFormType();
        Form.ModeItems = {"Window", "Full Screen"};
        Form.ResolutionItems = {"800x600", "1024x768", "1280x1024", "Desktop"};
        Calls.clear();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    static void Key(SDL_Keycode key, Uint16 mod = 0) {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }
    static void Click(int x, int y) {
        SDL_Event e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
    }
    static void Close() {
        SDL_Event e = {};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    static void Show() {
        const StartDialogHandlersType handlers = {[] {
                                                      Calls.push_back("mode");
                                                      Form.ResolutionEnabled = Form.ModeIndex != 1;
                                                  },
                                                  [] {
                                                      Calls.push_back("start");
                                                      Form.CloseRequested = true;
                                                  }};
        ASSERT_TRUE(ShowStartDialogModal(Form, handlers));
    }
    static StartDialogFormType Form;
    static std::vector<std::string> Calls;
};
StartDialogFormType StartDialogTest::Form;
std::vector<std::string> StartDialogTest::Calls;

TEST_F(StartDialogTest, KeyboardChoosesAndStarts) {
    Key(SDLK_DOWN);    // mode list has the focus: Full Screen
    Key(SDLK_TAB);     // the resolution list is off: focus to the button
    Key(SDLK_RETURN);  // Start
    Show();
    EXPECT_EQ(Calls, (std::vector<std::string>{"mode", "start"}));
    EXPECT_EQ(Form.ModeIndex, 1);
}

TEST_F(StartDialogTest, KeyboardOpensAListAndPicksAnItem) {
    Key(SDLK_TAB);              // resolution list
    Key(SDLK_DOWN, KMOD_LALT);  // drop it down
    Key(SDLK_DOWN);
    Key(SDLK_DOWN);
    Key(SDLK_RETURN);  // take the highlighted item, list closes
    Key(SDLK_ESCAPE);  // Escape with no list open closes the dialog
    Show();
    EXPECT_EQ(Form.ResolutionIndex, 2);
    EXPECT_TRUE(Calls.empty());  // neither a mode change nor Start
}

TEST_F(StartDialogTest, MouseChoosesFromTheDropDownAndPressesStart) {
    Click(400, 100);                   // open the mode list
    Click(400, 90 + 22 + 1 + 18 + 5);  // the second row: Full Screen
    Click(400, 160);                   // the resolution list is disabled now: nothing opens
    Click(400, 215);                   // Start
    Show();
    EXPECT_EQ(Calls, (std::vector<std::string>{"mode", "start"}));
    EXPECT_EQ(Form.ModeIndex, 1);
    EXPECT_EQ(Form.ResolutionIndex, 0);
}

TEST_F(StartDialogTest, ClosingTheWindowDoesNotStart) {
    Click(400, 156);  // open the resolution list
    Close();
    Show();
    EXPECT_TRUE(Calls.empty());
}

}  // namespace

namespace {

// The framework's main loop with a real window on the offscreen driver, fed with the
// events a person would cause.
struct LoopRecord {
    std::vector<int> buttons;  // left + 2 right + 4 middle, per mouse call
    std::vector<std::string> calls;
    std::vector<int32_t> keys;  // + down, - up
    std::vector<int32_t> wheel;
    int frames = 0;
};
LoopRecord Loop;

class MainLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Loop = LoopRecord();
        const char* argv[] = {"quillmoor", "--quit-after-frame", "3", "--constant-frame-time", "10"};
        int exitCode = -1;
        ASSERT_TRUE(PlatformInit(5, argv, exitCode));
        PlatformCallbacksType c;
        c.IsDeviceAcceptable = [](const PlatformDeviceCapsType&, int32_t, int32_t, bool) {
            Loop.calls.push_back("acceptable");
            return true;
        };
        c.ModifyDeviceSettings = [](PlatformDeviceSettingsType& s, const PlatformDeviceCapsType&) {
            Loop.calls.push_back("modify");
            s.PresentationInterval = PresentIntervalImmediate;
            return true;
        };
        c.OnDeviceCreated = [] {
            Loop.calls.push_back("created");
            return true;
        };
        c.OnDeviceReset = [] {
            Loop.calls.push_back("reset");
            return true;
        };
        c.OnDeviceLost = [] { Loop.calls.push_back("lost"); };
        c.OnDeviceDestroyed = [] { Loop.calls.push_back("destroyed"); };
        c.OnFrameRender = [](double, float) {
            ++Loop.frames;
            EXPECT_TRUE(PlatformBeginScene());
            PlatformClear(0xFF336699);
            PlatformEndScene();
        };
        c.OnKeyboard = [](int32_t key, bool down, bool) { Loop.keys.push_back(down ? key : -key); };
        c.OnMouse = [](bool left, bool right, bool middle, bool, bool, int32_t wheel, int32_t, int32_t) {
            Loop.wheel.push_back(wheel);
            Loop.buttons.push_back(left + 2 * right + 4 * middle);
        };
        SetPlatformCallbacks(c);
    }
    void TearDown() override { PlatformQuit(); }
    static void Key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod, bool down, bool repeat = false) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scancode;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        SDL_PushEvent(&e);
    }
};

TEST_F(MainLoopTest, RunsCallbacksInOrderAndPassesEveryGameKey) {
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    ASSERT_TRUE(PlatformCreateDevice(0, true, 320, 200));
    EXPECT_EQ(Loop.calls, (std::vector<std::string>{"acceptable", "modify", "created", "reset"}));
    EXPECT_EQ(PlatformDeviceSettings().BackBufferWidth, 320);
    ASSERT_NE(PlatformDevice(), nullptr);

    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, /*mod=*/0,
        /*down=*/true);  // the game's menu key, never the framework's
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, /*mod=*/0, /*down=*/true, /*repeat=*/true);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, /*mod=*/0, /*down=*/false);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT,
        /*down=*/true);  // Alt+Enter: the framework's only hot key
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, /*down=*/false);
    Key(SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, /*mod=*/0, /*down=*/true);
    SDL_Event wheel = {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    SDL_PushEvent(&wheel);
    // A quick click: press and release arrive together, and the press is still seen.
    const std::pair<Uint32, Uint8> clicks[] = {{SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT},
                                               {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT},
                                               {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT},
                                               {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT}};
    for (const auto& [type, button] : clicks) {
        SDL_Event e = {};
        e.type = type;
        e.button.button = button;
        SDL_PushEvent(&e);
    }
    EXPECT_TRUE(PlatformIsWindowed());
    EXPECT_EQ(PlatformMainLoop(), 0);
    EXPECT_EQ(Loop.keys, (std::vector<int32_t>{27, 27, -27, 16}));
    EXPECT_EQ(Loop.wheel, (std::vector<int32_t>{-240, 0, 0, 0, 0}));
    EXPECT_EQ(Loop.buttons, (std::vector<int>{0, 1, 3, 2, 0}));
    EXPECT_FALSE(PlatformIsWindowed());  // Alt+Enter switched to full screen
    EXPECT_EQ(Loop.frames, 3);
    EXPECT_EQ(PlatformFrameCount(), 3);
    EXPECT_EQ(PlatformDeviceSettings().BackBufferWidth, 320);  // the back buffer keeps its size
    EXPECT_TRUE(PlatformToggleFullScreen());
    EXPECT_TRUE(PlatformIsWindowed());
}

// Full screen makes the window a pop-up over its whole display (its frame goes where the
// video driver has frames), and a window again has the back buffer's size: the window takes
// each size itself. SDL's own full-screen
// state only asks a window manager; without one the window stayed as it was while its size
// read as the display's, and the frame, shown at that size, was cut off at the right and the
// bottom until the next switch.
TEST_F(MainLoopTest, AltEnterCoversTheDisplayWithTheWindowAndBack) {
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    ASSERT_TRUE(PlatformCreateDevice(0, true, 320, 200));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display), 0);
    ASSERT_TRUE(display.w != 320 || display.h != 200);
    for (const bool full : {true, false, true, false}) {
        SCOPED_TRACE(full ? "full screen" : "window");
        ASSERT_TRUE(PlatformToggleFullScreen());
        EXPECT_EQ(PlatformIsWindowed(), !full);
        const Uint32 flags = SDL_GetWindowFlags(window);
        EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u) << "left to a window manager";
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, full ? display.w : 320);
        EXPECT_EQ(h, full ? display.h : 200);
        if (full) {
            SDL_GetWindowPosition(window, &x, &y);
            EXPECT_EQ(x, display.x);
            EXPECT_EQ(y, display.y);
        }
        EXPECT_EQ(PlatformDeviceSettings().BackBufferWidth, 320);  // the back buffer keeps its size
    }
}

TEST_F(MainLoopTest, ShutdownFromAFrameEndsTheLoopWithItsCode) {
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    PlatformCallbacksType c;
    c.OnFrameRender = [](double, float) {
        if (++Loop.frames == 2) PlatformShutdown(0);
    };
    SetPlatformCallbacks(c);
    ASSERT_TRUE(PlatformCreateDevice(0, true, 64, 64));
    EXPECT_EQ(PlatformMainLoop(), 0);
    EXPECT_EQ(Loop.frames, 2);
    EXPECT_EQ(PlatformFrameCount(), 1);  // the closing frame is not shown
}

TEST_F(MainLoopTest, RejectedDeviceLeavesTheLoopUnrun) {
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    PlatformCallbacksType c;
    c.IsDeviceAcceptable = [](const PlatformDeviceCapsType&, int32_t, int32_t, bool) { return false; };
    c.OnFrameRender = [](double, float) { ++Loop.frames; };
    SetPlatformCallbacks(c);
    EXPECT_FALSE(PlatformCreateDevice(0, true, 64, 64));
    EXPECT_NE(PlatformMainLoop(), 0);
    EXPECT_EQ(Loop.frames, 0);
}

// The window is made at one size and takes the back buffer's afterwards: whatever the size,
// smaller or larger than the made one, it stands in the middle of its display, never with a
// corner off it (an 800 x 600 window made as 1024 x 768 on an 800 x 600 desktop hung 112 px
// off its left edge).
TEST_F(MainLoopTest, TheWindowStandsInTheMiddleOfItsDisplayAtEverySize) {
    const struct {
        int Width, Height;
    } sizes[] = {{800, 600}, {320, 200}, {1024, 768}, {640, 480}};
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    SDL_Rect display = {};
    ASSERT_EQ(SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display), 0);
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.Width) + " x " + std::to_string(size.Height));
        ASSERT_TRUE(PlatformCreateDevice(0, true, size.Width, size.Height));
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, size.Width);
        EXPECT_EQ(h, size.Height);
        EXPECT_EQ(x, display.x + (display.w - size.Width) / 2);
        EXPECT_EQ(y, display.y + (display.h - size.Height) / 2);
    }
}

TEST_F(MainLoopTest, ScreenSaverOffWhileRunningAndOnAfterwards) {
    PlatformScreenSaver(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    PlatformScreenSaver(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
}

}  // namespace

// The offscreen driver has no pointer: a read gives back the last warp, so a cursor
// returned to the centre is found at the centre, frame after frame.
TEST_F(MainLoopTest, WithoutAPointerTheCursorReadsBackWhereItWasPut) {
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    int32_t x = -1, y = -1;
    PlatformSetCursorPos(17, 9);  // before the window: kept all the same
    PlatformGetCursorPos(x, y);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 9);
    ASSERT_TRUE(PlatformCreateWindow("Quillmoor", true));
    ASSERT_TRUE(PlatformCreateDevice(0, true, 320, 200));
    for (const auto& [px, py] : {std::pair{160, 100}, std::pair{0, 199}, std::pair{319, 0}}) {
        PlatformSetCursorPos(px, py);
        for (int read = 0; read < 2; ++read) {
            PlatformGetCursorPos(x, y);
            EXPECT_EQ(x, px);
            EXPECT_EQ(y, py);
        }
    }
}
