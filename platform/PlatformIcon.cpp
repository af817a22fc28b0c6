/*
 * Paints a small picture pixel by pixel into a temporary surface and hands it to the window as its
 * icon; without a window or a surface it does nothing.
 */
#include "platform/PlatformIcon_local.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// A pale moon over a dark ridge on a dusk sky, drawn at 32 x 32.
void SetProgramIcon(SDL_Window* window) {
    if (!window) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    uint32_t* px = static_cast<uint32_t*>(icon->pixels);
    // SDL gives the pitch in bytes; the loop steps in four-byte pixels.
    const int pitch = icon->pitch / 4;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float t = float(y) / 31.0f;
            float r = 20 + 150 * t * t, g = 18 + 70 * t * t, b = 60 + 30 * t;
            const float moon = std::hypot(float(x) - 19.5f, float(y) - 11.5f);
            // Full moon colour up to 6.5 pixels from the centre, none from 7.5 on, which softens
            // the edge.
            const float lit = std::clamp(7.5f - moon, 0.0f, 1.0f);
            r += (246 - r) * lit, g += (239 - g) * lit, b += (207 - b) * lit;
            const float ridge = 23 - 4 * std::sin(float(x) * 0.2f + 0.8f);
            if (float(y) > ridge) r = 18, g = 14, b = 32;
            const bool corner = (x < 2 || x > 29) && (y < 2 || y > 29);
            px[y * pitch + x] =
                (corner ? 0u : 0xFF000000u) | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    // SDL copies the pixels, so the surface can be freed straight after.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
