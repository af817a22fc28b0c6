// The frame's character and animal steps. The vectors are the camera of the pass.
#pragma once
#include "base/UnitMath.h"
void DrawCharacters(const Vector3Type& eye, const Vector3Type& look, const Vector3Type& up, bool secondPass,
                    bool shadowPass, bool reflectionPass);
void DrawMainCharacter(const Vector3Type& eye, const Vector3Type& look, const Vector3Type& up,
                       bool shadowPass, bool reflectionPass);
void DrawAnimals();              // the animal pass
void DrawSecondCharacterPass();  // the second character pass and the fishing float
