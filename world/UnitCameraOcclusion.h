// Camera occlusion: keeps the third-person camera in front of the solid map objects that
// stand between it and the point it follows, and marks the objects between the orbit
// camera and the player so that they are drawn faded.
//
// Candidates are the solid objects (visible, their type switched on and solid, of a kind
// that takes part in world tests, not in the 3D menu scene) listed in the cells within
// COLLISIONDIST of the followed point's cell. Each is placed where it stands and kept
// only when its test sphere reaches the segment between the followed point and the camera;
// then a ray from the followed point is cast against its model.
#pragma once

#include <cstdint>

#include "base/UnitMath.h"

// The camera position for the eye E before the offset M and the followed point T: E - M,
// or, while CAMERA_COLLISION is on, the nearest hit of a solid object on the ray from T
// toward E - M, however near T that is. `part` is the clip slot tested (a negative or
// missing slot: the whole model's pickable parts, so a tree's crown, which walkers and shots
// pass through, lets the camera through too).
Vector3Type ClipCameraToObjects(const Vector3Type& eye, const Vector3Type& offset,
                                const Vector3Type& followed, int32_t part);
// While CAMERAALPHA is on: every solid object hit on the ray from the followed point T to
// the camera E, nearer to T than the camera, gets FadeLevel 255. D, the camera's
// direction, is not needed for the ray.
void FadeCameraOccluders(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& followed,
                         int32_t part);
