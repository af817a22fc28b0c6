/*
 * Builds DDS and BMP images in memory, header first and pixels after. For a plain DDS the pixel
 * packer makes the level data that the file builder then appends unchanged, so both must be given
 * the same kind. Neither builder checks the amount of pixel data against the dimensions.
 */
#include "tools/writers/TextureWriter.h"
#include "tools/writers/ByteWriter.h"

std::vector<uint8_t> BuildDdsFile(int32_t width, int32_t height, DdsPixelKind kind, int32_t mipCount,
                                  const std::vector<uint8_t>& data) {
    // These defaults serve the plain kinds without alpha. The Dxt kinds set a four-character code
    // and leave bit count and masks at 0; the two alpha kinds change the flags and add an alpha
    // mask.
    uint32_t pfFlags = 0x40, fourCC = 0, bits = 0, r = 0, g = 0, b = 0, a = 0;
    switch (kind) {
    case DdsPixelKind::Dxt1:
        pfFlags = 0x4, fourCC = 0x31545844u;
        break;
    case DdsPixelKind::Dxt3:
        pfFlags = 0x4, fourCC = 0x33545844u;
        break;
    case DdsPixelKind::Dxt5:
        pfFlags = 0x4, fourCC = 0x35545844u;
        break;
    case DdsPixelKind::A8R8G8B8:
        pfFlags = 0x41, bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF, a = 0xFF000000u;
        break;
    case DdsPixelKind::X8R8G8B8:
        bits = 32, r = 0xFF0000, g = 0xFF00, b = 0xFF;
        break;
    case DdsPixelKind::R5G6B5:
        bits = 16, r = 0xF800, g = 0x07E0, b = 0x001F;
        break;
    case DdsPixelKind::A1R5G5B5:
        pfFlags = 0x41, bits = 16, r = 0x7C00, g = 0x03E0, b = 0x001F, a = 0x8000;
        break;
    case DdsPixelKind::R8G8B8:
        bits = 24, r = 0xFF0000, g = 0xFF00, b = 0xFF;
        break;
    }
    Bytes out;
    out.Text("DDS ")
        .U32(124)
        .U32(0x1007 | (mipCount > 1 ? 0x20000 : 0))
        .U32(uint32_t(height))
        .U32(uint32_t(width));
    // The count is stored as given, but 0 and 1 both leave the mip flags unset.
    out.U32(0).U32(0).U32(uint32_t(mipCount));
    for (int i = 0; i < 11; ++i) out.U32(0);
    out.U32(32).U32(pfFlags).U32(fourCC).U32(bits).U32(r).U32(g).U32(b).U32(a);
    out.U32(0x1000 | (mipCount > 1 ? 0x400008 : 0)).U32(0).U32(0).U32(0).U32(0);
    out.Append(data);
    return out;
}

std::vector<uint8_t> DdsPlainPixels(DdsPixelKind kind, const std::vector<uint32_t>& argb) {
    Bytes out;
    for (uint32_t p : argb) {
        uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        switch (kind) {
        case DdsPixelKind::A8R8G8B8:
        case DdsPixelKind::X8R8G8B8:
            out.U32(p);
            break;
        case DdsPixelKind::R5G6B5:
            // Low bits are dropped, not rounded: 0xFFFF8000 has red 255, green 128 and blue 0,
            // which become 31, 32 and 0, packed as 0xFC00.
            out.U16(uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)));
            break;
        case DdsPixelKind::A1R5G5B5:
            // Alpha shrinks to one bit, set from 128 upwards.
            out.U16(uint16_t((a >= 128) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)));
            break;
        case DdsPixelKind::R8G8B8:
            out.U8(uint8_t(b)).U8(uint8_t(g)).U8(uint8_t(r));
            break;
        // The Dxt kinds add nothing, so their result is empty.
        default:
            break;
        }
    }
    return out;
}

std::vector<uint8_t> BuildBmpFile(int32_t width, int32_t height, int32_t bitCount,
                                  const std::vector<std::vector<uint8_t>>& rows,
                                  const std::vector<uint32_t>& palette, const std::vector<uint32_t>& masks) {
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, rounded up to 96,
    // so 12 bytes.
    size_t rowBytes = (static_cast<size_t>(width) * bitCount + 31) / 32 * 4;
    size_t rowCount = static_cast<size_t>(height < 0 ? -height : height);
    uint32_t dataOffset = uint32_t(14 + 40 + masks.size() * 4 + palette.size() * 4);
    Bytes out;
    // The sizes come from height, not from rows, so rows must hold as many entries as the height
    // without its sign.
    out.Text("BM").U32(uint32_t(dataOffset + rowBytes * rowCount)).U32(0).U32(dataOffset);
    out.U32(40).I32(width).I32(height).U16(1).U16(uint16_t(bitCount));
    out.U32(masks.empty() ? 0 : masks.size() == 4 ? 6 : 3);  // plain, bit fields, bit fields with alpha
    out.U32(uint32_t(rowBytes * rowCount)).U32(2835).U32(2835).U32(uint32_t(palette.size())).U32(0);
    for (uint32_t m : masks) out.U32(m);
    for (uint32_t c : palette) out.U8(uint8_t(c)).U8(uint8_t(c >> 8)).U8(uint8_t(c >> 16)).U8(0);
    for (const auto& row : rows) {
        std::vector<uint8_t> padded(row);
        // This pads a short row with zeros and also cuts a long one.
        padded.resize(rowBytes, 0);
        out.Append(padded);
    }
    return out;
}
