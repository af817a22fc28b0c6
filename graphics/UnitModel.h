// Character rigs: skinned character models driven by a skeleton, posed by game action.
// Per rig, each of the 230 action codes is played by an animation set of the skeleton
// found by name (with two fallback names); 40 named bone slots give the skeleton parts
// that hair, armour and weapons hang from. Rigs are addressed by their row in ModelInfo.
//
// Bone slots are resolved once for all rigs, on the first skeleton that names them, and
// kept after that: every skeleton of the data must give a slot's name to the same part
// in the same rest pose.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/UnitActions.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Map.h"
#include "base/UnitMath.h"

constexpr float PoseFrameStep = 1.0f;

extern const std::array<std::array<std::string, 3>, ActionCount> AnimationNames;  // primary, fallbacks
extern const std::array<std::array<const char*, 3>, BoneSlotCount> BoneNames;
bool ActionLoops(int32_t code);  // the loop flag the rigs give an action's set

struct BoneFrameType {
    Vector3Type Position, Direction, Up;
    float Extra[3] = {};
};

struct ModelInfoType {
    std::string Name;
    int32_t MeshRow = -1;
    int32_t SkeletonRow = -1;
    std::array<int32_t, ActionCount> FallbackLevel{};
    std::array<int32_t, ActionCount> ActionSets{};
    Vector3Type RootMotion;
    std::array<int32_t, ActionCount> FirstFrame{};
};

// How DrawModel draws a rig's skin.
struct ModelDrawType {
    int32_t LightMode = 0;               // as DrawMesh takes it
    float Scale = 1;                     // of the skin's part 1
    uint32_t LightColour = 0xFFFFFFFFu;  // the light levels' colour
    bool UseFrames = false;              // the precomputed frames in place of the animation's samples
    bool InterpolateSamples = true;      // between the samples (without frames)
};

class TModel {
  public:
    TModel() = default;
    TModel(const TModel&) = delete;
    TModel& operator=(const TModel&) = delete;

    std::vector<std::string> ModelNames, ModelSkeletonNames;
    std::vector<bool> ModelPrecompute;
    std::vector<std::string> SkeletonNames;
    std::vector<int32_t> SkeletonMeshes, SkeletonRows;
    int32_t ShadowModel = -1;
    std::vector<ModelInfoType> ModelInfo;
    std::array<int32_t, BoneSlotCount> BoneSlotParts{};  // slot -> skeleton part, -1 unresolved
    std::array<BoneFrameType, BoneSlotCount> BoneRestFrames{};

    // Registration and loading (files from MeshFolder + "Model/").
    void ClearModels();
    void AddModel(const std::string& name, const std::string& skeletonName, bool precompute);
    void LoadModels();

    // Queries.
    int32_t FindModel(const std::string& name) const;
    int32_t AnimationCode(const std::string& name) const;
    bool HasModelAnimation(int32_t row, int32_t code) const;
    int32_t GetModelAnimationSet(int32_t row, int32_t code) const;
    int32_t GetAnimationFallback(int32_t row, int32_t code) const;
    bool IsDistinctRunAnimation(int32_t row, int32_t code) const;
    float GetModelAnimationSpeed(int32_t row, int32_t code) const;
    float GetModelAnimationLength(int32_t row, int32_t code) const;
    float GetPoseAnimationLength(int32_t row, const PoseStateType& pose) const;
    bool ModelAnimationEnded(int32_t row, const PoseStateType& pose) const;
    int32_t FindModelPart(int32_t row, const std::string& name) const;
    Vector3Type GetModelPartPosition(int32_t row, int32_t part, float scale) const;
    void GetModelPartOrientation(int32_t row, int32_t part, Vector3Type& direction, Vector3Type& up) const;
    Vector3Type GetBonePosition(int32_t row, int32_t slot, float scale) const;
    void GetBoneOrientation(int32_t row, int32_t slot, Vector3Type& direction, Vector3Type& up) const;
    BoneFrameType GetBoneRestFrame(int32_t slot) const;

    // Posing and drawing.
    void PoseModel(int32_t row, const PoseStateType& pose);
    void AnimateModel(int32_t row, PoseStateType& pose, bool useFrames, float speedFactor, float step);
    void DrawModel(int32_t row, const PoseStateType& pose, const ModelDrawType& how = {});
    void SetModelTexture(int32_t row, int32_t texture);
    void SetModelZWrite(int32_t row, bool value);

    void Reset();  // every member as a new model table's: registrations, rigs and bone slots emptied

  private:
    TModel& operator=(TModel&&) = default;  // Reset's fresh table only
    bool ValidRow(int32_t row) const { return row >= 0 && row < int32_t(ModelInfo.size()); }
    bool ValidCode(int32_t code) const { return code >= 0 && code < ActionCount; }
    int32_t SetOf(const ModelInfoType& info, int32_t code) const;
    int32_t FirstFrameOf(const ModelInfoType& info, int32_t code) const;
    Vector3Type Flatten(const Vector3Type& forward) const;
    void KeepHeightOnly(int32_t skeleton);
};

extern TModel Model;
void ResetModel();
