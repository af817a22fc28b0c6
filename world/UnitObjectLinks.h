// Links to a parent map object: a linked map object (LinkKind) or character (Attached) keeps
// its pose in its parent's frame, so the updates carry it along as the parent moves and
// turns. Every command that makes or releases such a link goes through here, for objects and
// characters alike.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// A vector in the frame of a parent facing `parentDirection` with `parentUp`: with f the
// direction normalised, u the up made perpendicular to f and normalised and r = u x f, the
// result is (v . r, v . u, v . f). It is the inverse of the look-at frame of the parent.
Vector3Type InParentFrame(const Vector3Type& parentDirection, const Vector3Type& parentUp, const Vector3Type& v);

// The pose of a child in its parent's frame, taken when a link is made.
struct LinkPoseType {
    Vector3Type Offset;     // the child's location less the parent's, in the parent's frame
    Vector3Type Direction;  // the child's direction in the parent's frame
    Vector3Type Up;         // the child's up in the parent's frame
};
LinkPoseType LinkPoseFrom(const Vector3Type& parentDirection, const Vector3Type& parentUp,
                          const Vector3Type& offset, const Vector3Type& childDirection,
                          const Vector3Type& childUp);

// Releases: the link fields back to free (kind 0, parent -1, offset 0, direction +z, up +y,
// distance 0). A row outside its table does nothing. None of them touches ActiveObjectList.
void ReleaseObjectLink(int32_t object);
void ReleaseCharacterLink(int32_t character);  // a CharacterList row
// Every character, then every map object, linked to map object `parent`.
void ReleaseLinkChildren(int32_t parent);
