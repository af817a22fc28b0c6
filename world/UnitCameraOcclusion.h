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

// A camera stopped nearer than this to the followed point would stand in the player's body.
constexpr float CameraBodyClearance = 1.5f;
// How far the raised camera keeps below what hangs over the followed point.
constexpr float CameraClearance = 0.2f;

// The camera position for the eye E before the offset M and the followed point T: E - M,
// or, while CAMERA_COLLISION is on, the nearest hit of a solid object on the ray from T
// toward E - M. A hit nearer to T than CameraBodyClearance would put the camera in the
// player's body: the camera then stands straight above T at the height E - M has over it,
// kept CameraClearance below the nearest solid object above T. `part` is the clip slot
// tested (a negative or missing slot: every part of the whole model, a tree's crown too).
Vector3Type ClipCameraToObjects(const Vector3Type& eye, const Vector3Type& offset,
                                const Vector3Type& followed, int32_t part);
// While CAMERAALPHA is on: every solid object hit on the ray from the followed point T to
// the camera E, nearer to T than the camera, gets FadeLevel 255. D, the camera's
// direction, is not needed for the ray.
void FadeCameraOccluders(const Vector3Type& eye, const Vector3Type& direction, const Vector3Type& followed,
                         int32_t part);
