// The bitmap font of every on-screen text: one glyph rectangle per character of code page
// 1250 in the 512 x 512 font texture. Loaded at start-up ("Font.dat", the texture "Font").
#pragma once

#include <cstdint>

struct FontGlyphType {  // texel rectangle; advance right - left, not drawn when <= 0
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
constexpr int32_t FontGlyphCount = 256;
constexpr int32_t FontTextureSize = 512;

extern FontGlyphType FontGlyphs[FontGlyphCount];
extern int32_t FontTexture;  // texture row of the font, -1 none

void ResetFont();  // glyphs zero, no font texture
