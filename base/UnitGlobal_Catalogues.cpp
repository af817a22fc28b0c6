#include "base/UnitGlobal_Catalogues.h"

std::vector<ObjectItemType> GroundObjectList;
std::vector<ItemItemType> GroundItemList;
std::vector<AnimalItemType> GroundAnimalList;
std::vector<SkyItemType> GroundSkyList;
std::vector<GroundTextureItemType> GroundTextureList;
std::vector<GroundShadeItemType> GroundShadeList;
std::vector<GroundSoundItemType> GroundSoundList;
std::array<FXKindType, FXKindCount> FXKindList;
std::vector<CharacterItemType> CharacterList;
std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
std::array<std::vector<CharacterArmorItemType>, ArmorSlotCount> CharacterArmorList;
std::vector<CharacterSwordItemType> CharacterSwordList;
std::vector<CharacterBowItemType> CharacterBowList;
std::vector<CharacterShieldItemType> CharacterShieldList;
std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
std::vector<GroundQuestType> QuestList;
std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures, MoonPhaseTextures;

void ResetCatalogues() {
    GroundObjectList.clear();
    GroundItemList.clear();
    GroundAnimalList.clear();
    GroundSkyList.clear();
    GroundTextureList.clear();
    GroundShadeList.clear();
    GroundSoundList.clear();
    FXKindList = {};
    CharacterList.clear();
    for (auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList}) list->clear();
    for (auto* list : {&CharacterTextureHeadList, &CharacterTextureBodyList, &CharacterTextureLegsList})
        list->clear();
    for (auto* list : {&HairMeshList, &MoustacheMeshList, &BeardMeshList}) list->clear();
    for (auto* list : {&HairTextureList, &MoustacheTextureList, &BeardTextureList}) list->clear();
    for (auto& list : CharacterArmorList) list.clear();
    CharacterSwordList.clear();
    CharacterBowList.clear();
    CharacterShieldList.clear();
    CharacterFishingRodList.clear();
    QuestList.clear();
    for (auto* list : {&SkyDayTextures, &SkyBackTextures, &SkyNightTextures, &MoonPhaseTextures})
        list->clear();
}
