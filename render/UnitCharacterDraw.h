// The people and animals of the world. A character is put together at every draw from
// its part catalogues: head, body and legs (rigs posed by its animation), hair,
// moustache, beard, armour, sword, shield, bow and fishing rod hung on bone slots of the
// legs rig. The same routines serve the shadow map, the reflection, the main scene and a
// second scene pass for characters with alpha-textured (".dds") skins.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitGlobal_Catalogues.h"

// The name of the first highlighted character drawn in this frame's main pass (the
// frame empties it before that pass); the interaction screens read it.
extern std::string HighlightedCharacterName;

constexpr uint32_t UnlitCharacterColor = 0xFF080840u;  // standing in an object whose type is unlit
constexpr uint32_t HighlightColor = 0xFFFF0000u;
constexpr float BlinkClosedTime = 0.1f;  // the eyes stay closed until the blink timer is below -0.1

// The random numbers in [0, 1) that re-arm the face timers; tests put a fixed source here.
using FaceRandomType = float (*)();
extern FaceRandomType FaceRandom;

// The texture variant of a face texture entry at this moment (0 plain, 1 eyes closed,
// 2 mouth open; a variant the entry lacks gives 0), re-arming the character's expired
// blink or talk timer.
int32_t FaceVariant(CharacterItemType& character, const CharacterTextureItemType& entry);

// Which pass DrawCharacters draws for.
struct CharacterPassType {
    bool Second = false;      // the alpha-skinned characters (else the opaque ones)
    bool Shadow = false;      // silhouettes into the shadow map
    bool Reflection = false;  // only the characters the water reflects
};
// The placed characters around the eye in one pass (the eye camera of the pass given).
void DrawCharacters(const Vector3Type& eye, const Vector3Type& look, const Vector3Type& up,
                    const CharacterPassType& pass = {});
// The player's own character at PlayerPose.
void DrawMainCharacter(const Vector3Type& eye, const Vector3Type& look, const Vector3Type& up,
                       bool shadowPass, bool reflectionPass);
// The animal pass from the frame's eye: its render states, then the animals around the
// eye while RenderGroup[1].
void DrawAnimals();
// The second character pass (alpha-skinned characters) and the float of the fishing line.
void DrawSecondCharacterPass();

void ResetCharacterDraw();  // the name empty, the default random source
