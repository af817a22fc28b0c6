/*
 * Holds the storage of the catalogue tables and gives a character's parameter words a numeric
 * address. GetParamValue and SetParamValue both go through WithParamWord, so one index reaches the
 * same field for reading and writing, whether it is a float or an integer. CarriedWeight joins a
 * character's inventory rows to GroundItemList, so its result depends on the item catalogue being
 * filled. ResetCatalogues empties the tables, after which row numbers kept elsewhere no longer
 * lead to an entry.
 */
#include "base/UnitGlobal_Catalogues.h"

#include "base/UnitGlobal_Player.h"

std::vector<ObjectItemType> GroundObjectList;
std::vector<ItemItemType> GroundItemList;
std::vector<AnimalItemType> GroundAnimalList;
std::vector<SkyItemType> GroundSkyList;
std::vector<GroundTextureItemType> GroundTextureList;
std::vector<GroundShadeItemType> GroundShadeList;
std::vector<GroundBlendItemType> GroundBlendList;
std::vector<GroundColorItemType> GroundColorList;
std::vector<GroundSoundItemType> GroundSoundList;
std::array<FXKindType, FXKindCount> FXKindList;
std::vector<CharacterItemType> CharacterList;
std::vector<CharacterItemType> ExportedCharacters;
ScriptVarType ExportedScriptVars;
std::vector<GroundQuestType> ExportedQuests;
std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
std::array<std::vector<CharacterArmorItemType>, BoneSlotCount> CharacterArmorList;
std::vector<CharacterSwordItemType> CharacterSwordList;
std::vector<CharacterBowItemType> CharacterBowList;
std::vector<CharacterShieldItemType> CharacterShieldList;
std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
std::vector<GroundQuestType> QuestList;
std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures, MoonPhaseTextures;

// The position of a name is also its offset in the parameter words: "CHARISMA" is index 3, so it
// is word 11 + 3 = 14 in Attributes and 18 + 3 = 21 in AttributesMax. Reordering the names would
// detach them from the stored values.
const char* const AttributeNames[AttributeCount] = {"STRENGHT",   "AGILITY", "PERSISTENCE", "CHARISMA",
                                                   "PERCEPTION", "REFLEX",  "INTELLIGENCE"};
const char* const WeaponSkillNames[WeaponSkillCount] = {
    "SWORD_SHORT", "SWORD_LONG_2", "SWORD_LONG_1", "DAGGER",      "BOW",   "CROSSBOW",
    "HUMMER",      "AXE",          "SPEAR",        "FIST",        "SHIELD", "ARMOR_LIGHT",
    "ARMOR_HEAVY", "RIFLE",        "RIFLE_HEAVY",  "LAW",         "HOWITZER", "SNIPER"};

namespace {

// The parameter words in their order: each a float or an int32 field of the record.
struct ParamWordType {
    // Exactly one of the two pointers is set; the callbacks test Float first and otherwise
    // dereference Int.
    float* Float;
    int32_t* Int;
};
// Calls `use` once with a pointer into `c`, or not at all when the index is out of range, so a
// caller must have its fallback ready beforehand.
template <typename F> void WithParamWord(CharacterItemType& c, int32_t index, F use) {
    if (index < 0 || index >= ParamValueCount) return;
    float* floats[] = {&c.Health, &c.Fatigue, &c.Hunger, &c.HealthMax, &c.FatigueMax, &c.HungerMax};
    if (index < 6) return use(ParamWordType{floats[index], nullptr});
    int32_t* ints[] = {&c.Level, &c.Experience, &c.NextLevel};
    if (index < 9) return use(ParamWordType{nullptr, ints[index - 6]});
    if (index == 9) return use(ParamWordType{&c.ItemWeight, nullptr});
    if (index == 10) return use(ParamWordType{&c.ItemWeightMax, nullptr});
    // From here the index is relative to the arrays, and each array passed over takes its length
    // off. Index 47 becomes 36, then 29 and 22 after the two attribute arrays, then 4 after
    // WeaponSkills, which selects WeaponSkillsMax[4].
    index -= 11;
    for (float* list : {c.Attributes.data(), c.AttributesMax.data()}) {
        if (index < AttributeCount) return use(ParamWordType{list + index, nullptr});
        index -= AttributeCount;
    }
    for (float* list : {c.WeaponSkills.data(), c.WeaponSkillsMax.data()}) {
        if (index < WeaponSkillCount) return use(ParamWordType{list + index, nullptr});
        index -= WeaponSkillCount;
    }
    // The range check at the top leaves only 0..60 here, so Skills needs no test of its own.
    use(ParamWordType{nullptr, &c.Skills[size_t(index)]});
}
// Ties the group sizes to the upper bound; if an array grew without ParamValueCount, the last
// skills would become unreachable.
static_assert(6 + 3 + 2 + 2 * AttributeCount + 2 * WeaponSkillCount + SkillCount == ParamValueCount);

}  // namespace

float GetParamValue(const CharacterItemType& character, int32_t index) {
    float value = 0;
    // The cast only lets both accessors share the lookup; this callback reads and never writes.
    // Large integers are rounded by the float: 16777217 comes back as 16777216.
    WithParamWord(const_cast<CharacterItemType&>(character), index,
                  [&](ParamWordType w) { value = w.Float ? *w.Float : float(*w.Int); });
    return value;
}

float CarriedWeight(const CharacterItemType& character) {
    float carried = 0;
    for (const InventoryItemType& row : character.Inventory)
        if (row.Item >= 0 && row.Item < static_cast<int32_t>(GroundItemList.size()))
            carried += GroundItemList[size_t(row.Item)].Weight;
    return carried;
}

void SetParamValue(CharacterItemType& character, int32_t index, float value) {
    WithParamWord(character, index, [&](ParamWordType w) {
        // Converting a NaN or an out-of-range float to int32_t is undefined, so those cases are
        // settled before the cast. Other values lose their fraction toward zero: 2.9 stores 2,
        // -2.9 stores -2.
        if (w.Float) {
            *w.Float = value;
        } else {  // saturating: a script may hand any number
            *w.Int = !(value == value)         ? 0
                     : value >= 2147483647.0f  ? INT32_MAX
                     : value <= -2147483648.0f ? INT32_MIN
                                               : int32_t(value);
        }
    });
}

void ResetCatalogues() {
    GroundObjectList.clear();
    GroundItemList.clear();
    GroundAnimalList.clear();
    GroundSkyList.clear();
    GroundTextureList.clear();
    GroundShadeList.clear();
    GroundBlendList.clear();
    GroundColorList.clear();
    GroundSoundList.clear();
    // A fixed array cannot be emptied, so its rows return to their default values, with FXModel
    // -1.
    FXKindList = {};
    CharacterList.clear();
    ExportedCharacters.clear();
    ExportedScriptVars.clear();
    ExportedQuests.clear();
    for (auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList}) list->clear();
    for (auto* list : {&CharacterTextureHeadList, &CharacterTextureBodyList, &CharacterTextureLegsList})
        list->clear();
    for (auto* list : {&HairMeshList, &MoustacheMeshList, &BeardMeshList}) list->clear();
    for (auto* list : {&HairTextureList, &MoustacheTextureList, &BeardTextureList}) list->clear();
    // Only the pieces go; the 41 slot lists stay, so indexing by bone slot remains valid.
    for (auto& list : CharacterArmorList) list.clear();
    CharacterSwordList.clear();
    CharacterBowList.clear();
    CharacterShieldList.clear();
    CharacterFishingRodList.clear();
    QuestList.clear();
    for (auto* list : {&SkyDayTextures, &SkyBackTextures, &SkyNightTextures, &MoonPhaseTextures})
        list->clear();
}
