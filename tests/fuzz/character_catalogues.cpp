// Fuzzes the character catalogues: the first byte picks the catalogue (the phase-50 table
// in order, then "CharacterList.dat"), the rest is the file. Any bytes must end in a
// list or a LoadError, with every entry's level arrays of one length and every row a
// character names inside its list or -1.
#include "base/UnitGlobal.h"
#include "base/UnitLoadError.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterList.h"
#include "graphics/UnitModel.h"

#include <cstddef>
#include <cstdint>

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}
template <typename T> void CheckRow(int32_t row, const std::vector<T>& list) {
    Check(row >= -1 && row < int32_t(list.size()));
}
template <typename T> void CheckLevels(const std::vector<T>& list) {
    for (const T& e : list)
        Check(e.MeshNames.size() == e.MeshRows.size() && e.MeshRows.size() == e.LodDistances.size());
}

// One entry of id 1 in every list a character line names, so its lookups can succeed.
template <typename T> void OneEntry(std::vector<T>& list) {
    list.assign(1, T{});
    list[0].Id = 1;
}

void CheckCharacters() {
    for (const CharacterItemType& c : CharacterList) {
        CheckRow(c.HeadMesh, CharacterMeshHeadList);
        CheckRow(c.LegsMesh, CharacterMeshLegsList);
        CheckRow(c.BodyTexture, CharacterTextureBodyList);
        CheckRow(c.HairMesh, HairMeshList);
        CheckRow(c.BeardTexture, BeardTextureList);
        // The slots no column gives (0, 19 to 40) stay 0 on a read row, -1 on the stand-in.
        for (int32_t slot = 0; slot < BoneSlotCount; ++slot)
            if (slot >= 1 && slot <= 18)
                CheckRow(c.Armor[size_t(slot)], CharacterArmorList[size_t(slot)]);
            else
                Check(c.Armor[size_t(slot)] == 0 || c.Armor[size_t(slot)] == -1);
        CheckRow(c.Sword, CharacterSwordList);
        CheckRow(c.Bow, CharacterBowList);
        CheckRow(c.Shield, CharacterShieldList);
        for (const InventoryItemType& entry : c.Inventory) CheckRow(entry.Item, GroundItemList);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    ResetModel();
    ResetCatalogues();
    for (const char* name : {"A", "B", "a"})
        for (uint8_t itemClass :
             {ItemClassFood, ItemClassWeapon, ItemClassArmor, ItemClassShield, ItemClassFishingRod}) {
            ItemItemType item;
            item.Name = name;
            item.Class = itemClass;
            GroundItemList.push_back(item);
        }
    const int pick = data[0] % (CharacterCatalogueCount + 1);
    try {
        if (pick < CharacterCatalogueCount) {
            const CharacterCatalogueType& catalogue = CharacterCatalogues[pick];
            catalogue.Decode(
                CatalogueLinesFromBytes(data + 1, size - 1, catalogue.FileName, catalogue.Comments));
        } else {
            OneEntry(CharacterMeshHeadList), OneEntry(CharacterMeshLegsList),
                OneEntry(CharacterTextureBodyList);
            OneEntry(HairMeshList), OneEntry(BeardTextureList), OneEntry(CharacterArmorList[2]);
            OneEntry(CharacterSwordList), OneEntry(CharacterBowList), OneEntry(CharacterShieldList);
            GroundItemList[1].PartRow = GroundItemList[3].PartRow = 0;
            GroundItemList[2].PartRow = 0, GroundItemList[2].ArmorSlot = 2;
            DecodeCharacterList(
                CatalogueLinesFromBytes(data + 1, size - 1, "CharacterList.dat", CatalogueComments::Kept));
            Check(!CharacterList.empty());
        }
    } catch (const LoadError&) {
    }
    for (const auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList})
        for (const CharacterMeshItemType& e : *list)
            Check(e.ModelNames.size() == e.ModelRows.size() && e.ModelRows.size() == e.LodDistances.size() &&
                  e.Interpolate.size() == e.ModelRows.size() && e.Precomputed.size() == e.ModelRows.size());
    CheckLevels(HairMeshList), CheckLevels(BeardMeshList), CheckLevels(CharacterSwordList),
        CheckLevels(CharacterBowList);
    for (const auto& list : CharacterArmorList) CheckLevels(list);
    for (const AnimalItemType& a : GroundAnimalList)
        Check(a.ModelNames.size() == a.ModelRows.size() && a.ModelNames.size() <= size_t(MaxCatalogueGroups));
    for (const ItemItemType& item : GroundItemList) Check(item.PartRow >= -1);
    CheckCharacters();
    return 0;
}
