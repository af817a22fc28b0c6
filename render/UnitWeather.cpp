#include "render/UnitWeather.h"

TWeather Weather;  // the one weather instance
