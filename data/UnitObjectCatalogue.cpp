/*
 * Builds the object types from catalogue lines and prepares their models. For each line
 * AddObjectType reads the columns, LoadObjectModel then loads and edits one detail level after
 * another, and FinishObjectType adds what needs the finished levels: skeleton, radius, animations
 * and defaults. The levels share their index across several parallel lists of the type, and level
 * 0 also supplies the clip parts, skeleton and animation numbers. Filling empties
 * GroundObjectList, so the item catalogue, which appends its own types there, has to be filled
 * afterwards.
 */
#include "data/UnitObjectCatalogue.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRecords.h"
#include "base/UnitSettings.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCatalogueReader.h"
#include "data/UnitCatalogues_local.h"
#include "graphics/UnitMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// The position counts: FinishObjectType stores the animation found for name k at
// DriveAnimations[k] and takes entry 0 as UseAnimation and entry 1 as WorkAnimation.
const char* const DriveAnimationNames[DriveAnimationCount] = {
    "DriveS", "DriveF", "DriveB", "DriveL", "DriveR", "DriveFL", "DriveFR", "DriveBL", "DriveBR"};

namespace {

constexpr int32_t VehicleClipLayer = 4;

bool PartOneUnpickable(uint8_t kind) { return kind == ObjectKindSway || IsNearSplitKind(kind); }

// Every colour of the part becomes white, with the old grey level as its alpha: the glow
// models draw their light as transparency.
void GlowColours(int32_t model, int32_t part) {
    MeshDiffuseType colours = Mesh.GetPartDiffuse(model, part);
    for (uint32_t& c : colours) {
        // Plain average of the three channels: 0x204060 gives (32 + 64 + 96) / 3 = 64, so the
        // colour becomes 0x40FFFFFF. A second pass would find white and give alpha 255, which is
        // why glow models are loaded as edited copies.
        const uint32_t grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
        c = grey << 24 | 0x00FFFFFFu;
    }
    Mesh.SetPartColors(model, part, colours, /*writeSwap=*/false);
}

// The baked shadow part keeps its colour and takes its grey level as alpha.
void ShadowPartAlpha(int32_t model, int32_t part) {
    MeshDiffuseType colours = Mesh.GetPartDiffuse(model, part);
    for (uint32_t& c : colours) {
        const uint32_t grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
        // The colour bits stay, so 0x204060 becomes 0x40204060 and a repeated pass gives the same
        // result.
        c = grey << 24 | (c & 0x00FFFFFFu);
    }
    Mesh.SetPartColors(model, part, colours, /*writeSwap=*/false);
}

bool NamesModel(const std::string& name) { return !name.empty() && name != "-"; }

// Hidden parts "Clip_01", "Clip_02", ... of the first model, until the first gap.
void FindClipParts(ObjectItemType& type, int32_t model) {
    // The leading -1 fills index 0, so that entry n is the part named with number n.
    type.ClipParts = {-1};
    for (int32_t n = 1;; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "Clip_%02d", n);
        const int32_t part = Mesh.FindPart(model, name, /*exact=*/true);
        // With Clip_01, Clip_02 and Clip_04 the list ends after two parts, and Clip_04 stays as it
        // was.
        if (part < 0) break;
        type.ClipParts.push_back(part);
        Mesh.SetPartVisible(model, part, false);
        Mesh.SetPartPickable(model, part, false);
    }
}

// Loads and prepares level i of the type (its name is already in ModelNames[i]).
void LoadObjectModel(ObjectItemType& type, size_t i) {
    const std::string& name = type.ModelNames[i];
    const bool scaled = type.Scale != 1.0f;
    // Decided before loading, because scaling and the glow colours change the model's own data,
    // which other types may share.
    const bool edited = scaled || type.Kind == ObjectKindGlow;
    // A level without a model keeps its place with row -1, so the parallel lists stay aligned.
    const int32_t row = NamesModel(name) ? LoadCatalogueModel(MeshFolder, name, edited) : -1;
    type.Models[i] = row;
    Mesh.UseMesh(row, /*build=*/false);  // resident only: the buffers wait for the first draw
    if (PartOneUnpickable(type.Kind)) {
        Mesh.SetPartPickable(row, 1, false);
    } else if (type.Kind == ObjectKindGlow) {
        // Starts at 2: part 1 keeps its colours.
        for (int32_t p = 2; p < Mesh.GetPartCount(row); ++p) GlowColours(row, p);
    }
    if (scaled) Mesh.ScaleMesh(row, Vector3(type.Scale, type.Scale, type.Scale), {.Mode = 1});
    // Three spellings are tried in turn; for a model "Tree" they are "Shadow", "Tree_Shadow" and
    // "Tree-Shadow".
    int32_t shadow = Mesh.FindPart(row, "Shadow", /*exact=*/false);
    if (shadow < 0) shadow = Mesh.FindPart(row, name + "_Shadow", /*exact=*/false);
    if (shadow < 0) shadow = Mesh.FindPart(row, name + "-Shadow", /*exact=*/false);
    type.ShadowPart[i] = shadow;
    // One level with a shadow part is enough to switch the whole type, even if its catalogue
    // column said otherwise.
    if (shadow >= 0) type.PartByPart = true;
    type.TintMemo[i] = 255;
    if (i == 0) FindClipParts(type, row);
    if (shadow >= 0) ShadowPartAlpha(row, shadow);
    if (type.Kind == ObjectKindFogged) Mesh.SetPartZWrite(row, /*part=*/-1, false);
    if (IsSplitKind(type.Kind) && i == 0) {
        Mesh.SetPartZWrite(row, 1, false);
        type.PartByPart = true;
    }
    // Part 1 is the usual choice; part 2 stands in when part 1 has no vertices.
    type.LinePart[i] = Mesh.GetPartVertexCount(row, 1) <= 0 ? 2 : 1;
    if (i == 0) Mesh.SetPartLightMode(row, /*part=*/-1, type.PartLightModes);
    // The colour changes above were made with writeSwap off, so this one write has to follow all
    // the edits and come before the release.
    Mesh.WriteMeshToSwap(row);
    Mesh.ReleaseMesh(row, /*keep=*/false);
}

// The number is looked up in the first model but set on every level, so the levels need their
// animations in the same order.
void SetEveryModelAnimation(const ObjectItemType& type, int32_t set) {
    for (int32_t row : type.Models) Mesh.SetAnimation(row, set, /*restart=*/false);
}

// What follows the models: skeleton, radius, clip layer, animations, defaults.
void FinishObjectType(ObjectItemType& type) {
    const int32_t first = type.Models.empty() ? -1 : type.Models[0];
    type.FrameModel = -1;
    if (first >= 0) {  // the skeleton comes from the first model's file, so only when that exists
        type.FrameModel = Mesh.LoadSkeletonFile(MeshFolder + type.ModelNames[0] + ".fmx", TextFileSeed,
                                                /*motionSource=*/-1);
        // The skeleton takes the same factor as the models, or the two would no longer fit.
        if (type.Scale != 1.0f)
            Mesh.ScaleMesh(type.FrameModel, Vector3(type.Scale, type.Scale, type.Scale), {.Mode = 1});
    }
    // The factor is now part of the geometry. Resetting it has to wait until every level and the
    // skeleton have used it: a column of 2.0 doubles them all and leaves 1.0 here.
    type.Scale = 1.0f;
    // Measured after scaling, so the radius already includes the factor.
    type.Radius = ModelRadius(first);
    type.ClipLayer = 1;
    type.DriveAnimations.fill(-1);
    if (type.Kind == ObjectKindVehicle) {
        type.ClipLayer = VehicleClipLayer;
        for (int32_t k = 0; k < DriveAnimationCount; ++k)
            type.DriveAnimations[k] = Mesh.FindAnimation(first, DriveAnimationNames[k]);
        type.UseAnimation = type.DriveAnimations[0];
        type.WorkAnimation = type.DriveAnimations[1];
        SetEveryModelAnimation(type, type.DriveAnimations[0]);
    } else {
        if (type.Kind == ObjectKindSteered) type.ClipLayer = VehicleClipLayer;
        type.UseAnimation = Mesh.FindAnimation(first, "Use");
        SetEveryModelAnimation(type, type.UseAnimation);
        type.WorkAnimation = Mesh.FindAnimation(first, "Work");
        // "Work" replaces "Use" on the models when it exists; without it they stay on "Use".
        if (type.WorkAnimation >= 0) SetEveryModelAnimation(type, type.WorkAnimation);
    }
    SetObjectTypeDefaults(type);
    // These two depend on the kind, so they are set here and not in SetObjectTypeDefaults, which
    // item-made types use as well.
    type.DeepLimit = type.Kind == ObjectKindVehicle ? -3.0f : 0.0f;
    type.InsideCameraDistance = type.Kind == ObjectKindVehicle ? 4.0f * CameraDistance : 0.0f;
    SizePartEventLines(type, first);
}

void AddObjectType(const std::string& text) {
    CatalogueLineType line(text);
    ObjectItemType& type = GroundObjectList.emplace_back();
    type.Name = line.NextText();
    type.ScriptName = line.NextText();
    if (type.ScriptName.empty()) type.ScriptName = type.Name;
    type.TypeNumber = line.NextInt();
    type.DescText = line.NextText();
    type.Scale = line.NextFloat();
    type.Kind = line.NextByte();
    type.FirstFlag = line.NextFlagAbove0();
    const int32_t shadow = line.NextInt();
    type.CastsShadow = shadow > 0;
    type.CastShadow = static_cast<uint8_t>(shadow);
    type.CastShadowForcible = true;
    type.PartByPart = line.NextFlagAbove0();
    type.PartLightModes = line.NextByte();
    type.Overburn = true;
    // Two switches in one number: 1 sets SolidFlag, 2 sets SurfaceFlag, 3 sets both.
    const int32_t rays = line.NextInt();
    type.SolidFlag = (rays & 1) != 0;
    type.SurfaceFlag = (rays & 2) != 0;
    type.VisibleSwitch = type.VisibleSwitchDefault = line.NextFlagNonZero();
    type.EnabledSwitch = type.EnabledSwitchDefault = line.NextFlagNonZero();
    type.DistanceMode = line.NextByte();
    const int32_t count = line.NextCount();
    const float distanceScale = SystemSettings.VIEWDISTSCALE;
    type.ModelNames.reserve(size_t(count));
    type.LodDistances.reserve(size_t(count));
    type.FrontModes.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        type.ModelNames.push_back(line.NextText());
        // The view distance setting is multiplied in while reading: 50 at a setting of 1.5 is
        // stored as 75. A later change of the setting reaches the types only when the list is
        // filled again.
        type.LodDistances.push_back(line.NextFloat() * distanceScale);
        type.FrontModes.push_back(line.NextByte());
    }
    // This column follows the model columns, so its place in the line depends on the count.
    type.Color = line.NextColour(/*opaque=*/false);

    // The lists get their full size first, because LoadObjectModel writes to them by index.
    type.Models.assign(type.ModelNames.size(), -1);
    type.ShadowPart.assign(type.ModelNames.size(), -1);
    type.TintMemo.assign(type.ModelNames.size(), 255);
    type.LinePart.assign(type.ModelNames.size(), 1);
    type.ClipParts = {-1};
    for (size_t i = 0; i < type.ModelNames.size(); ++i) LoadObjectModel(type, i);
    FinishObjectType(type);
}

}  // namespace

float ModelRadius(int32_t model) {
    float b[6];
    Mesh.GetMeshBounds(model, /*transformed=*/false, b);
    // Only four of the six bounds count: for -2, 1, 0, 9, -1, 3 the result is 3, and the 9 is
    // passed over. Absolute values make it a distance from the model's origin, not half its width.
    return std::max({std::fabs(b[0]), std::fabs(b[1]), std::fabs(b[4]), std::fabs(b[5])});
}

// Runs after the columns have been read, here and for types made from items, so it must set only
// fields that no column fills; otherwise it would overwrite the catalogue's value.
void SetObjectTypeDefaults(ObjectItemType& type) {
    type.DescHeight = 0.0f;
    type.SelectionDist = 1.0f;
    type.DescShow = false;
    type.DescColor = SystemSettings.DESCCOLOR;
    type.EventNearDist = type.EventFarDist = 0.0f;
    type.DistScaleMode = 0;
    type.LightingOn = true;
    type.HealthMax = 100.0f;
    type.HealthArmor = 0.0f;
    type.Work = false;
    type.GravityFactor = 1.0f;
    type.ThrowFactor = 0.0f;
    type.Collision = type.WaterReflection = type.DiffuseAlpha = false;
    type.StrategyMode = type.AlwaysVisible = type.AlwaysRender = false;
    type.SoundStep = -1;
    type.NewHeightOffset = 0.0f;
    type.NewScale = 1.0f;
    type.NewPart = 1;
    type.MoveMode = 0;
    type.MoveSounds.fill(-1);
    type.EventLine = NoEventLines<ObjectEventCount>();
}

void SizePartEventLines(ObjectItemType& type, int32_t model) {
    // A negative count is raised to 0 first; cast directly to size_t it would become a huge size.
    const size_t parts = static_cast<size_t>(std::max(Mesh.GetPartCount(model), 0));
    for (std::vector<int32_t>* lines : {&type.OverPartLine, &type.UnderPartLine, &type.StepPartLine,
                                        &type.OverOutPartLine, &type.UnderOutPartLine, &type.StepOutPartLine})
        lines->assign(parts, -1);
}

void FillGroundObjectList(const std::vector<std::string>& lines) {
    GroundObjectList.clear();
    GroundObjectList.reserve(lines.size());
    ForgetModelFolderListings();
    for (const std::string& line : lines) AddObjectType(line);
}

void LoadGroundObjectList(const std::string& path) {
    // Comment lines are skipped here, while the ground and item catalogues keep them.
    FillGroundObjectList(ReadCatalogueLines(path, CatalogueComments::Skipped));
}
