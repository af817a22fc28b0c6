// Character clones. A CharacterItemType owns its lists by value, so copying the record
// gives the clone its own inventory, script text, variables and item lists: a later
// change to the clone never reaches the template.
#include "world/UnitCharacterClone.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitUtils.h"
#include "world/UnitGrid.h"

namespace {

constexpr size_t MaxCharacterNameLength = 255;

// Blank after trimming, which takes every character code up to 32.
bool Blank(const std::string& s) { return TrimView(s).empty(); }

}  // namespace

CharacterItemType MakeCharacterClone(const CharacterItemType& from, int32_t row, int32_t templateId,
                                     int32_t cloneKey, int32_t newId, const std::string& name) {
    CharacterItemType clone = from;  // every list copied with it
    clone.CharacterId = newId >= 0 ? newId : row + CloneIdBase;
    clone.Name = Blank(name) ? std::to_string(clone.CharacterId) : name.substr(0, MaxCharacterNameLength);
    clone.TemplateId = templateId;
    clone.CloneKey = cloneKey;
    clone.Cloned = true;
    clone.AmmoSpent = 0;
    clone.FirstShot = false;
    clone.ScriptedAction = ClonedScriptedAction;
    return clone;
}

int32_t CatalogueCharacterCount(const std::vector<CharacterItemType>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Cloned) return int32_t(i);
    return int32_t(rows.size());
}

int32_t AddCharacterClone(int32_t templateId, int32_t cloneKey, int32_t newId, const std::string& name) {
    int32_t source = -1;
    for (size_t i = 0; i < CharacterList.size() && source < 0; ++i)
        if (CharacterList[i].CharacterId == templateId) source = int32_t(i);
    if (source < 0) return -1;
    int32_t placed = -1;
    for (size_t i = 0; i < MapCharacterList.size() && placed < 0; ++i)
        if (MapCharacterList[i].Character == source) placed = int32_t(i);
    if (placed < 0) return -1;
    for (const CharacterItemType& c : CharacterList)
        if (c.TemplateId == templateId && c.CloneKey == cloneKey) return -1;

    const int32_t row = int32_t(CharacterList.size());
    CharacterList.push_back(MakeCharacterClone(CharacterList[size_t(source)], row, templateId, cloneKey, newId, name));

    CharacterInstanceType instance = MapCharacterList[size_t(placed)];  // cell, whole pose, live state
    instance.Character = row;
    MapCharacterList.push_back(instance);
    RebuildCharacterGrid();
    return row;
}
