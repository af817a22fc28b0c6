// The plain vertex colours (ARGB) the drawing code names: a textured draw in White shows the
// texture as it is.
#pragma once

#include <cstdint>

inline constexpr uint32_t White = 0xFFFFFFFFu, Grey = 0xFF808080u, Red = 0xFFFF0000u;
