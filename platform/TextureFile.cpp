// DDS and BMP decoding. Both readers go through one bounded view of the file bytes and
// check every size against what is left before reading, in 64-bit arithmetic, so a
// lying header can neither read past the end nor ask for a huge allocation.
#include "platform/TextureFile.h"

#include <algorithm>
#include <cstring>

namespace {

// A view that owns nothing: the caller's bytes must outlive it. U16 and U32 read little-endian
// values and do no bounds check of their own, so a Has call covering the same bytes must come
// first. Building the values byte by byte also lets the readers use offsets that are not aligned.
struct ByteView {
    const uint8_t* data;
    size_t size;
    // The offset is tested first so that size - offset cannot wrap below zero. With size 100 and
    // offset 90, a count of 10 passes and 11 fails; adding offset and count instead could overflow
    // for a huge count. A count of 0 at offset 100 still passes.
    bool Has(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
    uint16_t U16(size_t o) const { return static_cast<uint16_t>(data[o] | data[o + 1] << 8); }
    uint32_t U32(size_t o) const {
        // The bytes are widened to uint32_t before the shift, because a promoted byte is a signed
        // int and a value of 128 or more moved up by 24 would land in its sign bit.
        return static_cast<uint32_t>(data[o]) | static_cast<uint32_t>(data[o + 1]) << 8 |
               static_cast<uint32_t>(data[o + 2]) << 16 | static_cast<uint32_t>(data[o + 3]) << 24;
    }
};

// Returns false in every case, so a decoder can store the reason and leave in one return
// statement. A successful decode does not touch the error text, so it means something only after
// false.
bool Fail(std::string& error, const std::string& what) {
    error = what;
    return false;
}

// Repeats the top bits of a channel in its empty low bits, so that the full range is reached: red
// 31 becomes 248 | 7 = 255, red 16 becomes 128 | 4 = 132, and 0 stays 0. A plain shift would leave
// white at 248.
uint32_t Expand565(uint16_t c) {
    uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    r = (r << 3) | (r >> 2);
    g = (g << 2) | (g >> 4);
    b = (b << 3) | (b >> 2);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Blends red, green and blue separately and sets alpha to 255, whatever the inputs held. The
// weights must add up to div, or a channel could exceed 255 and spill into its neighbour. The
// division rounds down: 255 and 0 with weights 2 and 1 over 3 give 170.
uint32_t Mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb, uint32_t div) {
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t ca = (a >> shift) & 255, cb = (b >> shift) & 255;
        out |= ((ca * wa + cb * wb) / div) << shift;
    }
    return out;
}

// Decodes a mask-described pixel channel to 8 bits.
struct ChannelType {
    uint32_t mask = 0;
    int shift = 0, bits = 0;
    // Finds the position of the lowest set bit and the length of the run that starts there: 0x7C00
    // gives shift 10 and 5 bits. The early return for a zero mask is required, since the first
    // loop stops only at a set bit.
    explicit ChannelType(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    // Scales the channel from 0..max to 0..255, rounding to nearest: a 5-bit 16 gives (16 * 255 +
    // 15) / 31 = 132. A channel without a mask yields the missing value, which the decoders pass
    // as 255 for alpha and 0 for a colour.
    uint32_t Get(uint32_t pixel, uint32_t missing) const {
        if (!mask || bits == 0) return missing;
        uint32_t v = (pixel & mask) >> shift;
        // Shifting a 32-bit one by 32 is undefined, so a mask that covers the whole word takes its
        // maximum from the constant.
        uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        // The product needs 64 bits: a channel wider than 24 bits times 255 no longer fits in 32.
        return static_cast<uint32_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
    }
};

}  // namespace

// Reads 8 bytes for kind 1 and 16 for kinds 3 and 5, where the alpha half comes before the colour
// half. No length is passed, so the caller must have made sure the whole block is there; DecodeDds
// does so for a whole level at a time.
void DecodeDxtBlock(int kind, const uint8_t* block, uint32_t texels[16]) {
    const uint8_t* colorBlock = kind == 1 ? block : block + 8;
    uint16_t c0 = static_cast<uint16_t>(colorBlock[0] | colorBlock[1] << 8);
    uint16_t c1 = static_cast<uint16_t>(colorBlock[2] | colorBlock[3] << 8);
    uint32_t palette[4];
    palette[0] = Expand565(c0);
    palette[1] = Expand565(c1);
    // In kind 1 the order of the two stored colours selects the palette, so the raw 16-bit values
    // are compared. With c0 = 0xF800 (red) and c1 = 0x001F (blue), c0 is larger and palette[2]
    // becomes 0xFFAA0055. Kinds 3 and 5 carry their own alpha and use four colours in either
    // order.
    if (kind != 1 || c0 > c1) {
        palette[2] = Mix(palette[0], palette[1], 2, 1, 3);
        palette[3] = Mix(palette[0], palette[1], 1, 2, 3);
    } else {
        // Equal colours come here as well, so index 3 of a kind 1 block with c0 == c1 is
        // transparent.
        palette[2] = Mix(palette[0], palette[1], 1, 1, 2);
        palette[3] = 0;  // transparent black
    }
    uint32_t indices = static_cast<uint32_t>(colorBlock[4]) | static_cast<uint32_t>(colorBlock[5]) << 8 |
                       static_cast<uint32_t>(colorBlock[6]) << 16 |
                       static_cast<uint32_t>(colorBlock[7]) << 24;
    // Two bits per texel, lowest bits first, row by row: texel 5 (row 1, column 1) takes bits 10
    // and 11.
    for (int i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
    if (kind == 3) {
        for (int i = 0; i < 16; ++i) {
            // Two texels share a byte, the even one in the low half. Multiplying by 17 spreads
            // 0..15 exactly over 0..255: 8 becomes 136 and 15 becomes 255.
            uint32_t a = (block[i / 2] >> ((i & 1) * 4)) & 15;
            texels[i] = (texels[i] & 0x00FFFFFFu) | (a * 17) << 24;
        }
    } else if (kind == 5) {
        uint32_t a0 = block[0], a1 = block[1];
        uint32_t alphas[8] = {a0, a1};
        // The order of the two alphas picks the table here too. If a0 is larger, six steps lie
        // between them: 255 and 0 give 218 at index 2 and 36 at index 7.
        if (a0 > a1) {
            for (int i = 2; i < 8; ++i) alphas[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
        } else {
            // Otherwise there are four steps, and the last two entries are fixed at 0 and 255.
            // With a0 = 0 and a1 = 255, index 2 is 255 / 5 = 51 and index 5 is 204.
            for (int i = 2; i < 6; ++i) alphas[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
            alphas[6] = 0;
            alphas[7] = 255;
        }
        // The 3-bit indices cross byte borders (texel 2 takes bits 6 to 8), so the six bytes are
        // first joined into one 48-bit number.
        uint64_t bits = 0;
        for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
        for (int i = 0; i < 16; ++i)
            texels[i] = (texels[i] & 0x00FFFFFFu) | alphas[(bits >> (3 * i)) & 7] << 24;
    }
}

// Halves both sides, rounding down but not below 1, until both are 1. 8 x 2 goes through 4 x 1, 2
// x 1 and 1 x 1, which makes 4 levels. Sides of 1 or less give 1.
int32_t FullMipCount(int32_t width, int32_t height) {
    int32_t levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

// Checks the header, picks block or mask decoding, then reads the levels in file order. The image
// is emptied at the start and again if a level fails, so a false return leaves it without pixels
// and with size 0 x 0.
bool DecodeDds(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error) {
    image = DecodedImageType{};
    ByteView f{bytes, size};
    // This one check covers the header reads below, which all use fixed offsets inside the first
    // 128 bytes, and so it has to come before them.
    if (!f.Has(0, 128)) return Fail(error, "DDS file shorter than its 128-byte header");
    if (std::memcmp(bytes, "DDS ", 4) != 0) return Fail(error, "not a DDS file (no \"DDS \" mark)");
    if (f.U32(4) != 124) return Fail(error, "DDS header size is not 124");
    uint32_t flags = f.U32(8);
    uint32_t height = f.U32(12), width = f.U32(16), mipCount = f.U32(28);
    // Besides refusing odd files, this range makes the later casts to int32_t lossless and caps a
    // level at 8192 * 8192 * 4 = 268435456 bytes of decoded pixels.
    if (width < 1 || height < 1 || width > MaxTextureSize || height > MaxTextureSize)
        return Fail(error,
                    "DDS size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    if (f.U32(76) != 32) return Fail(error, "DDS pixel format size is not 32");
    uint32_t pfFlags = f.U32(80), fourCC = f.U32(84), bitCount = f.U32(88);
    uint32_t caps2 = f.U32(112);
    // Cube maps and volumes hold several faces or slices, while the level loop below walks a
    // single chain of flat images.
    if (caps2 & 0x200) return Fail(error, "DDS cube maps are not supported");
    if (caps2 & 0x200000) return Fail(error, "DDS volume textures are not supported");
    int32_t levels = 1;
    int32_t full = FullMipCount(static_cast<int32_t>(width), static_cast<int32_t>(height));
    // The count is used only if its flag is set; without the flag, or with a count of 0 or 1, one
    // level is read.
    if ((flags & 0x20000) && mipCount > 1) {
        // Limits the level loop to the point where both sides reach 1: a 256 x 256 image may have
        // 9 levels and no more.
        if (mipCount > static_cast<uint32_t>(full))
            return Fail(error, "DDS mip count " + std::to_string(mipCount) + " exceeds the " +
                                   std::to_string(full) + " levels of its size");
        levels = static_cast<int32_t>(mipCount);
    }
    int dxt = 0;
    uint32_t masks[4] = {};
    // The compressed flag is tested first, so a header that sets both flags is read as blocks.
    // DXT2 and DXT4 have the block layouts of DXT3 and DXT5; their colours come out as stored,
    // already multiplied by alpha.
    if (pfFlags & 0x4) {
        if (fourCC == 0x31545844u)
            dxt = 1;  // "DXT1"
        else if (fourCC == 0x33545844u || fourCC == 0x32545844u)
            dxt = 3;  // "DXT3", "DXT2"
        else if (fourCC == 0x35545844u || fourCC == 0x34545844u)
            dxt = 5;  // "DXT5", "DXT4"
        else
            return Fail(error, "DDS compression is not DXT1, DXT3 or DXT5");
    } else if (pfFlags & 0x40) {
        // The whole-byte depths matter below, where bitCount / 8 serves as the step from pixel to
        // pixel.
        if (bitCount != 16 && bitCount != 24 && bitCount != 32)
            return Fail(error, "DDS plain format of " + std::to_string(bitCount) + " bits is not supported");
        masks[0] = f.U32(92);
        masks[1] = f.U32(96);
        masks[2] = f.U32(100);
        // Without the alpha flag the mask stays 0, and ChannelType then reports each pixel as
        // opaque.
        masks[3] = (pfFlags & 0x1) ? f.U32(104) : 0;
        if (!masks[0] && !masks[1] && !masks[2]) return Fail(error, "DDS plain format without colour masks");
    } else {
        return Fail(error, "DDS pixel format is neither DXT nor RGB");
    }
    ChannelType r(masks[0]), g(masks[1]), b(masks[2]), a(masks[3]);
    size_t offset = 128;
    int32_t w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    // The offset, w and h move on together, because the levels lie back to back. Blocks are
    // counted rounding up: a 5 x 5 level has 2 x 2 blocks, 32 bytes in DXT1 and 64 in the other
    // two.
    for (int32_t level = 0; level < levels; ++level) {
        uint64_t need;
        if (dxt)
            need = static_cast<uint64_t>((w + 3) / 4) * ((h + 3) / 4) * (dxt == 1 ? 8 : 16);
        else
            need = static_cast<uint64_t>(w) * (bitCount / 8) * h;
        // Placed before the allocation, so memory is asked for only when the file really holds the
        // level's bytes.
        if (!f.Has(offset, need)) {
            // Levels decoded before the bad one are dropped too, so the caller does not get part
            // of a chain.
            image = DecodedImageType{};
            return Fail(error, "DDS level " + std::to_string(level) + " needs " + std::to_string(need) +
                                   " bytes at offset " + std::to_string(offset) + " but the file has " +
                                   std::to_string(size));
        }
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        if (dxt) {
            int32_t blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
            size_t blockSize = dxt == 1 ? 8 : 16;
            uint32_t texels[16];
            for (int32_t by = 0; by < blocksY; ++by)
                for (int32_t bx = 0; bx < blocksX; ++bx) {
                    DecodeDxtBlock(dxt, bytes + offset + (static_cast<size_t>(by) * blocksX + bx) * blockSize,
                                   texels);
                    // A block on the right or lower edge still decodes to 16 texels, but those
                    // outside the level are not copied. At width 5 the second block supplies
                    // column 4 alone.
                    for (int32_t y = 0; y < 4 && by * 4 + y < h; ++y)
                        for (int32_t x = 0; x < 4 && bx * 4 + x < w; ++x)
                            pixels[static_cast<size_t>(by * 4 + y) * w + bx * 4 + x] = texels[y * 4 + x];
                }
        } else {
            size_t bpp = bitCount / 8;
            for (size_t i = 0; i < pixels.size(); ++i) {
                // Pixels are packed with no padding between rows, in step with the size computed
                // in need, so one running index covers the whole level.
                const uint8_t* p = bytes + offset + i * bpp;
                uint32_t v = p[0] | (bpp > 1 ? p[1] << 8 : 0) | (bpp > 2 ? p[2] << 16 : 0) |
                             (bpp > 3 ? static_cast<uint32_t>(p[3]) << 24 : 0);
                // A colour without a mask gives 0 and a missing alpha gives 255.
                pixels[i] = a.Get(v, 255) << 24 | r.Get(v, 0) << 16 | g.Get(v, 0) << 8 | b.Get(v, 0);
            }
        }
        image.levels.push_back(std::move(pixels));
        offset += static_cast<size_t>(need);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    return true;
}

// Leaves the image empty on failure, as DecodeDds does, and yields exactly one level on success.
// The masks or the palette are settled before the row loop, which then turns pixels of any
// accepted depth into ARGB words.
bool DecodeBmp(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error) {
    image = DecodedImageType{};
    ByteView f{bytes, size};
    // 18 bytes reach just past the field that tells the info header's length; the rest of that
    // header is checked once its length is known.
    if (!f.Has(0, 18)) return Fail(error, "BMP file shorter than its headers");
    if (bytes[0] != 'B' || bytes[1] != 'M') return Fail(error, "not a BMP file (no \"BM\" mark)");
    uint32_t dataOffset = f.U32(10);
    uint32_t headerSize = f.U32(14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124)
        return Fail(error, "BMP header size " + std::to_string(headerSize) + " is not known");
    if (!f.Has(14, headerSize)) return Fail(error, "BMP info header runs past the end of the file");
    // Kept in 64 bits so that even the lowest 32-bit height can be negated below without overflow.
    int64_t width, height;
    uint32_t bitCount, compression = 0, colorsUsed = 0;
    size_t paletteEntry = 4;
    // The 12-byte header has 16-bit sizes and 3-byte palette entries and ends at byte 26, right
    // after the depth. The other accepted headers have at least 40 bytes, so the reads up to byte
    // 50 stay inside them.
    if (headerSize == 12) {
        width = f.U16(18);
        height = static_cast<int16_t>(f.U16(20));
        bitCount = f.U16(24);
        paletteEntry = 3;
    } else {
        width = static_cast<int32_t>(f.U32(18));
        height = static_cast<int32_t>(f.U32(22));
        bitCount = f.U16(28);
        compression = f.U32(30);
        colorsUsed = f.U32(46);
    }
    bool topDown = height < 0;
    // The sign only tells the row order and must be removed before the range check, which refuses
    // negative sizes.
    if (topDown) height = -height;
    if (width < 1 || height < 1 || width > MaxTextureSize || height > MaxTextureSize)
        return Fail(error,
                    "BMP size " + std::to_string(width) + " x " + std::to_string(height) + " out of range");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail(error, "BMP depth of " + std::to_string(bitCount) + " bits is not supported");
    uint32_t masks[4] = {};
    bool hasAlpha = false;
    if (compression == 3 || compression == 6) {  // bit fields, masks after the 40-byte header or inside it
        if (bitCount != 16 && bitCount != 32) return Fail(error, "BMP bit fields need 16 or 32 bits");
        size_t maskAt = 14 + 40;
        // The fourth mask is read for compression 6 or when the header is long enough to contain
        // it; otherwise alpha counts as missing.
        size_t maskCount = compression == 6 || headerSize >= 56 ? 4 : 3;
        // After a 40-byte header the masks lie beyond the bytes checked so far, so they need a
        // check of their own.
        if (!f.Has(maskAt, maskCount * 4))
            return Fail(error, "BMP colour masks run past the end of the file");
        for (size_t i = 0; i < maskCount; ++i) masks[i] = f.U32(maskAt + i * 4);
        hasAlpha = maskCount == 4 && masks[3] != 0;
    } else if (compression != 0) {
        return Fail(error, "BMP compression " + std::to_string(compression) + " is not supported");
    } else if (bitCount == 16) {
        // Plain 16-bit pixels have 5 bits per colour; the top bit belongs to no mask and is
        // ignored.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;  // the fourth byte is padding: opaque
    }
    std::vector<uint32_t> palette;
    if (bitCount <= 8) {
        uint32_t maxColors = 1u << bitCount;
        uint32_t count = colorsUsed ? colorsUsed : maxColors;
        if (count > maxColors)
            return Fail(error, "BMP palette of " + std::to_string(count) + " colours is too long");
        size_t paletteAt = 14 + headerSize;
        if (!f.Has(paletteAt, static_cast<uint64_t>(count) * paletteEntry))
            return Fail(error, "BMP palette runs past the end of the file");
        // The table gets its full size even if the file lists fewer colours. A 4-bit image with 10
        // entries still has 16, so no index that a pixel can hold runs past the end, and the
        // unlisted ones show as opaque black.
        palette.assign(maxColors, 0xFF000000u);
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* p = bytes + paletteAt + i * paletteEntry;
            // Entries are stored blue, green, red; the fourth byte, where there is one, is
            // skipped.
            palette[i] =
                0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
        }
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) /
    // 32 * 4 gives 16 bytes rather than 15.
    uint64_t rowBytes = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
    if (!f.Has(dataOffset, rowBytes * static_cast<uint64_t>(height)))
        return Fail(error, "BMP pixels need " + std::to_string(rowBytes * height) + " bytes at offset " +
                               std::to_string(dataOffset) + " but the file has " + std::to_string(size));
    ChannelType r(masks[0]), g(masks[1]), b(masks[2]), a(hasAlpha ? masks[3] : 0);
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    for (int64_t row = 0; row < height; ++row) {
        // Files normally store the bottom row first; with height 3, file row 0 goes to y = 2.
        int64_t y = topDown ? row : height - 1 - row;
        const uint8_t* src = bytes + dataOffset + rowBytes * row;
        uint32_t* dst = pixels.data() + y * width;
        for (int64_t x = 0; x < width; ++x) {
            switch (bitCount) {
            case 1:
                // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
                dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15];
                break;
            case 8:
                dst[x] = palette[src[x]];
                break;
            case 24:
                dst[x] = 0xFF000000u | static_cast<uint32_t>(src[x * 3 + 2]) << 16 |
                         static_cast<uint32_t>(src[x * 3 + 1]) << 8 | src[x * 3];
                break;
            // Only 16 and 32 bits arrive here, as other depths were refused or handled above, and
            // both have had their masks set.
            default: {
                size_t bpp = bitCount / 8;
                const uint8_t* p = src + x * bpp;
                uint32_t v = bpp == 2
                                 ? static_cast<uint32_t>(p[0] | p[1] << 8)
                                 : static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                       static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
                dst[x] = a.Get(v, 255) << 24 | r.Get(v, 0) << 16 | g.Get(v, 0) << 8 | b.Get(v, 0);
            }
            }
        }
    }
    image.width = static_cast<int32_t>(width);
    image.height = static_cast<int32_t>(height);
    image.levels.push_back(std::move(pixels));
    return true;
}

// Chooses the decoder by the first bytes, so the file's name plays no part. The lengths are tested
// before the marks are read, and the image is emptied for an unknown format as well.
bool DecodeTextureFile(const uint8_t* bytes, size_t size, DecodedImageType& image, std::string& error) {
    if (size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0) return DecodeDds(bytes, size, image, error);
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size, image, error);
    image = DecodedImageType{};
    return Fail(error, "not a DDS or BMP image");
}

// Gives the smallest power of two not below v: 100 gives 128, 64 stays 64, and 0 gives 1. v must
// not exceed 2^30, above which the doubling would overflow.
static int32_t NextPowerOfTwo(int32_t v) {
    int32_t p = 1;
    while (p < v) p *= 2;
    return p;
}

// Works from level 0 and drops the rest, so it belongs before CompleteMipChain, which can then
// rebuild the chain at the new size.
void RoundToPowerOfTwo(DecodedImageType& image) {
    if (image.levels.empty()) return;
    int32_t w = NextPowerOfTwo(image.width), h = NextPowerOfTwo(image.height);
    if (w == image.width && h == image.height) return;
    const std::vector<uint32_t>& src = image.levels[0];
    std::vector<uint32_t> dst(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
        // Maps pixel centres to pixel centres, then clamps to the source. Going from 3 rows to 4,
        // y = 0 gives -0.125, clamped to 0; y = 1 gives 0.625, a blend of rows 0 and 1; y = 3
        // gives 2.125, clamped to 2.
        float sy = std::clamp((y + 0.5f) * image.height / h - 0.5f, 0.0f, float(image.height - 1));
        int32_t y0 = static_cast<int32_t>(sy), y1 = std::min(y0 + 1, image.height - 1);
        float fy = sy - y0;
        for (int32_t x = 0; x < w; ++x) {
            float sx = std::clamp((x + 0.5f) * image.width / w - 0.5f, 0.0f, float(image.width - 1));
            int32_t x0 = static_cast<int32_t>(sx), x1 = std::min(x0 + 1, image.width - 1);
            float fx = sx - x0;
            uint32_t p00 = src[static_cast<size_t>(y0) * image.width + x0];
            uint32_t p01 = src[static_cast<size_t>(y0) * image.width + x1];
            uint32_t p10 = src[static_cast<size_t>(y1) * image.width + x0];
            uint32_t p11 = src[static_cast<size_t>(y1) * image.width + x1];
            uint32_t out = 0;
            // All four bytes are blended alike, alpha included. The weights add up to 1 and the
            // added half rounds to nearest.
            for (int shift = 0; shift < 32; shift += 8) {
                float top = ((p00 >> shift) & 255) * (1 - fx) + ((p01 >> shift) & 255) * fx;
                float bottom = ((p10 >> shift) & 255) * (1 - fx) + ((p11 >> shift) & 255) * fx;
                out |= static_cast<uint32_t>(top * (1 - fy) + bottom * fy + 0.5f) << shift;
            }
            dst[static_cast<size_t>(y) * w + x] = out;
        }
    }
    // src refers to levels[0], so the old levels may be cleared only now that dst is complete.
    image.levels.clear();
    image.levels.push_back(std::move(dst));
    image.width = w;
    image.height = h;
}

// Builds each level from the one before it. An empty image, or one that brought several levels
// from its file, is left as it is, even if that chain stops short of 1 x 1.
void CompleteMipChain(DecodedImageType& image) {
    if (image.levels.size() != 1) return;
    int32_t w = image.width, h = image.height;
    while (w > 1 || h > 1) {
        int32_t nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        // Taken anew on every turn, since the push_back below may move the level vectors and leave
        // an older reference dangling.
        const std::vector<uint32_t>& src = image.levels.back();
        std::vector<uint32_t> dst(static_cast<size_t>(nw) * nh);
        for (int32_t y = 0; y < nh; ++y)
            for (int32_t x = 0; x < nw; ++x) {
                // The clamp matters once a side is 1: going from 4 x 1 to 2 x 1, y0 and y1 are
                // both 0, so the single row is counted twice and the average stays right.
                int32_t x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                int32_t y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                uint32_t q[4] = {src[static_cast<size_t>(y0) * w + x0], src[static_cast<size_t>(y0) * w + x1],
                                 src[static_cast<size_t>(y1) * w + x0],
                                 src[static_cast<size_t>(y1) * w + x1]};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 0;
                    for (uint32_t p : q) sum += (p >> shift) & 255;
                    // Adding 2 rounds to nearest: 255, 255, 0 and 0 sum to 510 and give 128.
                    out |= ((sum + 2) / 4) << shift;
                }
                dst[static_cast<size_t>(y) * nw + x] = out;
            }
        image.levels.push_back(std::move(dst));
        w = nw;
        h = nh;
    }
}
