// Character rigs: registration, loading of meshes, skeletons, samples and pose frames,
// the action and bone-slot tables, and posing, advancing and drawing a rig at a pose.
#include "graphics/UnitModel.h"

#include <cmath>
#include <filesystem>

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDrawDevice.h"
#include "graphics/UnitMesh_local.h"
#include "platform/DrawDevice.h"

// Turns registered model names into rigs that can be posed and drawn, all through one shared
// object. Names are registered first; LoadModels then loads the skeletons ahead of the models that
// use them, resolves every action code to an animation set and fills the bone-slot table. Per
// frame, AnimateModel advances a caller-owned pose and DrawModel evaluates that pose and draws it.
// The mesh and skeleton rows belong to the model, not to the instance, so every figure of a model
// shares them, and a bone query answers for whichever pose was applied last.
TModel Model;

namespace {

// Indexed by weapon class and glued onto action names, so the order must follow the WeaponClass
// constants and the spelling must match the set names in the model files.
const char* const Weapons[WeaponClassCount] = {"SwordShort", "SwordLongTwo", "SwordLongOne", "Bow",
                                               "Crossbow",   "Rifle",        "HeavyRifle",   "Launcher",
                                               "Howitzer",   "Sniper"};

// Rule A: the last four weapons fall back to the rifle; rule B: only the last one.
std::string RuleA(const std::string& family, int w) {
    // With family "Jump", the bow gives "JumpBow" while the howitzer gives "JumpRifle".
    return family + (w <= WeaponClassRifle ? Weapons[w] : "Rifle");
}
// With family "Stand", the howitzer keeps "StandHowitzer" and only the sniper becomes
// "StandRifle".
std::string RuleB(const std::string& family, int w) {
    return family + (w < WeaponClassSniper ? Weapons[w] : "Rifle");
}

// Builds one row per action code with three set names in order of preference: the exact one, then
// two substitutes. LoadModels tries them from left to right, so a rig with few animations still
// finds something near for most actions.
std::array<std::array<std::string, 3>, ActionCount> MakeAnimationNames() {
    std::array<std::array<std::string, 3>, ActionCount> t;
    auto same = [&](int code, const std::string& name) { t[size_t(code)] = {name, name, name}; };
    const char* stands[4] = {"Stand", "StandA", "StandB", "StandC"};
    for (int i = 0; i < 4; ++i) same(ActionStand + i, stands[i]);
    const char* moves[8] = {"WalkF", "WalkB", "WalkL", "WalkR", "RunF", "RunB", "RunL", "RunR"};
    // A sideways or backward move falls back to the forward walk and then to the forward run:
    // "RunL", "WalkF", "RunF".
    for (int i = 0; i < 8; ++i) t[size_t(ActionWalkF + i)] = {moves[i], "WalkF", "RunF"};
    const char* swims[7] = {"LadderUp", "LadderDown", "Swim",         "SwimStand",
                            "SwimDown", "SwimDive",   "SwimDiveStand"};
    for (int i = 0; i < 7; ++i) same(ActionLadderUp + i, swims[i]);
    // A family takes eleven consecutive codes: the bare action, then one per weapon class. Under
    // "Jump" the launcher's row reads "JumpLauncher", "JumpRifle", "Jump".
    auto family = [&](int code, const std::string& name) {
        same(code, name);
        for (int w = 0; w < WeaponClassCount; ++w)
            t[size_t(code + 1 + w)] = {name + Weapons[w], RuleA(name, w), name};
    };
    family(ActionJump, "Jump");
    family(ActionJumpLand, "JumpLand");
    family(ActionBlow, "Blow");
    family(ActionBlowLand, "BlowLand");
    family(ActionBlowDeadLand, "BlowDeadLand");
    const char* talks[4] = {"Talk", "TalkA", "TalkB", "TalkC"};
    for (int i = 0; i < 4; ++i) t[size_t(ActionTalk + i)] = {talks[i], "Talk", "Stand"};
    for (int w = 0; w < WeaponClassCount; ++w) {
        // There is no bare "Get" or "Put" to end on, so the second substitute simply repeats the
        // first.
        t[size_t(ActionGetWeapon + w)] = {std::string("Get") + Weapons[w], RuleA("Get", w), RuleA("Get", w)};
        t[size_t(ActionPutWeapon + w)] = {std::string("Put") + Weapons[w], RuleA("Put", w), RuleA("Put", w)};
        t[size_t(ActionStandWeapon + w)] = {std::string("Stand") + Weapons[w], RuleB("Stand", w), "Stand"};
        // The stand variants form blocks of one code per weapon class. The armed plain stand is
        // preferred to the unarmed variant, so the weapon stays in hand: "StandASniper",
        // "StandRifle", "StandA".
        for (int s = 1; s < 4; ++s)
            t[size_t(ActionStandWeapon + WeaponClassCount * s + w)] = {std::string(stands[s]) + Weapons[w],
                                                                       RuleB("Stand", w), stands[s]};
        t[size_t(ActionAttackWeapon + w)] = {std::string("Attack") + Weapons[w], RuleB("Attack", w),
                                             "Attack"};
        for (int d = 0; d < 4; ++d) {
            // One block of weapon classes per direction: direction 2 with weapon 3 lands 23 codes
            // after ActionWalkWeapon and is "WalkLBow".
            t[size_t(ActionWalkWeapon + WeaponClassCount * d + w)] = {std::string(moves[d]) + Weapons[w],
                                                                      RuleB(moves[d], w), moves[d]};
            // The first substitute for an armed run is the armed walk of the same direction, not
            // the bare run: "RunFBow", "WalkFBow", "RunF". IsDistinctRunAnimation exists to tell
            // such a borrowed walk from a real run.
            t[size_t(ActionRunWeapon + WeaponClassCount * d + w)] = {std::string(moves[4 + d]) + Weapons[w],
                                                                     RuleB(moves[d], w), moves[4 + d]};
        }
    }
    same(ActionUseFishingRod, "UseFishingRod");
    same(ActionDead, "Dead");
    return t;
}

// Names are compared without regard to case or surrounding blanks; both sides of a comparison have
// to pass through here.
std::string Key(const std::string& s) { return UpperCase(Trim(s)); }

}  // namespace

// Filled during static initialisation, so initialisers in other source files must not read it.
const std::array<std::array<std::string, 3>, ActionCount> AnimationNames = MakeAnimationNames();

// The row number is the bone slot, so rows must stay in step with the slot constants. Each row
// lists part names in the order LoadModels tries them. Several slots may end on one part: hair,
// moustache and beard all settle on "Head" when the rig has no part of their own.
const std::array<std::array<const char*, 3>, BoneSlotCount> BoneNames = {{
    {"None", "None", "None"},
    {"Head", "Head", "Head"},
    {"BodyH", "Chest", "Chest"},
    {"ShoulderL", "ShoulderL", "ShoulderL"},
    {"ArmLa", "ArmLa", "ArmLa"},
    {"ArmLb", "ArmLb", "ArmLb"},
    {"HandL", "HandL", "HandLa"},
    {"ShoulderR", "ShoulderR", "ShoulderR"},
    {"ArmRa", "ArmRa", "ArmRa"},
    {"ArmRb", "ArmRb", "ArmRb"},
    {"HandR", "HandR", "HandRa"},
    {"LegLa", "LLegA", "LLegA"},
    {"LegLb", "LLegB", "LLegB"},
    {"FootLa", "LFootA", "FootL"},
    {"FootLb", "LFootB", "LFootB"},
    {"LegRa", "RLegA", "RLegA"},
    {"LegRb", "RLegB", "RLegB"},
    {"FootRa", "RFootA", "FootR"},
    {"FootRb", "RFootB", "RFootB"},
    {"Main", "Main", "Main"},
    {"Hair", "Head", "Head"},
    {"Moustache", "Head", "Head"},
    {"Beard", "Head", "Head"},
    {"SwordShort", "SwordShort", "SwordShort"},
    {"SwordLong", "SwordLong", "SwordLong"},
    {"Bow", "Bow", "Bow"},
    {"Crossbow", "Crossbow", "Crossbow"},
    {"Rifle", "Rifle", "Rifle"},
    {"HeavyRifle", "Rifle", "Rifle"},
    {"Launcher", "Rifle", "Rifle"},
    {"Howitzer", "Rifle", "Rifle"},
    {"Sniper", "Rifle", "Rifle"},
    {"Shield", "Shield", "Shield"},
    {"SwordUse", "Gun", "Gun"},
    {"BowUse", "Gun", "Gun"},
    {"CrossbowUse", "Gun", "Gun"},
    {"RifleUse", "Gun", "Gun"},
    {"HeavyRifleUse", "Gun", "Gun"},
    {"LauncherUse", "Gun", "Gun"},
    {"HowitzerUse", "Gun", "Gun"},
    {"SniperUse", "Gun", "Gun"},
}};

bool ActionLoops(int32_t code) {
    // Relies on the plain moves, ladder and swim codes being contiguous; a code inserted among
    // them would loop as well.
    if (code >= ActionWalkF && code <= ActionSwimDiveStand) return code != ActionSwimDown;
    if (IsFamilyAction(code, FamilyBlow)) return true;
    // The attacks of the repeating guns.
    if (code == ActionAttackWeapon + WeaponClassRifle || code == ActionAttackWeapon + WeaponClassHeavyRifle ||
        code == ActionAttackWeapon + WeaponClassSniper)
        return true;
    return code >= ActionWalkWeapon && code <= LastRunWeaponAction;
}

// Registration and loading ---------------------------------------------------------------

void TModel::ClearModels() {
    // Forgets the registrations only. ModelInfo keeps its loaded rows until LoadModels empties it.
    ModelNames.clear();
    ModelSkeletonNames.clear();
    ModelPrecompute.clear();
    SkeletonNames.clear();
    SkeletonMeshes.clear();
    SkeletonRows.clear();
}

// The three model lists run in parallel, one entry per call. A skeleton shared by several models
// is listed once, so it is loaded once; a blank skeleton name means the model relies on its own
// file alone.
void TModel::AddModel(const std::string& name, const std::string& skeletonName, bool precompute) {
    ModelNames.push_back(name.substr(0, 255));
    ModelSkeletonNames.push_back(skeletonName.substr(0, 255));
    ModelPrecompute.push_back(precompute);
    if (Trim(skeletonName).empty()) return;
    for (const std::string& s : SkeletonNames)
        if (Key(s) == Key(skeletonName)) return;
    SkeletonNames.push_back(skeletonName.substr(0, 255));
}

// Rebuilds ModelInfo from the registrations. Rows come out in registration order, and the order of
// the stages matters: skeletons, then bone slots, action sets, samples and finally stored poses,
// each using what the earlier ones produced.
void TModel::LoadModels() {
    namespace fs = std::filesystem;
    const std::string folder = MeshFolder + "Model/";
    ModelInfo.clear();
    ShadowModel = Mesh.LoadMeshFile(folder + "Shadow.fmx", TextFileSeed, false);
    Mesh.SetMeshSwappable(ShadowModel, false);
    Mesh.ScaleMesh(ShadowModel, Vector3(0.8f, 0.8f, 0.8f), {.Mode = 1});

    // Kept parallel to SkeletonNames; -1 stands for not loaded.
    SkeletonMeshes.assign(SkeletonNames.size(), -1);
    SkeletonRows.assign(SkeletonNames.size(), -1);
    for (size_t i = 0; i < SkeletonNames.size(); ++i) {
        const std::string file = folder + Trim(SkeletonNames[i]) + ".fmx";
        const int32_t mesh = Mesh.LoadMeshFile(file, TextFileSeed, true);
        Mesh.SetMeshSwappable(mesh, false);
        const int32_t skeleton = Mesh.LoadSkeletonFile(file, TextFileSeed, -1);
        Mesh.BindSkeleton(skeleton, mesh, 1);
        SkeletonMeshes[i] = mesh;
        SkeletonRows[i] = skeleton;
    }

    for (size_t r = 0; r < ModelNames.size(); ++r) {
        ModelInfoType info;
        info.Name = ModelNames[r];
        const std::string file = folder + Trim(info.Name) + ".fmx";
        info.MeshRow = Mesh.LoadMeshFile(file, TextFileSeed, false);
        Mesh.SetMeshSwappable(info.MeshRow, false);
        // Stays -1 when the model names no skeleton; otherwise it becomes the row of the shared
        // skeleton, handed to LoadSkeletonFile with the model's own file.
        int32_t motion = -1;
        if (!Trim(ModelSkeletonNames[r]).empty())
            for (size_t i = 0; i < SkeletonNames.size(); ++i)
                if (Key(SkeletonNames[i]) == Key(ModelSkeletonNames[r])) {
                    motion = SkeletonRows[i];
                    break;
                }
        const int32_t sk = Mesh.LoadSkeletonFile(file, TextFileSeed, motion);
        info.SkeletonRow = sk;
        Mesh.BindSkeleton(sk, info.MeshRow, 1);

        // The slot table is shared by all models: the first model that has a matching part settles
        // the slot, and later ones skip it. The bone queries apply that part number to every row,
        // so rigs need the same part numbering for the slots they share.
        for (int32_t slot = 1; slot < BoneSlotCount && sk >= 0; ++slot) {
            if (BoneSlotParts[size_t(slot)] >= 0) continue;
            int32_t part = -1;
            for (int n = 0; n < 3 && part < 0; ++n)
                part = Mesh.FindPart(sk, BoneNames[size_t(slot)][size_t(n)], true);
            if (part < 0) continue;
            BoneSlotParts[size_t(slot)] = part;
            BoneFrameType& f = BoneRestFrames[size_t(slot)];
            // The rest frame is read here, before the sampling and pose storing further down move
            // the skeleton's parts.
            Mesh.GetPartWorldPosition(sk, part, 0, 1, f.Position);
            Mesh.GetPartWorldOrientation(sk, part, 0, f.Direction, f.Up);
        }

        for (int32_t code = 0; code < ActionCount; ++code) {
            // The level records which name matched: 0 exact, 1 or 2 a substitute. A rig without
            // "RunFBow" but with "WalkFBow" gets level 1. When nothing matches, the level is 2 and
            // the set stays negative, so the level alone does not prove that a set exists.
            int32_t level = 0, set = Mesh.FindAnimation(sk, AnimationNames[size_t(code)][0]);
            if (set < 0) level = 1, set = Mesh.FindAnimation(sk, AnimationNames[size_t(code)][1]);
            if (set < 0) level = 2, set = Mesh.FindAnimation(sk, AnimationNames[size_t(code)][2]);
            info.FallbackLevel[size_t(code)] = level;
            info.ActionSets[size_t(code)] = set;
            Mesh.SetAnimationLoop(sk, set, ActionLoops(code));
        }

        // Samples: from the cache when it fits this model and is not older than it, else
        // sampled now and the cache written (a failed write leaves them in memory only).
        const std::string cache = folder + Trim(info.Name) + ".mrp";
        bool cached = false;
        if (sk >= 0) {
            const std::string cachePath = ResolvePathNoCase(cache), modelPath = ResolvePathNoCase(file);
            std::error_code e1, e2;
            // The error codes are tested after both times have been read. If either cannot be
            // read, the cache does not count as stale and ReadShadowAnimation decides whether it
            // is usable.
            const bool stale = !cachePath.empty() && !modelPath.empty() &&
                               fs::last_write_time(cachePath, e1) < fs::last_write_time(modelPath, e2) &&
                               !e1 && !e2;
            if (!cachePath.empty() && !stale) cached = Mesh.ReadShadowAnimation(sk, cache);
            if (!cached) {
                for (int32_t code = 0; code < ActionCount; ++code) {
                    const int32_t set = info.ActionSets[size_t(code)];
                    // Skips actions without a set and sets that already report a sampling step;
                    // several codes may share one set.
                    if (set < 0 || Mesh.GetAnimationStep(sk, set) != 0) continue;
                    // BakeShadowAnimation is given no set, so the one to bake has to be made
                    // current first.
                    Mesh.SetAnimation(sk, set, true);
                    Mesh.BakeShadowAnimation(sk, 1);
                }
                if (!Mesh.WriteShadowAnimation(sk, cache)) WriteEngineLog("Cannot write " + cache);
            }
        }

        // Evaluates every action at steps of PoseFrameStep and stores the poses, so that drawing
        // can pick one by number instead of evaluating the animation.
        if (ModelPrecompute[r] && sk >= 0) {
            for (int32_t code = 0; code < ActionCount; ++code) {
                Mesh.SetAnimation(sk, info.ActionSets[size_t(code)], false);
                // The length is taken from the set that is current after the call, as the resolved
                // set may be -1.
                const int32_t current = Mesh.ModelLibrary[size_t(sk)].CurrentSet;
                const float length = Mesh.GetAnimationLength(sk, current);
                // With a step of 0.5, a length of 9.8 rounds to 10 and gives (10 + 1) / 0.5 = 22
                // poses, numbered 0 to 21.
                const int32_t frames = int32_t(std::nearbyint((std::nearbyint(length) + 1) / PoseFrameStep));
                Mesh.ApplyAnimation(sk, 0);
                // Pose 0 is stored whatever the count, and its index becomes the action's base.
                // The rest must follow without a gap, because AnimateModel and DrawModel look for
                // pose k at this base plus k.
                info.FirstFrame[size_t(code)] = Mesh.StorePose(sk, true);
                for (int32_t k = 1; k < frames; ++k) {
                    Mesh.ApplyAnimation(sk, float(k) * PoseFrameStep);
                    Mesh.StorePose(sk, true);
                }
            }
        } else {
            // Also taken by a model without a skeleton row, whatever its precompute flag.
            for (int32_t code = 0; code < ActionCount; ++code)
                info.FirstFrame[size_t(code)] = code < 4 ? -1 : 0;
        }
        // Added even when loading gave negative rows, so that a row number still equals the order
        // of registration. The posing and drawing methods test for those negative rows themselves.
        ModelInfo.push_back(std::move(info));
    }
}

// Queries -------------------------------------------------------------------------------

int32_t TModel::FindModel(const std::string& name) const {
    // Searches the loaded models, not the registered names; among duplicates the first wins.
    const std::string key = Key(name);
    for (size_t i = 0; i < ModelInfo.size(); ++i)
        if (Key(ModelInfo[i].Name) == key) return int32_t(i);
    return -1;
}

// Only the exact names are searched, not the substitutes. An unknown name gives 0, which is itself
// a valid code, so a caller cannot tell the two apart.
int32_t TModel::AnimationCode(const std::string& name) const {
    const std::string key = Key(name);
    for (int32_t code = 0; code < ActionCount; ++code)
        if (UpperCase(AnimationNames[size_t(code)][0]) == key) return code;
    return 0;
}

int32_t TModel::SetOf(const ModelInfoType& info, int32_t code) const {
    return ValidCode(code) ? info.ActionSets[size_t(code)] : -1;
}

// An action code past the table has no frames: -1 keeps any frame index below 0 or off
// the end of the memo, so the evaluation runs without one.
int32_t TModel::FirstFrameOf(const ModelInfoType& info, int32_t code) const {
    // The offset is large enough to survive the addition of a frame number: frame 500 becomes
    // -999500, still negative.
    return ValidCode(code) ? info.FirstFrame[size_t(code)] : -1000000;
}

bool TModel::HasModelAnimation(int32_t row, int32_t code) const {
    return ValidRow(row) && SetOf(ModelInfo[size_t(row)], code) >= 0;
}

int32_t TModel::GetModelAnimationSet(int32_t row, int32_t code) const {
    return ValidRow(row) ? SetOf(ModelInfo[size_t(row)], code) : -1;
}

int32_t TModel::GetAnimationFallback(int32_t row, int32_t code) const {
    // An invalid row or code gives 0, the same answer as an exact match; HasModelAnimation tells
    // them apart.
    return ValidRow(row) && ValidCode(code) ? ModelInfo[size_t(row)].FallbackLevel[size_t(code)] : 0;
}

bool TModel::IsDistinctRunAnimation(int32_t row, int32_t code) const {
    if (!ValidRow(row) || code < 188 || code > 226) return false;
    // Compares the action with the one 40 codes below it, for instance 188 with 148. If both
    // resolved to the same set, the run is only a borrowed walk and the answer is false.
    const int32_t set = SetOf(ModelInfo[size_t(row)], code);
    return set >= 0 && set != SetOf(ModelInfo[size_t(row)], code - 40);
}

float TModel::GetModelAnimationSpeed(int32_t row, int32_t code) const {
    if (!ValidRow(row)) return 0;
    return Mesh.GetAnimationSpeed(ModelInfo[size_t(row)].SkeletonRow, SetOf(ModelInfo[size_t(row)], code));
}

float TModel::GetModelAnimationLength(int32_t row, int32_t code) const {
    if (!ValidRow(row)) return 0;
    return Mesh.GetAnimationLength(ModelInfo[size_t(row)].SkeletonRow, SetOf(ModelInfo[size_t(row)], code));
}

float TModel::GetPoseAnimationLength(int32_t row, const PoseStateType& pose) const {
    return GetModelAnimationLength(row, pose.Action);
}

bool TModel::ModelAnimationEnded(int32_t row, const PoseStateType& pose) const {
    // The tolerance works both ways: with a length of 12, a time of 11.995 counts as ended and
    // 11.98 does not.
    return ValidRow(row) && std::fabs(pose.AnimationTime - GetPoseAnimationLength(row, pose)) < 0.01f;
}

int32_t TModel::FindModelPart(int32_t row, const std::string& name) const {
    return ValidRow(row) ? Mesh.FindPart(ModelInfo[size_t(row)].SkeletonRow, name, true) : -1;
}

Vector3Type TModel::GetModelPartPosition(int32_t row, int32_t part, float scale) const {
    Vector3Type p;
    if (ValidRow(row)) Mesh.GetPartWorldPosition(ModelInfo[size_t(row)].SkeletonRow, part, -1, scale, p);
    return p;
}

void TModel::GetModelPartOrientation(int32_t row, int32_t part, Vector3Type& direction,
                                     Vector3Type& up) const {
    // Set first, so an invalid row still leaves the caller with a usable frame facing along z.
    direction = Vector3(0, 0, 1);
    up = Vector3(0, 1, 0);
    if (ValidRow(row))
        Mesh.GetPartWorldOrientation(ModelInfo[size_t(row)].SkeletonRow, part, -1, direction, up);
}

Vector3Type TModel::GetBonePosition(int32_t row, int32_t slot, float scale) const {
    // Slot 0 is "None" and never has a part.
    if (slot < 1 || slot >= BoneSlotCount) return Vector3Type{};
    return GetModelPartPosition(row, BoneSlotParts[size_t(slot)], scale);
}

void TModel::GetBoneOrientation(int32_t row, int32_t slot, Vector3Type& direction, Vector3Type& up) const {
    // A slot out of range is passed on as part -1 instead of returning early, so both outputs are
    // still written.
    GetModelPartOrientation(row, slot >= 1 && slot < BoneSlotCount ? BoneSlotParts[size_t(slot)] : -1,
                            direction, up);
}

BoneFrameType TModel::GetBoneRestFrame(int32_t slot) const {
    return slot >= 1 && slot < BoneSlotCount ? BoneRestFrames[size_t(slot)] : BoneFrameType{};
}

// Posing and drawing ----------------------------------------------------------------------

Vector3Type TModel::Flatten(const Vector3Type& forward) const {
    // Dropping the height keeps rigs upright however the view is pitched: (3, 5, 4) becomes (0.6,
    // 0, 0.8).
    return VectorNormalize(Vector3(forward.x, 0, forward.z));
}

// Removes the sideways shift the animation gives part 1 and keeps its rise and fall; horizontal
// travel comes from the pose's position instead. It has to run after ApplyAnimation, and the
// callers read the root motion before it.
void TModel::KeepHeightOnly(int32_t skeleton) {
    float x = 0, y = 0, z = 0;
    Mesh.GetPartPosition(skeleton, 1, x, y, z);
    Mesh.SetPartPosition(skeleton, 1, 0, y, 0);
}

// Sets skeleton and mesh to a pose without advancing time, drawing or changing the pose. Useful
// before bone queries, which read whatever the skeleton holds now.
void TModel::PoseModel(int32_t row, const PoseStateType& pose) {
    if (!ValidRow(row)) return;
    ModelInfoType& info = ModelInfo[size_t(row)];
    const int32_t sk = info.SkeletonRow;
    if (sk < 0) return;
    const Vector3Type forward = Flatten(pose.Forward), up = Vector3(0, 1, 0);
    Mesh.SetAnimation(sk, SetOf(info, pose.Action), false);
    Mesh.ApplyAnimation(sk, pose.AnimationTime, {.UseSamples = false});
    info.RootMotion = Mesh.GetRootMotion(sk, 0);
    KeepHeightOnly(sk);
    for (int32_t m : {sk, info.MeshRow}) {
        Mesh.SetPartPosition(m, 0, pose.Position.x, pose.Position.y, pose.Position.z);
        Mesh.SetPartOrientation(m, 0, forward, up);
    }
}

void TModel::AnimateModel(int32_t row, PoseStateType& pose, bool useFrames, float speedFactor, float step) {
    if (!ValidRow(row)) return;
    ModelInfoType& info = ModelInfo[size_t(row)];
    const int32_t sk = info.SkeletonRow;
    if (sk < 0) return;
    // The stands are posed here even when the caller asked for no frames.
    if (pose.Action <= ActionStandC) useFrames = true;  // the four stands
    const Vector3Type forward = Flatten(pose.Forward), up = Vector3(0, 1, 0);
    pose.Forward = forward;
    pose.Up = up;
    // The skeleton's root starts at the pose's position, so that after advancing, the difference
    // between the two is the distance travelled.
    Mesh.SetPartPosition(sk, 0, pose.Position.x, pose.Position.y, pose.Position.z);
    Mesh.SetPartOrientation(sk, 0, forward, up);
    Mesh.SetAnimation(sk, SetOf(info, pose.Action), false);
    // The time comes from the pose because the skeleton is shared and may still hold another
    // figure's time.
    Mesh.SetAnimationTime(sk, pose.AnimationTime);

    const int32_t set = Mesh.ModelLibrary[size_t(sk)].CurrentSet;
    const float speed = Mesh.GetAnimationSpeed(sk, set), length = Mesh.GetAnimationLength(sk, set);
    // Splits a step that would overrun the whole set. With step 3, speed 2 and length 2, the
    // advance of 6 is halved twice to 1.5, giving 4 rounds of 0.75; the total step is still 3.
    int32_t count = 1;
    // Halving stops where a step fits the set; the bound keeps a lying speed or a
    // near-zero length from looping for ever.
    if (length > 0)
        while (step * speed > length && count < (1 << 20)) count *= 2, step /= 2;
    // Moves only the time and the root. The other parts keep their old pose until the frame branch
    // below or DrawModel evaluates them.
    for (int32_t i = 0; i < count; ++i)
        Mesh.AdvanceAnimation(sk, step, {.PoseParts = false, .UseSamples = false, .RootTrackOnly = true});
    pose.AnimationTime = Mesh.GetAnimationTime(sk);
    if (useFrames) {
        // With a base of 40 and a time of 2.7 steps, the stored pose is number 42. DrawModel
        // computes the same index and must stay in agreement.
        const int32_t frame =
            TruncFloat(pose.AnimationTime / PoseFrameStep) + FirstFrameOf(info, pose.Action);
        Mesh.ApplyAnimation(sk, pose.AnimationTime, {.UseSamples = false, .MemoFrame = frame});
    }
    info.RootMotion = Mesh.GetRootMotion(sk, 0);
    Vector3Type body;
    Mesh.GetPartPosition(sk, 0, body.x, body.y, body.z);
    const Vector3Type old = pose.Position;
    // Scales the distance covered, not the animation time: moving from 10 to 12 with a factor of
    // 0.5 ends at 11, and a factor of 0 animates on the spot.
    pose.Position = VectorAdd(old, VectorScale(VectorSubtract(body, old), speedFactor));
    KeepHeightOnly(sk);
}

// Evaluates the pose afresh, since another figure of the same model may have used the skeleton in
// between. The pose itself is not changed.
void TModel::DrawModel(int32_t row, const PoseStateType& pose, const ModelDrawType& how) {
    const bool useFrames = how.UseFrames;
    if (!ValidRow(row)) return;
    ModelInfoType& info = ModelInfo[size_t(row)];
    const int32_t sk = info.SkeletonRow, mesh = info.MeshRow;
    if (sk < 0 || mesh < 0) return;
    Mesh.BindSkeleton(sk, mesh, 1);
    Mesh.SetAnimation(sk, SetOf(info, pose.Action), false);
    // Without frames the index is -1, and ApplyAnimation is told to use the samples instead.
    const int32_t frame =
        useFrames ? TruncFloat(pose.AnimationTime / PoseFrameStep) + FirstFrameOf(info, pose.Action) : -1;
    Mesh.ApplyAnimation(
        sk, pose.AnimationTime,
        {.InterpolateSamples = how.InterpolateSamples, .UseSamples = !useFrames, .MemoFrame = frame});
    info.RootMotion = Mesh.GetRootMotion(sk, 0);
    KeepHeightOnly(sk);
    // With no stored frame to refer to, the pose just evaluated is stored for this draw. This
    // comes after KeepHeightOnly, so the stored pose has no sideways shift, and before the root is
    // moved to its place in the world.
    if (!useFrames) Mesh.StorePose(sk, false);
    const Vector3Type forward = Flatten(pose.Forward), up = Vector3(0, 1, 0);
    Mesh.SetPartPosition(sk, 0, pose.Position.x, pose.Position.y, pose.Position.z);
    // Only the mesh is lifted by the root motion: at height 5 with a root motion of 0.3 it stands
    // at 5.3 while the skeleton stays at 5.
    Mesh.SetPartPosition(mesh, 0, pose.Position.x, pose.Position.y + info.RootMotion.y, pose.Position.z);
    Mesh.SetPartOrientation(sk, 0, forward, up);
    Mesh.SetPartOrientation(mesh, 0, forward, up);
    // Depth writing is switched on at the device, not in the part's flag: a part drawn before
    // may have left it off, and a caller's SetModelZWrite(false) must survive the draw.
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::ZWriteEnable, 1);
    // The scale is set on every draw because the mesh is shared, and the last figure may have had
    // another size.
    Mesh.ScaleMesh(mesh, Vector3(how.Scale, how.Scale, how.Scale), {.Part = 1});
    Mesh.DrawMesh(mesh,
                  {.Part = 1, .LightMode = how.LightMode, .LightColor = how.LightColour, .Pose = frame});
}

void TModel::SetModelTexture(int32_t row, int32_t texture) {
    // Part 1 is the part DrawModel draws. The texture stays on the shared mesh, so figures of one
    // model with different textures need this call before each draw.
    if (ValidRow(row)) Mesh.SetPartTextures(ModelInfo[size_t(row)].MeshRow, 1, texture, -1);
}

void TModel::SetModelZWrite(int32_t row, bool value) {
    if (ValidRow(row)) Mesh.SetPartZWrite(ModelInfo[size_t(row)].MeshRow, 1, value);
}

void TModel::Reset() {
    *this = TModel();  // a member added later is put back too
    // -1 marks a slot as unsettled, which is what LoadModels tests for; 0 would read as a part
    // already found. LoadModels does not clear the table itself, so slots settled by an earlier
    // load last until this reset.
    BoneSlotParts.fill(-1);
}

void ResetModel() { Model.Reset(); }

// Runs Reset once at start-up, so the slots read as empty before any model is loaded. It must stay
// below the definition of Model, as objects in one source file are initialised in order.
static const bool ModelTablesReady = (Model.Reset(), true);
