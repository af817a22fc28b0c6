// The world data model, screen group: the back buffer's size and the view the scripts
// choose for the camera and the renderer.
#pragma once

#include <cstdint>

extern int32_t ScreenWidth, ScreenHeight;  // back-buffer size in pixels
extern float CameraDistance;               // camera distance parameter of the player controller
// The view the script commands choose, read by the camera and the renderer: 0 normal, 1
// wobble view, 2 camera view, 3 zoom view, and the copy the VIEW command keeps; and whether
// the camera stops at what stands between it and the player. ResetInterface
// (render/UnitInterface.h) sets them back with the renderer's other switches.
extern uint8_t ViewMode, SavedViewMode;
extern bool CameraCollisionEnabled;
