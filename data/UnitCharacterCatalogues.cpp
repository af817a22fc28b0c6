// The body catalogues (head, body and legs meshes and textures; hair, moustache and beard
// meshes and textures), the clothing-item link and the two loading phases that run every
// character catalogue in order.
#include "data/UnitCharacterCatalogues.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCharacterCatalogues_local.h"
#include "data/UnitCharacterList.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitLoadingScreen.h"

// Has to build the same path as LoadCatalogueModel makes from folder and name, because
// LoadMeshSkeleton uses it to open the file that the mesh row came from.
std::string CatalogueModelPath(const std::string& meshName) {
    return MeshFolder + "Model/" + meshName + ".fmx";
}

// Asks for a row of its own, so two entries that name the same file get two rows, and the
// swappable flag or a later change to the geometry stays with one entry.
int32_t LoadAttachmentMesh(const std::string& meshName) {
    const int32_t row = LoadCatalogueModel(MeshFolder + "Model/", meshName, /*edited=*/true);
    Mesh.SetMeshSwappable(row, false);
    return row;
}

int32_t LoadSharedMesh(const std::string& meshName) {
    return LoadCatalogueModel(MeshFolder + "Model/", meshName, /*edited=*/false);
}

// A mesh that did not load has row -1, and its skeleton is then not looked for at all.
int32_t LoadMeshSkeleton(const std::string& meshName, int32_t meshRow) {
    return meshRow < 0 ? -1 : Mesh.LoadSkeletonFile(CatalogueModelPath(meshName), TextFileSeed, -1);
}

// Takes a snapshot of GroundItemList: the row numbers are only right until that list is changed or
// reloaded. Items that share a name are all kept, in ascending row order.
TItemNameIndex::TItemNameIndex() {
    Rows.reserve(GroundItemList.size());
    for (size_t i = 0; i < GroundItemList.size(); ++i)
        Rows[UpperCase(GroundItemList[i].Name)].push_back(int32_t(i));
}

// The result refers to storage in the index or to None, so the index must outlive it. A name that
// no item has gives the empty list, not an error.
const std::vector<int32_t>& TItemNameIndex::RowsNamed(const std::string& name) const {
    const auto it = Rows.find(UpperCase(name));
    return it == Rows.end() ? None : it->second;
}

void DecodeCharacterMeshList(const CatalogueLines& lines, std::vector<CharacterMeshItemType>& list) {
    list.clear();
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        CharacterMeshItemType& entry = list.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        entry.CastsShadow = line.NextFlagNonZero();
        // A group is five columns, and GroupsEnd tests the model name that starts it. The vectors
        // run in parallel: each round adds one element to every one of them, so index k means the
        // same group in all. "Bald,3,1,HeadA,SkelA,10,1,0" gives id 3 and one group with distance
        // 10, interpolated and not precomputed.
        while (!line.GroupsEnd()) {
            entry.ModelNames.push_back(line.NextText());
            entry.SkeletonNames.push_back(line.NextText());
            entry.LodDistances.push_back(line.NextFloat());
            entry.Interpolate.push_back(line.NextFlagNonZero());
            entry.Precomputed.push_back(line.NextFlagNonZero());
            entry.ModelRows.push_back(-1);  // a TModel row once the rigs are loaded
            // The rig is added by name while the list is being read; LoadModels follows after the
            // last catalogue, and ResolveCharacterModelRows then replaces the -1 above.
            Model.AddModel(entry.ModelNames.back(), entry.SkeletonNames.back(),
                           entry.Precomputed.back() != 0);
        }
    }
}

void DecodeCharacterTextureList(const CatalogueLines& lines, std::vector<CharacterTextureItemType>& list) {
    list.clear();
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        CharacterTextureItemType& entry = list.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        // A missing texture is row 0 ("NONE"); a missing variant shows the plain texture.
        entry.TextureRows[0] = Mesh.FindTexture("", entry.Name);
        for (int32_t v = 1; v <= 2; ++v) {
            // Row 0 stands for a missing texture, so any row below 1 falls back. For "Coat" with
            // only "Coat-02" present, the three rows are plain, plain and the variant's own.
            const int32_t row = Mesh.FindTexture("", entry.Name + (v == 1 ? "-01" : "-02"));
            entry.TextureRows[size_t(v)] = row < 1 ? entry.TextureRows[0] : row;
        }
    }
}

void DecodeHairMeshList(const CatalogueLines& lines, std::vector<HairMeshItemType>& list) {
    list.clear();
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        HairMeshItemType& entry = list.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        while (!line.GroupsEnd()) {
            entry.MeshNames.push_back(line.NextText());
            entry.LodDistances.push_back(line.NextFloat());
        }
        // One row is pushed for every name, also when the file does not exist (-1), so MeshRows
        // keeps step with MeshNames and LodDistances.
        for (const std::string& mesh : entry.MeshNames) entry.MeshRows.push_back(LoadAttachmentMesh(mesh));
    }
}

void DecodeHairTextureList(const CatalogueLines& lines, std::vector<HairTextureItemType>& list) {
    list.clear();
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        HairTextureItemType& entry = list.emplace_back();
        entry.Name = line.NextText();
        entry.Id = line.NextInt();
        // Only the plain name is looked up; these entries have no "-01" and "-02" variants as the
        // body textures do.
        entry.TextureRow = Mesh.FindTexture("", entry.Name);
    }
}

constexpr CatalogueComments Entries = CatalogueComments::Kept, Comments = CatalogueComments::Skipped;
using Lines = CatalogueLines;

// LoadCharacterCatalogues walks this table from the top, so the order of the rows is the load
// order, and for the head, body and legs meshes also the order in which their rigs are added. The
// number given to DecodeArmorSlot is the bone slot, not the position in the table: it jumps from
// 13 to 15. CharacterCatalogueCount must match the rows, since a larger count would leave empty
// rows at the end that are still walked.
const CharacterCatalogueType CharacterCatalogues[CharacterCatalogueCount] = {
    {"CharacterMeshHeadList.dat", Entries,
     [](const Lines& l) { DecodeCharacterMeshList(l, CharacterMeshHeadList); }},
    {"CharacterMeshBodyList.dat", Entries,
     [](const Lines& l) { DecodeCharacterMeshList(l, CharacterMeshBodyList); }},
    {"CharacterMeshLegsList.dat", Entries,
     [](const Lines& l) { DecodeCharacterMeshList(l, CharacterMeshLegsList); }},
    {"GroundAnimalList.dat", Entries, DecodeAnimalList},
    {"CharacterTextureHeadList.dat", Entries,
     [](const Lines& l) { DecodeCharacterTextureList(l, CharacterTextureHeadList); }},
    {"CharacterTextureBodyList.dat", Entries,
     [](const Lines& l) { DecodeCharacterTextureList(l, CharacterTextureBodyList); }},
    {"CharacterTextureLegsList.dat", Entries,
     [](const Lines& l) { DecodeCharacterTextureList(l, CharacterTextureLegsList); }},
    {"CharacterMeshHairList.dat", Entries, [](const Lines& l) { DecodeHairMeshList(l, HairMeshList); }},
    {"CharacterMeshMoustacheList.dat", Entries,
     [](const Lines& l) { DecodeHairMeshList(l, MoustacheMeshList); }},
    {"CharacterMeshBeardList.dat", Entries, [](const Lines& l) { DecodeHairMeshList(l, BeardMeshList); }},
    {"CharacterTextureHairList.dat", Entries,
     [](const Lines& l) { DecodeHairTextureList(l, HairTextureList); }},
    {"CharacterTextureMoustacheList.dat", Entries,
     [](const Lines& l) { DecodeHairTextureList(l, MoustacheTextureList); }},
    {"CharacterTextureBeardList.dat", Entries,
     [](const Lines& l) { DecodeHairTextureList(l, BeardTextureList); }},
    // Armour, one file per bone slot; slots 14 and 18 and 19 to 40 have none.
    {"CharacterArmorHeadList.dat", Comments, DecodeArmorSlot<1>},
    {"CharacterArmorBodyList.dat", Comments, DecodeArmorSlot<2>},
    {"CharacterArmorLeftShoulderList.dat", Comments, DecodeArmorSlot<3>},
    {"CharacterArmorLeftArmAList.dat", Comments, DecodeArmorSlot<4>},
    {"CharacterArmorLeftArmBList.dat", Comments, DecodeArmorSlot<5>},
    {"CharacterArmorLeftHandList.dat", Comments, DecodeArmorSlot<6>},
    {"CharacterArmorRightShoulderList.dat", Comments, DecodeArmorSlot<7>},
    {"CharacterArmorRightArmAList.dat", Comments, DecodeArmorSlot<8>},
    {"CharacterArmorRightArmBList.dat", Comments, DecodeArmorSlot<9>},
    {"CharacterArmorRightHandList.dat", Comments, DecodeArmorSlot<10>},
    {"CharacterArmorLeftLegAList.dat", Comments, DecodeArmorSlot<11>},
    {"CharacterArmorLeftLegBList.dat", Comments, DecodeArmorSlot<12>},
    {"CharacterArmorLeftFootList.dat", Comments, DecodeArmorSlot<13>},
    {"CharacterArmorRightLegAList.dat", Comments, DecodeArmorSlot<15>},
    {"CharacterArmorRightLegBList.dat", Comments, DecodeArmorSlot<16>},
    {"CharacterArmorRightFootList.dat", Comments, DecodeArmorSlot<17>},
    {"CharacterSwordList.dat", Entries, DecodeSwordList},
    {"CharacterShieldList.dat", Entries, DecodeShieldList},
    {"CharacterBowList.dat", Entries, DecodeBowList},
    {"CharacterFishingRodList.dat", Entries, DecodeFishingRodList},
};

// The name must match exactly, letter case included, although the file itself is later found
// without regard to case. The pointer leads into the constant table and stays valid.
const CharacterCatalogueType* FindCharacterCatalogue(const std::string& fileName) {
    for (const CharacterCatalogueType& catalogue : CharacterCatalogues)
        if (fileName == catalogue.FileName) return &catalogue;
    return nullptr;
}

// A name that is not in the table is ignored without an error. Loading a single file neither
// clears the rigs nor links the clothing items; LoadCharacterCatalogues does both around the whole
// run.
void LoadCharacterCatalogueFile(const std::string& fileName) {
    const CharacterCatalogueType* catalogue = FindCharacterCatalogue(fileName);
    if (!catalogue) return;
    ForgetModelFolderListings();  // files written since the last catalogue are seen
    // The file is read completely before Decode is entered, so when the read throws, the list that
    // Decode would clear keeps its old entries.
    catalogue->Decode(ReadCatalogueLines(DataFolder + catalogue->FileName, catalogue->Comments));
}

// Overwrites the ids in the items with row numbers, so it may run only once on freshly read items.
// A mesh id 7 found in row 2 becomes 2; a second run would take that 2 for an id.
void LinkClothingItems() {
    using MeshRows = std::unordered_map<int32_t, int32_t>;
    // Both arrays are indexed by OutfitPart: 0 head, 1 body, 2 legs. The maps are built once,
    // before the loop, so an item costs two lookups instead of two list scans.
    const MeshRows meshes[3] = {FirstRowById(CharacterMeshHeadList), FirstRowById(CharacterMeshBodyList),
                                FirstRowById(CharacterMeshLegsList)};
    const MeshRows textures[3] = {FirstRowById(CharacterTextureHeadList),
                                  FirstRowById(CharacterTextureBodyList),
                                  FirstRowById(CharacterTextureLegsList)};
    for (ItemItemType& item : GroundItemList) {
        // Parts above 2 have no map here; skipping them keeps the index in range and leaves their
        // ids as they were read.
        if (item.Class != ItemClassClothing || item.OutfitPart > 2) continue;
        item.ClothingMesh = RowOfId(meshes[item.OutfitPart], item.ClothingMesh, -1);
        item.ClothingTexture = RowOfId(textures[item.OutfitPart], item.ClothingTexture, -1);
    }
}

// The order matters: the old rigs go before the decoders add new ones, the links need the finished
// mesh and texture lists, and LoadModels needs every rig added. GroundItemList must already be
// filled, or there is nothing to link.
void LoadCharacterCatalogues() {
    DrawLoadingScreen(50);
    Model.ClearModels();
    for (const CharacterCatalogueType& catalogue : CharacterCatalogues)
        LoadCharacterCatalogueFile(catalogue.FileName);
    LinkClothingItems();
    Model.LoadModels();
}

namespace {

// FindModel's answer (the first rig of the trimmed, upper-cased name) for every name, from
// one map of the rigs.
class TRigRows {
  public:
    TRigRows() {
        Rows.reserve(Model.ModelInfo.size());
        // emplace leaves an existing key alone, so the first rig of a name wins: with the same
        // name in rows 3 and 9, Find gives 3. Assigning through the key would give 9.
        for (size_t i = 0; i < Model.ModelInfo.size(); ++i)
            Rows.emplace(UpperCase(Trim(Model.ModelInfo[i].Name)), int32_t(i));
    }
    int32_t Find(const std::string& name) const {
        // The name is trimmed and upper-cased just as in the constructor; a change to one without
        // the other would make lookups miss.
        const auto it = Rows.find(UpperCase(Trim(name)));
        return it == Rows.end() ? -1 : it->second;
    }

  private:
    std::unordered_map<std::string, int32_t> Rows;
};

}  // namespace

// Works from the names, not from the old rows, so it can be repeated whenever the rigs change. A
// name without a rig gives -1.
void ResolveCharacterModelRows() {
    const TRigRows rigs;
    for (auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList})
        for (CharacterMeshItemType& entry : *list)
            for (size_t k = 0; k < entry.ModelNames.size(); ++k)
                entry.ModelRows[k] = rigs.Find(entry.ModelNames[k]);
}

// ModelRows must already be as long as ModelNames, since the rows are assigned by index and not
// appended.
void ResolveAnimalModelRows() {
    const TRigRows rigs;
    for (AnimalItemType& animal : GroundAnimalList)
        for (size_t k = 0; k < animal.ModelNames.size(); ++k)
            animal.ModelRows[k] = rigs.Find(animal.ModelNames[k]);
}

// Belongs after LoadCharacterCatalogues, which adds and loads the rigs that both Resolve calls
// search; before it, the names would be matched against no rigs or outdated ones.
void FinishCharacterCatalogues() {
    DrawLoadingScreen(60);
    ResolveCharacterModelRows();
    FitCharacterAttachments();
    ResolveAnimalModelRows();
    LoadCharacterList();
}
