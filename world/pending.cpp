// Placeholders for the world services that the frame driver already calls. Each entry
// does the least (or nothing) and is deleted when the real unit lands; nothing may
// depend on what a placeholder does.
#include "base/UnitSettings.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "world/UnitCameraControl.h"

// Placeholder: camera control; the camera stands above the player, looking along its forward.
void UpdateCamera(bool, float) {
    const PoseStateType& p = PlayerPose;
    Camera.SetCameraPosition(p.Position.x, p.Position.y + SystemSettings.CAMERAWALKHEIGHT, p.Position.z);
    Camera.SetCameraDirection(p.Forward.x, p.Forward.y, p.Forward.z, 0, 1, 0);
}
void ComputeStrategyBounds() {}  // placeholder: camera control
