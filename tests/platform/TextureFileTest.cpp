// Texture decoders on hand-built files: each DXT mode against hand-computed texels,
// plain DDS formats with mip chains, BMPs of every common depth in both row orders, and
// files that are truncated or lie about their contents.
#include "platform/DrawDevice.h"
#include "platform/TextureFile.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/TextureWriter.h"

#include <gtest/gtest.h>

namespace {

// Colour block: c0, c1 and the same index row 0, 1, 2, 3 on all four rows.
std::vector<uint8_t> ColorBlock(uint16_t c0, uint16_t c1) {
    return Bytes().U16(c0).U16(c1).U8(0xE4).U8(0xE4).U8(0xE4).U8(0xE4);
}

TEST(DxtBlock, Dxt1FourColourModeInterpolatesThirds) {
    uint32_t t[16];
    DecodeDxtBlock(1, ColorBlock(0xF800, 0x001F).data(), t);
    const uint32_t row[4] = {0xFFFF0000u, 0xFF0000FFu, 0xFFAA0055u, 0xFF5500AAu};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], row[i % 4]) << "texel " << i;
}

TEST(DxtBlock, Dxt1ThreeColourModeHasTransparentBlack) {
    uint32_t t[16];
    DecodeDxtBlock(1, ColorBlock(0x001F, 0xF800).data(), t);
    const uint32_t row[4] = {0xFF0000FFu, 0xFFFF0000u, 0xFF7F007Fu, 0x00000000u};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], row[i % 4]) << "texel " << i;
}

TEST(DxtBlock, Dxt3TakesExplicitAlphaAndAlwaysFourColours) {
    Bytes b;
    for (int k = 0; k < 8; ++k) b.U8(uint8_t((2 * k) | (2 * k + 1) << 4));
    b.Append(ColorBlock(0x001F, 0xF800));  // c0 <= c1 still means four colours here
    uint32_t t[16];
    DecodeDxtBlock(3, b.Data().data(), t);
    const uint32_t rgb[4] = {0x0000FF, 0xFF0000, 0x5500AA, 0xAA0055};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], uint32_t(i * 17) << 24 | rgb[i % 4]) << "texel " << i;
}

TEST(DxtBlock, Dxt5InterpolatesEightOrSixAlphas) {
    struct Case {
        uint8_t a0, a1;
        uint32_t alphas[8];
    };
    const Case cases[] = {{255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},
                          {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}}};
    for (const Case& c : cases) {
        uint64_t bits = 0;
        for (int i = 0; i < 16; ++i) bits |= uint64_t(i % 8) << (3 * i);
        Bytes b;
        b.U8(c.a0).U8(c.a1);
        for (int i = 0; i < 6; ++i) b.U8(uint8_t(bits >> (8 * i)));
        b.Append(ColorBlock(0x07E0, 0x07E0));
        uint32_t t[16];
        DecodeDxtBlock(5, b.Data().data(), t);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(t[i], c.alphas[i % 8] << 24 | 0x00FF00u) << int(c.a0) << " texel " << i;
    }
}

TEST(DdsFile, Dxt1SmallerThanABlockKeepsTheTopLeftTexels) {
    DecodedImageType image;
    std::string error;
    auto file = BuildDdsFile(2, 2, DdsPixelKind::Dxt1, 1, ColorBlock(0xF800, 0x001F));
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, error)) << error;
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(image.levels[0], (std::vector<uint32_t>{0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu}));
}

TEST(DdsFile, PlainFormatsWithMipChains) {
    const std::vector<uint32_t> level0 = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                                          0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                          0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u, 0xFF00FF00u,
                                          0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0xFFFF0000u};
    const std::vector<uint32_t> level1 = {0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u};
    const std::vector<uint32_t> level2 = {0xFFFFFFFFu};
    for (DdsPixelKind kind :
         {DdsPixelKind::A8R8G8B8, DdsPixelKind::X8R8G8B8, DdsPixelKind::R5G6B5, DdsPixelKind::R8G8B8}) {
        Bytes data;
        data.Append(DdsPlainPixels(kind, level0))
            .Append(DdsPlainPixels(kind, level1))
            .Append(DdsPlainPixels(kind, level2));
        auto file = BuildDdsFile(4, 4, kind, 3, data);
        DecodedImageType image;
        std::string error;
        ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, error)) << error;
        ASSERT_EQ(image.levels.size(), 3u);
        EXPECT_EQ(image.levels[0], level0) << int(kind);
        EXPECT_EQ(image.levels[1], level1) << int(kind);
        EXPECT_EQ(image.levels[2], level2) << int(kind);
    }
    // One-bit alpha.
    auto file = BuildDdsFile(2, 1, DdsPixelKind::A1R5G5B5, 1,
                             DdsPlainPixels(DdsPixelKind::A1R5G5B5, {0x00FF0000u, 0xFF0000FFu}));
    DecodedImageType image;
    std::string error;
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.levels[0], (std::vector<uint32_t>{0x00FF0000u, 0xFF0000FFu}));
}

struct BadFileCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> WithU32(std::vector<uint8_t> file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) file[offset + i] = uint8_t(value >> (8 * i));
    return file;
}

std::vector<uint8_t> GoodDxt1() {
    return BuildDdsFile(4, 4, DdsPixelKind::Dxt1, 1, ColorBlock(0xF800, 0x001F));
}

class DdsBadFile : public ::testing::TestWithParam<BadFileCase> {};
TEST_P(DdsBadFile, IsRefusedWithAReason) {
    DecodedImageType image;
    std::string error;
    const auto& bytes = GetParam().bytes;
    EXPECT_FALSE(DecodeDds(bytes.data(), bytes.size(), image, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.levels.empty());
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DdsBadFile,
    ::testing::Values(
        BadFileCase{"empty", {}}, BadFileCase{"not a dds", Bytes().Text("BM").U32(0)},
        BadFileCase{"header size", WithU32(GoodDxt1(), 4, 100)},
        BadFileCase{"zero width", WithU32(GoodDxt1(), 16, 0)},
        BadFileCase{"huge width", WithU32(GoodDxt1(), 16, 100000)},
        BadFileCase{"huge height claims more blocks than the file has", WithU32(GoodDxt1(), 12, 4096)},
        BadFileCase{"mip count beyond the chain", WithU32(WithU32(GoodDxt1(), 8, 0x21007), 28, 10)},
        BadFileCase{"mip count within the chain but levels missing",
                    WithU32(WithU32(GoodDxt1(), 8, 0x21007), 28, 3)},
        BadFileCase{"unknown compression", WithU32(GoodDxt1(), 84, 0x32495441u)},
        BadFileCase{"cube map", WithU32(GoodDxt1(), 112, 0x200)},
        BadFileCase{"pixel format size", WithU32(GoodDxt1(), 76, 0)},
        BadFileCase{"plain format of 8 bits",
                    WithU32(BuildDdsFile(2, 2, DdsPixelKind::X8R8G8B8, 1, std::vector<uint8_t>(16)), 88, 8)}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(DdsFile, EveryTruncationIsRefused) {
    Bytes data;
    for (int level = 0; level < 3; ++level) data.Append(ColorBlock(0xF800, 0x001F));
    auto file = BuildDdsFile(4, 4, DdsPixelKind::Dxt1, 3, data);
    DecodedImageType image;
    std::string error;
    ASSERT_TRUE(DecodeDds(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.levels.size(), 3u);
    for (size_t n = 0; n < file.size(); ++n)
        EXPECT_FALSE(DecodeDds(file.data(), n, image, error)) << "prefix of " << n << " bytes";
}

TEST(BmpFile, EightBitBottomUpWithPaddedRows) {
    // 3 x 2: file rows are bottom first; each row padded to 4 bytes.
    auto file = BuildBmpFile(/*width=*/3, /*height=*/2, /*bitCount=*/8, {{2, 1, 0}, {0, 1, 2}},
                             {0xFF102030u, 0xFF405060u, 0xFF708090u});
    DecodedImageType image;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.levels[0], (std::vector<uint32_t>{0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFF708090u,
                                                      0xFF405060u, 0xFF102030u}));
}

TEST(BmpFile, EveryDepthInBothRowOrders) {
    const std::vector<uint32_t> expected = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                            0xFFFFFFFFu};  // 2 x 2, top first
    struct Case {
        const char* what;
        int bits;
        std::vector<std::vector<uint8_t>> topRows;  // rows top first
        std::vector<uint32_t> palette, masks;
    };
    const std::vector<uint32_t> palette = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    const Case cases[] = {
        {"1 bit", 1, {{0x40}, {0x80}}, {0xFF0000FFu, 0xFFFF0000u}, {}},
        {"4 bits", 4, {{0x01}, {0x23}}, palette, {}},
        {"8 bits", 8, {{0, 1}, {2, 3}}, palette, {}},
        {"16 bits 555", 16, {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}}, {}, {}},
        {"16 bits 565",
         16,
         {{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0xFF, 0xFF}},
         {},
         {0xF800, 0x07E0, 0x001F}},
        {"24 bits", 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}}, {}, {}},
        {"32 bits, padding byte ignored",
         32,
         {{0, 0, 255, 7, 0, 255, 0, 0}, {255, 0, 0, 9, 255, 255, 255, 0}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        // 1 bit: row 0 = pixels (index 0, index 1) = (blue?, ...): use its own palette order.
        std::vector<uint32_t> want = expected;
        if (c.bits == 1) want = {0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu};
        for (bool topDown : {false, true}) {
            std::vector<std::vector<uint8_t>> rows = c.topRows;
            if (!topDown) std::swap(rows[0], rows[1]);
            auto file = BuildBmpFile(2, topDown ? -2 : 2, c.bits, rows, c.palette, c.masks);
            DecodedImageType image;
            std::string error;
            ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, error)) << c.what << ": " << error;
            EXPECT_EQ(image.levels[0], want) << c.what << (topDown ? " top-down" : " bottom-up");
        }
    }
}

TEST(BmpFile, AlphaFromBitFields) {
    auto file = BuildBmpFile(/*width=*/1, /*height=*/1, /*bitCount=*/32, {{0x11, 0x22, 0x33, 0x80}}, {},
                             {0xFF0000, 0xFF00, 0xFF, 0xFF000000u});
    DecodedImageType image;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.levels[0][0], 0x80332211u);
}

class BmpBadFile : public ::testing::TestWithParam<BadFileCase> {};
TEST_P(BmpBadFile, IsRefusedWithAReason) {
    DecodedImageType image;
    std::string error;
    const auto& bytes = GetParam().bytes;
    EXPECT_FALSE(DecodeBmp(bytes.data(), bytes.size(), image, error));
    EXPECT_FALSE(error.empty());
}
std::vector<uint8_t> GoodBmp() {
    return BuildBmpFile(/*width=*/2, /*height=*/2, /*bitCount=*/8, {{0, 1}, {1, 0}},
                        {0xFF000000u, 0xFFFFFFFFu});
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpBadFile,
    ::testing::Values(BadFileCase{"empty", {}}, BadFileCase{"not a bmp", Bytes().Text("DDS ").U32(0)},
                      BadFileCase{"unknown header size", WithU32(GoodBmp(), 14, 20)},
                      BadFileCase{"huge width", WithU32(GoodBmp(), 18, 0x7FFFFFFF)},
                      BadFileCase{"most negative height", WithU32(GoodBmp(), 22, 0x80000000u)},
                      BadFileCase{"two bits per pixel", WithU32(GoodBmp(), 28, 2)},
                      BadFileCase{"run-length compression", WithU32(GoodBmp(), 30, 1)},
                      BadFileCase{"palette longer than the depth allows", WithU32(GoodBmp(), 46, 300)},
                      BadFileCase{"pixel offset past the end", WithU32(GoodBmp(), 10, 5000)},
                      BadFileCase{"height larger than the pixel data", WithU32(GoodBmp(), 22, 40)}),
    [](const auto& info) {
        std::string name = info.param.what;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(BmpFile, EveryTruncationIsRefused) {
    auto file = BuildBmpFile(/*width=*/3, /*height=*/3, /*bitCount=*/24,
                             {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3}});
    DecodedImageType image;
    std::string error;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), image, error)) << error;
    for (size_t n = 0; n < file.size(); ++n)
        EXPECT_FALSE(DecodeBmp(file.data(), n, image, error)) << "prefix of " << n << " bytes";
}

TEST(TextureImage, NonPowerOfTwoIsScaledUpAndGetsAFullChain) {
    DecodedImageType image;
    image.width = 3;
    image.height = 5;
    image.levels.push_back(std::vector<uint32_t>(15, 0xFF336699u));
    RoundToPowerOfTwo(image);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 8);
    CompleteMipChain(image);
    ASSERT_EQ(image.levels.size(), 4u);  // 4x8, 2x4, 1x2, 1x1
    EXPECT_EQ(image.levels[3], std::vector<uint32_t>{0xFF336699u});
    for (const auto& level : image.levels)
        for (uint32_t p : level) EXPECT_EQ(p, 0xFF336699u);
}

TEST(TextureImage, DeviceRefusesABadFileAndKeepsNoTexture) {
    auto device = TDrawDevice::CreateRecording(64, 64);
    std::string error;
    auto bad = Bytes().Text("DDS ").U32(124);
    EXPECT_EQ(device->CreateTextureFromMemory(bad.Data().data(), bad.Size(), error), 0);
    EXPECT_NE(error.find("header"), std::string::npos) << error;
    auto good = BuildBmpFile(/*width=*/3, /*height=*/1, /*bitCount=*/24, {{0, 0, 255, 0, 255, 0, 255, 0, 0}});
    TextureId id = device->CreateTextureFromMemory(good.data(), good.size(), error);
    ASSERT_NE(id, 0) << error;
    TextureInfoType info;
    ASSERT_TRUE(device->GetTextureInfo(id, info));
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 1);
    EXPECT_EQ(info.imageWidth, 3);
    EXPECT_EQ(info.levels, 3);
    EXPECT_EQ(device->CreateTextureFromFile("/nonexistent/texture.dds", error), 0);
    EXPECT_NE(error.find("texture.dds"), std::string::npos);
}

}  // namespace
