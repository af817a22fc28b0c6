// Placeholders for the renderer operations that the frame driver already calls. Each
// entry does nothing and is deleted when the real unit lands; nothing may depend on what
// a placeholder does.
#include "render/UnitLoadingScreen.h"
#include "base/UnitGlobal.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitHud.h"
#include "render/UnitItemDraw.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitQuestLog.h"
#include "render/UnitScreens.h"
#include "render/UnitShadowMap.h"
#include "render/UnitSky.h"
#include "render/UnitShadowPass.h"
#include "render/UnitText.h"
#include "render/UnitRegionCache.h"
#include "render/UnitSceneCalls.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

void BuildWaterMesh(float) {}                  // placeholder: water surface
void LoadWaterSettings(const std::string&) {}  // placeholder: water settings keep their defaults
void TWeather::InitWeather() {}                // placeholder: weather
void TWeather::ResetWeather() {}               // placeholder: weather
void TWeather::SetWeatherKind(uint8_t) {}      // placeholder: weather
void TWeather::UpdateWeather() {}              // placeholder: weather

// Placeholders: the start-up screens draw nothing yet; their observer still sees them.
void DrawLogoScreen(int32_t n) { NotifyLoadingScreenObserver(n, -1); }
void DrawLoadingScreen(float percent) { NotifyLoadingScreenObserver(0, percent); }
void BuildQuestLog() {}              // placeholder: quest log
void UpdateObjectShadow(int32_t) {}  // placeholder: stencil shadow pass

// Placeholder: the message area; the lines scroll as the text unit will scroll them.
void AddMessageLine(const std::string& text, uint8_t colour) {
    for (int32_t i = 0; i + 1 < MessageLineCount; ++i) MessageList[i] = MessageList[i + 1];
    MessageList[MessageLineCount - 1] = MessageLineType{text.substr(0, 255), colour};
    MessageFade = 1.0f;
}

// Placeholders: the walks' effect steps, the reflection camera and the 3D text.
void AgeRegionEffects(int32_t) {}                                       // placeholder: effect drawing
void DrawFarEffects(int32_t) {}                                         // placeholder: effect drawing
void DrawNearEffects(int32_t) {}                                        // placeholder: effect drawing
void GetReflectionMatrices(MatrixType& view, MatrixType& projection) {  // placeholder: reflection
    view = projection = MatrixIdentity();
}
void DrawText3D(const Vector3Type&, const Vector3Type&, const Vector3Type&, const std::string&, uint32_t,
                float) {}  // placeholder: text queue

// Placeholders: the frame's later passes. RenderFrame calls each at its place; each draws
// nothing until its unit lands.
void DrawSky(const Vector3Type&, const Vector3Type&, const Vector3Type&, bool) {}  // placeholder: sky
bool IsSunFlareVisible() { return false; }                                         // placeholder: lens flare
void DrawLensFlare() {}                                                            // placeholder: lens flare
void FindMirrorObject() {}         // placeholder: mirror search (MirrorObject stays -1)
void DrawShadowMap() {}            // placeholder: shadow map
void DrawShadeLayer() {}           // placeholder: shade layer
void DrawReflection() {}           // placeholder: reflection
void DrawShadowVolumes() {}        // placeholder: stencil shadow volumes
void DrawWaterSurface() {}         // placeholder: water surface
void TWeather::RenderWeather() {}  // placeholder: weather
void DrawTalkScreen() {}           // placeholder: conversation screen
void DrawUseLabel() {}             // placeholder: use label
void DrawInventoryScreen() {}      // placeholder: inventory and exchange
void DrawCharacterSheet() {}       // placeholder: character sheet
void DrawQuestPanel() {}           // placeholder: quest panel picture
void DrawHud() {}                  // placeholder: HUD
void DrawMessages() {}             // placeholder: message area
void DrawMainMenu() {}             // placeholder: built-in menu
void DrawQuestText() {}            // placeholder: quest log lines
void DrawGuideArrow() {}           // placeholder: GPS arrow
void DrawScheduleCounter() {}      // placeholder: schedule counter
void DrawScriptMenus() {}          // placeholder: script menus
void DrawStencilShade() {}         // placeholder: stencil shade
void DrawMenu2DTexts() {}          // placeholder: 2D-menu texts
void StartFrameText() {}           // placeholder: text queue
void DrawTextLayer(int32_t) {}     // placeholder: text layers
void ClearMenu2D() {}              // placeholder: 2D-menu clear
void DrawMenu2DPictures() {}       // placeholder: 2D-menu pictures
void DrawInputCaret() {}           // placeholder: input caret
void DrawCursor() {}               // placeholder: cursor
void DrawFrameMovieBars() {}       // placeholder: movie bars
