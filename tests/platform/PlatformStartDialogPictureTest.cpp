#include "platform/PlatformStartDialog.h"

#include "tools/writers/BmpWriter.h"
#include "tools/writers/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const std::vector<uint32_t> Four = {0xFF0000FF, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00};

// The same picture with one header field replaced.
std::vector<uint8_t> Patched(size_t offset, int32_t value) {
    std::vector<uint8_t> bytes = BuildBmp24(2, 2, Four);
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(StartDialogPictureTest, ReadsBottomUpAndTopDownPictures) {
    for (bool topDown : {false, true}) {
        StartDialogFormType form;
        const std::vector<uint8_t> bytes = BuildBmp24(2, 2, Four, topDown);
        ASSERT_TRUE(LoadStartDialogPictureBytes(bytes.data(), bytes.size(), form));
        EXPECT_EQ(form.PictureWidth, 2);
        EXPECT_EQ(form.PictureHeight, 2);
        EXPECT_EQ(form.PicturePixels, Four);
    }
}

TEST(StartDialogPictureTest, LyingOrDamagedFilesLeaveThePictureAlone) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not a BMP", Bytes().Text("PNG not a bitmap at all, not at all")},
        {"width 30000", Patched(18, 30000)},
        {"height -30000", Patched(22, -30000)},
        {"width 0", Patched(18, 0)},
        {"4096 x 4096 in 16 bytes",
         [] {
             std::vector<uint8_t> b = Patched(18, 4096);
             std::memcpy(b.data() + 22, "\0\x10\0\0", 4);
             return b;
         }()},
        {"pixels beyond the end", Patched(10, 1000)},
        {"header larger than the file", Patched(14, 100000)},
        {"wider than the dialog shows",
         BuildBmp24(BmpSideLimit + 1, 1, std::vector<uint32_t>(BmpSideLimit + 1))},
        {"17 bits a pixel",
         [] {
             std::vector<uint8_t> b = BuildBmp24(2, 2, Four);
             b[28] = 17;
             return b;
         }()},
    };
    for (const auto& c : cases) {
        StartDialogFormType form;
        EXPECT_FALSE(LoadStartDialogPictureBytes(c.bytes.data(), c.bytes.size(), form)) << c.what;
        EXPECT_TRUE(form.PicturePixels.empty()) << c.what;
    }
    const std::vector<uint8_t> good = BuildBmp24(3, 3, Four);
    for (size_t n = 0; n < good.size(); ++n) {
        StartDialogFormType form;
        EXPECT_FALSE(LoadStartDialogPictureBytes(good.data(), n, form)) << "first " << n << " bytes";
    }
}

}  // namespace
