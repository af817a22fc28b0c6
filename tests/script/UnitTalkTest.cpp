// The conversation executor, driven as the player controller drives it: a conversation is
// started, a said line's time runs out, an answer is picked; each stretch leaves TalkState
// for the screen and the controller.
#include <optional>

#include "audio/UnitSound.h"
#include "base/UnitActions.h"
#include "base/UnitSettings.h"
#include "data/UnitFixedResources.h"
#include "render/UnitFont.h"
#include "render/UnitText.h"
#include "tests/support/ScriptTestSupport.h"
#include "tests/support/SoundRecorder.h"
#include "tools/writers/FontWriter.h"
#include "world/UnitGuide.h"

namespace {

class TalkTest : public ScriptTest {
  protected:
    void SetUp() override {
        SoundFolder = "Sound/";
        ScreenWidth = 800;
        Sounds.emplace();
    }
    void TearDown() override {
        Sounds.reset();
    }
    std::optional<SoundRecorder> Sounds;
};

// A question with three answers (the fourth only for those met before), each answer's
// reaction and the line after the answers.
constexpr const char* GateScript = R"(
    OUT, Who goes there?
    IN, A friend.
    JUMP, @FRIEND
    IN, A stranger.
    JUMP, @STRANGER
    IN_IF, MET, =, 1, We met before.
    IN, Nobody.
    WAIT
    SAY, Farewell then.
    END
    @FRIEND
    SAY, Welcome friend.
    IN, back to the answers
    @STRANGER
    SAY, Begone.
    END
)";

enum class Step { TimeOut, Pick0, Pick1, Pick2 };

struct StretchCase {
    const char* Name;
    const char* Script;
    float Met;                // the partner's variable MET
    int32_t ResumeLine;       // left by an earlier conversation
    std::vector<Step> Steps;  // after the start
    bool Open;                // the conversation is still open
    uint8_t Mode;
    int32_t Line;
    std::vector<std::string> Shown;
    const char* Question;  // nullptr: not checked
    float DisplayTime;     // -1: not checked
};

class TalkStretchTest : public TalkTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(TalkStretchTest, LeavesTheStateTheScreenShows) {
    const StretchCase& c = GetParam();
    TalkState.ResumeLine = c.ResumeLine;
    const int32_t partner = AddTalkPartner("Knight", c.Script, {{"MET", c.Met}});
    TalkDriver::Start(partner);
    for (const Step step : c.Steps) {
        if (step == Step::TimeOut) TalkDriver::TimeOut();
        if (step == Step::Pick0) TalkDriver::Pick(0);
        if (step == Step::Pick1) TalkDriver::Pick(1);
        if (step == Step::Pick2) TalkDriver::Pick(2);
    }
    EXPECT_EQ(TalkState.Partner, c.Open ? partner : -1);
    if (!c.Open) {
        EXPECT_EQ(TalkState.Mode, 0);
        EXPECT_TRUE(TalkState.Options.empty());
        EXPECT_EQ(TalkState.VoiceState, 0);
        return;
    }
    EXPECT_EQ(TalkState.Mode, c.Mode);
    EXPECT_EQ(TalkState.Line, c.Line);
    EXPECT_EQ(TalkDriver::Shown(), c.Shown);
    if (c.Question) { EXPECT_EQ(TalkDriver::Question(), c.Question); }
    if (c.DisplayTime >= 0) { EXPECT_EQ(TalkState.DisplayTime, c.DisplayTime); }
}

const StretchCase StretchCases[] = {
    {"ASayOf40CharactersStays4Seconds", "SAY, Halt, none may pass this gate now.\nEND", 0, 0, {}, true, 1, 1,
     {"Halt, none may pass this gate now."}, nullptr, 4.0f},
    {"AShortSayStays2Seconds", "SAY, Hi.\nEND", 0, 0, {}, true, 1, 1, {"Hi."}, nullptr, 2.0f},
    {"ASayOf31CharactersStays3Seconds", "SAY, Who comes to the gate now\nEND", 0, 0, {}, true, 1, 1,
     {"Who comes to the gate now"}, nullptr, 3.0f},
    {"AQuestionCollectsItsAnswersUpToWait", GateScript, 0, 0, {}, true, 2, 8,
     {"A friend.", "A stranger.", "Nobody."}, "Who goes there?", -1},
    {"AnAnswerWhoseTestHoldsIsOffered", GateScript, 1, 0, {}, true, 2, 8,
     {"A friend.", "A stranger.", "We met before.", "Nobody."}, nullptr, -1},
    {"APickedAnswerRunsItsReaction", GateScript, 0, 0, {Step::Pick0}, true, 1, 12, {"Welcome friend."}, nullptr, -1},
    {"AnAnswerLineInTheReactionResumesAfterTheAnswers", GateScript, 0, 0, {Step::Pick0, Step::TimeOut}, true, 1, 9,
     {"Farewell then."}, nullptr, -1},
    // The last answer's reaction is the line after the answers: the WAIT it meets there does
    // nothing outside the collection.
    {"TheLastAnswerRunsOnPastItsWait", GateScript, 0, 0, {Step::Pick2}, true, 1, 9, {"Farewell then."}, nullptr,
     -1},
    {"EndClosesTheConversation", GateScript, 0, 0, {Step::Pick1, Step::TimeOut}, false, 0, 0, {}, nullptr, -1},
    {"ASayAmongTheAnswersReplacesThem", "OUT, Well?\nIN, Yes.\nSAY, Enough.\nIN, No.\nWAIT", 0, 0, {}, true, 1, 3,
     {"Enough."}, nullptr, -1},
    {"AnAnswerLineOutsideTheCollectionGoesToAnEarlierResumeLine", "IN, stray\nSAY, skipped\nSAY, resumed", 0, 2,
     {}, true, 1, 3, {"resumed"}, nullptr, -1},
    {"ASecondQuestionReplacesTheFirstAndItsAnswers", "OUT, First?\nIN, a\nOUT, Second?\nIN, b\nWAIT", 0, 0, {},
     true, 2, 5, {"b"}, "Second?", -1},
    {"AJumpIndexThatIsNoNumberFindsItsLabel", "JUMP, @THERE, x\nSAY, skipped\n@THERE\nSAY, there", 0, 0, {}, true,
     1, 4, {"there"}, nullptr, -1},
    // Running out of lines never leaves a conversation open with nothing to resume it.
    {"RunningPastTheLastLineEndsTheConversation", "SAY, only", 0, 0, {Step::TimeOut}, false, 0, 0, {}, nullptr,
     -1},
    {"AnAnswerLineSentToAStaleResumeLineEnds", "IN, stray\nSAY, never", 0, 99, {}, false, 0, 0, {}, nullptr, -1},
    {"AJumpOutsideTheScriptEnds", "JUMP, @NOWHERE, 500\nSAY, never", 0, 0, {}, false, 0, 0, {}, nullptr, -1},
    {"AJumpBeforeTheFirstLineEnds", "JUMP, @NOWHERE, -3\nSAY, never", 0, 0, {}, false, 0, 0, {}, nullptr, -1},
    // A command whose file fails is told and the conversation goes on with its next line: left
    // on the failing line, it would run it again at every call.
    {"AFailingCommandGoesOnWithTheNextLine", "LOAD_OBJECTS, NOSUCHFILE\nSAY, after", 0, 0, {}, true, 1, 2,
     {"after"}, nullptr, -1},
    {"AnswersCollectedAtTheEndAreShownAsWaitWouldShowThem", "OUT, Well?\nIN, Yes.\nIN, No.", 0, 0, {}, true, 2, 4,
     {"Yes.", "No."}, "Well?", -1},
    {"AnAnswerPickedAtTheEndGoesPastTheAnswersAndEnds", "OUT, Well?\nIN, Yes.\nIN, No.", 0, 0, {Step::Pick0},
     false, 0, 0, {}, nullptr, -1},
    {"AnEmptyScriptEnds", "", 0, 0, {}, false, 0, 0, {}, nullptr, -1},
    // The commands a conversation passes over: declarations, labels, words that are none,
    // the inert ones; a general command bound to the partner runs.
    {"InertLinesAndLabelsArePassedOver", "DATA\n@LABEL\nNO_SUCH_WORD, 1\nFILE_WRITE, X\nSKY, 1\nSAY, after",
     0, 0, {}, true, 1, 6, {"after"}, nullptr, -1},
    {"AConditionCarriesATalkCommand", "IF, MET, =, 1, SAY, You again.\nSAY, Who are you?", 1, 0, {}, true, 1, 1,
     {"You again."}, nullptr, -1},
    {"AConditionThatFailsGoesOn", "IF, MET, =, 1, SAY, You again.\nSAY, Who are you?", 0, 0, {}, true, 1, 2,
     {"Who are you?"}, nullptr, -1},
};
INSTANTIATE_TEST_SUITE_P(Stretches, TalkStretchTest, ::testing::ValuesIn(StretchCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TalkTest, TheAnswersCarryTheLinesThatFollowThemAndTheResumeLine) {
    const int32_t partner = AddTalkPartner("Knight", GateScript);
    TalkDriver::Start(partner);
    ASSERT_EQ(TalkState.Options.size(), 3u);
    EXPECT_EQ(TalkState.Options[0].NextLine, 2);
    EXPECT_EQ(TalkState.Options[1].NextLine, 4);
    EXPECT_EQ(TalkState.Options[2].NextLine, 7);
    EXPECT_EQ(TalkState.Question.NextLine, 1);
    EXPECT_EQ(TalkState.Question.LineCount, 1);
    EXPECT_EQ(TalkState.ResumeLine, 8);
    // The resume line outlives the conversation.
    TalkDriver::Pick(1);
    TalkDriver::TimeOut();
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(TalkState.ResumeLine, 8);
}

TEST_F(TalkTest, ALabelFoundAtRunTimeIsWrittenIntoTheJumpLine) {
    const int32_t partner = AddTalkPartner("Knight", "SAY, x");
    PartnerType(partner).Script = ScriptLines("JUMP, @THERE\nSAY, skipped, 0001\n@THERE\nSAY, there, 0002");
    TalkDriver::Start(partner);
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"there"});
    EXPECT_EQ((*PartnerType(partner).Script)[0], "JUMP, @THERE, 2");
}

// Voices: the said line's and the question's, named after the partner's script; a missing
// said voice counts as ended, a missing question voice as playing until skipped.
TEST_F(TalkTest, SaidLinesAndQuestionsPlayTheirVoicesWithTheirFallbacks) {
    const struct {
        const char* Script;
        int32_t VoiceState;  // before the start
        const char* Played;  // nullptr: none
        bool Playing;        // what the device-less channel then reports
        int32_t VoiceAfter;
        bool Opened = false;  // started as a new conversation, not resumed
    } cases[] = {
        {"SAY, Hello.", 0, "Sound/Knight_0001.wav", false, 0},
        {"OUT, Well?\nIN, Yes.\nWAIT", 0, "Sound/Knight_0001.wav", true, 1},
        {"OUT, Well?\nIN, Yes.\nWAIT", 3, nullptr, false, 3},  // after an answer the controller plays it
        {"OUT, First?\nOUT, Second?\nIN, a\nWAIT", 0, "Sound/Knight_0001.wav", true, 1},
        // A new conversation plays its question whatever voice state the last one left.
        {"OUT, Well?\nIN, Yes.\nWAIT", 3, "Sound/Knight_0001.wav", true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        ResetScriptTestWorld();
        SoundFolder = "Sound/";
        ResetSound();
        Sounds.emplace();
        const int32_t partner = AddTalkPartner("Knight", c.Script);
        TalkState.VoiceState = c.VoiceState;
        if (c.Opened) {
            TalkState.Line = 5;
            OpenConversation(partner);
        } else {
            TalkState.Partner = partner;
            TalkState.Line = 0;
            RunTalkScript();
        }
        std::vector<std::string> files;
        for (const SoundCallType& p : Sounds->Played())
            if (!p.WaveFile.empty()) files.push_back(p.WaveFile);
        EXPECT_EQ(files, c.Played ? std::vector<std::string>{c.Played} : std::vector<std::string>{});
        if (c.Played) { EXPECT_EQ(Sound.IsWavePlaying(), c.Playing); }
        EXPECT_EQ(TalkState.VoiceState, c.VoiceAfter);
    }
}

TEST_F(TalkTest, WithAWaveListTheVoiceIsAskedOfTheList) {
    SystemSettings.WAVEGROUP = "Voices";
    TalkDriver::Start(AddTalkPartner("Knight", "SAY, Hello."));
    bool listed = false;
    for (const SoundCallType& p : Sounds->Played()) listed = listed || (p.Bank < 0 && p.WaveFile.empty());
    EXPECT_TRUE(listed);
}

TEST_F(TalkTest, AnswersAreMeasuredAtTheWidthTheScreenDrawsThem) {
    const PixelFontType font = BuildPixelFont();
    const std::vector<uint8_t> file = BuildFontFile(font.Glyphs);
    ParseFontGlyphs(file.data(), file.size(), "Font.dat");
    FontTexture = 0;
    const std::string longAnswer(120, 'w');
    const int32_t partner = AddTalkPartner("Knight", "OUT, Well?\nIN, Yes.\nIN, " + longAnswer + "\nIN,\nWAIT");
    TalkDriver::Start(partner);
    ASSERT_EQ(TalkState.Options.size(), 3u);
    EXPECT_EQ(TalkState.Options[0].LineCount, 1);
    const int32_t rows = int32_t(WrapText(longAnswer, ScreenWidth - 56, 1.0f).size());
    EXPECT_GT(rows, 1);
    EXPECT_EQ(TalkState.Options[1].LineCount, rows);
    EXPECT_EQ(TalkState.Options[2].LineCount, 0);  // an answer with no words takes no row
    EXPECT_EQ(WriteTextCount, 0);                  // measuring queues no text
    ResetFont();
}

TEST_F(TalkTest, EndLetsThePartnerStandAndMarksTheGameInProgress) {
    const int32_t partner = AddTalkPartner("Knight", "SAY, Hi.\nEND");
    MapCharacterList[size_t(partner)].Pose.Action = ActionTalk;
    MapCharacterList[size_t(partner)].Pose.AnimationTime = 0.5f;
    TalkDriver::Start(partner);
    GameInProgress = false;
    MouseX = MouseY = 5;
    CursorHomeX = 400, CursorHomeY = 300;
    TalkDriver::TimeOut();
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_TRUE(GameInProgress);
    EXPECT_EQ(MapCharacterList[size_t(partner)].Pose.Action, ActionStand);
    EXPECT_EQ(MapCharacterList[size_t(partner)].Pose.AnimationTime, 0.0f);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(TalkTest, TheConversationsMusicIsHalfThePlayingVolume) {
    const struct {
        int32_t Level, Volume, Half;
    } cases[] = {{100, 100, 50}, {80, 50, 20}, {1, 199, 1}, {1, 201, 1}, {3, 1, 0}, {0, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Level << " " << c.Volume);
        MusicLevel = c.Level;
        MusicVolume = c.Volume;
        EXPECT_EQ(ConversationMusicVolume(), c.Half);  // 99.5 and 100.5 both round to 100
    }
    MusicLevel = 100;
    MusicVolume = 100;
}

TEST_F(TalkTest, APartnerWithoutAScriptOrARowEndsAtOnce) {
    const int32_t partner = PlaceCharacter(AddNamedCharacter("Mute"), {});
    TalkDriver::Start(partner);
    EXPECT_EQ(TalkState.Partner, -1);
    TalkState.Partner = 7;  // no such row
    RunTalkScript();
    EXPECT_EQ(TalkState.Partner, -1);
}

// The guide's END: its gift held ready in the open inventory, then it takes its leave;
// another partner's END only closes.
TEST_F(TalkTest, EndWithTheGuideShowsItAndLetsItGo) {
    MakePlayer("Hero", {});
    const int32_t map = AddNamedItemType("Map");
    GroundItemList[size_t(map)].Class = 9;
    CharacterList[size_t(PlayerCharacter)].Inventory = {{map, 1, false, 0}};
    const struct {
        bool Suppressed;
        bool Gift;  // the player's first row holds an item shown large
        bool InventoryOpens;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Suppressed << c.Gift);
        GroundItemList[size_t(map)].Class = c.Gift ? 9 : 1;
        PlayerPanels.InventoryShown = false;
        PlayerPanels.InventoryMode = 0;
        PlayerPanels.InventoryShownItem = -1;
        PlayerPanels.StatisticsShown = PlayerPanels.QuestShown = ScriptMenuShown = true;
        const int32_t guide = AddTalkPartner("HELP", "SAY, Go north.\nEND");
        HelpInstance = guide;
        HelpCharacter = MapCharacterList[size_t(guide)].Character;
        CharacterList[size_t(HelpCharacter)].Visible = 0;
        CharacterList[size_t(HelpCharacter)].Enabled = true;
        HelpCalled = true;
        HelpSuppressed = c.Suppressed;
        TalkDriver::Start(guide);
        MouseButton = 1;  // the click that ends the guide's line
        TalkDriver::TimeOut();
        EXPECT_EQ(TalkState.Partner, -1);
        EXPECT_EQ(PlayerPanels.InventoryShown, c.InventoryOpens);
        // The gift is held ready in the inventory alone: the other panels and the menu close,
        // and the click is used up so that it does not drop the gift at once.
        EXPECT_EQ(PlayerPanels.StatisticsShown, !c.InventoryOpens);
        EXPECT_EQ(PlayerPanels.QuestShown, !c.InventoryOpens);
        EXPECT_EQ(ScriptMenuShown, !c.InventoryOpens);
        EXPECT_EQ(MouseButton, c.InventoryOpens ? 0 : 1);
        EXPECT_EQ(PlayerPanels.InventoryMode, c.InventoryOpens ? 1 : 0);
        EXPECT_EQ(PlayerPanels.InventoryShownItem, c.InventoryOpens ? 0 : -1);
        EXPECT_FALSE(HelpCalled);
        EXPECT_TRUE(HelpSuppressed);
        EXPECT_EQ(CharacterList[size_t(HelpCharacter)].Visible, 1);
        EXPECT_FALSE(CharacterList[size_t(HelpCharacter)].Enabled);
    }
    // A later END of another partner leaves the guide alone.
    CharacterList[size_t(HelpCharacter)].Enabled = true;
    HelpSuppressed = false;
    const int32_t knight = AddTalkPartner("Knight", "END");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_TRUE(CharacterList[size_t(HelpCharacter)].Enabled);
    EXPECT_FALSE(HelpSuppressed);
}

TEST_F(TalkTest, BarterOpensTheExchangeWithThePartner) {
    const int32_t partner = AddTalkPartner("Trader", "SAY, skipped while collecting\nBARTER\nSAY, never");
    PartnerType(partner).Script = ScriptLines("OUT, Trade?\nBARTER\nIN, Yes.\nBARTER\nWAIT");
    PlayerPanels.InventoryShown = PlayerPanels.StatisticsShown = PlayerPanels.QuestShown = ScriptMenuShown =
        ScriptMenuLoadList = true;
    PlayerPanels.ExchangeSelected = 3;
    TalkDriver::Start(partner);
    ASSERT_EQ(TalkState.Partner, partner);  // BARTER among the answers is passed over
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{""});  // uncompiled: no voice code, nothing shown
    TalkDriver::Pick(0);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(PlayerPanels.TradePartner, partner);
    EXPECT_TRUE(PlayerPanels.ExchangeShown);
    EXPECT_FALSE(PlayerPanels.InventoryShown || PlayerPanels.StatisticsShown || PlayerPanels.QuestShown ||
                 ScriptMenuShown || ScriptMenuLoadList);
    EXPECT_EQ(PlayerPanels.ExchangeSelected, -1);
    EXPECT_EQ(TalkState.Mode, 0);
    EXPECT_TRUE(TalkState.Options.empty());
    EXPECT_EQ(TalkState.VoiceState, 0);
    EXPECT_EQ(TalkState.Line, 3);  // left at once, not stepped
    PlayerPanels.ExchangeShown = false;
}

TEST_F(TalkTest, AnswerTestsCompareWholeNumbers) {
    MakePlayer("Hero", {});
    const int32_t apple = AddNamedItemType("Apple");
    CharacterList[size_t(PlayerCharacter)].Inventory = {{apple, 3, false, 0}};
    Money = 50;
    GlobalVars = MakeScriptVars({{"DAY", 2}});
    QuestList.resize(1);
    QuestList[0].Name = "Relic";
    QuestList[0].Group = 2;
    QuestList[0].Infos = {{"Seen", 0, "", ""}, {"Seen", 1, "", ""}};
    const struct {
        const char* Line;
        bool Offered;
    } cases[] = {
        {"IN_IF, MET, =, 2, a", true},
        {"IN_IF, MET, >=, 2.5, a", true},  // 2.5 reads 0
        {"IN_IF, MET, <, x, a", false},
        {"IN_IF, MET, <>, 3, a", true},
        {"IN_IF, MET, =>, 2, a", false},     // no such operator
        {"IN_IF, NOBODY, >, -1, a", false},  // no such variable
        {"IN_IF_G, DAY, =, 2, a", true},
        {"IN_IF_G, MET, =, 2, a", false},  // the partner's, not a global
        {"IN_IF_ITEM, apple, =, 3, a", true},
        {"IN_IF_ITEM, PEAR, =, 0, a", true},  // none held counts 0
        {"IN_IF_MONEY, >, 49, a", true},
        {"IN_IF_MONEY, <=, 49, a", false},
        {"IN_IF_QUEST, RELIC, 2, , , a", true},
        {"IN_IF_QUEST, RELIC, 258, , , a", true},  // states compare as bytes
        {"IN_IF_QUEST, RELIC, 1, , , a", false},
        {"IN_IF_QUEST, RELIC, 2, SEEN, 1, a", true},  // any entry of that name in that state
        {"IN_IF_QUEST, RELIC, 2, SEEN, 2, a", false},
        {"IN_IF_QUEST, NONE, 0, , , a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const int32_t partner = AddTalkPartner("Knight", std::string("OUT, Well?\n") + c.Line + "\nWAIT", {{"MET", 2}});
        TalkDriver::Start(partner);
        EXPECT_EQ(TalkDriver::Shown(), c.Offered ? std::vector<std::string>{"a"} : std::vector<std::string>{});
        CloseConversation();
    }
}

// Counts and money are whole numbers and compare as such; a variable's value is compared
// with the whole number as it is, not through a float that cannot hold every count.
TEST_F(TalkTest, AnswerTestsCompareLargeNumbersExactly) {
    MakePlayer("Hero", {});
    const int32_t apple = AddNamedItemType("Apple");
    CharacterList[size_t(PlayerCharacter)].Inventory = {{apple, 16777217, false, 0}};
    Money = 2147483647;
    const struct {
        const char* Line;
        bool Offered;
    } cases[] = {
        {"IN_IF_MONEY, =, 2147483647, a", true},
        {"IN_IF_MONEY, <, 2147483647, a", false},
        {"IN_IF_MONEY, >, 2147483646, a", true},
        {"IN_IF_ITEM, APPLE, >, 16777216, a", true},
        {"IN_IF_ITEM, APPLE, =, 16777216, a", false},
        {"IN_IF, MET, <, 16777217, a", true},
        {"IN_IF, MET, =, 16777217, a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        const int32_t partner =
            AddTalkPartner("Knight", std::string("OUT, Well?\n") + c.Line + "\nWAIT", {{"MET", 16777216}});
        TalkDriver::Start(partner);
        EXPECT_EQ(TalkDriver::Shown(), c.Offered ? std::vector<std::string>{"a"} : std::vector<std::string>{});
        CloseConversation();
    }
}

}  // namespace
