// Placeholders for the renderer operations that the frame driver already calls. Each
// entry does nothing and is deleted when the real unit lands; nothing may depend on what
// a placeholder does.
#include "render/UnitLoadingScreen.h"
#include "base/UnitGlobal.h"
#include "render/UnitQuestLog.h"
#include "render/UnitShadowPass.h"
#include "render/UnitText.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitSceneCalls.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

void RenderFrame() {}                          // placeholder: frame pipeline
void AgeRegionCache() {}                       // placeholder: region cache
void ResetRegionCache() {}                     // placeholder: region cache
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

// Placeholders: visibility tests (frame pipeline issue). The object test answers the
// frame's cached class when there is one, else in view.
uint8_t GetMapObjectViewClass(const Vector3Type&, const Vector3Type&, const Vector3Type&, int32_t object,
                              bool shadowView, bool underWater) {
    if (object < 0 || object >= int32_t(MapObjectList.size())) return 0;
    const MapObjectItemType& o = MapObjectList[size_t(object)];
    const size_t k = underWater ? 2 : shadowView ? 1 : 0;
    return o.ViewFrame[k] == FrameCounter ? o.ViewClass[k] : 1;
}
bool IsSphereInView(int32_t, const Vector3Type&, float) { return true; }  // placeholder: visibility
bool IsCharacterInView(const Vector3Type&, const Vector3Type&, const Vector3Type&, int32_t) {
    return true;  // placeholder: visibility
}
bool IsAnimalInView(const Vector3Type&, const Vector3Type&, const Vector3Type&, int32_t) {
    return true;  // placeholder: visibility
}
uint32_t GroundColor(float, float) { return 0xFFFFFFFFu; }              // placeholder: ground builder
void AgeRegionEffects(int32_t) {}                                       // placeholder: effect drawing
void DrawFarEffects(int32_t) {}                                         // placeholder: effect drawing
void DrawNearEffects(int32_t) {}                                        // placeholder: effect drawing
MatrixType EyeMatrix(int32_t) { return MatrixIdentity(); }              // placeholder: frame pipeline
void GetReflectionMatrices(MatrixType& view, MatrixType& projection) {  // placeholder: reflection
    view = projection = MatrixIdentity();
}
void DrawText3D(const Vector3Type&, const Vector3Type&, const Vector3Type&, const std::string&, uint32_t,
                float) {}  // placeholder: text queue
