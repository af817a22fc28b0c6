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
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

void RenderFrame() {}       // placeholder: frame pipeline
void AgeRegionCache() {}    // placeholder: region cache
void ResetRegionCache() {}  // placeholder: region cache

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
