// Character points: the world position and axes of a named point of a placed character, a
// bone of its skeleton or a part of its sword, shield or bow model. A weapon hangs on the
// bone slot its class, the character's action and animation time choose, so its points
// follow it from the carry place to the hand.
#pragma once

#include <cstdint>
#include <string>

#include "base/UnitMath.h"

struct CharacterItemType;

// The rig that plays a character's legs (and carries its skeleton): the first model of its
// legs mesh entry, a TModel row; -1 when the entry or its model is missing.
int32_t LegsRig(const CharacterItemType& c);

// Where a point was found: the model it belongs to and its part there; -1, -1 when none.
constexpr int32_t CharacterPointBody = 0, CharacterPointSword = 1, CharacterPointShield = 2,
                  CharacterPointBow = 3;
struct CharacterPointType {
    int32_t Kind = -1;   // CharacterPointBody .. CharacterPointBow
    int32_t Index = -1;  // part of that model
};

// instance: a MapCharacterList row; kind: the model searched when index >= 0 selects the
// part directly; index < 0 searches by name (exact, upper case) through the body, sword,
// shield and bow in that order. The player's character is posed by PlayerPose. When
// nothing is found, forward is (0, 0, 1), up (0, 1, 0) and position is left as passed.
void GetCharacterPoint(int32_t instance, const std::string& name, int32_t kind, CharacterPointType& found,
                       Vector3Type& up, Vector3Type& forward, Vector3Type& position, int32_t index);
