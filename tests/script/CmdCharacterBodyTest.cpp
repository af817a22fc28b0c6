// The behaviour, reset, procedure and schedule commands of characters, and the commands that
// act on a character's body: actions (with the player's weapon), links to objects, pushes
// and the step test. The world: the hero (the player, with a crossbow and a rifle in its
// inventory), a knight placed twice and a ghost that is not placed.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitSettings.h"
#include "world/UnitGrid.h"
#include "world/UnitInventoryUse.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

class BodyWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MakePlayer("Hero", Vector3(0, 0, 0));
        Knight = AddNamedCharacter("Knight");
        KnightFirst = PlaceCharacter(Knight, Vector3(3, 0, 4));
        KnightSecond = PlaceCharacter(Knight, Vector3(30, 0, 0));
        Ghost = AddNamedCharacter("Ghost");
        for (CharacterInstanceType& placed : MapCharacterList) {
            placed.CellX = GetCellX(placed.Pose.Position.x, placed.Pose.Position.z);
            placed.CellY = GetCellY(placed.Pose.Position.x, placed.Pose.Position.z);
            placed.Pose.Forward = Vector3(0, 0, 1);
            placed.Pose.Up = Vector3(0, 1, 0);
        }
        PlayerPose.Forward = Vector3(0, 0, 1);
        PlayerPose.Up = Vector3(0, 1, 0);
        RebuildCharacterGrid();
        Crate = PlaceObject(AddNamedObjectType("Crate"), Vector3(1, 0, 1));
    }
    static CharacterItemType& Row(int32_t c) { return CharacterList[size_t(c)]; }
    static PoseStateType& PoseOf(int32_t row) { return MapCharacterList[size_t(row)].Pose; }
    int32_t Knight = -1, KnightFirst = -1, KnightSecond = -1, Ghost = -1, Crate = -1;
};

// ---- Behaviour modes ----------------------------------------------------------------------

enum class Aim { Unchanged, None, Player, KnightFirst };
struct AiCase {
    const char* Line;
    bool FromObject;
    int32_t Mode;
    uint8_t TargetKind;
    Aim Target;
    float Param1, Param2;
    uint8_t Flag;
};
void PrintTo(const AiCase& c, std::ostream* os) { *os << c.Line; }
class AiTest : public BodyWorld, public ::testing::WithParamInterface<AiCase> {};

TEST_P(AiTest, StoresTheModeAndWhatItsTableTakes) {
    const AiCase& c = GetParam();
    CharacterItemType& k = Row(Knight);
    k.ScriptedAction = 3;
    k.AiMode = 5;
    k.AiTarget = 7;
    k.Control.AiParam1 = k.Control.AiParam2 = 9;
    k.Control.AiFlag = 3;
    TestScript(c.Line).Run(c.FromObject ? OwnerObject : OwnerCharacter, c.FromObject ? Crate : KnightSecond);
    EXPECT_EQ(k.ScriptedAction, c.Mode);
    EXPECT_EQ(k.AiMode, c.TargetKind);
    const int32_t target = c.Target == Aim::Unchanged ? 7
                           : c.Target == Aim::None    ? -1
                           : c.Target == Aim::Player  ? PlayerInstance
                                                      : KnightFirst;
    EXPECT_EQ(k.AiTarget, target);
    EXPECT_FLOAT_EQ(k.Control.AiParam1, c.Param1);
    EXPECT_FLOAT_EQ(k.Control.AiParam2, c.Param2);
    EXPECT_EQ(k.Control.AiFlag, c.Flag);
}

constexpr float HalfPi = std::numbers::pi_v<float> / 2;
INSTANTIATE_TEST_SUITE_P(
    Modes, AiTest,
    ::testing::Values(AiCase{"CHARACTER_AI, Knight, 5, 90, 2", false, 5, 0, Aim::None, HalfPi, 2, 3},
                      AiCase{"CHARACTER_AI, Knight, 1, 1, MAIN", false, 1, 1, Aim::Player, 0, 0, 3},
                      AiCase{"CHARACTER_AI, Knight, 1, 2, MAIN", false, 1, 2, Aim::None, 0, 0, 3},
                      AiCase{"CHARACTER_AI, Knight, 6, 1, Knight", false, 6, 1, Aim::KnightFirst, 0, 0, 3},
                      AiCase{"CHARACTER_AI, Knight, 7, 1, Ghost", false, 7, 1, Aim::None, 0, 0, 3},
                      AiCase{"CHARACTER_AI, Knight, 4, 7.5, 1", false, 4, 0, Aim::None, 7.5f, 9, 1},
                      AiCase{"CHARACTER_AI, Knight, 4, 7.5, 0", false, 4, 0, Aim::None, 7.5f, 9, 0},
                      AiCase{"CHARACTER_AI, Knight, 0", false, 0, 0, Aim::None, 9, 9, 3},
                      AiCase{"CHARACTER_AI, Knight, walk", false, 0, 0, Aim::None, 9, 9, 3},
                      AiCase{"CHARACTER_AI, Knight, 12", false, 12, 5, Aim::Unchanged, 9, 9, 3},
                      AiCase{"CHARACTER_AI, Knight, -1", false, -1, 5, Aim::Unchanged, 9, 9, 3},
                      AiCase{"CHARACTER_AI, Nobody, 1", false, 3, 5, Aim::Unchanged, 9, 9, 3},
                      AiCase{"CHARACTER_AI_OWNER, 8, 3", false, 8, 3, Aim::None, 0, 0, 3},
                      AiCase{"CHARACTER_AI_OWNER, 8, 3", true, 3, 5, Aim::Unchanged, 9, 9, 3}));

// ---- Reset --------------------------------------------------------------------------------

TEST_F(BodyWorld, AResetRestoresTheCharacterAndStandsUpEveryPlacement) {
    CharacterItemType& k = Row(Knight);
    k.Health = 0;
    k.Fatigue = 70;
    k.HungerMax = 60;
    k.ScriptedAction = 4;
    k.FlightVelocity = Vector3(1, 2, 3);
    k.FlightVelocityStart = Vector3(4, 5, 6);
    k.Flying = 1;
    k.Way = k.WayPoint = 2;
    PoseOf(KnightFirst).Action = PoseOf(KnightSecond).Action = ActionDead;
    PoseOf(KnightSecond).AnimationTime = 4;
    TestScript("CHARACTER_RESET, Knight").Run();
    EXPECT_EQ(k.Health, k.HealthMax);
    EXPECT_EQ(k.Fatigue, k.FatigueMax);
    EXPECT_EQ(k.Hunger, 60);
    EXPECT_EQ(k.ScriptedAction, 0);
    EXPECT_EQ(k.FlightVelocity.y, 0);
    EXPECT_EQ(k.FlightVelocityStart.y, 0);
    EXPECT_EQ(k.Flying, 0);
    EXPECT_EQ(k.Way, -1);
    EXPECT_EQ(k.WayPoint, -1);
    for (const int32_t row : {KnightFirst, KnightSecond}) {
        EXPECT_EQ(PoseOf(row).Action, ActionStand);
        EXPECT_EQ(PoseOf(row).AnimationTime, 0);
    }
    ASSERT_EQ(Events.Count(OwnerCharacter, CharacterEventReset), 2);
    EXPECT_EQ(Events.Raised()[0].OwnerIndex, KnightFirst);
    EXPECT_EQ(Events.Raised()[1].OwnerIndex, KnightSecond);
}

// An EVENT_RESET handler that loads another world ends the reset: the loaded game's
// placements and character of the same rows keep what it gave them (here the knight's second
// placement lies dead, on a way, in a behaviour).
TEST_F(BodyWorld, AResetHandlerThatLoadsAWorldEndsTheReset) {
    EventRecorder::Answer() = [](const RaisedEventType& e) {
        if (e.Event != CharacterEventReset || e.OwnerIndex != 1) return;
        ++MapGeneration;  // the load's commit
        for (CharacterInstanceType& placed : MapCharacterList) {
            placed.Pose.Action = ActionDead;
            placed.Pose.AnimationTime = 2;
        }
        for (CharacterItemType& c : CharacterList) {
            c.ScriptedAction = 4;
            c.Way = 1;
        }
    };
    ASSERT_EQ(KnightFirst, 1);
    TestScript("CHARACTER_RESET, Knight").Run();
    EXPECT_EQ(Events.Count(OwnerCharacter, CharacterEventReset), 1);
    EXPECT_EQ(PoseOf(KnightSecond).Action, ActionDead);
    EXPECT_EQ(PoseOf(KnightSecond).AnimationTime, 2);
    EXPECT_EQ(Row(Knight).ScriptedAction, 4);
    EXPECT_EQ(Row(Knight).Way, 1);
}

TEST_F(BodyWorld, TheOwnerResetNeedsACharacterOwnerAndResetsEveryPlacement) {
    Row(Knight).Health = 1;
    TestScript("CHARACTER_RESET_OWNER").Run(OwnerObject, Crate);
    TestScript("CHARACTER_RESET, Ghost").Run();  // not placed: only the needs
    EXPECT_EQ(Row(Knight).Health, 1);
    EXPECT_TRUE(Events.Raised().empty());
    TestScript("CHARACTER_RESET_OWNER").Run(OwnerCharacter, KnightSecond);
    EXPECT_EQ(Row(Knight).Health, 100);
    EXPECT_EQ(Events.Count(OwnerCharacter, CharacterEventReset), 2);
}

// ---- Procedures and schedules ---------------------------------------------------------------

struct ProcedureCase {
    const char* Line;
    bool FromKnight;
    float Passed;
    bool Runs;
};
void PrintTo(const ProcedureCase& c, std::ostream* os) { *os << c.Line; }
class ProcedureTest : public BodyWorld, public ::testing::WithParamInterface<ProcedureCase> {};

TEST_P(ProcedureTest, HandsTheValueToTheFirstGlobalAndRunsForTheCharacter) {
    const ProcedureCase& c = GetParam();
    SetGlobalScript("", {{"FIRST", "old text"}, {"SECOND", 8}});
    AddProcedureNamed("OPEN", "#276#PROBE");
    ScriptProbe probe;
    TestScript(c.Line, {{"COUNT", 3}}).Run(OwnerCharacter, c.FromKnight ? KnightSecond : -1);
    ASSERT_EQ(ScriptProbe::Hits().size(), c.Runs ? 1u : 0u);
    if (!c.Runs) return;
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerKind, OwnerCharacter);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, c.FromKnight ? KnightSecond : PlayerInstance);
    EXPECT_EQ(GlobalVars[0].Value, c.Passed);
    EXPECT_EQ(GlobalVars[0].Text, "");
    EXPECT_EQ(GlobalVars[1].Value, 8);
}

INSTANTIATE_TEST_SUITE_P(Procedures, ProcedureTest,
                         ::testing::Values(ProcedureCase{"CHARACTER_PROCEDURE_OWNER, OPEN, 5", false, 5, true},
                                           ProcedureCase{"CHARACTER_PROCEDURE_OWNER, open, 5", true, 5, true},
                                           ProcedureCase{"CHARACTER_PROCEDURE_OWNER, OPEN, COUNT", true, 3, true},
                                           ProcedureCase{"CHARACTER_PROCEDURE_OWNER, OPEN, NONE", true, 0, true},
                                           ProcedureCase{"CHARACTER_PROCEDURE_OWNER, OPEN", true, 0, true},
                                           ProcedureCase{"CHARACTER_PROCEDURE_OWNER, SHUT, 5", true, 0, false}));

TEST_F(BodyWorld, AnObjectsProcedureRunsForThePlayer) {
    SetGlobalScript("", {{"FIRST"}});
    AddProcedureNamed("OPEN", "#276#PROBE");
    ScriptProbe probe;
    // Not the crate, whose row 0 is the player's placement's number too.
    const int32_t barrel = PlaceObject(AddNamedObjectType("Barrel"), Vector3(2, 0, 2));
    TestScript("CHARACTER_PROCEDURE_OWNER, OPEN, 2").Run(OwnerObject, barrel);
    ASSERT_EQ(ScriptProbe::Hits().size(), 1u);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerKind, OwnerCharacter);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, PlayerInstance);
}

TEST_F(BodyWorld, AScheduleStartsAtOnceForTheCharacterAndStops) {
    AddScheduleNamed("TICK", "#276#PROBE");
    ScriptProbe probe;
    TestScript("CHARACTER_SCHEDULE_OWNER, TICK, 0, 10, 3").Run(OwnerCharacter, KnightFirst);
    ASSERT_EQ(ScriptProbe::Hits().size(), 1u);
    EXPECT_EQ(ScriptProbe::Hits()[0].OwnerIndex, KnightFirst);
    ASSERT_EQ(ActiveSchedules.size(), 1u);
    EXPECT_EQ(ActiveSchedules[0].Active, 1);
    EXPECT_EQ(ActiveSchedules[0].OwnerKind, OwnerCharacter);
    EXPECT_EQ(ActiveSchedules[0].Countdown, 10);
    EXPECT_EQ(ActiveSchedules[0].RepeatCount, 2);
    TestScript("CHARACTER_SCHEDULE_OWNER, TICK").Run(OwnerCharacter, KnightFirst);
    EXPECT_EQ(ActiveSchedules[0].Active, 0);
}

// ---- Item use -----------------------------------------------------------------------------

// CHARACTER_USE on the knight, who carries two shields and a sword: the first row of the
// item type goes through the item's own use with the line's mode and holster, and the item's
// handler may refuse it.
struct UseCase {
    const char* Line;
    bool ShieldHeld;  // the first shield row in use before
    bool Refused;     // the item's handler answers CANUSE 0
    bool FirstShield, SecondShield, Sword;  // the rows' in-use marks after
    bool Drawn;
};
void PrintTo(const UseCase& c, std::ostream* os) { *os << c.Line; }
class UseTest : public BodyWorld, public ::testing::WithParamInterface<UseCase> {
  protected:
    static bool& Refusing() {
        static bool refusing = false;
        return refusing;
    }
};

TEST_P(UseTest, UsesTheFirstRowOfTheTypeAsTheItemsOwnUseDoes) {
    const UseCase& c = GetParam();
    CharacterItemType& k = Row(Knight);
    const int32_t shield = AddNamedItemType("Shield");
    GroundItemList[size_t(shield)].Class = ItemClassShield;
    GroundItemList[size_t(shield)].PartRow = 2;
    const int32_t sword = AddNamedItemType("Sword");
    GroundItemList[size_t(sword)].Class = ItemClassWeapon;
    GroundItemList[size_t(sword)].PartRow = 3;
    for (const int32_t item : {shield, shield, sword}) {
        InventoryItemType row;
        row.Item = item, row.Count = 1;
        k.Inventory.push_back(row);
    }
    if (c.ShieldHeld) UseCharacterItem(Knight, 0, {.Force = true, .Mode = UseTakeOnly});
    Refusing() = c.Refused;
    EventRecorder::Answer() = [](const RaisedEventType&) {
        if (Refusing()) UseAllowed = false;
    };
    TestScript(c.Line).Run();
    EXPECT_EQ(k.Inventory[0].InUse, c.FirstShield);
    EXPECT_EQ(k.Inventory[1].InUse, c.SecondShield);
    EXPECT_EQ(k.Inventory[2].InUse, c.Sword);
    EXPECT_EQ(k.WeaponDrawn, c.Drawn);
}

INSTANTIATE_TEST_SUITE_P(
    Uses, UseTest,
    ::testing::Values(UseCase{"CHARACTER_USE, Knight, shield, 0, 0", false, false, true, false, false, false},
                      UseCase{"CHARACTER_USE, Knight, Shield, 0, 0", true, false, false, false, false, false},
                      UseCase{"CHARACTER_USE, Knight, Shield, 1, 0", true, false, true, false, false, false},
                      UseCase{"CHARACTER_USE, Knight, Shield, 2, 0", false, false, false, false, false, false},
                      UseCase{"CHARACTER_USE, Knight, Shield, 0, 0", false, true, false, false, false, false},
                      UseCase{"CHARACTER_USE, Knight, Sword, 0, 0", false, false, false, false, true, true},
                      UseCase{"CHARACTER_USE, Knight, Sword, 0, 1", false, false, false, false, true, false},
                      UseCase{"CHARACTER_USE, Knight, Apple, 0, 0", false, false, false, false, false, false}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- Actions and the player's weapon --------------------------------------------------------

struct ActionCase {
    const char* Name;
    int32_t BowKind;  // the hero's ranged weapon's kind, -1 none
    bool Drawn;
    uint8_t HeldClass;
    uint8_t Action;
    bool DrawnAfter;
    uint8_t HeldAfter;
    int32_t WeaponGet, WeaponPut;
    int32_t Shown, Hidden;  // item events of the equipped weapon
    bool GoesOn;            // the next line runs
};
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.Name << " bow kind " << c.BowKind; }
class ActionTest : public BodyWorld, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, ThePlayersDrawAndPutAwayFollowTheWeapon) {
    const ActionCase& c = GetParam();
    CharacterItemType& hero = Row(PlayerCharacter);
    CharacterBowItemType crossbow;
    crossbow.Kind = c.BowKind;
    CharacterBowList.push_back(crossbow);
    hero.Bow = c.BowKind >= 0 ? 0 : -1;
    hero.WeaponDrawn = c.Drawn;
    hero.HeldWeaponClass = c.HeldClass;
    for (const auto& [name, cls] : {std::pair{"Crossbow", WeaponClassCrossbow}, {"Rifle", WeaponClassRifle}}) {
        const int32_t item = AddNamedItemType(name);
        GroundItemList[size_t(item)].Class = ItemClassWeapon;
        GroundItemList[size_t(item)].WeaponClass = cls;
        InventoryItemType row;
        row.Item = item, row.Count = 1, row.InUse = true;
        hero.Inventory.push_back(row);
    }
    KeyDownTable[8] = KeyDownTable[SystemSettings.KEYWEAPONUSE] = true;
    PlayerPose.AnimationTime = 2;
    const TestScript script("CHARACTER_SET_ACTION, MAIN, " + std::string(c.Name) + "\nSET, AFTER, 1", {{"AFTER"}});
    script.Run();
    EXPECT_EQ(PlayerPose.Action, c.Action);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    EXPECT_EQ(hero.WeaponDrawn, c.DrawnAfter);
    EXPECT_EQ(hero.HeldWeaponClass, c.HeldAfter);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventWeaponGet), c.WeaponGet);
    EXPECT_EQ(Events.Count(OwnerGlobal, GlobalEventWeaponPut), c.WeaponPut);
    EXPECT_EQ(Events.Count(OwnerItem, ItemEventShow), c.Shown);
    EXPECT_EQ(Events.Count(OwnerItem, ItemEventHide), c.Hidden);
    EXPECT_EQ(script.Value("AFTER"), c.GoesOn ? 1 : 0);
    const bool weaponOrder = c.Action >= ActionGetWeapon && c.Action <= LastPutWeaponAction;
    EXPECT_EQ(KeyDownTable[8], !weaponOrder);
    EXPECT_EQ(KeyDownTable[SystemSettings.KEYWEAPONUSE], !weaponOrder);
    EXPECT_EQ(MapCharacterList[size_t(PlayerInstance)].Pose.Action, ActionStand);  // the row is not the player's pose
}

constexpr uint8_t Get(uint8_t cls) { return uint8_t(ActionGetWeapon + cls); }
constexpr uint8_t Put(uint8_t cls) { return uint8_t(ActionPutWeapon + cls); }
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTest,
    ::testing::Values(
        // A crossbow carried: any draw order draws it, and the run ends.
        ActionCase{"GETSWORDSHORT", 1, false, 0, Get(WeaponClassCrossbow), true, WeaponClassCrossbow, 1, 0, 1, 0,
                   false},
        ActionCase{"GetSniper", 1, false, 0, Get(WeaponClassCrossbow), true, WeaponClassCrossbow, 1, 0, 1, 0, false},
        // No ranged weapon: the named draw plays, nothing else changes, the run goes on.
        ActionCase{"GETSWORDSHORT", -1, false, 0, Get(WeaponClassSwordShort), false, 0, 0, 0, 0, 0, true},
        // A kind outside the list: the named draw, the events, the end of the run.
        ActionCase{"GETBOW", 9, false, 0, Get(WeaponClassBow), false, 0, 1, 0, 0, 0, false},
        // Putting away: nothing in hand plays the named action only.
        ActionCase{"PUTBOW", 1, false, 0, Put(WeaponClassBow), false, 0, 0, 0, 0, 0, true},
        ActionCase{"PUTBOW", 1, true, WeaponClassRifle, Put(WeaponClassRifle), false, WeaponClassRifle, 0, 1, 0, 1,
                   true},
        // The last put-away action, the sniper's, is one too.
        ActionCase{"PUTSNIPER", 1, true, WeaponClassSniper, Put(WeaponClassSniper), false, WeaponClassSniper, 0, 1, 0,
                   0, true},
        ActionCase{"TALKA", 1, true, WeaponClassRifle, ActionTalkA, true, WeaponClassRifle, 0, 0, 0, 0, true},
        ActionCase{"NOSUCH", 1, false, 0, ActionStand, false, 0, 0, 0, 0, 0, true}));

// The handlers of a weapon order run after its action has started from time 0. A draw
// starts the action again once they have run; a put-away leaves the time where they left
// it (a handler that loads a game brings the loaded pose's time).
TEST_F(BodyWorld, OnlyADrawRestartsTheActionAfterItsHandlers) {
    CharacterItemType& hero = Row(PlayerCharacter);
    CharacterBowItemType rifle;
    rifle.Kind = 2;
    CharacterBowList.push_back(rifle);
    const int32_t item = AddNamedItemType("Rifle");
    GroundItemList[size_t(item)].Class = ItemClassWeapon;
    GroundItemList[size_t(item)].WeaponClass = WeaponClassRifle;
    InventoryItemType row;
    row.Item = item, row.Count = 1, row.InUse = true;
    hero.Inventory.push_back(row);
    Events.Answer() = [](const RaisedEventType& e) {
        if (e.OwnerKind == OwnerGlobal || e.OwnerKind == OwnerItem) PlayerPose.AnimationTime = 1.5f;
    };
    const struct {
        const char* Line;
        bool Drawn;
        float Time;
    } cases[] = {{"CHARACTER_SET_ACTION, MAIN, PUTRIFLE", true, 1.5f},
                 {"CHARACTER_SET_ACTION, MAIN, GETRIFLE", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        hero.Bow = 0;
        hero.WeaponDrawn = c.Drawn;
        hero.HeldWeaponClass = WeaponClassRifle;
        PlayerPose.AnimationTime = 3;
        Events.Clear();
        TestScript(c.Line).Run();
        EXPECT_EQ(Events.Raised().size(), 2u);  // the global weapon event and the item's
        EXPECT_EQ(PlayerPose.AnimationTime, c.Time);
    }
}

TEST_F(BodyWorld, AnotherCharactersActionIsItsFirstPlacementsFromTimeZero) {
    PoseOf(KnightFirst).AnimationTime = 3;
    TestScript("CHARACTER_SET_ACTION, Knight, TALKA\nCHARACTER_SET_ACTION, Ghost, TALKA").Run();
    EXPECT_EQ(PoseOf(KnightFirst).Action, ActionTalkA);
    EXPECT_EQ(PoseOf(KnightFirst).AnimationTime, 0);
    EXPECT_EQ(PoseOf(KnightSecond).Action, ActionStand);
    TestScript("CHARACTER_SET_ACTION, Knight, GETBOW\nCHARACTER_SET_ACTION, Knight, NOSUCH").Run();
    EXPECT_EQ(PoseOf(KnightFirst).Action, ActionStand);
    EXPECT_TRUE(Events.Raised().empty());
}

// ---- Links --------------------------------------------------------------------------------

struct LinkCase {
    const char* Line;
    Vector3Type KnightAt, KnightForward;
    int32_t Parent;  // the raft row linked to, -1 none
    Vector3Type Offset, Direction;
    bool Main = false;  // MAIN: the player's pose stands at KnightAt, its row stays where it was
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.Line; }
class LinkTest : public BodyWorld, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkTest, FixesTheCharacterToTheNearestObjectInTheObjectsFrame) {
    const LinkCase& c = GetParam();
    const int32_t raftType = AddNamedObjectType("Raft");
    // Raft 1 at (10, 0, 0) facing +x, raft 2 far off, raft 3 at (0, 5, 10) with no direction.
    const Vector3Type at[] = {{10, -1, 0}, {400, 0, 0}, {0, 5, 10}};
    const Vector3Type facing[] = {{1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t row = PlaceObject(raftType, at[i], /*heightOffset=*/i == 0 ? 1.0f : 0.0f);
        MapObjectList[size_t(row)].Direction = facing[i];
        MapObjectList[size_t(row)].Up = Vector3(0, 1, 0);
    }
    PoseStateType& pose = c.Main ? PlayerPose : PoseOf(KnightFirst);
    pose.Position = c.KnightAt;
    pose.Forward = c.KnightForward;
    CharacterItemType& k = Row(c.Main ? PlayerCharacter : Knight);
    k.LinkUp = Vector3(0, 0, 0);
    TestScript(c.Line).Run(OwnerCharacter, KnightFirst);
    if (c.Parent < 0) {
        EXPECT_EQ(k.Attached, 0);
        return;
    }
    EXPECT_EQ(k.Attached, CharacterLinkedToObject);
    EXPECT_EQ(k.LinkParent, Crate + 1 + c.Parent);
    EXPECT_NEAR(k.LinkOffset.x, c.Offset.x, 1e-5f);
    EXPECT_NEAR(k.LinkOffset.y, c.Offset.y, 1e-5f);
    EXPECT_NEAR(k.LinkOffset.z, c.Offset.z, 1e-5f);
    EXPECT_NEAR(k.LinkDirection.x, c.Direction.x, 1e-5f);
    EXPECT_NEAR(k.LinkDirection.z, c.Direction.z, 1e-5f);
    EXPECT_NEAR(k.LinkUp.y, 1, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkTest,
    ::testing::Values(
        // 2 units ahead of a raft facing +x at its height: (0, 0, 2); the radius does not
        // limit the choice.
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Knight, Raft, 1", {12, 0, 0}, {1, 0, 0}, 0, {0, 0, 2}, {0, 0, 1}},
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Knight, RAFT, 0", {10, 0, 3}, {0, 0, 1}, 0, {-3, 0, 0}, {-1, 0, 0}},
        // A raft without direction: the world's own axes.
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Knight, Raft, 1", {1, 5, 9}, {0, 0, 1}, 2, {1, 0, -1}, {0, 0, 1}},
        // Nearest to raft 1 raised by its height offset, though its base lies beyond raft 3.
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Knight, Raft, 1", {5.5f, 3, 5}, {1, 0, 0}, 0, {-5, 3, -4.5f}, {0, 0, 1}},
        // The player's character is carried from where the player stands.
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, MAIN, Raft, 1", {12, 0, 0}, {1, 0, 0}, 0, {0, 0, 2}, {0, 0, 1}, true},
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Knight, Barrel, 1", {12, 0, 0}, {1, 0, 0}, -1, {}, {}},
        LinkCase{"CHARACTER_LINK_OBJ_NEAR, Ghost, Raft, 1", {12, 0, 0}, {1, 0, 0}, -1, {}, {}}));

// ---- Pushes and the step test ---------------------------------------------------------------

TEST_F(BodyWorld, APushNeedsACharacterOwnerAndAnInnerRadiusNotBelowZero) {
    const int32_t ballType = AddNamedObjectType("Ball");
    GroundObjectList[size_t(ballType)].ThrowFactor = 1;
    PlaceObject(ballType, Vector3(4, 0, 4));
    TestScript("CHARACTER_THROW_OBJ_OWNER, 10, -1, 20").Run(OwnerCharacter, KnightFirst);
    TestScript("CHARACTER_THROW_OBJ_OWNER, 10, 0, 0.5").Run(OwnerCharacter, KnightFirst);  // the ball 1 off, beyond
    TestScript("CHARACTER_THROW_OBJ_OWNER, 10, 1, 20").Run(OwnerObject, Crate);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowBegin), 0);
    TestScript("CHARACTER_THROW_OBJ_OWNER, 10, 0, 20").Run(OwnerCharacter, KnightFirst);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowBegin), 1);
}

struct StepCase {
    const char* Line;
    bool FromObject;
    float Result;  // -1: the variable is left alone
    float KnightX = 6;
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.Line; }
class StepTest : public BodyWorld, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, TellsWhetherAStepTurnedByTheAngleIsBlocked) {
    const StepCase& c = GetParam();
    // The knight at (6, 0, 4) (unless the case moves it along x) facing +z, 2 units short of the next cell to its +x side,
    // whose ground no one may walk on; a ghost stands just behind it.
    PoseOf(KnightFirst).Position = Vector3(c.KnightX, 0, 4);
    PlaceCharacter(Ghost, Vector3(6, 0, 3.4f));
    for (CharacterInstanceType& placed : MapCharacterList) {
        placed.CellX = GetCellX(placed.Pose.Position.x, placed.Pose.Position.z);
        placed.CellY = GetCellY(placed.Pose.Position.x, placed.Pose.Position.z);
    }
    RebuildCharacterGrid();
    GroundTextureList.resize(2);  // row 0 the grass every cell has, row 1 a rock
    GroundTextureList[1].BlocksWalkers = 1;
    GroundCellGrid[CellIndex(GetCellX(9, 4), GetCellY(9, 4))].Layer1 = 1;
    const TestScript script(c.Line, {{"HIT", 7}});
    script.Run(c.FromObject ? OwnerObject : OwnerCharacter, c.FromObject ? Crate : KnightFirst);
    EXPECT_EQ(script.Value("HIT"), c.Result < 0 ? 7 : c.Result);
}

INSTANTIATE_TEST_SUITE_P(Steps, StepTest,
                         ::testing::Values(StepCase{"CHARACTER_TEST_COLLISION_OWNER, 0, 2, HIT", false, 0},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, 2, HIT", false, 1},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, -90, 2, HIT", false, 0},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, , HIT", false, 0},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, 1, HIT", false, 0},
                                           // The ghost behind blocks a step back.
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 180, 1, HIT", false, 1},
                                           // 1.2 short of the rock: an empty distance tests 1.
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, , HIT", false, 1, 6.8f},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, 0.5, HIT", false, 0, 6.8f},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, 2, NONE", false, -1},
                                           StepCase{"CHARACTER_TEST_COLLISION_OWNER, 90, 2, HIT", true, -1}));

}  // namespace
