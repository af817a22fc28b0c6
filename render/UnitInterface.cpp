/*
 * Holds the shared state that other units read when they draw the interface and scene, and puts it
 * back to start values in one call. Nothing is loaded or drawn here: the variables start at none
 * or at a default, and code elsewhere fills and reads them. ResetInterface also resets view state
 * and a camera switch defined outside this unit.
 */
#include "render/UnitInterface.h"
#include "base/UnitGlobal_Screen.h"

#include <algorithm>

int32_t BlackTexture = 0, WhiteTexture = 0, WaveTexture = 0, CameraTexture = 0;
int32_t ZoomTextures[ZoomOverlayCount] = {};
int32_t MaskTextures[MaskOverlayCount] = {};
int32_t IconTextures[IconCount] = {};
MenuTexturesType MenuTextures;
int32_t CursorPicture = 0, CursorOverPicture = 0;
bool CursorLocked = false;
TextureId EndPicture = 0, CollectPicture = 0, CollectBackPicture = 0;
int32_t DialogPanels[2] = {-1, -1};
int32_t PlaneMesh = -1, PlaneMultiMesh = -1, HelpDirMesh = -1;
int32_t ShadowLevel = 0;
bool MirrorEnabled = true, SunEnabled = true, SunFlareEnabled = true, GroundEnabled = true;
uint8_t MovieBarsShown = 0;
float NearObjectDistance = 40.0f;
uint8_t FogColorBytes[3] = {0, 0, 0};
SavedViewValuesType SavedViewValues;
int32_t Menu2DCurrent = -1;
float Menu2DOffsets[2] = {0, 0};
bool Menu2DShown = false;
uint32_t Menu2DBackColor = 0xFF000000u;
HealthBarType HealthBar;

// Only overwrites values and makes no device or mesh-engine call, so nothing is released here. The
// start values repeat those of the definitions above, so a changed default such as
// NearObjectDistance's 40 has to be changed in both places.
void ResetInterface() {
    FogColorBytes[0] = FogColorBytes[1] = FogColorBytes[2] = 0;
    ViewMode = SavedViewMode = 0;
    SavedViewValues = SavedViewValuesType{};
    HealthBar = HealthBarType{};  // its pictures go with the device's textures
    Menu2DCurrent = -1;
    Menu2DOffsets[0] = Menu2DOffsets[1] = 0;
    Menu2DShown = false;
    Menu2DBackColor = 0xFF000000u;
    BlackTexture = WhiteTexture = WaveTexture = CameraTexture = 0;
    std::fill(std::begin(ZoomTextures), std::end(ZoomTextures), 0);
    std::fill(std::begin(MaskTextures), std::end(MaskTextures), 0);
    std::fill(std::begin(IconTextures), std::end(IconTextures), 0);
    MenuTextures = MenuTexturesType{};
    CursorPicture = CursorOverPicture = 0;
    CursorLocked = false;
    EndPicture = CollectPicture = CollectBackPicture = 0;
    // Panel handles and model rows take -1 for none, unlike the texture rows; a 0 here would name
    // row 0.
    DialogPanels[0] = DialogPanels[1] = -1;
    PlaneMesh = PlaneMultiMesh = HelpDirMesh = -1;
    ShadowLevel = 0;
    MirrorEnabled = SunEnabled = SunFlareEnabled = GroundEnabled = CameraCollisionEnabled = true;
    MovieBarsShown = 0;
    NearObjectDistance = 40.0f;
}
