// "CharacterList.dat": one character type a line. Ids are resolved through one map per
// catalogue list built before the first line, and the starting equipment through one
// index of the linked items, so a long list costs one pass over each table.
#include "data/UnitCharacterList.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitRandom.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitCharacterCatalogues_local.h"

namespace {

using IdRows = std::unordered_map<int32_t, int32_t>;

// The first row of every id of every list a character line names.
struct CatalogueIdsType {
    IdRows Meshes[3], Textures[3];          // head, body, legs
    IdRows HairMeshes[3], HairTextures[3];  // hair, moustache, beard
    std::array<IdRows, BoneSlotCount> Armor;
    IdRows Swords, Bows, Shields;
    bool MeshesEmpty[3] = {}, TexturesEmpty[3] = {}, HairTexturesEmpty[3] = {};

    void Build() {
        const std::vector<CharacterMeshItemType>* meshes[3] = {&CharacterMeshHeadList, &CharacterMeshBodyList,
                                                               &CharacterMeshLegsList};
        const std::vector<CharacterTextureItemType>* textures[3] = {
            &CharacterTextureHeadList, &CharacterTextureBodyList, &CharacterTextureLegsList};
        const std::vector<HairMeshItemType>* hair[3] = {&HairMeshList, &MoustacheMeshList, &BeardMeshList};
        const std::vector<HairTextureItemType>* hairTextures[3] = {&HairTextureList, &MoustacheTextureList,
                                                                   &BeardTextureList};
        for (int i = 0; i < 3; ++i) {
            Meshes[i] = FirstRowById(*meshes[i]);
            Textures[i] = FirstRowById(*textures[i]);
            HairMeshes[i] = FirstRowById(*hair[i]);
            HairTextures[i] = FirstRowById(*hairTextures[i]);
            MeshesEmpty[i] = meshes[i]->empty();
            TexturesEmpty[i] = textures[i]->empty();
            HairTexturesEmpty[i] = hairTextures[i]->empty();
        }
        for (int32_t slot = 0; slot < BoneSlotCount; ++slot)
            Armor[size_t(slot)] = FirstRowById(CharacterArmorList[size_t(slot)]);
        Swords = FirstRowById(CharacterSwordList);
        Bows = FirstRowById(CharacterBowList);
        Shields = FirstRowById(CharacterShieldList);
    }
};

// A part or texture id no entry has shows the list's first entry, as stored data expects;
// with an empty list there is none to show.
int32_t RowOrFirst(const IdRows& rows, int32_t id, bool empty) { return RowOfId(rows, id, empty ? -1 : 0); }
// Weapon columns: a negative id is no weapon, without a lookup.
int32_t WeaponRow(const IdRows& rows, int32_t id) { return id < 0 ? -1 : RowOfId(rows, id, -1); }

// The items a character's equipment gives, by the row they are linked to, in item order.
struct EquipmentIndexType {
    std::unordered_map<int32_t, std::vector<int32_t>> Swords, Shields, Bows;
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> Armor;  // (slot, row)

    void Build() {
        for (int32_t row = 0; row < int32_t(GroundItemList.size()); ++row) {
            const ItemItemType& item = GroundItemList[size_t(row)];
            if (item.PartRow < 0) continue;
            if (item.Class == ItemClassWeapon && item.WeaponClass <= 2) Swords[item.PartRow].push_back(row);
            // Bows and crossbows only: a gun of the bow list is not given.
            if (item.Class == ItemClassWeapon && (item.WeaponClass == 3 || item.WeaponClass == 4))
                Bows[item.PartRow].push_back(row);
            if (item.Class == ItemClassShield) Shields[item.PartRow].push_back(row);
            if (item.Class == ItemClassArmor) Armor[{item.ArmorSlot, item.PartRow}].push_back(row);
        }
    }
};

void Give(CharacterItemType& character, const std::vector<int32_t>* rows) {
    if (!rows) return;
    for (int32_t row : *rows) character.Inventory.push_back(InventoryItemType{row, 1, /*InUse=*/true});
}
template <typename Map, typename Key> const std::vector<int32_t>* Find(const Map& map, const Key& key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

void GiveStartingEquipment(CharacterItemType& character, const EquipmentIndexType& index) {
    if (character.Sword >= 0) Give(character, Find(index.Swords, character.Sword));
    if (character.Shield >= 0) Give(character, Find(index.Shields, character.Shield));
    if (character.Bow >= 0) Give(character, Find(index.Bows, character.Bow));
    for (int32_t slot = 1; slot <= 17; ++slot)
        if (character.Armor[size_t(slot)] >= 0)
            Give(character,
                 Find(index.Armor, std::pair<int32_t, int32_t>(slot, character.Armor[size_t(slot)])));
}

void SetControllerIndexWords(CharacterItemType& c, int32_t value) {
    for (int32_t* word : {&c.StandObject, &c.PreviousStandingOn, &c.StandingOnPart, &c.PreviousStandingOnPart,
                          &c.Overhead, &c.PreviousOverhead, &c.OverheadPart, &c.PreviousOverheadPart})
        *word = value;
}

// The one row of a file without characters: named "Noname", wearing the first entry of
// every part list, no armour or weapons; of the live state only the words below are set
// and the rest is 0, so the row is invisible, without health, size or handlers.
CharacterItemType NonameCharacter() {
    CharacterItemType c;
    c.Name = c.Description = c.ScriptName = "Noname";
    c.CharacterId = 1;
    c.HeadMesh = c.BodyMesh = c.LegsMesh = c.HeadTexture = c.BodyTexture = c.LegsTexture = 0;
    c.HairMesh = c.MoustacheMesh = c.BeardMesh = c.HairTexture = c.MoustacheTexture = c.BeardTexture = 0;
    c.Armor.fill(-1);
    c.Sword = c.Bow = c.Shield = c.FishingRod = -1;
    c.AliveState = 1;
    c.Way = c.WayPoint = -1;
    SetControllerIndexWords(c, -1);
    c.CameraMode = 1;
    c.ScriptedAction = 0;
    c.AiMode = 0;
    c.AiTarget = -1;
    // Zero where a new record starts otherwise.
    c.Visible = 0;
    c.Enabled = 0;
    for (int32_t i = 0; i < ParamValueCount; ++i) SetParamValue(c, i, 0);
    c.DescHeight = c.SelectionDist = 0;
    c.JumpFactor[0] = c.JumpFactor[1] = 0;
    c.Scale = c.AnimationFactor = c.MoveFactor = 0;
    c.ScaleTarget = c.AnimationFactorTarget = c.MoveFactorTarget = 0;
    c.GravityFactor = c.BlowFactor = 0;
    c.LinkParent = 0;
    c.LinkDirection = c.LinkUp = Vector3(0, 0, 0);
    c.EventLine.fill(0);
    return c;
}

}  // namespace

void StartCharacterState(CharacterItemType& c) {
    c.FishingRod = -1;
    c.AliveState = 1;
    c.Way = c.WayPoint = -1;
    c.WalkAction = 0;
    SetControllerIndexWords(c, -1);
    c.Visible = 1;
    c.Enabled = 0;  // the script loader enables types whose script exists
    for (int32_t i = 0; i < ParamValueCount; ++i) SetParamValue(c, i, i < 6 ? 100.0f : 0.0f);
    c.DescHeight = 1.9f;
    c.SelectionDist = 1;
    c.ClipDist = 0;
    c.EventNearDist = 0;
    c.JumpFactor[0] = c.JumpFactor[1] = 1;
    c.Scale = c.AnimationFactor = c.MoveFactor = 1;
    c.ScaleTarget = c.AnimationFactorTarget = c.MoveFactorTarget = 1;
    c.ScaleRate = c.AnimationFactorRate = c.MoveFactorRate = 0;
    c.GravityFactor = c.BlowFactor = 1;
    c.Vars->clear();
    c.Script->clear();
    c.Inventory.clear();
    c.CameraMode = 1;
    c.InReflection = 0;
    c.ScriptedAction = 0;
    c.AiMode = 0;
    c.AiTarget = -1;
    c.BlinkTimer = 2 + 2 * FrameRandom();
    c.TalkTimer = 0.1f + 0.1f * FrameRandom();
    c.MouthOpenTime = 0.1f + 0.1f * FrameRandom();
    c.Attached = 0;
    c.LinkParent = -1;
    c.LinkOffset = Vector3(0, 0, 0);
    c.LinkDirection = Vector3(0, 0, 1);
    c.LinkUp = Vector3(0, 1, 0);
    c.EventLine = NoEventLines<CharacterEventCount>();
}

void LoadCharacterList() {
    DecodeCharacterList(ReadCatalogueLines(DataFolder + "CharacterList.dat", CatalogueComments::Kept));
}

void DecodeCharacterList(const std::vector<std::string>& lines) {
    CharacterList.clear();
    ExportedCharacters.clear();
    CatalogueIdsType ids;
    ids.Build();
    EquipmentIndexType equipment;
    equipment.Build();
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        CharacterItemType& c = CharacterList.emplace_back();
        c.Name = line.NextText();
        c.CharacterId = line.NextInt();
        c.Description = line.NextText();
        c.ScriptName = line.NextText();
        int32_t* meshes[3] = {&c.HeadMesh, &c.BodyMesh, &c.LegsMesh};
        int32_t* textures[3] = {&c.HeadTexture, &c.BodyTexture, &c.LegsTexture};
        int32_t* hair[3] = {&c.HairMesh, &c.MoustacheMesh, &c.BeardMesh};
        int32_t* hairTextures[3] = {&c.HairTexture, &c.MoustacheTexture, &c.BeardTexture};
        for (int i = 0; i < 3; ++i)
            *meshes[i] = RowOrFirst(ids.Meshes[i], line.NextInt(), ids.MeshesEmpty[i]);
        for (int i = 0; i < 3; ++i)
            *textures[i] = RowOrFirst(ids.Textures[i], line.NextInt(), ids.TexturesEmpty[i]);
        for (int i = 0; i < 3; ++i) *hair[i] = RowOfId(ids.HairMeshes[i], line.NextInt(), -1);
        for (int i = 0; i < 3; ++i)
            *hairTextures[i] = RowOrFirst(ids.HairTextures[i], line.NextInt(), ids.HairTexturesEmpty[i]);
        // Slots 1 to 18 from the file (14 and 18 have no list and give -1). The others stay 0,
        // as every field of a read row starts: their lists are empty, so 0 wears nothing.
        c.Armor.fill(0);
        for (int32_t slot = 1; slot <= 18; ++slot)
            c.Armor[size_t(slot)] = RowOfId(ids.Armor[size_t(slot)], line.NextInt(), -1);
        c.Sword = WeaponRow(ids.Swords, line.NextInt());
        c.Bow = WeaponRow(ids.Bows, line.NextInt());
        c.Shield = WeaponRow(ids.Shields, line.NextInt());
        StartCharacterState(c);
        GiveStartingEquipment(c, equipment);
    }
    if (CharacterList.empty()) CharacterList.push_back(NonameCharacter());
    ResetPlayerRecords();
}
