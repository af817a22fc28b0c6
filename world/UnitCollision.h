// Collision and reachability: whether a walker's or a thrown object's step is blocked, and
// whether a straight line from a point reaches a target. Each walks the cells around the
// mover and ray-tests the models of the solid objects found there.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr uint8_t MoverCharacter = 0, MoverAnimal = 1;  // MoverKind of TestCharacterMove
constexpr int32_t CanTouchCellRadius = 2;
constexpr float StepHeight = 0.5f;  // how high a walker's move test starts and how far its feet follow down
constexpr float StepLift = 0.05f;   // added to StepHeight for the move test
constexpr float MinBlockingDistance = 0.25f;  // nearer hits do not block: a walker inside a model walks out
constexpr float WalkerBlockRadius = 0.75f;    // animals and characters block within this
constexpr float SteepDescent = -0.9f;         // steps going down this steeply ignore animals and characters

// Who takes a step in TestCharacterMove. Plain fields only: the walkers' updates build one
// a step.
struct CharacterMoveType {
    uint8_t MoverKind = MoverCharacter;  // MoverCharacter or MoverAnimal
    int32_t ExcludeIndex = -1;           // the mover's own row of MapCharacterList or MapAnimalList; -1 none
    int32_t ClipSlot = -1;               // the type clip part the objects are tested with
    float Radius = 0;                    // the mover's
    bool IgnoreGround = false;           // a flyer: the ground's blocking textures do not stop it
};
// A walker's step from pos. A probe point off the map blocks the step. newPos is pos + step,
// or pos when blocked.
void TestCharacterMove(const Vector3Type& pos, const Vector3Type& step, const CharacterMoveType& mover,
                       bool& blocked, Vector3Type& newPos);

// A flying object's step against the solid objects: newPos stops radius short of the
// nearest hit. A zero step is never blocked.
void TestMapObjectMove(const Vector3Type& pos, const Vector3Type& step, int32_t clipSlot, float radius,
                       bool& blocked, Vector3Type& newPos);

// Target kinds of CanTouch and of reported hits.
constexpr uint8_t TargetCharacter = 1, TargetAnimal = 2, TargetObject = 3, TargetItem = 4;
// Whether the straight line from `from` reaches the target without a solid object in
// between (only while the CANTOUCH setting is on; otherwise always true). hitKind 3 and
// hitObject name the nearest solid object hit, hitPoint where (from when nothing was hit).
bool CanTouch(const Vector3Type& from, uint8_t targetKind, int32_t targetIndex, Vector3Type& hitPoint,
              int32_t& hitObject, uint8_t& hitKind);
