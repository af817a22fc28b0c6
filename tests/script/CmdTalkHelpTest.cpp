// The guide's finding commands and EXECUTE: the guide's target, its leave-taking and the
// conversation's close; the rest of a script handed to the general executor.
#include "base/UnitActions.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitGuide.h"

namespace {

class TalkHelpTest : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", {0, 0, 0});
    }
    // The guide, placed, with its conversation script.
    int32_t AddGuide(std::string_view script) {
        HelpInstance = AddTalkPartner("HELP", script, {}, {0, 10, 0});
        HelpCharacter = MapCharacterList[size_t(HelpInstance)].Character;
        CharacterList[size_t(HelpCharacter)].Visible = 0;
        CharacterList[size_t(HelpCharacter)].Enabled = true;
        HelpCalled = true;
        return HelpInstance;
    }
};

struct HelpCase {
    const char* Line;
    bool Found;
    int32_t Row;
    Vector3Type Target;
    bool IsItem;
};

TEST_F(TalkHelpTest, TheNearestThingOfTheTypeBecomesTheGuidesTarget) {
    const int32_t apple = AddNamedItemType("Apple");
    PlaceItem(apple, {9, 0, 0});
    PlaceItem(apple, {4, 1, 0}, /*heightOffset=*/0.5f);
    PlaceItem(apple, {-4, 1, 0});  // as near: the earlier row stays
    const int32_t well = AddNamedObjectType("Well");
    PlaceObject(AddNamedObjectType("Stone"), {1, 0, 0});
    PlaceObject(well, {0, 0, 6}, /*heightOffset=*/2.0f);
    const int32_t hare = AddNamedRow(GroundAnimalList, std::string("Hare"));
    PlaceAnimal(AddNamedRow(GroundAnimalList, std::string("Fox")), {1, 0, 0});  // nearer, another type
    PlaceAnimal(hare, {2, 0, 2});
    // Pears: the one on the roof is nearer across the ground, the one by the wall nearer
    // in a straight line.
    const int32_t pear = AddNamedItemType("Pear");
    PlaceItem(pear, {0, 5, 1});
    PlaceItem(pear, {3, 0, 0});
    const HelpCase cases[] = {
        {"HELP_FIND_ITEM, apple", true, 1, {4, 4.5f, 0}, true},
        {"HELP_FIND_OBJECT, WELL", true, 1, {0, 5, 6}, false},
        {"HELP_FIND_ANIMAL, Hare", true, 1, {2, 3, 2}, false},
        {"HELP_FIND_ITEM, Pear", true, 4, {3, 3, 0}, true},
        // The guide's own placement may be the nearest of its kind.
        {"HELP_FIND_CHARACTER, HELP", true, -2, {0, 13, 0}, false},
        {"HELP_FIND_ITEM, Plum", false, 0, {}, false},   // no such type
        {"HELP_FIND_OBJECT, Apple", false, 0, {}, false},  // no object of that name
        {"HELP_FIND_ANIMAL, Hare2", false, 0, {}, false},
    };
    const int32_t guide = AddGuide("SAY, x");
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.Line);
        SetTalkScript(guide, std::string(c.Line) + "\nSAY, never");
        HelpCalled = true;
        CharacterList[size_t(HelpCharacter)].Visible = 0;
        CharacterList[size_t(HelpCharacter)].Enabled = true;
        HelpGuiding = false;
        HelpTarget = {-1, -1, -1};
        HelpTargetRow = -7;
        HelpTargetIsItem = !c.IsItem;
        MapCharacterList[size_t(guide)].Pose.Action = ActionTalk;
        TalkDriver::Start(guide);
        EXPECT_EQ(TalkState.Partner, -1);
        EXPECT_EQ(TalkState.Mode, 0);
        EXPECT_FALSE(HelpCalled);
        EXPECT_TRUE(HelpSuppressed);
        EXPECT_EQ(CharacterList[size_t(HelpCharacter)].Visible, 1);
        EXPECT_FALSE(CharacterList[size_t(HelpCharacter)].Enabled);
        EXPECT_EQ(MapCharacterList[size_t(guide)].Pose.Action, ActionTalk);  // unlike END
        EXPECT_EQ(HelpGuiding, c.Found);
        if (!c.Found) {
            EXPECT_EQ(HelpTargetRow, -7);
            continue;
        }
        EXPECT_EQ(HelpTargetRow, c.Row == -2 ? guide : c.Row);
        EXPECT_EQ(HelpTarget.x, c.Target.x);
        EXPECT_EQ(HelpTarget.y, c.Target.y);
        EXPECT_EQ(HelpTarget.z, c.Target.z);
        EXPECT_EQ(HelpBaseHeight, c.Target.y);
        EXPECT_EQ(HelpTargetIsItem, c.IsItem);
        HelpSuppressed = false;
    }
}

TEST_F(TalkHelpTest, OnlyTheGuidesConversationFindsAndOnlyAfterThePick) {
    const int32_t apple = AddNamedItemType("Apple");
    PlaceItem(apple, {1, 0, 0});
    const int32_t knight = AddTalkPartner("Knight", "HELP_FIND_ITEM, Apple\nSAY, Go on.");
    AddGuide("SAY, x");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"Go on."});
    EXPECT_FALSE(HelpGuiding);
    EXPECT_TRUE(HelpCalled);
    CloseConversation();

    const int32_t guide = HelpInstance;
    SetTalkScript(guide, R"(
        OUT, What do you seek?
        HELP_FIND_ITEM, Apple
        IN, An apple.
        HELP_FIND_ITEM, Apple
        WAIT
    )");
    HelpCalled = true;
    TalkDriver::Start(guide);
    EXPECT_EQ(TalkState.Partner, guide);  // passed over while the answers are collected
    EXPECT_FALSE(HelpGuiding);
    TalkDriver::Pick(0);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_TRUE(HelpGuiding);
    EXPECT_TRUE(HelpTargetIsItem);
    EXPECT_EQ(HelpTargetRow, 0);
}

TEST_F(TalkHelpTest, ExecuteHandsTheRestToTheGeneralExecutor) {
    const int32_t partner = AddTalkPartner("Knight", R"(
        INC, Y
        OUT, Well?
        IN, Yes.
        EXECUTE
        SET, X, 5
        SAY, never shown
        INC, X
        WAIT
    )",
                                           {{"X", 0.0f}, {"Y", 0.0f}});
    TalkDriver::Start(partner);
    // EXECUTE runs while the answers are collected: the general run sets X, passes the talk
    // lines over and the conversation ends.
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(TalkState.VoiceState, 0);
    EXPECT_EQ(TalkState.Line, 1);  // set to 0, then the executor's step past the line
    EXPECT_EQ(TalkState.Mode, 2);  // left as it was; nothing shows it any more
    EXPECT_EQ(FindScriptVar(*PartnerType(partner).Vars, "X"), 0);
    EXPECT_EQ((*PartnerType(partner).Vars)[0].Value, 6);
    EXPECT_EQ((*PartnerType(partner).Vars)[1].Value, 1);  // the lines before EXECUTE ran once
}

TEST_F(TalkHelpTest, ExecuteAtTheEndOfTheScriptJustEnds) {
    const int32_t partner = AddTalkPartner("Knight", "EXECUTE");
    TalkDriver::Start(partner);
    EXPECT_EQ(TalkState.Partner, -1);
}

}  // namespace
