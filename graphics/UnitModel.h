// The character rigs TModel: poses characters and animals by action code. Only the
// operations that the frame driver calls are declared so far.
#pragma once

#include <cstdint>

#include "core/UnitGlobal.h"

class TModel {  // one instance; no virtuals, no copies
  public:
    TModel() = default;
    TModel(const TModel&) = delete;
    TModel& operator=(const TModel&) = delete;

    // Advances the pose's animation by step and moves it by the body's movement.
    void AnimateModel(int32_t row, PoseStateType& pose, bool useFrames, float speedFactor, float step);
    bool ModelAnimationEnded(int32_t row, const PoseStateType& pose);  // false for a bad row
    bool HasModelAnimation(int32_t row, int32_t code);                 // false for a bad row
    int32_t GetAnimationFallback(int32_t row, int32_t code);           // 0 primary, 1 or 2; 0 for a bad row
};
extern TModel Model;
