// Fuzzes the glyph file reader: any bytes must end in glyphs or a LoadError, and every
// glyph the loader keeps must lie within the 512-texel-wide font texture horizontally.
#include "base/UnitLoadError.h"
#include "data/UnitFixedResources.h"
#include "render/UnitFont.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        ParseFontGlyphs(data, size, "Font.dat");
    } catch (const LoadError&) {
        if (size >= FontFileSize) __builtin_trap();  // a whole file never fails
        for (const FontGlyphType& glyph : FontGlyphs)
            if (glyph.left != 0 || glyph.top != 0 || glyph.right != 0 || glyph.bottom != 0) __builtin_trap();
        return 0;
    }
    for (const FontGlyphType& glyph : FontGlyphs)
        if (glyph.left < 0 || glyph.right > FontTextureSize - 1) __builtin_trap();
    return 0;
}
