// Internals shared by the character catalogue files: the decoders of the table, model
// paths, the item index by name and the first-row maps by id.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/UnitGlobal_Catalogues.h"
#include "data/UnitCatalogueReader.h"

using CatalogueLines = std::vector<std::string>;

void DecodeCharacterMeshList(const CatalogueLines& lines, std::vector<CharacterMeshItemType>& list);
void DecodeCharacterTextureList(const CatalogueLines& lines, std::vector<CharacterTextureItemType>& list);
void DecodeHairMeshList(const CatalogueLines& lines, std::vector<HairMeshItemType>& list);
void DecodeHairTextureList(const CatalogueLines& lines, std::vector<HairTextureItemType>& list);
void DecodeArmorList(int32_t slot, const CatalogueLines& lines);
template <int32_t Slot> void DecodeArmorSlot(const CatalogueLines& lines) { DecodeArmorList(Slot, lines); }
void DecodeSwordList(const CatalogueLines& lines);
void DecodeShieldList(const CatalogueLines& lines);
void DecodeBowList(const CatalogueLines& lines);
void DecodeFishingRodList(const CatalogueLines& lines);
void DecodeAnimalList(const CatalogueLines& lines);

// The model folder's file of a catalogue's mesh name.
std::string CatalogueModelPath(const std::string& meshName);
// An attachment mesh of its own (fitted in place later, so never shared with another
// entry or an unedited type), kept resident so the fitting is never lost to the swap
// file; -1 when the file is missing.
int32_t LoadAttachmentMesh(const std::string& meshName);
// A shared, unedited mesh (weapons, rods, floats); -1 when the file is missing.
int32_t LoadSharedMesh(const std::string& meshName);
// The skeleton of a mesh's file; a mesh whose file was missing (row -1) has none.
int32_t LoadMeshSkeleton(const std::string& meshName, int32_t meshRow);

// The rows of GroundItemList by upper-cased name, each name's rows in row order. The
// catalogues link items by name with it instead of scanning the item list per entry.
class TItemNameIndex {
  public:
    TItemNameIndex();                                                      // from GroundItemList as it stands
    const std::vector<int32_t>& RowsNamed(const std::string& name) const;  // empty when none

  private:
    std::unordered_map<std::string, std::vector<int32_t>> Rows;
    std::vector<int32_t> None;
};

// The first row of each id in a list, in list order.
template <typename T> std::unordered_map<int32_t, int32_t> FirstRowById(const std::vector<T>& list) {
    std::unordered_map<int32_t, int32_t> rows;
    rows.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) rows.emplace(list[i].Id, int32_t(i));
    return rows;
}
inline int32_t RowOfId(const std::unordered_map<int32_t, int32_t>& rows, int32_t id, int32_t none) {
    const auto it = rows.find(id);
    return it == rows.end() ? none : it->second;
}
