// Key handlers of the global script, reached as a player reaches them: through the keyboard
// and mouse callbacks, which mark the key held and report the new press.
#include <gtest/gtest.h>

#include "core/UnitInput.h"
#include "data/UnitFixedResources.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/InputEvents.h"

namespace {

// The global script counts each key's runs in its own variable and notes where its owner
// stood: A, Escape and the left mouse button have handlers; B has none.
class KeyPressEventTest : public ScriptTest {
  protected:
    void SetUp() override {
        SetKeyPressHandler(nullptr);
        BuildKeyNameTable();
        SetGlobalScript(R"(
            END
            @EVENT_KEYPRESS.A
            INC_G, A, 1
            END
            @EVENT_KEYPRESS.ESCAPE
            INC_G, F1, 1
            END
            @EVENT_KEYPRESS.MOUSE_L
            INC_G, MOUSE, 1
            #276#PROBE
            END
        )",
                        {{"A"}, {"F1"}, {"MOUSE"}});
        KeyPressEventLine[KeyA] = LineAfterLabel(GlobalScript, "@EVENT_KEYPRESS.A");
        KeyPressEventLine[KeyEscape] = LineAfterLabel(GlobalScript, "@EVENT_KEYPRESS.ESCAPE");
        KeyPressEventLine[MouseLeft] = LineAfterLabel(GlobalScript, "@EVENT_KEYPRESS.MOUSE_L");
        MakePlayer("Hero", Vector3(4, 5, 6));
    }
    static constexpr int32_t KeyA = 'A', KeyB = 'B', KeyEscape = 27, MouseLeft = 997;
};

TEST_F(KeyPressEventTest, AHandledKeyRunsOnEveryRepeatAndAnUnhandledOneStaysHeld) {
    struct {
        const char* What;
        int32_t Key, Downs;
        bool HeldAfter;
        float A;
    } cases[] = {
        {"handled key, three repeats", KeyA, 3, false, 3},
        {"unhandled key", KeyB, 3, true, 0},
    };
    for (const auto& c : cases) {
        ResetInput();
        GlobalVar("A").Value = 0;
        for (int32_t i = 0; i < c.Downs; ++i) PressKey(c.Key);
        EXPECT_EQ(KeyDownTable[c.Key], c.HeldAfter) << c.What;
        EXPECT_EQ(GlobalVar("A").Value, c.A) << c.What;
        EXPECT_EQ(LastKey, c.Key) << c.What;
    }
}

TEST_F(KeyPressEventTest, TheLeftButtonRunsItsHandlerAsThePlayersCharacter) {
    const ScriptProbe probe;
    SendMouse({.Left = true});
    EXPECT_EQ(GlobalVar("MOUSE").Value, 1);
    ASSERT_EQ(ScriptProbe::Hits().size(), 1u);
    const ProbeHitType& hit = ScriptProbe::Hits()[0];
    EXPECT_EQ(hit.Script, "Global");
    EXPECT_EQ(hit.Label, "EVENT_KEYPRESS.MOUSE_L");
    EXPECT_EQ(hit.OwnerKind, OwnerCharacter);
    EXPECT_EQ(hit.OwnerIndex, PlayerInstance);
    EXPECT_EQ(hit.OwnerPosition.x, 4);
    EXPECT_EQ(hit.OwnerPosition.z, 6);
}

// Presses quicker than a frame are each a press: a key tapped twice and a double click before
// any frame ran run their handlers twice, and the frame that follows sees no handled key held.
TEST_F(KeyPressEventTest, EveryPressBetweenTwoFramesRunsTheHandler) {
    for (int i = 0; i < 2; ++i) {
        PressKey(KeyA);
        LetGoKey(KeyA);
        SendMouse({.Left = true});
        SendMouse({});
    }
    EXPECT_EQ(GlobalVar("A").Value, 2);
    EXPECT_EQ(GlobalVar("MOUSE").Value, 2);
    BeginInputFrame();
    EXPECT_FALSE(KeyDownTable[KeyA]);         // its handler took each press
    EXPECT_FALSE(KeyDownTable[MouseLeft]);    // the same for the button's key
    EXPECT_EQ(MouseButton, 1);                // the click itself is still the frame's
    EndInputFrame();
}

TEST_F(KeyPressEventTest, TypingASaveDescriptionRunsOnlyTheNonTypingKeys) {
    struct {
        const char* What;
        bool ScriptMenu, SaveList, TopsList;
        int32_t MainMenuPage;  // -1: the built-in menu is closed
        int32_t Slot;
        float A, F1;  // after pressing A and then Escape
    } cases[] = {
        {"save description typed", true, true, false, -1, 2, 0, 1},
        {"best-score name typed", true, false, true, -1, 0, 0, 1},
        {"no slot selected", true, true, false, -1, -1, 1, 1},
        {"load list: nothing typed", true, false, false, -1, 2, 1, 1},
        {"the built-in menu's save page, a slot named", false, false, false, 2, 3, 0, 1},
        {"the built-in menu's save page, no slot yet", false, false, false, 2, -1, 1, 1},
        {"the built-in menu's load page", false, false, false, 3, 3, 1, 1},
    };
    for (const auto& c : cases) {
        ResetInput();
        GlobalVar("A").Value = GlobalVar("F1").Value = 0;
        ScriptMenuShown = c.ScriptMenu;
        ScriptMenuSaveList = c.SaveList;
        ScriptMenuTopsList = c.TopsList;
        MainMenuShown = c.MainMenuPage >= 0;
        MainMenuPage = uint8_t(c.MainMenuPage < 0 ? 0 : c.MainMenuPage);
        GameInProgress = true;
        SelectedSaveSlot = c.Slot;
        PressKey(KeyA);
        PressKey(KeyEscape);
        EXPECT_EQ(GlobalVar("A").Value, c.A) << c.What;
        EXPECT_EQ(GlobalVar("F1").Value, c.F1) << c.What;
    }
    ScriptMenuShown = ScriptMenuSaveList = ScriptMenuTopsList = MainMenuShown = false;
    MainMenuPage = 0;
    SelectedSaveSlot = -1;
}

TEST_F(KeyPressEventTest, NothingRunsOutsideTheGameOrForACodeOutsideTheKeys) {
    ProgramMode = 0;
    PressKey(KeyA);
    EXPECT_EQ(GlobalVar("A").Value, 0);
    EXPECT_TRUE(KeyDownTable[KeyA]);
    ProgramMode = ProgramModeRunning;
    for (int32_t code : {-1, 1000, 1 << 30}) KeyPressEvent(code);
    EXPECT_EQ(GlobalVar("A").Value + GlobalVar("F1").Value + GlobalVar("MOUSE").Value, 0);
}

}  // namespace
