/*
 * Draws a bitmap font from small character strings and serialises glyph rectangles. BuildPixelFont
 * walks the character codes, looks each one up among the Polish letters first and the plain shapes
 * second, records its rectangle and enlarges its set pixels into the picture through Plot.
 * HasPixelFontShape relies on the same two lookups without drawing. BuildFontFile takes only a
 * table of rectangles, so a picture has to be stored separately.
 */
#include "tools/writers/FontWriter.h"

#include "tools/writers/ByteWriter.h"

#include <cstring>
#include <string>

std::vector<uint8_t> BuildFontFile(const FontGlyphTableType& glyphs) {
    // A record's position is its only link to a character code, so the table order must stay as it
    // is: at 16 bytes a record, 'A' (65) starts at byte 1040.
    Bytes out;
    for (const FontGlyphType& g : glyphs) out.I32(g.left).I32(g.top).I32(g.right).I32(g.bottom);
    return out;
}

namespace {

// The margin of 6 leaves room for a mark one font pixel above the shape (texels 2 to 5 of the
// cell), and a mark below it ends at texel 29, still inside the 32.
constexpr int32_t Cell = 32, Scale = 4, ShapeWidth = 3, ShapeHeight = 5, TopMargin = 6;

// 3 x 5 shapes, rows top to bottom, '#' a set pixel.
struct ShapeType {
    char Character;
    const char* Rows;  // 15 characters
};
// Each string is read in threes: 'T' is "###", then ".#." four times.
constexpr ShapeType Shapes[] = {
    {'0', "####.##.##.####"},  {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"}, {'3', "###..####..####"},
    {'4', "#.##.####..#..#"},  {'5', "####..###..####"}, {'6', "####..####.####"}, {'7', "###..#..#..#..#"},
    {'8', "####.#####.####"},  {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"}, {'B', "##.#.###.#.###."},
    {'C', "####..#..#..###"},  {'D', "##.#.##.##.###."}, {'E', "####..####..###"}, {'F', "####..####..#.."},
    {'G', "####..#.##.####"},  {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"}, {'J', "..#..#..##.####"},
    {'K', "#.##.###.#.##.#"},  {'L', "#..#..#..#..###"}, {'M', "#.########.##.#"}, {'N', "##.#.##.##.##.#"},
    {'O', "####.##.##.####"},  {'P', "####.#####..#.."}, {'Q', "####.##.####..#"}, {'R', "####.###.#.##.#"},
    {'S', "####..###..####"},  {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"}, {'V', "#.##.##.##.#.#."},
    {'W', "#.##.########.#"},  {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."}, {'Z', "###..#.#.#..###"},
    {'.', "............#.."},  {',', ".........#..#.."}, {':', "....#.....#...."}, {';', "....#.....#..#."},
    {'!', ".#..#..#.....#."},  {'?', "###..#.#.....#."}, {'-', "......###......"}, {'+', "....#.###.#...."},
    {'=', "...###...###..."},  {'/', "..#..#.#..#..#."}, {'(', ".#.#..#..#...#."}, {')', ".#...#..#..#.#."},
    {'\'', ".#..#.........."}, {'"', "#.##.#........."}, {'%', "#.#..#.#.#..#.#"}, {'_', "............###"},
};

// Small letters share the capitals' shapes. A string that is not exactly 15 characters long is
// passed over as if the character had no shape, which keeps BuildPixelFont's indexing inside the
// string.
const char* ShapeOf(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const ShapeType& shape : Shapes)
        if (shape.Character == c && std::strlen(shape.Rows) == ShapeWidth * ShapeHeight) return shape.Rows;
    return nullptr;
}

// The Polish letters at their code page 1250 codes: the base letter and its mark.
enum class Mark { Ogonek, Acute, Dot, Stroke };
struct PolishType {
    uint8_t Code;
    char Base;
    Mark Kind;
};
constexpr PolishType Polish[] = {
    {0xA5, 'A', Mark::Ogonek}, {0xB9, 'a', Mark::Ogonek}, {0xC6, 'C', Mark::Acute},
    {0xE6, 'c', Mark::Acute},  {0xCA, 'E', Mark::Ogonek}, {0xEA, 'e', Mark::Ogonek},
    {0xA3, 'L', Mark::Stroke}, {0xB3, 'l', Mark::Stroke}, {0xD1, 'N', Mark::Acute},
    {0xF1, 'n', Mark::Acute},  {0xD3, 'O', Mark::Acute},  {0xF3, 'o', Mark::Acute},
    {0x8C, 'S', Mark::Acute},  {0x9C, 's', Mark::Acute},  {0x8F, 'Z', Mark::Acute},
    {0x9F, 'z', Mark::Acute},  {0xAF, 'Z', Mark::Dot},    {0xBF, 'z', Mark::Dot},
};

const PolishType* PolishOf(uint8_t code) {
    for (const PolishType& p : Polish)
        if (p.Code == code) return &p;
    return nullptr;
}

// Sets font pixel (x, y) of the cell; y may be -1 (a mark above) or 5 (a mark below).
void Plot(std::vector<uint32_t>& picture, int32_t cellX, int32_t cellY, int32_t x, int32_t y) {
    // One font pixel becomes a 4 x 4 block, with a blank column of the same width on the left. The
    // ogonek of code 0xA5, in the cell at (160, 320), is pixel (2, 5) and starts at texel (172,
    // 346).
    const int32_t px = cellX + Scale + x * Scale, py = cellY + TopMargin + y * Scale;
    for (int32_t dy = 0; dy < Scale; ++dy)
        for (int32_t dx = 0; dx < Scale; ++dx)
            picture[size_t(py + dy) * FontTextureSize + size_t(px + dx)] = 0xFFFFFFFFu;
}

}  // namespace

// The space answers false here, although BuildPixelFont gives it a rectangle.
bool HasPixelFontShape(uint8_t character) { return ShapeOf(char(character)) || PolishOf(character); }

PixelFontType BuildPixelFont() {
    PixelFontType font;
    font.Picture.assign(size_t(FontTextureSize) * FontTextureSize, 0);
    for (int32_t code = 0; code < FontGlyphCount; ++code) {
        // Code 65 falls in column 1, row 4, so its cell starts at (32, 128) and its glyph becomes
        // 33, 129, 51, 158.
        const int32_t cellX = (code % 16) * Cell, cellY = (code / 16) * Cell;
        FontGlyphType& glyph = font.Glyphs[size_t(code)];
        const PolishType* polish = PolishOf(uint8_t(code));
        // A Polish letter borrows the shape of its base letter; the mark is added once that shape
        // is drawn.
        const char* rows = polish ? ShapeOf(polish->Base) : ShapeOf(char(code));
        if (!rows && code != ' ') continue;
        // A glyph spans its shape and a font pixel of space on each side; the loader widens it by a texel
        // more.
        glyph = FontGlyphType{cellX + 1, cellY + 1, cellX + Scale * (ShapeWidth + 2) - 1, cellY + Cell - 2};
        // Only the space gets here without a shape: it keeps its width, and its cell stays
        // transparent.
        if (!rows) continue;
        for (int32_t y = 0; y < ShapeHeight; ++y)
            for (int32_t x = 0; x < ShapeWidth; ++x)
                if (rows[y * ShapeWidth + x] == '#') Plot(font.Picture, cellX, cellY, x, y);
        if (!polish) continue;
        switch (polish->Kind) {
        case Mark::Ogonek:
            Plot(font.Picture, cellX, cellY, 2, ShapeHeight);
            break;
        case Mark::Acute:
            Plot(font.Picture, cellX, cellY, 2, -1);
            break;
        case Mark::Dot:
            Plot(font.Picture, cellX, cellY, 1, -1);
            break;
        case Mark::Stroke:
            // Sets the pixel just right of the stem in the middle row, which is blank in the shape
            // of 'L'.
            Plot(font.Picture, cellX, cellY, 1, 2);
            break;
        }
    }
    return font;
}
