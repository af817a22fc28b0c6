#include "platform/PlatformFramework.h"
#include "platform/PlatformKeys_local.h"
#include "platform/PlatformStartDialog.h"
#include "platform/PlatformText.h"
#include "platform/PlatformTime.h"

#include <SDL.h>
#include <gtest/gtest.h>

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
             o.ConstantFrameTime = 33, o.ScreenshotFrame = 3, o.ScreenshotFile = "a.png";
         })},
        {{"--help"}, true, With([](auto& o) { o.Help = true; })},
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
        EXPECT_EQ(o.ScreenshotFrame, c.expected.ScreenshotFrame);
        EXPECT_EQ(o.ScreenshotFile, c.expected.ScreenshotFile);
        EXPECT_EQ(o.Help, c.expected.Help);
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
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }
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
