// The sample world's conversations, end to end after start-up: the knight's question, its
// answers by condition, an apple handed over, the exchange; the guide called down through the
// game tick, its question and its flight to the apple.
#include "audio/UnitVoices.h"
#include "data/UnitCatalogueReader.h"
#include "game/UnitPlayer.h"
#include "render/UnitHud.h"
#include "render/UnitText.h"
#include "script/UnitEvents.h"
#include "script/UnitTalk.h"
#include "tests/support/SampleTalkTestSupport.h"
#include "world/UnitGuide.h"

namespace {

class SampleTalkTest : public SampleTalkFixture {
  protected:
    static int32_t AppleCount(const CharacterItemType& c) {
        const int32_t apple = FindCatalogueRowByName(GroundItemList, &ItemItemType::Name, "Apple");
        for (const InventoryItemType& row : c.Inventory)
            if (row.Item == apple) return row.Count;
        return 0;
    }
};

TEST_F(SampleTalkTest, TheKnightAsksHandsOverAnAppleAndTrades) {
    // The sample map does not place the knight; he stands beside the player here.
    const int32_t knightType = FindCatalogueRowByName(CharacterList, &CharacterItemType::Name, "Knight");
    ASSERT_GE(knightType, 0);
    CharacterInstanceType placed;
    placed.Character = knightType;
    placed.Pose.Position = Vector3(2, 0, 2);
    MapCharacterList.push_back(placed);
    const int32_t knight = int32_t(MapCharacterList.size()) - 1;
    CharacterItemType& hero = CharacterList[size_t(PlayerCharacter)];
    const int32_t apples = AppleCount(hero);
    ASSERT_LT(apples, 3);

    OpenConversation(knight);
    ASSERT_EQ(TalkState.Partner, knight);
    EXPECT_EQ(TalkState.Mode, 2);
    EXPECT_EQ(SpokenText(TalkState.Question.Text), "What brings you to the old king's hill?");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"I seek the old king.", "Have you food to spare?", "Let us trade.",
                                                 "Nothing. Farewell."}));
    EXPECT_EQ(TalkState.VoiceState, 1);  // the question's voice (a silent one) plays

    Pick("Have you food to spare?");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Take an apple for the road."});
    EXPECT_EQ(AppleCount(hero), apples + 1);
    EXPECT_EQ(AppleCount(CharacterList[size_t(knightType)]), 2);
    EXPECT_EQ(MessageList[MessageLineCount - 1].Text, "Przedmiot: Apple + 1");

    TimeOut();  // he asks again; with three apples the player is no longer offered food
    EXPECT_EQ(Shown(), (std::vector<std::string>{"I seek the old king.", "Let us trade.", "Nothing. Farewell."}));
    Pick("I seek the old king.");
    EXPECT_EQ(Shown(), std::vector<std::string>{"He rests beyond the walls under the old stone."});
    TimeOut();
    Pick("Let us trade.");
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_TRUE(PlayerPanels.ExchangeShown);
    EXPECT_EQ(PlayerPanels.TradePartner, knight);
    EXPECT_EQ(TradePartnerRecord(), &CharacterList[size_t(knightType)]);
    PlayerPanels.ExchangeShown = false;
}

TEST_F(SampleTalkTest, TheGuideComesDownAsksAndFliesToTheApple) {
    ASSERT_GE(HelpInstance, 0);
    HelpCalled = true;
    HelpSuppressed = false;
    HelpHeight = 0.01f;
    Frames(1);  // the tick's guide update lands it and starts its conversation
    ASSERT_EQ(TalkState.Partner, HelpInstance);
    EXPECT_EQ(SpokenText(TalkState.Question.Text), "What do you seek, traveller?");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Something to eat.", "The old king."}));
    Pick("Something to eat.");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Follow me to the apple by the fire."});
    TimeOut();
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_TRUE(HelpGuiding);
    EXPECT_TRUE(HelpTargetIsItem);
    EXPECT_FALSE(HelpCalled);
    EXPECT_TRUE(HelpSuppressed);
    ASSERT_GE(HelpTargetRow, 0);
    const MapItemItemType& apple = MapItemList[size_t(HelpTargetRow)];
    EXPECT_EQ(GroundItemList[size_t(apple.Item)].Name, "Apple");
    EXPECT_FLOAT_EQ(HelpTarget.y, apple.Position.y + apple.HeightOffset + 3.0f);
}

// Once the guide has spoken, whichever answer was given, the village's greeting shows at the
// clock's next step (the 2D menu's commands do nothing inside the guide's talk, and the
// guide's flight to the apple ends the talk at once), its text on a strip of the menu
// picture; some twenty steps later it goes again.
TEST_F(SampleTalkTest, TheGreetingShowsOnceTheGuideHasSpoken) {
    for (const char* answer : {"Something to eat.", "The old king."}) {
        SCOPED_TRACE(answer);
        HelpCalled = true;
        HelpSuppressed = HelpGuiding = false;
        HelpHeight = 0.01f;
        RunCommandLine("SET_G, GREETED, 0", OwnerGlobal, -1);
        Frames(1);
        ASSERT_EQ(TalkState.Partner, HelpInstance);
        Pick(answer);
        TimeOut();
        ASSERT_EQ(TalkState.Partner, -1);
        EXPECT_TRUE(Menu2DItems[0].empty()) << "nothing yet";
        RunGlobalEvent(GlobalEventTimer);
        ASSERT_EQ(Menu2DItems[0].size(), 1u);
        const ShowMenuItemType& greeting = Menu2DItems[0][0];
        EXPECT_EQ(greeting.Picture, "MENU");
        EXPECT_EQ(greeting.Text, "Welcome to Quillmoor");
        for (int32_t step = 0; step < 20; ++step) RunGlobalEvent(GlobalEventTimer);
        EXPECT_TRUE(Menu2DItems[0].empty()) << "gone again";
    }
}

}  // namespace
