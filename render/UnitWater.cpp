#include "render/UnitWater.h"

bool WaterInView = false;
TextureId CausticTextures[CausticFrameCount] = {};
int32_t WaterTexture = 0;
int32_t MirrorObject = -1;
