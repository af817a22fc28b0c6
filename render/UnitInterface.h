// The renderer's interface resources and switches that start-up fills: the built-in
// texture lookups, the icons, the panel and menu textures, the cursors, the dialogue
// panels, the pictures made straight from files, and the scene switches. Texture rows
// are rows of the mesh engine's registry (0 "NONE" when the texture is missing);
// pictures are device textures (0 none).
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawDevice.h"

// Built-in lookups.
constexpr int32_t ZoomOverlayCount = 4, MaskOverlayCount = 4;
extern int32_t BlackTexture, WhiteTexture, WaveTexture, CameraTexture;
extern int32_t ZoomTextures[ZoomOverlayCount];  // "Zoom00".."Zoom03"
extern int32_t MaskTextures[MaskOverlayCount];  // "Mask00".."Mask03"

// Icons, drawn by their positions: health, fatigue, hunger; the four panel icons; the
// seven attributes; the eighteen weapon skills.
constexpr int32_t IconCount = 3 + 4 + 7 + 18;
extern int32_t IconTextures[IconCount];

// Panel and menu textures of the "Menu" folder, each in its own slot.
struct MenuTexturesType {
    int32_t InventoryUp = 0, InventoryDown = 0, InventoryUse = 0, Time = 0, TimeA = 0, TimeB = 0,
            Statistic = 0, Line = 0, Quest = 0, Menu = 0, Title = 0, Bar = 0, FatigueA = 0, FatigueB = 0,
            HungerA = 0, HungerB = 0, HealthA = 0, HealthB = 0;
    int32_t FatigueI = 0, HungerI = 0, HealthI = 0, Walk = 0, Run = 0;  // found in any folder
    int32_t DialogUp = 0, DialogDown = 0;
};
extern MenuTexturesType MenuTextures;
// The mouse cursor's pictures: the plain one and the one shown while PlayerPointer.OverMenuEntry is set and
// CursorLocked is not; both "Cursor" from start-up, the script can replace them.
extern int32_t CursorPicture, CursorOverPicture;
extern bool CursorLocked;  // the script keeps the plain cursor

// Pictures made straight from files.
extern TextureId EndPicture, CollectPicture, CollectBackPicture;

// The two dialogue panels (mesh-engine panel handles, -1 none): top and bottom, 256 high.
constexpr int32_t DialogPanelHeight = 256;
extern int32_t DialogPanels[2];

// Fixed models (rows of the model library, -1 none).
extern int32_t PlaneMesh, PlaneMultiMesh, HelpDirMesh;

// The stencil shadow level: the shadow passes run only while it is at least 1; 8 from start-up.
extern int32_t ShadowLevel;

// Scene switches of the script commands.
extern bool MirrorEnabled, SunEnabled, SunFlareEnabled, GroundEnabled;  // CameraCollisionEnabled: the data model
extern uint8_t MovieBarsShown;  // MOVIE_BAR, 1 = the letterbox bars are drawn
extern float NearObjectDistance;  // 40; times ViewDistanceRatio it splits kinds 7, 12 to 14 between walks

// The fog colour's red, green and blue bytes (recomputed every frame from FOGCOLOR).
extern uint8_t FogColorBytes[3];

// The view state of the frame (ViewMode, SavedViewMode) lives in the data model, read by the
// camera too. (VIEW_DIST's factor is ViewDistanceRatio.)
// The rest of the view the VIEW command keeps with SavedViewMode and gives back.
struct SavedViewValuesType {
    int32_t ZoomLevel = 0;
    float FieldOfView = 1.0471976f;  // pi/3
    float ProjectionScaleX = 1.2f;
    uint8_t MovieBars = 0;
};
extern SavedViewValuesType SavedViewValues;

// The 2D menu drawn over everything.
extern int32_t Menu2DCurrent;     // the entry under the cursor, -1 none
extern float Menu2DOffsets[2];    // MENU2D_OFFSET, x and y: added to the entries added later
extern bool Menu2DShown;
extern uint32_t Menu2DBackColor;


// The health bar of CHARACTER_SHOW_HEALTH and OBJECT_SHOW_HEALTH_OWNER: two pictures of
// the "Menu" folder by name.
struct HealthBarType {
    std::string Pictures[2];
    TextureId Textures[2] = {0, 0};
    uint8_t Shown = 0;   // what it shows: 0 nothing, 1 a placed character, 3 a placed object
    int32_t Owner = -1;  // the MapCharacterList or MapObjectList row whose health the bar shows
    int32_t Value = 0;
};
extern HealthBarType HealthBar;

void ResetInterface();  // every row, picture and handle back to none, switches to start values
