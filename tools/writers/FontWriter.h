// Writers of the game's bitmap font: the glyph file "Font.dat" (256 records of left, top,
// right, bottom as 32-bit little-endian integers, no header) and a 512 x 512 font picture
// drawn from a small pixel font of our own (3 x 5 pixel glyphs for digits, letters,
// common punctuation and the Polish letters at their code page 1250 codes; lower case
// letters share the capitals' shapes).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/UnitFont.h"

using FontGlyphTableType = std::array<FontGlyphType, FontGlyphCount>;

std::vector<uint8_t> BuildFontFile(const FontGlyphTableType& glyphs);

struct PixelFontType {
    FontGlyphTableType Glyphs;      // as the glyph file stores them (before the loader widens them)
    std::vector<uint32_t> Picture;  // 512 x 512 ARGB, top row first: white glyphs on transparent black
};
// Each character sits in its own 32 x 32 cell (character n at column n mod 16, row n div
// 16), drawn at 4 texels a font pixel. Characters without a shape get no glyph (all zero),
// except the space, which is as wide as a letter.
PixelFontType BuildPixelFont();
bool HasPixelFontShape(uint8_t character);
