/*
 * Fills the tables that effect drawing, ambient sound and the sky work from. The effect kinds come
 * from a table built into the code, while sounds and skies are decoded from catalogue lines, and
 * each row that names a sound, model or texture is resolved to a row number in the same pass. The
 * two list loaders only read the lines and hand them to a Fill function. There the order of the
 * Next calls is the column order of the line, so moving or adding one shifts the meaning of the
 * fields after it.
 */
#include "data/UnitEffectCatalogues.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitRecords.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCatalogueReader.h"
#include "graphics/UnitMesh.h"
#include "render/UnitFXDraw.h"

#include <cstdio>

// Ids follow one rule: the family number times 10 plus the variant (fire 10, smoke 11,
// smuga 12, shock 13, blow 14, line 15, hit 16, shot 17).
const FXKindDefinitionType FXKindDefinitions[] = {
    {"None", -1, "None", false, 1, 1, 1},        {"Fire01", 101, "Fire01", false, 1, 1, 1},
    {"Fire02", 102, "Smoke01", false, 1, 1, 1},  {"Smoke01", 111, "Smoke01", false, 1, 1, 1},
    {"Smoke02", 112, "Smoke01", false, 1, 1, 1}, {"Smoke03", 113, "Smoke01", false, 1, 1, 1},
    {"Smuga01", 121, "Smuga01", true, 4, 6, 4},  {"Shock01", 131, "Shock01", true, 1, 1, 1},
    {"Shock02", 132, "Shock01", true, 1, 1, 1},  {"Blow01", 141, "Blow01", false, 1, 1, 1},
    {"Blow02", 142, "Blow02", false, 1, 1, 1},   {"Blow03", 143, "Smoke01", false, 1, 1, 1},
    {"Blow04", 144, "Gruzy01", false, 1, 1, 1},  {"Line01", 151, "Line01", true, 8, 8, 8},
    {"Line02", 152, "Line02", true, 4, 4, 8},    {"Hit01", 161, "Hit01", false, 1, 1, 1},
    {"Hit02", 162, "Hit02", false, 1, 1, 1},     {"Shot01", 171, "Shot01", true, 1, 1, 1},
};
// LoadFXKinds walks FXKindCount rows of this table, so a row added or removed without changing the
// count stops the build instead of reading past the end or dropping a kind.
static_assert(std::size(FXKindDefinitions) == FXKindCount);

namespace {

constexpr float FXDrawDistance = 250.0f;  // every kind but "None"
constexpr uint32_t FXSpawnValue = 1;      // copied into each effect of the kind when spawned

}  // namespace

void LoadFXKinds() {
    for (int32_t k = 0; k < FXKindCount; ++k) {
        const FXKindDefinitionType& d = FXKindDefinitions[k];
        FXKindType& kind = FXKindList[k];
        kind.Name = d.Name;
        kind.Id = d.Id;
        kind.MeshName = d.MeshName;
        kind.FXModel = -1;
        if (k > 0) {
            // Several kinds name the same file ("Smoke01" serves five of them), so each load asks
            // for a new row; the changes made to that row below then belong to one kind alone.
            const int32_t row =
                Mesh.LoadMeshFile(MeshFolder + "FX/" + d.MeshName + ".fmx", TextFileSeed, /*loadAnew=*/true);
            if (d.Resident) Mesh.SetMeshSwappable(row, false);
            // Unit scales are skipped; of the built-in kinds only "Smuga01" (4, 6, 4), "Line01"
            // (8, 8, 8) and "Line02" (4, 4, 8) are resized.
            if (d.ScaleX != 1.0f || d.ScaleY != 1.0f || d.ScaleZ != 1.0f)
                Mesh.ScaleMesh(row, Vector3(d.ScaleX, d.ScaleY, d.ScaleZ), {.Mode = 1, .WriteSwap = true});
            // With depth writing off, an effect does not hide what is drawn behind it afterwards.
            Mesh.SetPartZWrite(row, /*part=*/-1, false);
            kind.FXModel = row;
        }
        kind.KindDrawState = -1;
        kind.FXViewDistance = k > 0 ? FXDrawDistance : 0.0f;
        kind.FXStartValue = FXSpawnValue;
    }
}

void FindFXTextures() {
    for (int32_t n = 0; n < FireTextureCount; ++n) {
        char name[16];
        // Two digits with a leading zero, so n = 7 looks up "Fire07". The 16 bytes hold the four
        // letters, the longest int and the closing zero.
        std::snprintf(name, sizeof name, "Fire%02d", n);
        FireTextures[n] = Mesh.FindTexture("FX", name);
    }
    FireBTexture = Mesh.FindTexture("FX", "FireB00");
    SmokeTexture = Mesh.FindTexture("FX", "Smoke00");
}

void FillGroundSoundList(const std::vector<std::string>& lines) {
    GroundSoundList.clear();
    GroundSoundList.reserve(lines.size());
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        GroundSoundItemType& sound = GroundSoundList.emplace_back();
        sound.Name = line.NextText();
        sound.Id = line.NextInt();
        sound.SoundName = line.NextText();
        // The lookup needs the name just read; the text is kept in the row beside the number found
        // for it.
        sound.Sound = Sound.FindSound(AmbientBank, sound.SoundName, /*exact=*/true);
        sound.Volume = line.NextFloat();
        sound.MinDistance = line.NextFloat();
        sound.MaxDistance = line.NextFloat();
        sound.Directional = line.NextFlagAbove0() ? 1 : 0;
        sound.Condition = line.NextByte();
        sound.Placement = line.NextByte();
        // The column is turned round: a value above 0 (loops) stores 0, anything else stores 1.
        sound.OneShot = line.NextFlagAbove0() ? 0 : 1;  // the file says whether it loops
        sound.AmbientSwitch = 0;
        sound.SourceValue = 1;
        sound.Playing = 0;
        sound.Attenuation = 1.0f;
        sound.SourcePoint = Vector3Type{};
    }
}

void FillGroundSkyList(const std::vector<std::string>& lines) {
    GroundSkyList.clear();
    GroundSkyList.reserve(lines.size());
    ForgetModelFolderListings();
    const std::string skyFolder = MeshFolder + "Sky/";
    std::vector<float> pairs;
    for (const std::string& text : lines) {
        CatalogueLineType line(text);
        SkyItemType& sky = GroundSkyList.emplace_back();
        sky.Name = line.NextText();
        sky.Id = line.NextInt();
        const int32_t model = LoadCatalogueModel(skyFolder, sky.Name, /*edited=*/false);
        sky.DomeModel = model;
        Mesh.SetPartZWrite(model, /*part=*/-1, false);
        Mesh.SetPartLighting(model, /*part=*/-1, false);
        // A negative count becomes 0, because cast to size_t it would ask for an enormous buffer.
        // The sky then simply has empty coordinate lists.
        const int32_t n = std::max(Mesh.GetPartVertexCount(model, 1), 0);
        pairs.assign(static_cast<size_t>(n) * 2, 0.0f);
        Mesh.GetPartTexCoords(model, 1, pairs.data(), n);
        sky.LayerCoords.resize(static_cast<size_t>(n));
        sky.NightCoords.resize(static_cast<size_t>(n));
        for (size_t v = 0; v < static_cast<size_t>(n); ++v) {
            // The pairs lie flat as u, v, u, v, so vertex v owns entries 2v and 2v + 1. A dome
            // coordinate of 0.5 becomes 1.5 for the cloud layers and 4.0 for the night layer.
            sky.LayerCoords[v] = {pairs[2 * v] * SkyLayerCoordScale, pairs[2 * v + 1] * SkyLayerCoordScale};
            sky.NightCoords[v] = {pairs[2 * v] * SkyNightCoordScale, pairs[2 * v + 1] * SkyNightCoordScale};
        }
    }
}

void LoadGroundSoundList(const std::string& path) {
    // The lines are read completely before the fill clears the list, which is why a file that
    // cannot be read leaves the old rows standing.
    FillGroundSoundList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
void LoadGroundSkyList(const std::string& path) {
    FillGroundSkyList(ReadCatalogueLines(path, CatalogueComments::Kept));
}
