// The one reset every test starts from (tests/support/StartState.h) gives the program's
// start whatever ran before it: each global of every unit that a played game changed is back
// to what it held when the program started. A global that a new unit or field adds and no
// reset puts back is named here, as a leak from one test into the next would be.
#include "tests/support/GameAutopilot.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StartState.h"

#include "base/UnitGlobal_Input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// The sample game started in-process and played a little: start-up fills every catalogue,
// model, sound and script; the frames run the clocks, the weather, the camera and every
// pass; the panels, the menu, a quick save and its load go through the player controller,
// the menus and the world file.
TEST(StartStateTest, APlayedGameLeavesEveryGlobalAsTheProgramStartedAfterTheReset) {
    ScratchFolder home("start_state");
    namespace fs = std::filesystem;
    fs::copy(fs::path(QM_BINARY_DIR) / "Data", fs::path(home.Folder()) / "Data", fs::copy_options::recursive);
    {
        TGameAutopilot p;
        ASSERT_TRUE(p.Start(home.Folder(), 800, 600)) << p.Error();
        p.Wait(40);
        p.Press(KeyUp);
        p.Wait(30);
        p.Release(KeyUp);
        for (const int32_t panel : {KeyF3, KeyF4}) {
            p.Tap(panel);
            p.Wait(5);
            p.Tap(panel);
        }
        p.Tap(45);  // Insert: a quick save
        p.Wait(10);
        p.Tap(36);  // Home: its load
        p.Wait(40);
        p.Tap(KeyF2);  // the built-in menu
        p.Wait(5);
        p.Tap(KeyEscape);
        p.Wait(5);
        ASSERT_FALSE(p.Ended());
    }
    std::string why;
    const std::vector<std::string> left = ResetAndFindLeftovers(why);
    if (!why.empty()) GTEST_SKIP() << why;
    EXPECT_TRUE(left.empty()) << "globals the reset does not put back (give each its start value in its unit's "
                                 "reset, or, if it is a counter, a kept result or scratch, list it with its "
                                 "reason in tests/support/StartState.cpp):"
                              << Lines(left);
}

}  // namespace
