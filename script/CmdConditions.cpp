// The conditions. The language has no blocks: a condition guards the one command written
// on its own line after the condition's arguments, which runs when the condition holds
// (RunInlineCommand); when it fails the run goes on with the next line. A lookup that
// finds nothing makes the condition fail unless its command says otherwise.
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitUtils.h"
#include "platform/PlatformFiles.h"
#include "script/ScriptArgs.h"
#include "script/ScriptCommands.h"
#include "script/ScriptRunState.h"

namespace {

// Runs the inline command after the condition's k arguments when the condition holds.
void Guard(ScriptRun& run, int32_t k, bool holds) {
    if (holds) RunInlineCommand(run, k);
}

// "Within" tests by mode: a positive mode holds when near, mode 0 when not near, a
// negative mode never.
bool NearByMode(int32_t mode, bool near) { return (mode > 0 && near) || (mode == 0 && !near); }

const CharacterItemType* CharacterNamed(std::string_view name) {
    const int32_t row = FindCharacterByName(name);
    return row < 0 ? nullptr : &CharacterList[size_t(row)];
}

// IF, IF_G: a variable's Value against the number or variable of argument 3.
void CmdIf(ScriptRun& run) {
    const ScriptDialogVarType* v = ArgOwnerVar(run, 1);
    Guard(run, 3, v && ScriptCompare(ArgUpper(run, 2), v->Value, ArgNumberOrVar(run, 3)));
}
void CmdIfG(ScriptRun& run) {
    const ScriptDialogVarType* v = ArgGlobalVar(run, 1);
    Guard(run, 3, v && ScriptCompare(ArgUpper(run, 2), v->Value, ArgNumberOrGlobalVar(run, 3)));
}
void CmdCompG(ScriptRun& run) {
    const ScriptDialogVarType* left = ArgGlobalVar(run, 1);
    const ScriptDialogVarType* right = ArgGlobalVar(run, 3);
    Guard(run, 3, left && right && ScriptCompare(ArgUpper(run, 2), left->Value, right->Value));
}

// IF_ITEM: the count of the first inventory row of the player's character holding an item
// of that name; 0 when it carries none. Counts and money compare whole (a float rounds them
// above 16777216).
void CmdIfItem(ScriptRun& run) {
    Guard(run, 3, ScriptCompare(ArgUpper(run, 2), double(PlayerItemCount(ArgUpper(run, 1))), double(ArgInt(run, 3))));
}

// IF_MONEY decodes "<>" like the other comparisons.
void CmdIfMoney(ScriptRun& run) {
    Guard(run, 2, ScriptCompare(ArgUpper(run, 1), double(Money), double(ArgInt(run, 2))));
}

// In a conversation "SELF" names the partner's own character.
void CmdIfWayEnd(ScriptRun& run) {
    const CharacterItemType* c = run.InTalk && ArgUpper(run, 1) == "SELF" ? TalkPartnerCharacter(run)
                                                                          : CharacterNamed(ArgUpper(run, 1));
    Guard(run, 1, c && c->Way < 0);
}

// The object type's switches hold a Boolean: argument 2 above 0 asks for on.
void CmdIfObjectVisible(ScriptRun& run) {
    const int32_t type = FindObjectTypeByName(ArgUpper(run, 1));
    Guard(run, 2, type >= 0 && GroundObjectList[size_t(type)].VisibleSwitch == (ArgInt(run, 2) > 0));
}
void CmdIfObjectEnabled(ScriptRun& run) {
    const int32_t type = FindObjectTypeByName(ArgUpper(run, 1));
    Guard(run, 2, type >= 0 && GroundObjectList[size_t(type)].EnabledSwitch == (ArgInt(run, 2) > 0));
}
// A character's switches are compared exactly: the commands set 0 or 1, and a script's
// header may leave any integer ("ENABLED, 2" matches 2, not 1).
void CmdIfCharacterVisible(ScriptRun& run) {
    const CharacterItemType* c = CharacterNamed(ArgUpper(run, 1));
    Guard(run, 2, c && c->Visible == ArgInt(run, 2));
}
void CmdIfCharacterEnabled(ScriptRun& run) {
    const CharacterItemType* c = CharacterNamed(ArgUpper(run, 1));
    Guard(run, 2, c && c->Enabled == ArgInt(run, 2));
}

// IF_CHARACTER_NEAR measures from the owner position to the character's first placement
// (the player's live pose for the player's own character); a character that is not placed
// fails whatever the mode.
void CmdIfCharacterNear(ScriptRun& run) {
    const int32_t placed = FirstPlacement(FindCharacterByName(ArgUpper(run, 1)));
    if (placed < 0) return;
    const float d = VectorLength(VectorSubtract(PlacedCharacterPosition(placed), run.OwnerPosition));
    Guard(run, 3, NearByMode(ArgInt(run, 2), d <= float(ArgInt(run, 3))));
}

// IF_OBJECT_NEAR and IF_ITEM_NEAR: some placed row of the type within the distance of the
// owner position, measured to its base (its height offset not added). A type with no
// placed row counts as not near, so mode 0 then holds; an unknown type fails.
template <class Rows, class Row>
bool AnyWithin(const Rows& rows, int32_t Row::*typeField, int32_t type, const Vector3Type& from,
               float distance) {
    for (const Row& row : rows)
        if (row.*typeField == type && VectorLength(VectorSubtract(row.Position, from)) <= distance)
            return true;
    return false;
}
void CmdIfObjectNear(ScriptRun& run) {
    const int32_t type = FindObjectTypeByName(ArgUpper(run, 1));
    if (type < 0) return;
    const bool near = AnyWithin(MapObjectList, &MapObjectItemType::ObjectType, type, run.OwnerPosition,
                                float(ArgInt(run, 3)));
    Guard(run, 3, NearByMode(ArgInt(run, 2), near));
}
void CmdIfItemNear(ScriptRun& run) {
    const int32_t type = FindItemTypeByName(ArgUpper(run, 1));
    if (type < 0) return;
    const bool near =
        AnyWithin(MapItemList, &MapItemItemType::Item, type, run.OwnerPosition, float(ArgInt(run, 3)));
    Guard(run, 3, NearByMode(ArgInt(run, 2), near));
}

// Quest states are bytes: the integer's low byte is compared (257 is 1).
void CmdIfQuest(ScriptRun& run) {
    const int32_t quest = FindQuestByName(ArgUpper(run, 1));
    Guard(run, 2, quest >= 0 && QuestList[size_t(quest)].Group == uint8_t(ArgInt(run, 2)));
}
void CmdIfInfo(ScriptRun& run) {
    const int32_t quest = FindQuestByName(ArgUpper(run, 1));
    const int32_t info = FindQuestInfoByName(quest, ArgUpper(run, 2));
    Guard(run, 3,
          info >= 0 && QuestList[size_t(quest)].Infos[size_t(info)].Number == uint8_t(ArgInt(run, 3)));
}

// IF_SAVE: a saved game of that name in the save folder (the player's or the bundled data's). A name that is not a plain file
// name (a separator, a drive, "..") names no saved game, so the test never looks outside
// the folder.
void CmdIfSave(ScriptRun& run) {
    const std::string_view name = ArgUpper(run, 1);
    const bool exists = IsPlainFileName(name) && PlatformFileExists(SaveFileToRead(std::string(name) + ".sav"));
    const int32_t mode = ArgInt(run, 2);
    Guard(run, 2, (exists && mode != 0) || (!exists && mode == 0));
}

void CmdIfWeaponInHand(ScriptRun& run) {
    const CharacterItemType* player = PlayerRecord();
    if (!player) return;
    const int32_t wanted = ArgInt(run, 1);
    Guard(run, 1, player->WeaponDrawn ? wanted > 0 : wanted <= 0);
}

const ScriptCommandEntry ConditionEntries[] = {
    {ScriptCode("IF"), CmdIf},
    {ScriptCode("IF_G"), CmdIfG},
    {ScriptCode("IF_ITEM"), CmdIfItem},
    {ScriptCode("IF_WAY_END"), CmdIfWayEnd},
    {ScriptCode("IF_OBJECT_VISIBLE"), CmdIfObjectVisible},
    {ScriptCode("IF_OBJECT_ENABLED"), CmdIfObjectEnabled},
    {ScriptCode("IF_CHARACTER_VISIBLE"), CmdIfCharacterVisible},
    {ScriptCode("IF_CHARACTER_ENABLED"), CmdIfCharacterEnabled},
    {ScriptCode("IF_CHARACTER_NEAR"), CmdIfCharacterNear},
    {ScriptCode("IF_OBJECT_NEAR"), CmdIfObjectNear},
    {ScriptCode("IF_ITEM_NEAR"), CmdIfItemNear},
    {ScriptCode("IF_QUEST"), CmdIfQuest},
    {ScriptCode("IF_INFO"), CmdIfInfo},
    {ScriptCode("IF_SAVE"), CmdIfSave},
    {ScriptCode("IF_MONEY"), CmdIfMoney},
    {ScriptCode("IF_WEAPON_IN_HAND"), CmdIfWeaponInHand},
    {ScriptCode("COMP_G"), CmdCompG},
};

}  // namespace

extern constinit const ScriptFamilyType ConditionCommands = ConditionEntries;
