#include "render/UnitLoadingScreen.h"

TextureId LoadingPicture = 0, LoadingBarFrame = 0, LoadingBarFill = 0;
TextureId LogoPictures[LogoCount] = {0, 0};
uint32_t LogoBackColors[LogoCount] = {0xFF000000u, 0xFFFFFFFFu};

static LoadingScreenObserver ScreenObserver = nullptr;

void SetLoadingScreenObserver(LoadingScreenObserver observer) { ScreenObserver = observer; }

void NotifyLoadingScreenObserver(int32_t logo, float percent) {
    if (ScreenObserver) ScreenObserver(logo, percent);
}
