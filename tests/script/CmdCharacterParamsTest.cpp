// The character parameter commands on a knight placed twice and the player's hero, each with
// 50 of 100 health; the events a change of health raises are recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/UnitActions.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class ParamWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(0, 0, 0));
        Knight = AddNamedCharacter("Knight");
        KnightFirst = PlaceCharacter(Knight, Vector3(3, 0, 4));
        KnightSecond = PlaceCharacter(Knight, Vector3(30, 0, 0));
        for (CharacterItemType& c : CharacterList) {
            c.Health = 50;
            c.ScriptedAction = 6;
            c.Attributes[1] = 2;  // AGILITY
            c.AttributesMax[0] = 10, c.AttributesMax[1] = 10;
            c.WeaponSkills[6] = 5, c.WeaponSkillsMax[6] = 10;  // HUMMER
            c.Fatigue = 20, c.FatigueMax = 40;
            c.Hunger = 30, c.HungerMax = 70;  // a maximum of its own, apart from fatigue's
        }
        for (CharacterInstanceType& placed : MapCharacterList) {
            placed.Pose.Action = ActionWalkF;
            placed.Pose.AnimationTime = 1.5f;
        }
        PlayerPose.Action = ActionWalkF;
        PlayerPose.AnimationTime = 1.5f;
        PlaceObject(AddNamedObjectType("Crate"), Vector3(1, 0, 1));
    }
    static CharacterItemType& Row(int32_t c) { return CharacterList[size_t(c)]; }
    int32_t Knight = -1, KnightFirst = -1, KnightSecond = -1;
};

enum class From { Global, KnightSecond, Object };
void RunFrom(const std::string& line, From from, int32_t knightSecond) {
    const TestScript script(line);
    if (from == From::KnightSecond)
        script.Run(OwnerCharacter, knightSecond);
    else if (from == From::Object)
        script.Run(OwnerObject, 0);
    else
        script.Run();
}

// ---- Health ---------------------------------------------------------------------------------

struct HealthCase {
    const char* Line;
    From RunFrom;
    float Start;
    float Health;  // of the knight, or of the hero for the MAIN forms
    int32_t Hits, Deaths;
    bool FirstDead, SecondDead;  // the knight's placements lie dead
};
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.Line << " from " << c.Start; }
class HealthTest : public ParamWorld, public ::testing::WithParamInterface<HealthCase> {};

// The action each knight's EVENT_DEAD handler finds its placement in.
std::vector<uint8_t>& ActionsAtDeath() {
    static std::vector<uint8_t> actions;
    return actions;
}

TEST_P(HealthTest, ChangesHealthAndRaisesTheEventsOfAWoundOrADeath) {
    const HealthCase& c = GetParam();
    for (CharacterItemType& row : CharacterList) row.Health = c.Start;
    const bool main = std::string(c.Line).starts_with("MAIN");
    ActionsAtDeath().clear();
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.Event == CharacterEventDead && e.OwnerIndex >= 0 && size_t(e.OwnerIndex) < MapCharacterList.size())
            ActionsAtDeath().push_back(MapCharacterList[size_t(e.OwnerIndex)].Pose.Action);
    };
    RunFrom(c.Line, c.RunFrom, KnightSecond);
    EXPECT_EQ(Row(main ? PlayerCharacter : Knight).Health, c.Health);
    EXPECT_EQ(Events.Count(OwnerCharacter, CharacterEventHit), c.Hits);
    EXPECT_EQ(Events.Count(OwnerCharacter, CharacterEventDead), c.Deaths);
    EXPECT_EQ(MapCharacterList[size_t(KnightFirst)].Pose.Action == ActionDead, c.FirstDead);
    EXPECT_EQ(MapCharacterList[size_t(KnightSecond)].Pose.Action == ActionDead, c.SecondDead);
    if (c.FirstDead || c.SecondDead) {
        EXPECT_EQ(Row(Knight).ScriptedAction, 0);
    }
    // A placement lies dead from the start of its death animation, before its handler runs.
    if (c.FirstDead) {
        EXPECT_EQ(MapCharacterList[size_t(KnightFirst)].Pose.AnimationTime, 0);
    }
    if (c.SecondDead) {
        EXPECT_EQ(MapCharacterList[size_t(KnightSecond)].Pose.AnimationTime, 0);
    }
    for (uint8_t action : ActionsAtDeath()) EXPECT_EQ(action, ActionDead) << "what the EVENT_DEAD handler finds";
    for (const RaisedEventType& e : Events.Raised()) EXPECT_EQ(e.TypeRow, main ? PlayerCharacter : Knight);
}

INSTANTIATE_TEST_SUITE_P(
    Health, HealthTest,
    ::testing::Values(
        // A death: every placement lies dead, one event each.
        HealthCase{"CHARACTER_PARAM_SUB, Knight, HEALTH, 200", From::Global, 50, 0, 0, 2, true, true},
        // A wound: one EVENT_HIT a placement.
        HealthCase{"CHARACTER_PARAM_SUB, Knight, HEALTH, 10", From::Global, 50, 40, 2, 0, false, false},
        HealthCase{"CHARACTER_PARAM_ADD, Knight, HEALTH, -10", From::Global, 50, 40, 2, 0, false, false},
        HealthCase{"CHARACTER_PARAM_ADD, Knight, HEALTH, 10", From::Global, 50, 60, 0, 0, false, false},
        HealthCase{"CHARACTER_PARAM_ADD, Knight, HEALTH, 500", From::Global, 50, 100, 0, 0, false, false},
        HealthCase{"CHARACTER_PARAM_SUB, Knight, HEALTH, -10", From::Global, 50, 60, 0, 0, false, false},
        // SET never wounds, but kills at 0 ("abc" reads as 0).
        HealthCase{"CHARACTER_PARAM_SET, Knight, HEALTH, 20", From::Global, 50, 20, 0, 0, false, false},
        HealthCase{"CHARACTER_PARAM_SET, Knight, HEALTH, 0", From::Global, 50, 0, 0, 2, true, true},
        HealthCase{"CHARACTER_PARAM_SET, Knight, HEALTH, abc", From::Global, 50, 0, 0, 2, true, true},
        // The dead get no events, and health given back does not stand them up.
        HealthCase{"CHARACTER_PARAM_SUB, Knight, HEALTH, 10", From::Global, 0, 0, 0, 0, false, false},
        HealthCase{"CHARACTER_PARAM_ADD, Knight, HEALTH, 30", From::Global, 0, 30, 0, 0, false, false},
        // The owner forms: only the owner's placement, though the health is shared.
        HealthCase{"CHARACTER_PARAM_SUB_OWNER, HEALTH, 100", From::KnightSecond, 50, 0, 0, 1, false, true},
        HealthCase{"CHARACTER_PARAM_ADD_OWNER, HEALTH, -5", From::KnightSecond, 50, 45, 1, 0, false, false},
        HealthCase{"CHARACTER_PARAM_SET_OWNER, HEALTH, 0", From::Object, 50, 50, 0, 0, false, false},
        // The player's character: its first placement's event.
        HealthCase{"MAIN_CHARACTER_PARAM_SUB, HEALTH, 10", From::Global, 50, 40, 1, 0, false, false},
        HealthCase{"MAIN_CHARACTER_PARAM_ADD, HEALTH, 25", From::Global, 50, 75, 0, 0, false, false},
        HealthCase{"MAIN_CHARACTER_PARAM_ADD, FATIGUE, 10", From::Global, 50, 50, 0, 0, false, false},
        HealthCase{"CHARACTER_PARAM_SUB, Nobody, HEALTH, 10", From::Global, 50, 50, 0, 0, false, false}));

TEST_F(ParamWorld, ThePlayersDeathIsThePlayersActionAndKeepsTheBehaviour) {
    Row(PlayerCharacter).ScriptedAction = 6;
    TestScript("MAIN_CHARACTER_PARAM_SUB, HEALTH, 80").Run();
    EXPECT_EQ(PlayerPose.Action, ActionDead);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    EXPECT_EQ(Row(PlayerCharacter).ScriptedAction, 6);
    ASSERT_EQ(Events.Count(OwnerCharacter, CharacterEventDead), 1);
    EXPECT_EQ(Events.Raised()[0].OwnerIndex, PlayerInstance);
}

TEST_F(ParamWorld, APlayerWithoutPlacementLosesHealthWithoutEvents) {
    MapCharacterList.erase(MapCharacterList.begin() + PlayerInstance);
    TestScript("MAIN_CHARACTER_PARAM_SUB, HEALTH, 80").Run();
    EXPECT_EQ(Row(PlayerCharacter).Health, 0);
    EXPECT_TRUE(Events.Raised().empty());
}

TEST_F(ParamWorld, AHandlerThatAddsCharactersDoesNotLoseTheNextPlacementsEvent) {
    // Each EVENT_DEAD handler appends a hundred characters, moving every row.
    Row(Knight).Script = ScriptLines("@EVENT_DEAD\n#276#PROBE, GROW_CHARACTERS\nEND");
    Row(Knight).EventLine[CharacterEventDead] = 1;
    ScriptProbe probe;
    TestScript("CHARACTER_PARAM_SUB, Knight, HEALTH, 200").Run();
    EXPECT_EQ(Events.Count(OwnerCharacter, CharacterEventDead), 2);
    EXPECT_EQ(ScriptProbe::Hits().size(), 2u);
    EXPECT_EQ(CharacterList.size(), 202u);
    EXPECT_EQ(MapCharacterList[size_t(KnightSecond)].Pose.Action, ActionDead);
}

// An EVENT_HIT or EVENT_DEAD handler that loads another world ends the command's events: the
// loaded game's placements of the knight's rows (walking, the knight in a behaviour) get no
// death and no event of the old world's blow.
TEST_F(ParamWorld, AHealthHandlerThatLoadsAWorldEndsTheEvents) {
    const struct {
        const char* Line;
        int32_t Event;
    } cases[] = {
        {"CHARACTER_PARAM_SUB, Knight, HEALTH, 200", CharacterEventDead},
        {"CHARACTER_PARAM_SUB, Knight, HEALTH, 10", CharacterEventHit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Events.Clear();
        Row(Knight).Health = 50;
        EventRecorder::Answer() = [](const RaisedEventType& e) {
            if (e.Event != CharacterEventHit && e.Event != CharacterEventDead) return;
            ++MapGeneration;  // the load's commit
            for (CharacterInstanceType& placed : MapCharacterList) {
                placed.Pose.Action = ActionWalkF;
                placed.Pose.AnimationTime = 3;
            }
            for (CharacterItemType& k : CharacterList) k.ScriptedAction = 6;
            EventRecorder::Answer() = nullptr;  // the new world's handlers load nothing
        };
        TestScript(c.Line).Run();
        EXPECT_EQ(Events.Count(OwnerCharacter, c.Event), 1);
        EXPECT_EQ(MapCharacterList[size_t(KnightSecond)].Pose.Action, ActionWalkF);
        EXPECT_EQ(MapCharacterList[size_t(KnightSecond)].Pose.AnimationTime, 3);
        EXPECT_EQ(Row(Knight).ScriptedAction, 6);
    }
}

// ---- Needs, attributes, skills and factors --------------------------------------------------

struct ParamCase {
    const char* Line;
    From RunFrom;
    int32_t Word;  // GetParamValue's word of the knight, or -1 for the factor checks
    float Value;
};
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.Line; }
class ParamTest : public ParamWorld, public ::testing::WithParamInterface<ParamCase> {};

constexpr int32_t Fatigue = 1, Hunger = 2, HungerMax = 5, HealthMax = 3, FatigueMax = 4, WeightMax = 10, Strength = 11, Agility = 12, StrengthMax = 18,
                  Hammer = 25 + 6, HammerMax = 43 + 6, Law = 25 + 15, LawMax = 43 + 15;

TEST_P(ParamTest, ChangesTheNamedWordWithinItsLimits) {
    const ParamCase& c = GetParam();
    RunFrom(c.Line, c.RunFrom, KnightSecond);
    const bool main = std::string(c.Line).find("MAIN") != std::string::npos;  // the hero's word
    EXPECT_EQ(GetParamValue(Row(main ? PlayerCharacter : Knight), c.Word), c.Value);
}

INSTANTIATE_TEST_SUITE_P(
    Params, ParamTest,
    ::testing::Values(
        // Attributes and skills: the value within 0 and its maximum; a maximum at 0 or more.
        ParamCase{"CHARACTER_PARAM_SET, Knight, STRENGHT, 12", From::Global, Strength, 10},
        ParamCase{"CHARACTER_PARAM_SUB, Knight, STRENGHT, 3", From::Global, Strength, 0},
        ParamCase{"CHARACTER_PARAM_SET, Knight, STRENGHT_MAX, 5", From::Global, StrengthMax, 5},
        ParamCase{"CHARACTER_PARAM_SUB, Knight, STRENGHT_MAX, 50", From::Global, StrengthMax, 0},
        ParamCase{"CHARACTER_PARAM_SUB, Knight, HUMMER, 2", From::Global, Hammer, 3},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUMMER_MAX, 5", From::Global, HammerMax, 15},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, LAW_MAX, 5", From::Global, LawMax, 5},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, LAW, 5", From::Global, Law, 0},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, STRENGTH, 5", From::Global, Strength, 0},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HAMMER, 5", From::Global, Hammer, 5},
        // The needs: only CHARACTER_PARAM_ADD.
        ParamCase{"CHARACTER_PARAM_SET, Knight, FATIGUE, 5", From::Global, Fatigue, 20},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, FATIGUE, 5", From::Global, Fatigue, 25},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, FATIGUE, 500", From::Global, Fatigue, 40},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, FATIGUE, -500", From::Global, Fatigue, 0},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, FATIGUEMAX, -500", From::Global, FatigueMax, 0},
        // Hunger is held within its own maximum (70), not fatigue's (40).
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUNGER, 25", From::Global, Hunger, 55},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUNGER, 500", From::Global, Hunger, 70},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUNGER, -500", From::Global, Hunger, 0},
        ParamCase{"CHARACTER_PARAM_SET, Knight, HUNGER, 5", From::Global, Hunger, 30},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUNGERMAX, 10", From::Global, HungerMax, 80},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HUNGERMAX, -500", From::Global, HungerMax, 0},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, HEALTHMAX, 20", From::Global, HealthMax, 120},
        ParamCase{"CHARACTER_PARAM_SUB, Knight, FATIGUE, 5", From::Global, Fatigue, 20},
        // The weight limit is no parameter of these commands: it stays as the world left it.
        ParamCase{"CHARACTER_PARAM_ADD, MAIN, WEIGHTMAX, 40", From::Global, WeightMax, 0},
        ParamCase{"CHARACTER_PARAM_ADD, Knight, WEIGHTMAX, -5", From::Global, WeightMax, 0},
        ParamCase{"CHARACTER_PARAM_SET, Knight, WEIGHTMAX, 40", From::Global, WeightMax, 0},
        ParamCase{"CHARACTER_PARAM_ADD_OWNER, FATIGUE, 5", From::KnightSecond, Fatigue, 20},
        // The owner forms need a character owner.
        ParamCase{"CHARACTER_PARAM_SET_OWNER, AGILITY, 3", From::KnightSecond, Agility, 3},
        ParamCase{"CHARACTER_PARAM_SET_OWNER, AGILITY, 3", From::Object, Agility, 2},
        ParamCase{"CHARACTER_PARAM_SUB_OWNER, AGILITY, 1", From::KnightSecond, Agility, 1},
        // MAIN names the player's character; the player's own forms change only its health.
        ParamCase{"CHARACTER_PARAM_SET, MAIN, AGILITY, 3", From::Global, Agility, 3},
        ParamCase{"MAIN_CHARACTER_PARAM_ADD, AGILITY, 3", From::Global, Agility, 2}));

TEST_F(ParamWorld, TheSetFormSetsTheEasedFactorsTargetsAndRates) {
    TestScript("CHARACTER_PARAM_SET, Knight, SCALE, 2, 0").Run();
    EXPECT_EQ(Row(Knight).Scale, 2);
    EXPECT_EQ(Row(Knight).ScaleTarget, 2);
    TestScript(R"(
        CHARACTER_PARAM_SET, Knight, ANIMATION, 3, 0.5
        CHARACTER_PARAM_SET_OWNER, MOVE, 4, 0.25
        CHARACTER_PARAM_ADD, Knight, SCALE, 9, 0
    )").Run(OwnerCharacter, KnightSecond);
    const CharacterItemType& k = Row(Knight);
    EXPECT_EQ(k.AnimationFactor, 1);
    EXPECT_EQ(k.AnimationFactorTarget, 3);
    EXPECT_EQ(k.AnimationFactorRate, 0.5f);
    EXPECT_EQ(k.MoveFactor, 1);
    EXPECT_EQ(k.MoveFactorTarget, 4);
    EXPECT_EQ(k.MoveFactorRate, 0.25f);
    EXPECT_EQ(k.Scale, 2);  // ADD does not take SCALE
}

}  // namespace
