// The character parameter commands: health, needs, attributes, weapon skills and the eased
// size and speed factors of a named character, of the owner character or of the player's.
// A change of health that wounds a living character raises EVENT_HIT, one that kills it
// EVENT_DEAD, once for each placement the command concerns.
#include <algorithm>
#include <string>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "script/CharacterTargets.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"
#include "script/UnitEvents.h"

namespace {

enum class ParamOp : uint8_t { Set, Add, Sub };
enum class ParamFor : uint8_t { Named, Owner, Main };  // whose placements an event concerns

// The groups of parameter names a command accepts.
constexpr uint8_t AcceptHealth = 1, AcceptNeeds = 2, AcceptFactors = 4, AcceptSkills = 8;

struct ParamCommandType {
    ParamOp Op;
    ParamFor For;
    uint8_t Accepts;
    int32_t FirstArg;  // the parameter's argument; the value and the rate follow it
};
constexpr ParamCommandType ParamSet{ParamOp::Set, ParamFor::Named, AcceptHealth | AcceptFactors | AcceptSkills, 2};
constexpr ParamCommandType ParamAdd{ParamOp::Add, ParamFor::Named, AcceptHealth | AcceptNeeds | AcceptSkills, 2};
constexpr ParamCommandType ParamSub{ParamOp::Sub, ParamFor::Named, AcceptHealth | AcceptSkills, 2};
constexpr ParamCommandType ParamSetOwner{ParamOp::Set, ParamFor::Owner, AcceptHealth | AcceptFactors | AcceptSkills,
                                         1};
constexpr ParamCommandType ParamAddOwner{ParamOp::Add, ParamFor::Owner, AcceptHealth | AcceptSkills, 1};
constexpr ParamCommandType ParamSubOwner{ParamOp::Sub, ParamFor::Owner, AcceptHealth | AcceptSkills, 1};
constexpr ParamCommandType MainParamAdd{ParamOp::Add, ParamFor::Main, AcceptHealth, 1};
constexpr ParamCommandType MainParamSub{ParamOp::Sub, ParamFor::Main, AcceptHealth, 1};

// Parameter words of GetParamValue and SetParamValue (word 0, the health, changes through
// ChangeHealth with its events).
constexpr int32_t ParamFatigue = 1, ParamHunger = 2, ParamHealthMax = 3, ParamFatigueMax = 4,
                  ParamHungerMax = 5, ParamAttributes = 11, ParamAttributesMax = ParamAttributes + AttributeCount,
                  ParamWeaponSkills = ParamAttributesMax + AttributeCount,
                  ParamWeaponSkillsMax = ParamWeaponSkills + WeaponSkillCount;

// The needs that only CHARACTER_PARAM_ADD changes: a value kept within 0 and its maximum, or
// a maximum kept at 0 or more.
struct NeedParamType {
    const char* Name;
    int32_t Word;
    int32_t MaxWord;  // the maximum that limits it; -1: the word is a maximum itself
};
constexpr NeedParamType NeedParams[] = {
    {"HEALTHMAX", ParamHealthMax, -1}, {"FATIGUE", ParamFatigue, ParamFatigueMax},
    {"FATIGUEMAX", ParamFatigueMax, -1}, {"HUNGER", ParamHunger, ParamHungerMax},
    {"HUNGERMAX", ParamHungerMax, -1},
};

float Apply(ParamOp op, float old, float v) {
    return op == ParamOp::Set ? v : op == ParamOp::Add ? old + v : old - v;
}

// A value limited to 0 and its maximum (maxWord >= 0) or a maximum kept at 0 or more.
void ChangeLimited(CharacterItemType& c, ParamOp op, int32_t word, int32_t maxWord, float v) {
    float value = std::max(0.0f, Apply(op, GetParamValue(c, word), v));
    if (maxWord >= 0) value = std::min(value, GetParamValue(c, maxWord));
    SetParamValue(c, word, value);
}

// An attribute or weapon skill, or its "_MAX"; false when the name is neither.
bool ChangeSkill(CharacterItemType& c, ParamOp op, std::string_view name, float v) {
    struct TableType {
        const char* const* Names;
        int32_t Count, Word, MaxWord;
    };
    const TableType tables[] = {{AttributeNames, AttributeCount, ParamAttributes, ParamAttributesMax},
                                {WeaponSkillNames, WeaponSkillCount, ParamWeaponSkills, ParamWeaponSkillsMax}};
    for (const TableType& t : tables)
        for (int32_t i = 0; i < t.Count; ++i) {
            const std::string_view base = t.Names[i];
            if (name == base) {
                ChangeLimited(c, op, t.Word + i, t.MaxWord + i, v);
                return true;
            }
            if (name.size() == base.size() + 4 && name.starts_with(base) && name.ends_with("_MAX")) {
                ChangeLimited(c, op, t.MaxWord + i, -1, v);
                return true;
            }
        }
    return false;
}

// SCALE, ANIMATION, MOVE: the target and its rate; a rate of 0 sets the factor at once.
bool ChangeFactor(CharacterItemType& c, std::string_view name, float v, float rate) {
    struct FactorType {
        const char* Name;
        float CharacterItemType::*Current;
        float CharacterItemType::*Target;
        float CharacterItemType::*Rate;
    };
    static const FactorType factors[] = {
        {"SCALE", &CharacterItemType::Scale, &CharacterItemType::ScaleTarget, &CharacterItemType::ScaleRate},
        {"ANIMATION", &CharacterItemType::AnimationFactor, &CharacterItemType::AnimationFactorTarget,
         &CharacterItemType::AnimationFactorRate},
        {"MOVE", &CharacterItemType::MoveFactor, &CharacterItemType::MoveFactorTarget,
         &CharacterItemType::MoveFactorRate},
    };
    for (const FactorType& f : factors) {
        if (name != f.Name) continue;
        c.*f.Target = v;
        c.*f.Rate = rate;
        if (rate == 0) c.*f.Current = v;
        return true;
    }
    return false;
}

// A death: the behaviour stops and the placement lies dead from time 0, then EVENT_DEAD.
void KillCharacter(int32_t character, int32_t placement) {
    if (CharacterItemType* c = CharacterRow(character)) c->ScriptedAction = 0;
    if (CharacterInstanceType* placed = CharacterPlacement(placement)) {
        placed->Pose.Action = ActionDead;
        placed->Pose.AnimationTime = 0;
    }
    RunCharacterEvent(character, CharacterEventDead, placement);
}

// The placements a health change concerns; a handler may change the tables, so the named
// form looks for the next placement of the character after each event, and stops when a
// handler loaded another world (its rows are not the ones the change concerned).
void RaiseHealthEvents(const ParamCommandType& command, int32_t character, int32_t owner, bool died) {
    if (command.For == ParamFor::Main) {
        const int32_t placement = FirstPlacement(character);
        if (placement < 0) return;
        if (died) {
            PlayerPose.Action = ActionDead;
            PlayerPose.AnimationTime = 0;
        }
        RunCharacterEvent(character, died ? CharacterEventDead : CharacterEventHit, placement);
        return;
    }
    const auto raise = [&](int32_t placement) {
        if (died)
            KillCharacter(character, placement);
        else
            RunCharacterEvent(character, CharacterEventHit, placement);
    };
    if (command.For == ParamFor::Owner) {
        raise(owner);
        return;
    }
    const uint32_t world = MapGeneration;
    for (size_t i = 0; i < MapCharacterList.size() && MapGeneration == world; ++i)
        if (MapCharacterList[i].Character == character) raise(int32_t(i));
}

void ChangeHealth(const ParamCommandType& command, int32_t character, int32_t owner, float v) {
    CharacterItemType& c = CharacterList[size_t(character)];
    const bool alive = c.Health > 0;
    float health = Apply(command.Op, c.Health, v);
    if (!(health > 0)) health = 0;
    if (health > c.HealthMax) health = c.HealthMax;
    c.Health = health;
    if (!alive) return;
    if (health > 0) {
        const bool blow = (command.Op == ParamOp::Add && v < 0) || (command.Op == ParamOp::Sub && v > 0);
        if (blow) RaiseHealthEvents(command, character, owner, /*died=*/false);
        return;
    }
    // (A living character dies only of a positive subtraction, so a conversation's rule that
    // the player's events follow only a positive value holds here as it is.)
    RaiseHealthEvents(command, character, owner, /*died=*/true);
}

void ChangeParam(ScriptRun& run, const ParamCommandType& command, int32_t character, int32_t owner) {
    if (!CharacterRow(character)) return;
    CharacterItemType& c = CharacterList[size_t(character)];
    const std::string_view name = ArgUpper(run, command.FirstArg);
    const float v = ArgNumber(run, command.FirstArg + 1);
    if (name == "HEALTH") {
        ChangeHealth(command, character, owner, v);
        return;
    }
    if (command.Accepts & AcceptNeeds)
        for (const NeedParamType& need : NeedParams)
            if (name == need.Name) {
                ChangeLimited(c, command.Op, need.Word, need.MaxWord, v);
                return;
            }
    if ((command.Accepts & AcceptFactors) && ChangeFactor(c, name, v, ArgNumber(run, command.FirstArg + 2)))
        return;
    if (command.Accepts & AcceptSkills) ChangeSkill(c, command.Op, name, v);
}

void Named(ScriptRun& run, const ParamCommandType& command) {
    ChangeParam(run, command, ChooseCharacter(run, ArgUpper(run, 1), /*acceptMain=*/true), -1);
}
void Owned(ScriptRun& run, const ParamCommandType& command) {
    const OwnerCharacterType owner = OwnerCharacterOf(run);
    if (owner.Placement >= 0) ChangeParam(run, command, owner.Character, owner.Placement);
}

void CmdCharacterParamSet(ScriptRun& run) { Named(run, ParamSet); }
void CmdCharacterParamAdd(ScriptRun& run) { Named(run, ParamAdd); }
void CmdCharacterParamSub(ScriptRun& run) { Named(run, ParamSub); }
void CmdCharacterParamSetOwner(ScriptRun& run) { Owned(run, ParamSetOwner); }
void CmdCharacterParamAddOwner(ScriptRun& run) { Owned(run, ParamAddOwner); }
void CmdCharacterParamSubOwner(ScriptRun& run) { Owned(run, ParamSubOwner); }
void CmdMainCharacterParamAdd(ScriptRun& run) { ChangeParam(run, MainParamAdd, PlayerCharacter, -1); }
void CmdMainCharacterParamSub(ScriptRun& run) { ChangeParam(run, MainParamSub, PlayerCharacter, -1); }

const ScriptCommandEntry CharacterParamEntries[] = {
    {ScriptCode("CHARACTER_PARAM_SET"), CmdCharacterParamSet},
    {ScriptCode("CHARACTER_PARAM_ADD"), CmdCharacterParamAdd},
    {ScriptCode("CHARACTER_PARAM_SUB"), CmdCharacterParamSub},
    {ScriptCode("CHARACTER_PARAM_SET_OWNER"), CmdCharacterParamSetOwner},
    {ScriptCode("CHARACTER_PARAM_ADD_OWNER"), CmdCharacterParamAddOwner},
    {ScriptCode("CHARACTER_PARAM_SUB_OWNER"), CmdCharacterParamSubOwner},
    {ScriptCode("MAIN_CHARACTER_PARAM_ADD"), CmdMainCharacterParamAdd},
    {ScriptCode("MAIN_CHARACTER_PARAM_SUB"), CmdMainCharacterParamSub},
};

}  // namespace

extern constinit const ScriptFamilyType CharacterParamCommands = CharacterParamEntries;
