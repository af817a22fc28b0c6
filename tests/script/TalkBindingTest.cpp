// The general commands in a conversation: bound to the partner (its variables, its place,
// "SELF"), with the conversation's own differences beside the general executor's, the inert
// ones passed over; and the conversation's safety rules around commands that end runs,
// replace tables or start another conversation.
#include <cmath>

#include "tests/support/ScriptTestSupport.h"

namespace {

class TalkBindingTest : public ScriptTest {
  protected:
    void SetUp() override { MakePlayer("Hero", {0, 0, 0}); }
};

struct DifferenceCase {
    const char* Line;
    float General;  // X after the general executor runs the line for the partner
    float Talk;     // X after a conversation runs it
    float G;        // the global G after the conversation, NAN when not checked
};

// One line, run by both executors for the same placed character with the same variables
// (X = 3, F = 4, A = 3, B = 0, C = 4; global G = 3).
TEST_F(TalkBindingTest, GeneralCommandsDifferInAConversationOnlyWhereTheyShould) {
    const DifferenceCase cases[] = {
        {"SET, X, 7", 7, 7, NAN},
        {"INC, X, 1.5", 4.5f, 3, NAN},  // whole numbers only: 1.5 adds 0
        {"INC, X", 4, 4, NAN},
        {"DEC, X, 2", 1, 1, NAN},
        {"INC_G, G, 0.5", 3, 3, 3},
        {"DEC_G, G, 1", 3, 3, 2},
        {"MUL, X, 2", 6, 3, NAN},  // the factor is a variable's name in a conversation
        {"MUL, X, F", 12, 12, NAN},
        {"MUL_G, G, 2", 3, 3, 3},
        {"IF_WAY_END, SELF, SET, X, 1", 3, 1, NAN},  // SELF is the partner's own character
        {"IF_WAY_END, Hero, SET, X, 1", 1, 1, NAN},
        {"IF, X, =, 3, SET, X, 9", 9, 9, NAN},
        // The vectors do nothing in a conversation.
        {"VECTOR_MAGNITUDE, X, A, B, C", 5, 3, NAN},
        // Distances are measured from the partner's pose (the partner stands at x 10).
        {"IF_OBJECT_NEAR, Well, 1, 2, SET, X, 1", 1, 1, NAN},
        {"IF_CHARACTER_NEAR, Hero, 1, 2, SET, X, 1", 3, 3, NAN},
    };
    PlaceObject(AddNamedObjectType("Well"), {11, 0, 0});
    for (const DifferenceCase& c : cases) {
        SCOPED_TRACE(c.Line);
        for (const bool talk : {false, true}) {
            GlobalVars = MakeScriptVars({{"G", 3}});
            const int32_t partner =
                AddTalkPartner("Knight", std::string(c.Line) + "\nSAY, done",
                               {{"X", 3}, {"F", 4}, {"A", 3}, {"B", 0.0f}, {"C", 4}}, {10, 0, 0});
            CharacterItemType& type = PartnerType(partner);
            if (talk) {
                TalkDriver::Start(partner);
                EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"done"});
                CloseConversation();
            } else {
                RunScript(type.ScriptName, type.Script.Handle(), type.Vars.Handle(), "TEST", 0, OwnerCharacter,
                          partner);
            }
            const float x = (*PartnerType(partner).Vars)[0].Value;
            EXPECT_EQ(x, talk ? c.Talk : c.General) << (talk ? "conversation" : "general");
            if (talk && !std::isnan(c.G)) {
                EXPECT_EQ(GlobalVars[0].Value, c.G);
            }
        }
    }
}

// Distances are measured from where the partner stands when the line runs: moved earlier in
// the same stretch, it measures from its new place.
TEST_F(TalkBindingTest, APartnerMovedInTheStretchMeasuresFromItsNewPlace) {
    const int32_t partner = AddTalkPartner("Guard", R"(
        CHARACTER_POS_MAIN, Guard
        IF_CHARACTER_NEAR, Hero, 1, 2, SET, X, 1
        SAY, done
    )",
                                           {{"X", 0.0f}}, {10, 0, 0});
    TalkDriver::Start(partner);
    EXPECT_EQ(MapCharacterList[size_t(partner)].Pose.Position.x, 0);
    EXPECT_EQ((*PartnerType(partner).Vars)[0].Value, 1);
}

TEST_F(TalkBindingTest, ConditionsAndVariablesActForThePartnerWhileTheAnswersWait) {
    const int32_t partner = AddTalkPartner("Knight", R"(
        OUT, Well?
        SET, X, 1
        IN, Yes.
        SET, X, 2
        WAIT
    )",
                                           {{"X", 0.0f}});
    TalkDriver::Start(partner);
    EXPECT_EQ((*PartnerType(partner).Vars)[0].Value, 0);  // passed over while collecting
    TalkDriver::Pick(0);
    EXPECT_EQ((*PartnerType(partner).Vars)[0].Value, 2);
}

// A run that a command would end in the general executor (drawing a weapon, placing the main
// character) steps on in a conversation: it neither reruns the line every frame nor leaves
// the conversation with nothing to resume it.
void EndsTheRun(ScriptRun& run) {
    run.Stop = true;
    ScriptProbe::Hits().push_back({});
}

TEST_F(TalkBindingTest, ACommandThatEndsGeneralRunsStepsOnInAConversation) {
    ScriptProbe::Hits().clear();
    const ProbeCommand draw(ScriptCode("CHARACTER_SET_ACTION"), &EndsTheRun);
    const ProbeCommand place(ScriptCode("MAIN_CHARACTER_POS_OBJ_NEAR"), &EndsTheRun);
    const int32_t partner = AddTalkPartner("Knight", R"(
        SAY, first
        CHARACTER_SET_ACTION, SELF, 5
        MAIN_CHARACTER_POS_OBJ_NEAR, Well
        SAY, after
    )");
    TalkDriver::Start(partner);
    TalkDriver::TimeOut();
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"after"});
    EXPECT_EQ(TalkState.Line, 4);
    TalkDriver::TimeOut();  // past the end: it ends
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(ScriptProbe::Hits().size(), 2u);  // each ran once
}

// A load inside a conversation: the partner's row and script are no longer what the run
// bound, so the conversation closes rather than run stale lines.
void ReplacesScripts(ScriptRun&) { ++ScriptGeneration; }
void ReplacesMap(ScriptRun&) { ResetWorldTables(); }
void RemovesCharacters(ScriptRun&) { MapCharacterList.clear(); }

TEST_F(TalkBindingTest, ALoadInsideAConversationClosesIt) {
    const struct {
        const char* Name;
        ScriptCommandHandler Load;
    } cases[] = {{"scripts", &ReplacesScripts}, {"map", &ReplacesMap}, {"rows", &RemovesCharacters}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakePlayer("Hero", {});
        const ProbeCommand load(ScriptCode("LOAD"), c.Load);
        const int32_t partner = AddTalkPartner("Knight", "LOAD, Slot\nSAY, stale");
        TalkDriver::Start(partner);
        EXPECT_EQ(TalkState.Partner, -1);
        EXPECT_EQ(TalkState.Mode, 0);
        EXPECT_TRUE(TalkState.Options.empty());
        RunTalkScript();  // nothing to resume
        EXPECT_EQ(TalkState.Partner, -1);
    }
}

// A conversation that starts another: the new one owns TalkState, the outer run stops at once.
void TalkToNamed(ScriptRun& run) { OpenConversation(FirstPlacement(FindCharacterByName(ArgUpper(run, 1)))); }

TEST_F(TalkBindingTest, ANestedConversationTakesOverAndTheOuterRunStops) {
    const ProbeCommand talk(ScriptCode("MAIN_CHARACTER_TALK"), &TalkToNamed);
    const struct {
        const char* SmithScript;
        bool SmithOpen;
        const char* Shown;
    } cases[] = {{"SAY, Smith speaks.", true, "Smith speaks."}, {"END", false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SmithScript);
        ResetScriptTestWorld();
        MakePlayer("Hero", {});
        const int32_t knight = AddTalkPartner("Knight", "MAIN_CHARACTER_TALK, Smith\nSAY, outer\nEND");
        const int32_t smith = AddTalkPartner("Smith", c.SmithScript);
        TalkDriver::Start(knight);
        EXPECT_EQ(TalkState.Partner, c.SmithOpen ? smith : -1);
        if (c.Shown) {
            EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{c.Shown});
            EXPECT_EQ(TalkState.Line, 1);
        }
    }
}

TEST_F(TalkBindingTest, ExecuteClosesOnlyItsOwnConversation) {
    const ProbeCommand talk(ScriptCode("MAIN_CHARACTER_TALK"), &TalkToNamed);
    const int32_t knight = AddTalkPartner("Knight", "EXECUTE\nMAIN_CHARACTER_TALK, Smith\nEND");
    const int32_t smith = AddTalkPartner("Smith", "SAY, Smith speaks.");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkState.Partner, smith);
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"Smith speaks."});
}

TEST_F(TalkBindingTest, AConversationStartingItselfEndsAtTheNestingLimit) {
    const ProbeCommand talk(ScriptCode("MAIN_CHARACTER_TALK"), &TalkToNamed);
    const int32_t knight = AddTalkPartner("Knight", "MAIN_CHARACTER_TALK, Knight\nSAY, never");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkState.Partner, -1);
}

TEST_F(TalkBindingTest, AConversationLoopingWithoutEndEndsAtTheLineLimit) {
    const int32_t knight = AddTalkPartner("Knight", "@AGAIN\nJUMP, @AGAIN");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkState.Partner, -1);
}

void Throws(ScriptRun&) { throw std::runtime_error("broken file"); }

TEST_F(TalkBindingTest, ACommandThatFailsIsPassedOver) {
    const ProbeCommand failing(ScriptCode("LOAD"), &Throws);
    const int32_t knight = AddTalkPartner("Knight", "LOAD, Slot\nSAY, after");
    TalkDriver::Start(knight);
    EXPECT_EQ(TalkDriver::Shown(), std::vector<std::string>{"after"});
}

// The four menu words are general commands that act only outside a conversation; their
// family checks TalkState. The general executor passes the conversation's own words over.
TEST_F(TalkBindingTest, TheGeneralExecutorPassesTheConversationWordsOver) {
    TestScript script(R"(
        SAY, Hello
        OUT, Well?
        IN, Yes
        BARTER
        ITEM_TAKE_ALL, Apple
        HELP_FIND_ITEM, Apple
        EXECUTE
        SET, X, 1
    )",
                      {{"X"}});
    script.Run();
    EXPECT_EQ(script.Value("X"), 1);
    EXPECT_EQ(TalkState.Partner, -1);
    EXPECT_EQ(TalkState.Mode, 0);
    EXPECT_FALSE(PlayerPanels.ExchangeShown);
}

}  // namespace
