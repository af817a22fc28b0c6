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

// A walker's step from pos. moverKind 0: excludeIndex is its MapCharacterList row; 1: its
// MapAnimalList row. clipSlot names the type clip part the objects are tested with; radius
// is the mover's. A probe point off the map blocks the step. newPos is pos + step, or pos
// when blocked.
void TestCharacterMove(const Vector3Type& pos, const Vector3Type& step, uint8_t moverKind,
                       int32_t excludeIndex, int32_t clipSlot, float radius, bool ignoreGround, bool& blocked,
                       Vector3Type& newPos);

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
