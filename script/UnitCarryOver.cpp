/*
 * Carries global script variables, quests and characters by way of holding lists: an export copies
 * from the live tables into the Exported lists, and an import copies back into live rows that
 * already exist. An import therefore needs an earlier export and does nothing for a name that was
 * not exported. Characters travel as groups of fields, each group a list of small copy functions;
 * export stores all the groups and the import mask picks among them. Since copied row numbers may
 * not exist in the present tables, imports of state and equipment are followed by a pass that
 * clears those out of range.
 */
#include "script/UnitCarryOver.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitUtils.h"

namespace {

// ---- The field groups, as data -------------------------------------------------------------

using FieldCopy = void (*)(CharacterItemType& to, const CharacterItemType& from);
// Each field becomes a function of the same signature, so a group is a plain array, and carrying
// another field takes one more entry. The copy is an assignment: a container is replaced whole,
// not merged.
template <auto Field> void Copy(CharacterItemType& to, const CharacterItemType& from) { to.*Field = from.*Field; }
// Reaches one member inside a nested struct, so the other words of Control keep the values of the
// receiving character.
template <auto Outer, auto Inner> void CopyIn(CharacterItemType& to, const CharacterItemType& from) {
    (to.*Outer).*Inner = (from.*Outer).*Inner;
}
using C = CharacterItemType;
using K = CharacterControlWordsType;

// Several of these are row numbers and are copied unchecked. KeepStateRows has to run after an
// import of the group, and a new field that names a row needs its own line there.
const FieldCopy StateFields[] = {
    Copy<&C::FishingRod>, Copy<&C::Way>, Copy<&C::WayPoint>, Copy<&C::WalkAction>,
    Copy<&C::StandObject>, Copy<&C::PreviousStandingOn>, Copy<&C::StandingOnPart>,
    Copy<&C::PreviousStandingOnPart>, Copy<&C::Overhead>, Copy<&C::PreviousOverhead>,
    Copy<&C::OverheadPart>, Copy<&C::PreviousOverheadPart>, Copy<&C::Description>, Copy<&C::Visible>,
    Copy<&C::Enabled>,
    // The flight: its launch copy, its velocity and the falling switch.
    Copy<&C::FlightVelocityStart>, Copy<&C::FlightVelocity>, Copy<&C::Flying>,
    Copy<&C::OnLadder>, Copy<&C::LadderBottom>, Copy<&C::LadderTop>,
    // The AI: the behaviour mode, its target's kind and row, and the words kept beside the
    // target (parameters, flag).
    Copy<&C::ScriptedAction>, Copy<&C::AiMode>, Copy<&C::AiTarget>, CopyIn<&C::Control, &K::AiParam1>,
    CopyIn<&C::Control, &K::AiParam2>, CopyIn<&C::Control, &K::AiFlag>,
    // The face timers: blinking and the mouth.
    Copy<&C::BlinkTimer>, Copy<&C::TalkTimer>, Copy<&C::MouthOpenTime>,
    Copy<&C::Attached>, Copy<&C::LinkParent>, Copy<&C::LinkOffset>, Copy<&C::LinkDirection>, Copy<&C::LinkUp>,
};
// The inventory is copied with the group (row for row) except in the one-item carry.
const FieldCopy EquipmentFields[] = {
    Copy<&C::Sword>, Copy<&C::Bow>, Copy<&C::Shield>, Copy<&C::Armor>, Copy<&C::Inventory>,
    Copy<&C::WeaponDrawn>, Copy<&C::HeldWeaponClass>,
    // The shot words: damage, timer, count, interval, the count's reset value.
    Copy<&C::WeaponDamage>, Copy<&C::ShotTimer>, Copy<&C::ShotCountdown>, Copy<&C::ShotInterval>,
    Copy<&C::ShotCountdownStart>,
    // The spinning weapon's loop sound, the fire accumulator, the first-shot switch and the
    // controlled byte.
    Copy<&C::WeaponSound3>, Copy<&C::AmmoSpent>, Copy<&C::FirstShot>, CopyIn<&C::Control, &K::ControlByte>,
};
// Plain values without row numbers, so this group needs no check after the copy.
const FieldCopy StatisticsFields[] = {
    Copy<&C::Health>, Copy<&C::Fatigue>, Copy<&C::Hunger>, Copy<&C::HealthMax>, Copy<&C::FatigueMax>,
    Copy<&C::HungerMax>, Copy<&C::Level>, Copy<&C::Experience>, Copy<&C::NextLevel>, Copy<&C::ItemWeight>,
    Copy<&C::ItemWeightMax>, Copy<&C::Attributes>, Copy<&C::AttributesMax>, Copy<&C::WeaponSkills>,
    Copy<&C::WeaponSkillsMax>, Copy<&C::Skills>,
};
// The 6 floats are health, fatigue and hunger with their maxima, the 2 are the item weights, and
// the 3 integers are level, experience and next level. A changed array size stops the build here,
// but the assertion does not look at the list itself.
static_assert(sizeof(float) * (6 + 2 + 2 * AttributeCount + 2 * WeaponSkillCount) + sizeof(int32_t) * (3 + SkillCount) ==
                  ParamValueCount * 4,
              "the statistics group is the 122 parameter words");

void CopyGroup(std::span<const FieldCopy> fields, CharacterItemType& to, const CharacterItemType& from) {
    for (FieldCopy copy : fields) copy(to, from);
}
// The variables are copied into the character's own block, so a run that holds it sees them.
void CopyAlways(CharacterItemType& to, const CharacterItemType& from) {
    *to.Vars = *from.Vars;
    to.StartItems = from.StartItems;
}

// ---- Rows from another map -------------------------------------------------------------------

template <class T> bool InTable(int32_t row, const std::vector<T>& table) {
    return row >= 0 && row < static_cast<int32_t>(table.size());
}
// A row the present table lacks becomes -1 (and so does what hangs on it).
template <class T> void KeepRow(int32_t& row, const std::vector<T>& table) {
    // Only rows at or past the end change. With 10 rows, 12 becomes -1, 9 stays, and a value
    // already below 0 is left as it was.
    if (row >= 0 && !InTable(row, table)) row = -1;
}
void KeepObjectAndPart(int32_t& object, int32_t& part) {
    KeepRow(object, MapObjectList);
    // A part belongs to its object, so it is cleared too when the object was below 0 before the
    // check.
    if (object < 0) part = -1;
}

void KeepStateRows(CharacterItemType& c) {
    KeepRow(c.FishingRod, CharacterFishingRodList);
    if (c.Way >= static_cast<int32_t>(WayList.size())) c.Way = -1;
    // A way point is a place along a way; without the way it would point at nothing.
    if (c.Way < 0) c.WayPoint = -1;
    KeepObjectAndPart(c.StandObject, c.StandingOnPart);
    KeepObjectAndPart(c.PreviousStandingOn, c.PreviousStandingOnPart);
    KeepObjectAndPart(c.Overhead, c.OverheadPart);
    KeepObjectAndPart(c.PreviousOverhead, c.PreviousOverheadPart);
    KeepRow(c.LinkParent, MapObjectList);
    // The link offset and directions stay as copied; clearing Attached is what marks the character
    // as unlinked.
    if (c.LinkParent < 0) c.Attached = 0;
}
void KeepEquipmentRows(CharacterItemType& c) {
    KeepRow(c.Sword, CharacterSwordList);
    KeepRow(c.Bow, CharacterBowList);
    KeepRow(c.Shield, CharacterShieldList);
    // Each armor slot has a table of its own, so CharacterArmorList needs at least as many tables
    // as the character has slots.
    for (size_t slot = 0; slot < c.Armor.size(); ++slot) KeepRow(c.Armor[slot], CharacterArmorList[slot]);
}
template <class Row> void DropUnknownItems(std::vector<Row>& rows) {
    // Rows are removed, not blanked. The rest keep their order but move up, so a row number
    // remembered from before no longer fits.
    std::erase_if(rows, [](const Row& r) { return !InTable(r.Item, GroundItemList); });
}

// Only the stored side is upper-cased here, so the name must arrive in upper case to match.
int32_t FindExportedCharacter(std::string_view name) {
    for (size_t i = 0; i < ExportedCharacters.size(); ++i)
        if (UpperCaseShortString(ExportedCharacters[i].Name) == name) return static_cast<int32_t>(i);
    return -1;
}

// Only the named item: each of the exported rows of that item adds its count to the
// character's first row of the same item type, or is appended.
void CarryOneItem(CharacterItemType& to, const CharacterItemType& from, std::string_view itemName) {
    for (const InventoryItemType& row : from.Inventory) {
        if (!InTable(row.Item, GroundItemList)) continue;
        if (UpperCaseShortString(GroundItemList[size_t(row.Item)].Name) != itemName) continue;
        bool added = false;
        for (InventoryItemType& own : to.Inventory)
            if (own.Item == row.Item) {
                // Adding with saturation holds the count at its limit instead of letting it wrap.
                // Own count 3 with exported rows of 2 and 4 becomes 5, then 9.
                own.Count = AddSaturated(own.Count, row.Count);
                added = true;
                break;
            }
        // The appended row is found by later exported rows of the same item: rows of 2 and 4 with
        // none owned end as one row of 6.
        if (!added) to.Inventory.push_back(row);
    }
}

}  // namespace

// Exporting again overwrites the earlier entry, so there is one per name. If the global variable
// is missing, an entry exported before stays as it is.
void ExportScriptVar(std::string_view name) {
    const int32_t global = FindGlobalVar(name);
    if (global < 0) return;
    int32_t row = FindScriptVar(ExportedScriptVars, name);
    if (row < 0) {
        ExportedScriptVars.emplace_back();
        row = static_cast<int32_t>(ExportedScriptVars.size()) - 1;
    }
    ExportedScriptVars[size_t(row)] = GlobalVars[size_t(global)];
}

void ImportScriptVar(std::string_view name) {
    const int32_t exported = FindScriptVar(ExportedScriptVars, name), global = FindGlobalVar(name);
    // An import never creates a variable. The exported entry is kept, so it can be imported again.
    if (exported < 0 || global < 0) return;
    GlobalVars[size_t(global)] = ExportedScriptVars[size_t(exported)];
}

void ExportQuests() { ExportedQuests = QuestList; }

void ImportQuests() {
    // Quests are matched by position, not by name. With 5 live quests and 3 exported, the first 3
    // are overwritten and the last 2 stay; the infos inside each quest follow the same rule.
    const size_t rows = std::min(QuestList.size(), ExportedQuests.size());
    for (size_t q = 0; q < rows; ++q) {
        GroundQuestType& to = QuestList[q];
        const GroundQuestType& from = ExportedQuests[q];
        to.Name = from.Name;
        to.Group = from.Group;
        to.Title = from.Title;
        to.ListInfos = from.ListInfos;
        const size_t infos = std::min(to.Infos.size(), from.Infos.size());
        for (size_t i = 0; i < infos; ++i) to.Infos[i] = from.Infos[i];
    }
}

void ExportCharacter(int32_t character, std::string_view name) {
    if (!InTable(character, CharacterList)) return;
    int32_t row = FindExportedCharacter(name);
    if (row < 0) {
        ExportedCharacters.emplace_back();
        row = static_cast<int32_t>(ExportedCharacters.size()) - 1;
    }
    // Both references are taken after the list may have grown, since growth can move its entries.
    CharacterItemType& to = ExportedCharacters[size_t(row)];
    const CharacterItemType& from = CharacterList[size_t(character)];
    // The name passed in is the key for the import and may differ from the character's own Name,
    // which is not carried.
    to.Name = UpperCaseShortString(name);
    CopyGroup(StateFields, to, from);
    CopyGroup(EquipmentFields, to, from);
    CopyGroup(StatisticsFields, to, from);
    CopyAlways(to, from);
}

void ImportCharacter(int32_t character, std::string_view name, int32_t mask, std::string_view itemName) {
    const int32_t row = FindExportedCharacter(name);
    if (!InTable(character, CharacterList) || row < 0) return;
    CharacterItemType& to = CharacterList[size_t(character)];
    const CharacterItemType& from = ExportedCharacters[size_t(row)];
    if (mask & CarryState) {
        CopyGroup(StateFields, to, from);
        KeepStateRows(to);
    }
    if (mask & CarryEquipment) {
        // The single-item carry needs the equipment bit alone. CarryEquipment together with
        // CarryStatistics copies the whole equipment group even when an item is named.
        if (mask != CarryEquipment || itemName.empty()) {
            CopyGroup(EquipmentFields, to, from);
            KeepEquipmentRows(to);
        } else {
            CarryOneItem(to, from, itemName);
        }
        // Runs after both branches, so even a single-item carry removes rows the character already
        // had whose item is not in the catalogue.
        DropUnknownItems(to.Inventory);
        if (character == PlayerCharacter) {
            // The panel remembers rows of the old inventory, which may have been replaced or
            // shortened.
            PlayerPanels.InventoryScroll = 0;
            PlayerPanels.InventorySelected = 0;
        }
    }
    if (mask & CarryStatistics) CopyGroup(StatisticsFields, to, from);
    // Variables and start items come over whatever the mask, even 0. The start items also hold
    // item rows, hence the filter after it.
    CopyAlways(to, from);
    DropUnknownItems(to.StartItems);
}
