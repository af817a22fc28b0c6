// Camera control: where the game camera stands and looks each frame, and the rectangle
// the free strategy camera keeps to. Only what the world loader calls is declared so far.
#pragma once

// Places the camera for the frame; the distance is the player controller's CameraDistance.
void UpdateCamera(bool keepHeight, float distance);
// The free strategy camera's rectangle, from the map's always-drawn objects.
void ComputeStrategyBounds();
