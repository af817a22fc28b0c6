#include "render/UnitWater.h"

bool WaterInView = false;
