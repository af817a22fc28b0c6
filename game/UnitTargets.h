// The player's targets: the nearest character, object and item that can be used, the use
// target and its label, talking, using, picking up and the ladders.
//
// The four searches look at the cells within TargetSearchRadius of the player's cell (those
// of the first view ring, in its order, farthest first), and in each cell at its list in
// order; the strictly nearest candidate wins, so of two at the same distance the first one
// visited stays. None finds anything while a weapon is drawn or the player sits in a vehicle
// or rides a steered object; the character, object and item searches find nothing while the
// fishing rod is in hand either. Distances are measured from a probe point ahead of the
// player: TargetProbeAhead for the three, LadderProbeAhead for the ladders.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

constexpr int32_t TargetSearchRadius = 2;    // cells around the player's cell
constexpr float TargetProbeAhead = 1.0f;     // the probe point of the three searches, along the heading
constexpr float LadderProbeAhead = 0.5f;     // the ladder search's probe point
constexpr float TalkMinDistance = 0.5f;      // a character nearer than this to the player is no target
constexpr float ReachTestHeight = 1.25f;     // the line of reach to an object starts this high over the feet
constexpr float LadderTolerance = 0.2f;      // horizontal, and below the ladder's foot
constexpr float LadderFacing = 0.8f;         // the heading's least cosine with the ladder's direction
constexpr float LadderStepOff = 0.5f;        // leaving at the top puts the player this far ahead of it

// The nearest placed character to talk to: its MapCharacterList row, -1 none (the player's
// own, a disabled one and, unless the player's character is catalogue row 0, the guide are
// left out). It is found only when nearer than its SELECTIONDIST and more than
// TalkMinDistance from the player.
void FindNearCharacter(int32_t& index, float& distance);
// The nearest usable map object: visible and enabled, its type too; a vehicle by its seat
// (part 1 of the type's frame model placed at the object), a steered object and any other
// kind with a use animation by its location. Found only when nearer than its type's
// SELECTIONDIST and the line of reach from ReachTestHeight over the player's feet gets to it.
// `point` is the point measured to.
void FindNearObject(int32_t& index, float& distance, Vector3Type& point);
// The nearest placed item of an enabled type: by the horizontal distance to its position
// when the type is SELECTION2D, else to its location. Found only when nearer than the type's
// SELECTIONDIST.
void FindNearItem(int32_t& index, float& distance);
// The ladder in front of the player: a "LADDERBOTTOM" part (not the last) of a visible
// object's frame model whose next part is the top. It counts when its foot lies within
// LadderTolerance horizontally of the probe, the player faces along it (the heading's cosine
// with the ladder's direction above LadderFacing) and the probe's height lies between
// LadderTolerance below the foot and the top. The horizontally nearest foot wins.
bool FindLadder(Vector3Type& bottom, Vector3Type& top);

// The last step of an on-foot or vehicle frame: the use target for this frame, the mouse
// buttons' uses and the ladders. Up at a ladder's foot climbs it; once the ladder is no
// longer found the player lets go of it, and above its top steps off LadderStepOff ahead of
// the top.
void UpdatePlayerTargets();
