#include "data/UnitItemCatalogue.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCatalogues_local.h"
#include "graphics/UnitMesh.h"

#include <string_view>
#include <vector>

namespace {

// Item classes whose columns follow the class column.
constexpr uint8_t ClassFood = 1, ClassWeapon = 2, ClassArmour = 3, ClassShield = 4, ClassFive = 5,
                  ClassFishingRod = 8, ClassOutfit = 10;

// The first row of each item name read so far (names compared upper-cased): a weapon's
// ammunition is the first item of its name up to and including the weapon's own line.
// An open-addressing table of rows by name hash: a catalogue has tens of thousands of
// names and every line adds one.
class FirstRowsByName {
  public:
    explicit FirstRowsByName(size_t lines) {  // one Add a line at most
        size_t size = 16;
        while (size < lines * 2) size *= 2;
        slots_.assign(size, SlotType{});
    }
    void Add(int32_t row) {  // GroundItemList[row]; a name already present keeps its first row
        const std::string_view name = GroundItemList[size_t(row)].Name;
        const uint32_t hash = Hash(name);
        for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            SlotType& slot = slots_[i];
            if (slot.Row < 0) {
                slot = {hash, row};
                return;
            }
            if (slot.Hash == hash && SameCatalogueName(GroundItemList[size_t(slot.Row)].Name, name)) return;
        }
    }
    int32_t Find(std::string_view name) const {
        const uint32_t hash = Hash(name);
        for (size_t i = hash & Mask();; i = (i + 1) & Mask()) {
            const SlotType& slot = slots_[i];
            if (slot.Row < 0) return -1;
            if (slot.Hash == hash && SameCatalogueName(GroundItemList[size_t(slot.Row)].Name, name))
                return slot.Row;
        }
    }

  private:
    struct SlotType {
        uint32_t Hash = 0;
        int32_t Row = -1;
    };
    static uint32_t Hash(std::string_view name) {  // FNV-1a of the upper-cased name
        uint32_t h = 2166136261u;
        for (char c : name) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
        }
        return h;
    }
    size_t Mask() const { return slots_.size() - 1; }
    std::vector<SlotType> slots_;  // at least twice the lines of the catalogue: never full
};

void ReadClassColumns(CatalogueLineType& line, ItemItemType& item, std::string& ammoName,
                      std::string (&soundNames)[3]) {
    switch (item.Class) {
    case ClassFood:
    case ClassFive:
        item.Param1 = line.NextFloat();
        break;
    case ClassWeapon:
        item.Param1 = line.NextFloat();
        item.Param2 = line.NextFloat();
        item.Param5 = line.NextFloat();
        item.FireRate = line.NextFloat();
        item.ShotCountdownStart = line.NextFloat();
        ammoName = UpperCase(line.NextText());
        for (std::string& name : soundNames) name = line.NextText();
        item.HolderEnabled = line.NextInt() >= 1;
        break;
    case ClassArmour:
        item.Param1 = line.NextFloat();
        item.Param4 = line.NextFloat();
        break;
    case ClassShield:
    case ClassFishingRod:
        item.Param1 = line.NextFloat();
        item.Param3 = line.NextFloat();
        break;
    case ClassOutfit:
        // The mesh and texture ids are turned into list rows by the character catalogues.
        item.OutfitPart = line.NextByte();
        item.ClothingMesh = line.NextInt();
        item.ClothingTexture = line.NextInt();
        item.Param3 = line.NextFloat();
        break;
    default:  // no class columns: the model count comes next
        break;
    }
}

void LoadItemModels(ItemItemType& item, const std::string& modelFolder) {
    for (size_t i = 0; i < item.ModelNames.size(); ++i) {
        const std::string& name = item.ModelNames[i];
        int32_t row = -1;
        if (!name.empty() && name != "-") {
            // Only the first model takes the item's scale; that makes it an edited copy.
            const bool edited = item.Scale != 1.0f;
            row = LoadCatalogueModel(MeshFolder, name, edited);
            if (row < 0) row = LoadCatalogueModel(modelFolder, name, edited);
        }
        item.ItemModels[i] = row;
        if (item.Scale != 1.0f) Mesh.ScaleMesh(row, Vector3(item.Scale, item.Scale, item.Scale), {.Mode = 1});
        item.Scale = 1.0f;
        item.GeometryParts[i] = Mesh.GetPartVertexCount(row, 1) <= 0 ? 2 : 1;
        Mesh.WriteMeshToSwap(row);  // item models stay loaded
    }
    item.Scale = 1.0f;
}

// An object type made from the item: the same models (shared rows), placeable and
// blocking, with the object defaults except those an item has no use for.
void AddItemObjectType(const ItemItemType& item) {
    ObjectItemType& type = GroundObjectList.emplace_back();
    type.Name = item.Name;
    type.ScriptName = item.ScriptName;
    type.DescText = item.Description;
    type.TypeNumber =
        static_cast<int32_t>(static_cast<uint32_t>(ItemObjectIdBase) + static_cast<uint32_t>(item.Id));
    type.Color = 0xFFFFFFFFu;
    type.Scale = item.Scale;
    type.Kind = 0;
    type.FirstFlag = true;
    type.CastsShadow = type.PartByPart = false;
    type.PartLightModes = 0;
    type.SolidFlag = type.SurfaceFlag = true;
    type.VisibleSwitch = type.VisibleSwitchDefault = true;
    type.EnabledSwitch = type.EnabledSwitchDefault = false;
    type.ModelNames = item.ModelNames;
    type.LodDistances = item.ItemLodDistances;
    type.Models = item.ItemModels;
    type.FrontModes = item.ItemFrontModes;
    type.LinePart = item.GeometryParts;
    type.ShadowPart.assign(item.ItemModels.size(), -1);
    type.TintMemo.assign(item.ItemModels.size(), 255);
    type.Radius = item.Radius;
    type.UseAnimation = type.WorkAnimation = -1;
    type.DriveAnimations.fill(-1);
    type.FrameModel = -1;
    SetObjectTypeDefaults(type);
    type.ClipLayer = 0;
    type.Overburn = false;
    type.CastShadow = 0;
    type.CastShadowForcible = false;
    type.DistanceMode = 0;
    type.ClipParts.clear();
    SizePartEventLines(type, item.ItemModels.empty() ? -1 : item.ItemModels[0]);
}

void AddItemType(const std::string& text, FirstRowsByName& firstRows, const std::string& modelFolder) {
    CatalogueLineType line(text);
    const int32_t rowIndex = static_cast<int32_t>(GroundItemList.size());
    ItemItemType& item = GroundItemList.emplace_back();
    item.Name = line.NextText();
    item.ScriptName = item.Name;
    firstRows.Add(rowIndex);
    item.Id = line.NextInt();
    item.Description = line.NextText();
    item.Scale = line.NextFloat();
    item.InventoryScale = line.NextFloat();
    item.InventoryPose = line.NextInt();
    item.DisplaySwitch = line.NextFlagAbove0();
    item.Enabled = line.NextInt() >= 1;
    item.ItemShown = true;  // the type's visibility switch starts on, whatever the display column
    item.Value = line.NextFloat();
    item.Weight = line.NextFloat();
    item.Class = line.NextByte();
    std::string ammoName, soundNames[3];
    ReadClassColumns(line, item, ammoName, soundNames);
    const int32_t count = line.NextCount();
    item.ModelNames.reserve(size_t(count));
    item.ItemLodDistances.reserve(size_t(count));
    item.ItemFrontModes.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        item.ModelNames.push_back(line.NextText());
        item.ItemLodDistances.push_back(line.NextFloat());
        const int32_t facing = line.NextInt();
        item.ItemFrontModes.push_back(static_cast<FrontModeByte>(facing > 0 ? facing : 0));
    }
    item.ItemModels.assign(item.ModelNames.size(), -1);
    item.GeometryParts.assign(item.ModelNames.size(), 1);

    if (item.Class == ClassWeapon) {
        item.WeaponIcon = Mesh.FindTexture("", "Icon_" + item.Name);
        item.AmmoItem = firstRows.Find(ammoName);
        int32_t* const sounds[3] = {&item.WeaponSound1, &item.WeaponSound2, &item.WeaponSound3};
        for (int k = 0; k < 3; ++k)
            *sounds[k] =
                Sound.FindSound(FXBank, soundNames[k].empty() ? item.Name : soundNames[k], /*exact=*/true);
    }
    LoadItemModels(item, modelFolder);
    const int32_t first = item.ItemModels.empty() ? -1 : item.ItemModels[0];
    if (item.Class == ClassWeapon) {
        item.FireInAnimation = Mesh.FindAnimation(first, "FireIn");
        Mesh.SetAnimationLoop(first, item.FireInAnimation, /*loop=*/false);
        item.FireOutAnimation = Mesh.FindAnimation(first, "FireOut");
        Mesh.SetAnimationLoop(first, item.FireOutAnimation, /*loop=*/false);
        item.FireLoopAnimation = Mesh.FindAnimation(first, "FireLoop");
        Mesh.SetAnimationLoop(first, item.FireLoopAnimation, /*loop=*/true);
    }
    item.Radius = ModelRadius(first);
    item.DescHeight = 0.0f;
    item.SelectionDist = 1.0f;
    item.EventNearDist = item.EventFarDist = 0.0f;
    item.DistScaleMode = item.Selection2D = 0;
    item.EventLine = NoEventLines<ItemEventCount>();
    if (SystemSettings.ITEMTOOBJECT) AddItemObjectType(item);
}

}  // namespace

void FillGroundItemList(const std::vector<std::string>& lines) {
    GroundItemList.clear();
    GroundItemList.reserve(lines.size());
    if (SystemSettings.ITEMTOOBJECT) GroundObjectList.reserve(GroundObjectList.size() + lines.size());
    ForgetModelFolderListings();
    FirstRowsByName firstRows(lines.size());
    const std::string modelFolder = MeshFolder + "Model/";  // the second place a model is looked for
    for (const std::string& line : lines) AddItemType(line, firstRows, modelFolder);
}

void LoadGroundItemList(const std::string& path) {
    FillGroundItemList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
