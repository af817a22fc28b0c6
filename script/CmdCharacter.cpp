// The character commands: switching characters on and off, ways, items, placements, the
// health bar and the description; behaviour modes, resets, procedures and schedules on a
// character's behalf; actions, links to objects, pushing objects and the step test.
//
// A character's flags, way and health belong to its CharacterList row and are shared by all
// of its placements; a placement (MapCharacterList row) has its own pose and cell.
#include <cmath>
#include <numbers>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitMath.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitFixedResources.h"
#include "script/UnitEvents.h"
#include "graphics/UnitModel.h"
#include "script/CharacterTargets.h"
#include "script/ObjectChoice.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitScriptRun.h"
#include "world/UnitCollision.h"
#include "world/UnitGrid.h"
#include "world/UnitInventoryUse.h"
#include "world/UnitObjectLinks.h"
#include "world/UnitShots.h"

namespace {

bool Positive(int32_t value) { return value > 0; }

// ---- Visibility and activity ------------------------------------------------------------

void SetFlag(CharacterItemType& c, bool visible, bool on) {
    if (visible)
        c.Visible = on ? 1 : 0;
    else
        c.Enabled = on ? 1 : 0;
}

// CHARACTER_VISIBLE / CHARACTER_ENABLED, name, value: every character of the name; in a
// conversation "SELF" is the partner's character.
void SetFlagOfName(ScriptRun& run, bool visible) {
    const bool on = Positive(ArgInt(run, 2));
    const std::string_view name = ArgUpper(run, 1);
    if (run.InTalk && name == "SELF") {
        if (CharacterItemType* c = CharacterRow(OwnerCharacterOf(run).Character)) SetFlag(*c, visible, on);
        return;
    }
    for (const int32_t row : CharactersNamed(name)) SetFlag(CharacterList[size_t(row)], visible, on);
}
void CmdCharacterVisible(ScriptRun& run) { SetFlagOfName(run, /*visible=*/true); }
void CmdCharacterEnabled(ScriptRun& run) { SetFlagOfName(run, /*visible=*/false); }

bool WithinRange(const ScriptRun& run, int32_t placement, int32_t range) {
    return VectorDistance(run.OwnerPosition, PlacedCharacterPosition(placement)) <= float(range);
}

// CHARACTER_VISIBLE_NEAR / CHARACTER_ENABLED_NEAR, name or MAIN, value, range: the character,
// when its first placement is within the range of the owner (equal counts). A character
// that is not placed has no distance and is left alone. In a conversation "SELF" is the
// partner's character without a test, and any other name ("MAIN" too) is a name whose every
// character is tested by its own first placement.
void SetFlagNear(ScriptRun& run, bool visible) {
    const bool on = Positive(ArgInt(run, 2));
    const int32_t range = ArgInt(run, 3);
    const std::string_view name = ArgUpper(run, 1);
    if (run.InTalk) {
        if (name == "SELF") {
            if (CharacterItemType* c = CharacterRow(OwnerCharacterOf(run).Character)) SetFlag(*c, visible, on);
            return;
        }
        for (const int32_t row : CharactersNamed(name)) {
            const int32_t placement = FirstPlacement(row);
            if (placement >= 0 && WithinRange(run, placement, range))
                SetFlag(CharacterList[size_t(row)], visible, on);
        }
        return;
    }
    const int32_t character = ChooseCharacter(run, name, /*acceptMain=*/true);
    const int32_t placement = FirstPlacement(character);
    if (placement < 0 || !WithinRange(run, placement, range)) return;
    SetFlag(CharacterList[size_t(character)], visible, on);
}
void CmdCharacterVisibleNear(ScriptRun& run) { SetFlagNear(run, /*visible=*/true); }
void CmdCharacterEnabledNear(ScriptRun& run) { SetFlagNear(run, /*visible=*/false); }

void SetOwnerFlag(ScriptRun& run, bool visible) {
    if (CharacterItemType* c = CharacterRow(OwnerCharacterOf(run).Character))
        SetFlag(*c, visible, Positive(ArgInt(run, 1)));
}
void CmdCharacterVisibleOwner(ScriptRun& run) { SetOwnerFlag(run, /*visible=*/true); }
void CmdCharacterEnabledOwner(ScriptRun& run) { SetOwnerFlag(run, /*visible=*/false); }

// ---- Ways and items -----------------------------------------------------------------------

void StartWay(CharacterItemType& c, std::string_view way) {
    c.Way = -1;
    c.WayPoint = -1;
    c.Way = FindCatalogueRowByName(WayList, &GroundWayType::Name, way);
}

// CHARACTER_WALK, name or MAIN, way, action: the way from its start (a missing way stops the
// walk), and every placement of the character plays the walk action (WalkF by default).
void CmdCharacterWalk(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1), way = ArgUpper(run, 2);
    int32_t character = -1;
    if (name == "MAIN" || (run.InTalk && name == "SELF")) {
        character = ChooseCharacter(run, name, /*acceptMain=*/true, /*acceptSelf=*/true);
        if (character >= 0) StartWay(CharacterList[size_t(character)], way);
    } else {
        for (const int32_t row : CharactersNamed(name)) {
            StartWay(CharacterList[size_t(row)], way);
            character = row;  // the last of the name walks
        }
    }
    if (character < 0) return;
    const std::string action = ArgEmpty(run, 3) ? std::string("WalkF") : std::string(ArgText(run, 3));
    int32_t code = Model.AnimationCode(action);
    if (code == 0) code = ActionWalkF;
    for (CharacterInstanceType& placed : MapCharacterList) {
        if (placed.Character != character) continue;
        if (character == PlayerCharacter) {
            PlayerPose.Action = uint8_t(code);
            PlayerPose.AnimationTime = 0;
        } else {
            placed.Pose.Action = uint8_t(code);
            placed.Pose.AnimationTime = 0;
        }
        CharacterList[size_t(character)].WalkAction = uint8_t(code);
    }
}

// CHARACTER_USE, name or MAIN, item type, mode, holster: the first inventory row of that
// item type, through the item's own use (whose handler may refuse it).
void CmdCharacterUse(ScriptRun& run) {
    const int32_t character = ChooseCharacter(run, ArgUpper(run, 1), /*acceptMain=*/true, /*acceptSelf=*/true);
    const CharacterItemType* c = CharacterRow(character);
    if (!c) return;
    const std::string_view item = ArgUpper(run, 2);
    for (size_t i = 0; i < c->Inventory.size(); ++i) {
        const int32_t type = c->Inventory[i].Item;
        if (type < 0 || type >= int32_t(GroundItemList.size()) ||
            !SameCatalogueName(GroundItemList[size_t(type)].Name, item))
            continue;
        UseCharacterItem(character, int32_t(i),
                         {.Mode = uint8_t(ArgInt(run, 3)), .Holster = uint8_t(ArgInt(run, 4)) != 0});
        return;
    }
}

// ---- Placements ---------------------------------------------------------------------------

struct PlacedAtType {
    Vector3Type PreviousPosition, Position, Forward, Up;
};

// The first placement of the named character takes the pose (its action stays) and files
// itself under its new cell. In a conversation, and always for an object's placement, the
// character leaves its way.
void PlaceFirst(ScriptRun& run, int32_t character, const PlacedAtType& at, bool leaveWay) {
    const int32_t placement = FirstPlacement(character);
    if (placement < 0) return;
    PoseStateType& pose = MapCharacterList[size_t(placement)].Pose;
    pose.PreviousPosition = at.PreviousPosition;
    pose.Position = at.Position;
    pose.Forward = at.Forward;
    pose.Up = at.Up;
    if (leaveWay || run.InTalk) {
        CharacterItemType& c = CharacterList[size_t(character)];
        c.Way = -1;
        c.WayPoint = -1;
    }
    SetCharacterCell(placement, at.Position);
}

PlacedAtType PoseOf(const PoseStateType& pose) {
    return {pose.PreviousPosition, pose.Position, pose.Forward, pose.Up};
}

// CHARACTER_POS_CHAR, name, other: where the other's first placement stands.
void CmdCharacterPosChar(ScriptRun& run) {
    const int32_t character = FindCharacterByName(ArgUpper(run, 1));
    const int32_t source = FirstPlacement(FindCharacterByName(ArgUpper(run, 2)));
    if (FirstPlacement(character) < 0 || source < 0) return;
    PlaceFirst(run, character, PoseOf(PlacedPose(source)), /*leaveWay=*/false);
}

// CHARACTER_POS_MAIN, name: where the player stands.
void CmdCharacterPosMain(ScriptRun& run) {
    PlaceFirst(run, FindCharacterByName(ArgUpper(run, 1)), PoseOf(PlayerPose), /*leaveWay=*/false);
}

// CHARACTER_POS_OBJ_OWNER, name: on the owner object, facing its way.
void CmdCharacterPosObjOwner(ScriptRun& run) {
    const int32_t object = OwnerObjectRow(run);
    if (object < 0) return;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const Vector3Type at = ObjectLocation(object);
    PlaceFirst(run, FindCharacterByName(ArgUpper(run, 1)), {at, at, o.Direction, o.Up}, /*leaveWay=*/true);
}

// ---- Health bar and description -----------------------------------------------------------

// CHARACTER_SHOW_HEALTH, name, background, fill, mode: the bar shows the character's last
// placement; a character that is not placed leaves it hidden.
void CmdCharacterShowHealth(ScriptRun& run) {
    HideHealthBar();
    const int32_t character = FindCharacterByName(ArgUpper(run, 1));
    if (character < 0) return;
    int32_t last = -1;
    for (size_t i = 0; i < MapCharacterList.size(); ++i)
        if (MapCharacterList[i].Character == character) last = int32_t(i);
    if (last >= 0) ShowHealthBar(OwnerCharacter, last, ArgUpper(run, 2), ArgUpper(run, 3), ArgInt(run, 4));
}

// CHARACTER_SHOW_HEALTH_OWNER, background, fill, mode: the owner's placement; an empty
// picture name hides the bar.
void CmdCharacterShowHealthOwner(ScriptRun& run) {
    const OwnerCharacterType owner = OwnerCharacterOf(run);
    if (owner.Placement < 0) return;
    HideHealthBar();
    if (ArgEmpty(run, 1) || ArgEmpty(run, 2)) return;
    ShowHealthBar(OwnerCharacter, owner.Placement, ArgUpper(run, 1), ArgUpper(run, 2), ArgInt(run, 3));
}

// CHARACTER_DESC, name or MAIN, text: the text as written.
void CmdCharacterDesc(ScriptRun& run) {
    if (CharacterItemType* c = CharacterRow(ChooseCharacter(run, ArgUpper(run, 1), /*acceptMain=*/true)))
        c->Description = std::string(ArgText(run, 2).substr(0, 255));
}

// ---- Behaviour modes ----------------------------------------------------------------------

// What a mode takes from its two arguments a and b.
enum class AiArguments : uint8_t {
    None,      // no target; the parameters stay
    Distance,  // a the distance, b the walk flag
    Turn,      // a the angle in degrees, b the heading step
    Target,    // a the target kind; with kind 1, b the character aimed at
};
constexpr AiArguments AiModeArguments[] = {
    AiArguments::None,     AiArguments::Target, AiArguments::Target, AiArguments::Target,
    AiArguments::Distance, AiArguments::Turn,   AiArguments::Target, AiArguments::Target,
    AiArguments::Target,
};
constexpr int32_t AiTargetsCharacter = 1;

// The mode is argument `first`, a and b the two after it. A mode outside the table is only
// stored: it means no behaviour.
void SetAiMode(ScriptRun& run, int32_t character, int32_t first) {
    CharacterItemType* c = CharacterRow(character);
    if (!c) return;
    const int32_t mode = ArgInt(run, first);
    const int32_t a = first + 1, b = first + 2;
    c->ScriptedAction = mode;
    if (mode < 0 || mode >= int32_t(std::size(AiModeArguments))) return;
    CharacterControlWordsType& k = c->Control;
    switch (AiModeArguments[mode]) {
    case AiArguments::None:
        c->AiMode = 0;
        c->AiTarget = -1;
        break;
    case AiArguments::Distance:
        c->AiMode = 0;
        c->AiTarget = -1;
        k.AiParam1 = ArgNumber(run, a);
        k.AiFlag = ArgInt(run, b) >= 1 ? 1 : 0;
        break;
    case AiArguments::Turn:
        c->AiMode = 0;
        c->AiTarget = -1;
        k.AiParam1 = ArgNumber(run, a) * std::numbers::pi_v<float> / 180.0f;
        k.AiParam2 = ArgNumber(run, b);
        break;
    case AiArguments::Target: {
        c->AiMode = uint8_t(ArgInt(run, a));
        c->AiTarget = -1;
        if (c->AiMode == AiTargetsCharacter)
            c->AiTarget = FirstPlacement(ChooseCharacter(run, ArgUpper(run, b), /*acceptMain=*/true));
        k.AiParam1 = 0;
        k.AiParam2 = 0;
        break;
    }
    }
}

// CHARACTER_AI_OWNER, mode, a, b.
void CmdCharacterAiOwner(ScriptRun& run) { SetAiMode(run, OwnerCharacterOf(run).Character, 1); }
// CHARACTER_AI, name or MAIN, mode, a, b.
void CmdCharacterAi(ScriptRun& run) {
    SetAiMode(run, ChooseCharacter(run, ArgUpper(run, 1), /*acceptMain=*/true, /*acceptSelf=*/true), 2);
}

// ---- Reset --------------------------------------------------------------------------------

// Full needs, then every placement stands up and the character stops its behaviour, its
// flight and its way, each placement raising EVENT_RESET. A handler may add or remove
// characters and placements: the rows are looked up again after every event. One that loads
// another world ends the reset: the rows after it belong to the new world.
void ResetCharacter(int32_t character) {
    CharacterItemType* c = CharacterRow(character);
    if (!c) return;
    c->Health = c->HealthMax;
    c->Fatigue = c->FatigueMax;
    c->Hunger = c->HungerMax;
    const uint32_t world = MapGeneration;
    for (size_t i = 0; i < MapCharacterList.size() && MapGeneration == world; ++i) {
        if (MapCharacterList[i].Character != character) continue;
        MapCharacterList[i].Pose.Action = ActionStand;
        MapCharacterList[i].Pose.AnimationTime = 0;
        c = CharacterRow(character);
        if (!c) return;
        c->ScriptedAction = 0;
        c->FlightVelocity = Vector3(0, 0, 0);
        c->FlightVelocityStart = c->FlightVelocity;
        c->Flying = 0;
        c->Way = -1;
        c->WayPoint = -1;
        RunCharacterEvent(character, CharacterEventReset, int32_t(i));
    }
}
void CmdCharacterReset(ScriptRun& run) { ResetCharacter(FindCharacterByName(ArgUpper(run, 1))); }
void CmdCharacterResetOwner(ScriptRun& run) { ResetCharacter(OwnerCharacterOf(run).Character); }

// ---- Procedures and schedules on a character's behalf -------------------------------------

// The owner character, or the player's placement when the run's owner is not a character.
int32_t ProcedureOwner(const ScriptRun& run) {
    return run.OwnerKind == OwnerCharacter && run.OwnerIndex >= 0 ? run.OwnerIndex : PlayerInstance;
}

// CHARACTER_PROCEDURE_OWNER, procedure, value: the value goes to the first global variable.
void CmdCharacterProcedureOwner(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    if (FindProcedureByName(name) < 0) return;
    const float value = ArgEmpty(run, 2) ? 0.0f : ArgNumberOrVar(run, 2);
    if (!GlobalVars.empty()) {
        GlobalVars[0].Value = value;
        GlobalVars[0].Text.clear();
    }
    const std::string procedure(name);  // the run's line may change under the procedure
    RunProcedure(procedure, OwnerCharacter, ProcedureOwner(run));
}

// CHARACTER_SCHEDULE_OWNER, schedule, delay, interval, repeats, show.
void CmdCharacterScheduleOwner(ScriptRun& run) {
    StartSchedule({ArgUpper(run, 1), ArgText(run, 2), ArgText(run, 3), ArgText(run, 4), ArgUpper(run, 5)},
                  OwnerCharacter, ProcedureOwner(run));
}

// ---- Actions, pushes, links and the step test ---------------------------------------------

// CHARACTER_SET_ACTION, name or MAIN, action: the action from 0; for the player a draw
// takes out the ranged weapon carried (and ends the run), a put-away the weapon in hand.
void CmdCharacterSetAction(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    const int32_t placement = name == "MAIN" ? PlayerInstance : FirstPlacement(FindCharacterByName(name));
    if (!CharacterPlacement(placement)) return;
    const uint8_t code = uint8_t(Model.AnimationCode(std::string(ArgText(run, 2))));
    if (placement != PlayerInstance) {
        MapCharacterList[size_t(placement)].Pose.Action = code;
        MapCharacterList[size_t(placement)].Pose.AnimationTime = 0;
        return;
    }
    PlayerPose.Action = code;
    PlayerPose.AnimationTime = 0;
    const bool draw = ActionBetween(code, ActionGetWeapon, ActionGetWeapon + WeaponClassCount - 1);
    const bool putAway = ActionBetween(code, ActionPutWeapon, LastPutWeaponAction);
    if (!draw && !putAway) return;
    ReleaseKey(KeyBackspace);  // the put-away key, beside KEYWEAPONUSE
    ReleaseKey(SystemSettings.KEYWEAPONUSE);
    CharacterItemType* c = CharacterRow(PlayerCharacter);
    if (!c) return;
    if (draw) {
        if (c->Bow == -1) return;
        if (c->Bow >= 0 && c->Bow < int32_t(CharacterBowList.size())) {
            const int32_t kind = CharacterBowList[size_t(c->Bow)].Kind;
            if (kind >= 0 && kind < BowKindCount) {
                PlayerPose.Action = uint8_t(ActionGetWeapon + FirstBowWeaponClass + kind);
                c->WeaponDrawn = true;
                c->HeldWeaponClass = uint8_t(FirstBowWeaponClass + kind);
            }
        }
        RunGlobalEvent(GlobalEventWeaponGet);
        ShowWeaponItem(/*show=*/true);
        run.Stop = true;
        return;
    }
    if (!c->WeaponDrawn) return;
    if (c->HeldWeaponClass < WeaponClassCount) {
        PlayerPose.Action = uint8_t(ActionPutWeapon + c->HeldWeaponClass);
        c->WeaponDrawn = false;
    }
    RunGlobalEvent(GlobalEventWeaponPut);
    RaiseWeaponItemEvent(/*show=*/false);  // the put-away's time stays as the handlers leave it
}

// CHARACTER_LINK_OBJ_NEAR, name or MAIN, object type, radius: the character is fixed to the
// object of the type nearest to the owner (a later one winning a tie), however far; the
// radius does not limit the choice. Its pose is kept relative to the object's frame.
void CmdCharacterLinkObjNear(ScriptRun& run) {
    const int32_t character = ChooseCharacter(run, ArgUpper(run, 1), /*acceptMain=*/true);
    const int32_t placement = FirstPlacement(character);
    const int32_t type = ArgObjectType(run, 2);
    if (placement < 0 || type < 0) return;
    const int32_t nearest = NearestObjectLaterWins(type, run.OwnerPosition, /*raised=*/true);
    if (nearest < 0) return;
    const MapObjectItemType& o = MapObjectList[size_t(nearest)];
    const PoseStateType& pose = PlacedPose(placement);
    const LinkPoseType link = LinkPoseFrom(o.Direction, o.Up, VectorSubtract(pose.Position, ObjectLocation(nearest)),
                                           pose.Forward, pose.Up);
    CharacterItemType& c = CharacterList[size_t(character)];
    c.Attached = CharacterLinkedToObject;
    c.LinkParent = nearest;
    c.LinkOffset = link.Offset;
    c.LinkDirection = link.Direction;
    c.LinkUp = link.Up;
}

// CHARACTER_THROW_OBJ_OWNER, force, inner radius, outer radius: the owner pushes the
// throwable objects around it.
void CmdCharacterThrowObjOwner(ScriptRun& run) {
    const OwnerCharacterType owner = OwnerCharacterOf(run);
    const float inner = ArgNumber(run, 2);
    if (owner.Placement < 0 || inner < 0) return;
    BlastPushMapObjects(OwnerCharacter, owner.Placement, ArgNumber(run, 1), inner, ArgNumber(run, 3));
}

// CHARACTER_TEST_COLLISION_OWNER, angle, distance, variable: 1 when a step of the owner
// turned by the angle (degrees) would be blocked within the distance (1 when empty), else 0.
void CmdCharacterTestCollisionOwner(ScriptRun& run) {
    const OwnerCharacterType owner = OwnerCharacterOf(run);
    if (owner.Placement < 0) return;
    const float angle = ArgNumber(run, 1);
    const float distance = ArgEmpty(run, 2) ? 1.0f : ArgNumber(run, 2);
    ScriptDialogVarType* result = ArgOwnerVar(run, 3);
    if (!result) return;
    result->Value = 0;
    const PoseStateType& pose = PlacedPose(owner.Placement);
    const Vector3Type start = VectorAdd(pose.Position, Vector3(0, StepHeight + StepLift, 0));
    const Vector3Type direction =
        VectorRotateAxis(pose.Forward, Vector3(0, 1, 0), angle * std::numbers::pi_v<float> / 180.0f);
    const CharacterItemType& c = CharacterList[size_t(owner.Character)];
    bool blocked = false;
    Vector3Type end;
    TestCharacterMove(start, direction,
                      {.ExcludeIndex = owner.Placement,
                       .ClipSlot = c.ClipLayer,
                       .Radius = distance,
                       .IgnoreGround = c.Flying != 0},
                      blocked, end);
    if (blocked) result->Value = 1;
}

const ScriptCommandEntry CharacterEntries[] = {
    {ScriptCode("CHARACTER_VISIBLE"), CmdCharacterVisible},
    {ScriptCode("CHARACTER_ENABLED"), CmdCharacterEnabled},
    {ScriptCode("CHARACTER_WALK"), CmdCharacterWalk},
    {ScriptCode("CHARACTER_USE"), CmdCharacterUse},
    {ScriptCode("CHARACTER_POS_CHAR"), CmdCharacterPosChar},
    {ScriptCode("CHARACTER_POS_MAIN"), CmdCharacterPosMain},
    {ScriptCode("CHARACTER_VISIBLE_NEAR"), CmdCharacterVisibleNear},
    {ScriptCode("CHARACTER_ENABLED_NEAR"), CmdCharacterEnabledNear},
    {ScriptCode("CHARACTER_VISIBLE_OWNER"), CmdCharacterVisibleOwner},
    {ScriptCode("CHARACTER_ENABLED_OWNER"), CmdCharacterEnabledOwner},
    {ScriptCode("CHARACTER_THROW_OBJ_OWNER"), CmdCharacterThrowObjOwner},
    {ScriptCode("CHARACTER_PROCEDURE_OWNER"), CmdCharacterProcedureOwner},
    {ScriptCode("CHARACTER_SCHEDULE_OWNER"), CmdCharacterScheduleOwner},
    {ScriptCode("CHARACTER_AI_OWNER"), CmdCharacterAiOwner},
    {ScriptCode("CHARACTER_AI"), CmdCharacterAi},
    {ScriptCode("CHARACTER_RESET"), CmdCharacterReset},
    {ScriptCode("CHARACTER_RESET_OWNER"), CmdCharacterResetOwner},
    {ScriptCode("CHARACTER_POS_OBJ_OWNER"), CmdCharacterPosObjOwner},
    {ScriptCode("CHARACTER_SHOW_HEALTH"), CmdCharacterShowHealth},
    {ScriptCode("CHARACTER_SHOW_HEALTH_OWNER"), CmdCharacterShowHealthOwner},
    {ScriptCode("CHARACTER_DESC"), CmdCharacterDesc},
    {ScriptCode("CHARACTER_LINK_OBJ_NEAR"), CmdCharacterLinkObjNear},
    {ScriptCode("CHARACTER_SET_ACTION"), CmdCharacterSetAction},
    {ScriptCode("CHARACTER_TEST_COLLISION_OWNER"), CmdCharacterTestCollisionOwner},
};

}  // namespace

extern constinit const ScriptFamilyType CharacterCommands = CharacterEntries;
