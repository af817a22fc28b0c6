// Whether a placed object, a model at a point, an animal or a character can be seen from
// the eye. The tests are conservative: anything near the eye, anything with a bounding
// point within the view distance and cone that projects onto the screen, and anything
// whose box straddles the screen counts as in view. The object test is cached in the
// object's row per frame and view kind (0 main, 1 shadow, 2 under water).
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

extern bool ShadowVolumesOn;  // stencil shadows are drawn (SHADOW_VOL); on
// Stencil shadows on, and the terms and turns kept from frame to frame forgotten.
void ResetVisibility();

constexpr float MinLightElevation = 0.05f;  // radians; a level or upward light lengthens boxes by cot of this
constexpr float CharacterScreenScale = 1.26f;
constexpr float AnimalRadius = 3.0f;
constexpr float AnimalConeCosine = 0.8f;

// Bit 0: the object's own box is in view; bit 1: its box lengthened by its stencil shadow
// is; 3 for types that are always visible; 0 not in view.
uint8_t GetMapObjectViewClass(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                              int32_t object, bool shadowView, bool underWater);
// 2 when the object's shadow-lengthened box is in view, else 0 (not cached).
uint8_t TestMapObjectView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                          int32_t object, bool shadowView, bool underWater);
// A model of the given scale at a point, seen from the current camera.
bool IsSphereInView(int32_t model, const Vector3Type& position, float scale);
// The effects' twin of IsSphereInView: the same quantities, always true, so effects are
// never culled by view.
bool IsEffectInView(int32_t model, const Vector3Type& position, float scale);
bool IsAnimalInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                    int32_t animal);
bool IsCharacterInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                       int32_t instance);
