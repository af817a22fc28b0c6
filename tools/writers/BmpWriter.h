// Writes uncompressed 24-bit BMP pictures, as the start dialog and texture loaders read them.
#pragma once

#include <cstdint>
#include <vector>

// pixels: ARGB words, top row first; alpha is dropped. Rows are stored bottom first,
// padded to four bytes, unless topDown asks for the negative-height layout.
std::vector<uint8_t> BuildBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                                bool topDown = false);
