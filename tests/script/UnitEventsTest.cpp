// The event entry points and the event observer seam: every raise reaches the installed observer with its
// owner kind, type row, event and owner, and an observer can answer an item's use as CANUSE would.
#include <gtest/gtest.h>

#include "script/UnitEvents.h"
#include "script/UnitScriptRun.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

TEST(EventObserverTest, SeesEveryRaiseWithItsOwner) {
    ResetEvents();
    EventRecorder events;
    RunCharacterEvent(2, CharacterEventHit, -1);
    RunObjectEvent(5, ObjectEventCrash, 7);
    RunItemEvent(1, ItemEventUse, -1);
    RunGlobalEvent(GlobalEventTimer);
    ASSERT_EQ(events.Raised().size(), 4u);
    const RaisedEventType expected[] = {{OwnerCharacter, 2, CharacterEventHit, -1},
                                        {OwnerObject, 5, ObjectEventCrash, 7},
                                        {OwnerItem, 1, ItemEventUse, -1},
                                        {OwnerGlobal, -1, GlobalEventTimer, -1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(events.Raised()[i].OwnerKind, expected[i].OwnerKind);
        EXPECT_EQ(events.Raised()[i].TypeRow, expected[i].TypeRow);
        EXPECT_EQ(events.Raised()[i].Event, expected[i].Event);
        EXPECT_EQ(events.Raised()[i].OwnerIndex, expected[i].OwnerIndex);
    }
}

TEST(EventObserverTest, AnObserverCanAnswerAnItemsUse) {
    ResetEvents();
    {
        EventRecorder events;
        EventRecorder::Answer() = [](const RaisedEventType& e) { UseAllowed = e.Event == ItemEventUse; };
        RunItemEvent(0, ItemEventUse, -1);
        EXPECT_TRUE(UseAllowed);
    }
    RunItemEvent(0, ItemEventUseBack, -1);  // no observer any more: nothing happens
    EXPECT_TRUE(UseAllowed);
    ResetEvents();
    EXPECT_FALSE(UseAllowed);
}

}  // namespace

namespace {

class EventEntryTest : public ScriptTest {
  protected:
    void SetUp() override {
        SetGlobalScript(R"(
            @EVENT_NEW
            INC_G, NEW
            #276#PROBE
        )",
                        {{"NEW"}});
        GlobalEventLine[GlobalEventNew] = LineAfterLabel(GlobalScript, "@EVENT_NEW");
        door = AddNamedObjectType("Door");
        ObjectItemType& type = GroundObjectList[size_t(door)];
        type.ScriptName = "Door";
        type.Script = ScriptLines("@EVENT_USE\nINC, USES\n#276#PROBE");
        type.Vars = MakeScriptVars({{"USES"}});
        type.EventLine[ObjectEventUse] = 1;
    }
    int32_t door = -1;
    ScriptProbe probe;
};

// Two placed objects of one type run the type's one handler with their own rows and share
// the type's variables.
TEST_F(EventEntryTest, ObjectsOfOneTypeShareTheHandlerAndItsVariables) {
    const int32_t first = PlaceObject(door, Vector3(1, 0, 0)), second = PlaceObject(door, Vector3(2, 0, 0));
    RunObjectEvent(door, ObjectEventUse, first);
    RunObjectEvent(door, ObjectEventUse, second);
    EXPECT_EQ((*GroundObjectList[size_t(door)].Vars)[0].Value, 2);
    ASSERT_EQ(probe.Hits().size(), 2u);
    for (int32_t i : {0, 1}) {
        const ProbeHitType& hit = probe.Hits()[size_t(i)];
        EXPECT_EQ(hit.Script, "Door");
        EXPECT_EQ(hit.Label, "EVENT_USE");
        EXPECT_EQ(hit.OwnerKind, OwnerObject);
        EXPECT_EQ(hit.OwnerIndex, i == 0 ? first : second);
        EXPECT_FLOAT_EQ(hit.OwnerPosition.x, float(i + 1));
    }
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventUse), 2);
}

// The observer sees every raise; only a raise with a handler runs one.
TEST_F(EventEntryTest, RaisesWithoutAHandlerRunNothing) {
    const struct {
        const char* What;
        void (*Raise)(int32_t door);
    } cases[] = {
        {"an event whose label is missing", [](int32_t d) { RunObjectEvent(d, ObjectEventHit, 0); }},
        {"a type row past the table", [](int32_t d) { RunObjectEvent(d + 5, ObjectEventUse, 0); }},
        {"a negative type row", [](int32_t) { RunObjectEvent(-1, ObjectEventUse, 0); }},
        {"an event number past the table", [](int32_t d) { RunObjectEvent(d, ObjectEventCount, 0); }},
        {"event 0", [](int32_t d) { RunObjectEvent(d, 0, 0); }},
        {"a character event past the table", [](int32_t) { RunCharacterEvent(0, CharacterEventHit, 0); }},
        {"an item event past the table", [](int32_t) { RunItemEvent(0, ItemEventUse, 0); }},
        {"a global event past the table", [](int32_t) { RunGlobalEvent(GlobalEventCount); }},
        {"a global event without a handler", [](int32_t) { RunGlobalEvent(GlobalEventTimer); }},
    };
    for (const auto& c : cases) {
        Events.Clear();
        c.Raise(door);
        EXPECT_EQ(Events.Raised().size(), 1u) << c.What;
        EXPECT_TRUE(probe.Hits().empty()) << c.What;
    }
}

// Global events run only while the game runs, as the player's character.
TEST_F(EventEntryTest, GlobalEventsRunOnlyWhileTheGameRuns) {
    const int32_t player = MakePlayer("Hero", Vector3(0, 0, 0));
    ProgramMode = 0;
    RunGlobalEvent(GlobalEventNew);
    EXPECT_EQ(GlobalVar("NEW").Value, 0);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventNew), 1);
    ProgramMode = ProgramModeRunning;
    RunGlobalEvent(GlobalEventNew);
    EXPECT_EQ(GlobalVar("NEW").Value, 1);
    ASSERT_EQ(probe.Hits().size(), 1u);
    EXPECT_EQ(probe.Hits()[0].Script, "Global");
    EXPECT_EQ(probe.Hits()[0].Label, "EVENT_NEW");
    EXPECT_EQ(probe.Hits()[0].OwnerKind, OwnerCharacter);
    EXPECT_EQ(probe.Hits()[0].OwnerIndex, player);
}

// A key's handler runs only while the game runs, and lets go of the key. While a save's name
// is typed (a script menu's save list, or the built-in save page of a game, with a slot
// chosen) letters and digits are text, not game keys.
TEST_F(EventEntryTest, KeyPressHandlersRunOnlyWhenTheKeyIsNoText) {
    SetGlobalScript("@EVENT_KEYPRESS\nINC_G, PRESSED\nEND", {{"PRESSED"}});
    const struct {
        const char* What;
        int32_t Mode;
        bool ScriptMenu, SavePage;
        int32_t Slot, Key;
        bool Runs;
    } cases[] = {
        {"while the game runs", ProgramModeRunning, false, false, -1, 'H', true},
        {"before the game runs", 0, false, false, -1, 'H', false},
        {"a letter typed in a script menu's save list", ProgramModeRunning, true, false, 3, 'H', false},
        {"a digit typed in a script menu's save list", ProgramModeRunning, true, false, 3, '5', false},
        {"a script menu's save list with no slot chosen", ProgramModeRunning, true, false, -1, 'H', true},
        {"a letter typed on the built-in save page", ProgramModeRunning, false, true, 3, 'H', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        GlobalVar("PRESSED").Value = 0;
        KeyPressEventLine[size_t(c.Key)] = 1;
        ProgramMode = c.Mode;
        ScriptMenuShown = ScriptMenuSaveList = c.ScriptMenu;
        MainMenuShown = GameInProgress = c.SavePage;
        MainMenuPage = c.SavePage ? 2 : 0;
        SelectedSaveSlot = c.Slot;
        LastKey = c.Key;
        KeyDownTable[c.Key] = true;
        KeyPressEvent(c.Key);
        EXPECT_EQ(GlobalVar("PRESSED").Value, c.Runs ? 1 : 0);
        EXPECT_EQ(KeyDownTable[c.Key], !c.Runs);
    }
    ScriptMenuShown = ScriptMenuSaveList = MainMenuShown = GameInProgress = false;
    MainMenuPage = 0;
    SelectedSaveSlot = -1;
    LastKey = 0;
    KeyPressEventLine.fill(-1);
}

// A character's and an item's handlers, and an event for a row that is gone (an object
// deleted under its event): the handler runs, standing where the player stands.
TEST_F(EventEntryTest, CharacterAndItemHandlersAndRowsThatAreGone) {
    const int32_t knight = AddNamedCharacter("Knight");
    CharacterList[size_t(knight)].ScriptName = "Knight";
    CharacterList[size_t(knight)].Script = ScriptLines("#276#PROBE");
    CharacterList[size_t(knight)].EventLine[CharacterEventDead] = 0;
    const int32_t apple = AddNamedItemType("Apple");
    GroundItemList[size_t(apple)].ScriptName = "Apple";
    GroundItemList[size_t(apple)].Script = ScriptLines("#276#PROBE");
    GroundItemList[size_t(apple)].EventLine[ItemEventUseBack] = 0;
    PlayerPose.Position = Vector3(7, 0, 7);
    RunCharacterEvent(knight, CharacterEventDead, 12);
    RunItemEvent(apple, ItemEventUseBack, -1);
    RunObjectEvent(door, ObjectEventUse, 40);
    ASSERT_EQ(probe.Hits().size(), 3u);
    EXPECT_EQ(probe.Hits()[0].Label, "EVENT_DEAD");
    EXPECT_EQ(probe.Hits()[0].OwnerIndex, 12);
    EXPECT_EQ(probe.Hits()[1].Script, "Apple");
    EXPECT_EQ(probe.Hits()[1].OwnerKind, OwnerCharacter);  // no owner: the player's character
    EXPECT_EQ(probe.Hits()[2].OwnerIndex, 40);
    for (const ProbeHitType& hit : probe.Hits()) EXPECT_FLOAT_EQ(hit.OwnerPosition.x, 7) << hit.Script;
}

// A handler whose table grows under it (a clone appended moves every row) goes on with its
// own lines and variables, which moved with their row.
TEST_F(EventEntryTest, AHandlerGoesOnWhenItsTableGrows) {
    const int32_t knight = AddNamedCharacter("Knight");
    CharacterList[size_t(knight)].Script = ScriptLines("#276#PROBE, GROW_CHARACTERS\nINC, N\nINC, N");
    CharacterList[size_t(knight)].Vars = MakeScriptVars({{"N"}});
    CharacterList[size_t(knight)].EventLine[CharacterEventHit] = 0;
    RunCharacterEvent(knight, CharacterEventHit, 0);
    EXPECT_EQ(CharacterList.size(), 101u);
    EXPECT_EQ((*CharacterList[size_t(knight)].Vars)[0].Value, 2);
}

// A command line runs once, as written, with a list of its own that is dropped after it.
TEST_F(EventEntryTest, CommandLinesRunAndLeaveNoTrace) {
    SetGlobalScript("", {{"G"}, {"X"}});
    RunCommandLine("SET_G, G, 5", OwnerCharacter, -1);
    RunCommandLine("set, X, 7", OwnerCharacter, -1);  // its own list is empty: nothing
    RunCommandLine("#276#PROBE", OwnerObject, 3);
    EXPECT_EQ(GlobalVar("G").Value, 5);
    EXPECT_EQ(GlobalVar("X").Value, 0);
    ASSERT_EQ(probe.Hits().size(), 1u);
    EXPECT_EQ(probe.Hits()[0].Script, "Command");
    EXPECT_EQ(probe.Hits()[0].OwnerKind, OwnerObject);
}

// Any bytes as a quest entry's command run or do nothing, never past the line's slots.
TEST_F(EventEntryTest, CommandLinesOfAnyBytes) {
    SetGlobalScript("", {{"G"}});
    std::string many = "INC_G";
    for (int i = 0; i < 40; ++i) many += ", G";
    const std::string lines[] = {
        std::string(8192, ','),
        "SET_G, G, " + std::string(8192, '9'),
        many,
        std::string("\0\xff|,#\x01", 6),
        "#",
        "IF_G, G, =, 99999999999999999999, SET_G, G, 1",
        "PEEK_G, G, , 99999999999",
        "JUMP, , 2147483647",
        std::string(300, '|') + "END",
    };
    for (const std::string& line : lines) RunCommandLine(line, OwnerCharacter, -1);
    EXPECT_EQ(GlobalVar("G").Value, 0);  // 8192 nines leave the float range: 0; "G" is no amount
}

}  // namespace
