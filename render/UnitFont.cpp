/*
 * Holds the font's shared state; after ResetFont every glyph has zero advance.
 */
#include "render/UnitFont.h"

FontGlyphType FontGlyphs[FontGlyphCount];
int32_t FontTexture = -1;

void ResetFont() {
    for (FontGlyphType& glyph : FontGlyphs) glyph = FontGlyphType{};
    FontTexture = -1;
}
