// Services of other renderer and world units that the object, item, character and animal
// passes call: the visibility tests, the ground colour, the walks' effect steps, the
// reflection camera's matrices and the 3D text. Until their units land they are
// entries of render/pending.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"

// Visibility (the object test is cached per object, frame and view kind).
uint8_t GetMapObjectViewClass(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                              int32_t object, bool shadowView, bool underWater);
bool IsSphereInView(int32_t model, const Vector3Type& position, float scale);
bool IsCharacterInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                       int32_t instance);
bool IsAnimalInView(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& up,
                    int32_t animal);

// The lit ground colour under a world point (ARGB).
uint32_t GroundColor(float x, float z);

// The walks' effect steps: ageing before a region's objects, the far effects after them,
// the near effects after a cell's objects.
void AgeRegionEffects(int32_t region);
void DrawFarEffects(int32_t region);
void DrawNearEffects(int32_t cell);

// The reflection camera's view and projection, as the reflection pass kept them.
void GetReflectionMatrices(MatrixType& view, MatrixType& projection);

// A text drawn in the scene, facing along forward.
void DrawText3D(const Vector3Type& position, const Vector3Type& forward, const Vector3Type& up,
                const std::string& text, uint32_t colour, float size);
