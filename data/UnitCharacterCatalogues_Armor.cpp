// The armour catalogues: one list per bone slot that can carry armour, linked to the
// armour items by name. Body armour (slot 2) also carries a skeleton per level whose
// parts give attachment points per bone slot.
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterCatalogues_local.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"

constexpr int32_t BodyArmorSlot = 2;

void DecodeArmorList(int32_t slot, const CatalogueLines& lines) {
    if (slot < 0 || slot >= BoneSlotCount) return;
    std::vector<CharacterArmorItemType>& list = CharacterArmorList[size_t(slot)];
    list.clear();
    const TItemNameIndex items;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        const int32_t index = int32_t(list.size());
        CharacterArmorItemType& entry = list.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        while (!line.GroupsEnd()) {
            entry.MeshNames.push_back(line.NextText());
            entry.LodDistances.push_back(line.NextFloat());
        }
        for (const std::string& mesh : entry.MeshNames) {
            entry.MeshRows.push_back(LoadAttachmentMesh(mesh));
            // The body armour's file also carries its skeleton.
            if (slot == BodyArmorSlot)
                entry.CarrierRows.push_back(LoadMeshSkeleton(mesh, entry.MeshRows.back()));
        }
        // Bone parts from the first level's skeleton; a body entry without a mesh has none.
        if (slot == BodyArmorSlot && !entry.CarrierRows.empty())
            for (int32_t s = 0; s < BoneSlotCount; ++s)
                entry.CarrierParts[size_t(s)] =
                    Mesh.FindPart(entry.CarrierRows[0], BoneNames[size_t(s)][0], true);
        // Every armour item of the name; a later entry of the name, here or in a later
        // slot's file, takes the link over.
        for (int32_t row : items.RowsNamed(entry.Name)) {
            ItemItemType& item = GroundItemList[size_t(row)];
            if (item.Class != ItemClassArmor) continue;
            item.ArmorSlot = uint8_t(slot);
            item.PartRow = index;
        }
    }
}
