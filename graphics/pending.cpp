// Placeholders for the graphics-core operations that the frame driver already calls.
// Each entry does nothing (or answers "none") and is deleted when the real unit lands;
// nothing may depend on what a placeholder does.
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"

TModel Model;  // placeholder: the real instance is defined by the rigs' unit

void TMesh::SwayPart(int32_t, int32_t, float) {}        // placeholder: keyframe animation
void TMesh::SwayPartStrong(int32_t, int32_t, float) {}  // placeholder: keyframe animation

void TModel::AnimateModel(int32_t, PoseStateType&, bool, float, float) {}          // placeholder: rigs
bool TModel::ModelAnimationEnded(int32_t, const PoseStateType&) { return false; }  // placeholder: rigs
bool TModel::HasModelAnimation(int32_t, int32_t) { return false; }                 // placeholder: rigs
int32_t TModel::GetAnimationFallback(int32_t, int32_t) { return 0; }               // placeholder: rigs
