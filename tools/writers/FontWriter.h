// Writers of the game's bitmap font: the glyph file "Font.dat" (256 records of left, top,
// right, bottom as 32-bit little-endian integers, no header) and a 512 x 512 font picture
// drawn from a small pixel font of our own (5 x 7 pixel capitals and digits, small letters
// with descenders, common punctuation and the Polish letters at their code page 1250 codes,
// each pixel 2 x 2 texels). A glyph is 12 x 20 texels, so a line fits the text queue's line
// pitch of 20 pixels at scale 1 and 16 at scale 0.75.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/UnitFont.h"

using FontGlyphTableType = std::array<FontGlyphType, FontGlyphCount>;

std::vector<uint8_t> BuildFontFile(const FontGlyphTableType& glyphs);

struct PixelFontType {
    FontGlyphTableType Glyphs;      // as the glyph file stores them (before the loader widens them)
    std::vector<uint32_t> Picture;  // 512 x 512 ARGB, top row first: white glyphs in a rim of
                                    // opaque black a texel wide, on transparent black
};
// Each character sits in its own 32 x 32 cell (character n at column n mod 16, row n div
// 16). Characters without a shape get no glyph (all zero), except the space, which is as
// wide as a letter.
PixelFontType BuildPixelFont();
bool HasPixelFontShape(uint8_t character);
