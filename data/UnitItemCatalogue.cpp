#include "data/UnitItemCatalogue.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCatalogues_local.h"
#include "graphics/UnitMesh.h"

#include <unordered_map>

namespace {

// Item classes whose columns follow the class column.
constexpr uint8_t ClassFood = 1, ClassWeapon = 2, ClassArmour = 3, ClassShield = 4, ClassFive = 5,
                  ClassFishingRod = 8, ClassOutfit = 10;

// The first row of each upper-cased item name read so far: a weapon's ammunition is the
// first item of its name up to and including the weapon's own line.
using FirstRowsByName = std::unordered_map<std::string, int32_t>;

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
        item.Param1 = static_cast<float>(line.NextInt());
        item.Param2 = static_cast<float>(line.NextInt());
        item.Param3 = line.NextFloat();
        break;
    default:  // no class columns: the model count comes next
        break;
    }
}

void LoadItemModels(ItemItemType& item) {
    for (size_t i = 0; i < item.ModelNames.size(); ++i) {
        const std::string& name = item.ModelNames[i];
        int32_t row = -1;
        if (!name.empty() && name != "-") {
            // Only the first model takes the item's scale; that makes it an edited copy.
            const bool edited = item.Scale != 1.0f;
            row = LoadCatalogueModel(MeshFolder + name + ".fmx", edited);
            if (row < 0) row = LoadCatalogueModel(MeshFolder + "Model/" + name + ".fmx", edited);
        }
        item.ItemModels[i] = row;
        if (item.Scale != 1.0f)
            Mesh.ScaleMesh(row, /*part=*/-1, item.Scale, item.Scale, item.Scale, /*mode=*/1,
                           /*writeSwap=*/false);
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

void AddItemType(const std::string& text, FirstRowsByName& firstRows) {
    CatalogueLineType line(text);
    const int32_t rowIndex = static_cast<int32_t>(GroundItemList.size());
    ItemItemType& item = GroundItemList.emplace_back();
    item.Name = line.NextText();
    item.ScriptName = item.Name;
    firstRows.try_emplace(UpperCase(item.Name), rowIndex);
    item.Id = line.NextInt();
    item.Description = line.NextText();
    item.Scale = line.NextFloat();
    item.InventoryScale = line.NextFloat();
    item.InventoryPose = line.NextInt();
    item.ItemShown = line.NextFlagAbove0();
    item.Enabled = line.NextInt() >= 1;
    item.Visible = true;
    item.Value = line.NextFloat();
    item.Weight = line.NextFloat();
    item.Class = line.NextByte();
    std::string ammoName, soundNames[3];
    ReadClassColumns(line, item, ammoName, soundNames);
    const int32_t count = line.NextCount();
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
        const auto ammo = firstRows.find(ammoName);
        item.AmmoItem = ammo != firstRows.end() ? ammo->second : -1;
        int32_t* const sounds[3] = {&item.WeaponSound1, &item.WeaponSound2, &item.WeaponSound3};
        for (int k = 0; k < 3; ++k)
            *sounds[k] =
                Sound.FindSound(FXBank, soundNames[k].empty() ? item.Name : soundNames[k], /*exact=*/true);
    }
    LoadItemModels(item);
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
    FirstRowsByName firstRows;
    for (const std::string& line : lines) AddItemType(line, firstRows);
}

void LoadGroundItemList(const std::string& path) {
    FillGroundItemList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
