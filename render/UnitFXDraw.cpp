#include "render/UnitFXDraw.h"

std::array<int32_t, FireTextureCount> FireTextures{};
int32_t FireBTexture = 0;
int32_t SmokeTexture = 0;

void ResetFXTextures() {
    FireTextures.fill(0);
    FireBTexture = SmokeTexture = 0;
}
