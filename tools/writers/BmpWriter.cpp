/*
 * Packs ARGB words into a BMP image in memory, building the pixel rows first because the file
 * header needs their total size.
 */
#include "tools/writers/BmpWriter.h"

#include "tools/writers/ByteWriter.h"

std::vector<uint8_t> BuildBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& pixels,
                                bool topDown) {
    // Rounds a row up to four bytes: width 5 gives 15 bytes of colour, a stride of 16 and one
    // padding byte.
    const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
    Bytes rows;
    for (int32_t r = 0; r < height; ++r) {
        const int32_t y = topDown ? r : height - 1 - r;
        for (int32_t x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // A picture with fewer than width x height words is filled out with black.
            const uint32_t c = i < pixels.size() ? pixels[i] : 0;
            rows.U8(uint8_t(c)).U8(uint8_t(c >> 8)).U8(uint8_t(c >> 16));
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < stride; ++pad) rows.U8(0);
    }
    Bytes file;
    file.Text("BM").U32(14 + 40 + uint32_t(rows.Size())).U32(0).U32(14 + 40);
    file.U32(40).I32(width).I32(topDown ? -height : height).U16(1).U16(24).U32(0).U32(uint32_t(rows.Size()));
    file.I32(2835).I32(2835).U32(0).U32(0);
    return file.Append(rows.Data());
}
