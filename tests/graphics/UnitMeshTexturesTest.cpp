/*
 * Checks the global Mesh's texture table end to end: how image files in a temporary folder become
 * rows, how rows gain and lose device images, and how a render frame is tinted. Tests that depend
 * on files write them with Touch and then call Restart, because InitTextures builds the table from
 * what is in the folder at that moment. Row numbers are therefore looked up after Restart. A frame
 * value of 0 means that no image is held, so most checks compare Frames entries with 0.
 */
#include "tests/graphics/MeshTestSupport.h"
#include "tools/writers/BmpWriter.h"

namespace {

class TextureTest : public MeshTest {
  protected:
    // Ends in a slash because Touch appends relative paths to it directly.
    std::string Root() const { return (Dir / "Textures").string() + "/"; }
    // An image file the device decodes (by content, whatever the file's extension says).
    static std::vector<uint8_t> Image(int32_t width = 2, int32_t height = 2) {
        return BuildBmp24(width, height, std::vector<uint32_t>(size_t(width) * size_t(height), 0xFF808080u));
    }
    void Touch(const std::string& relative, const std::vector<uint8_t>& bytes = Image()) const {
        Write(Root() + relative, bytes);
    }
    // Throws away the whole table and the device, so row numbers and image ids taken earlier no
    // longer apply.
    void Restart() {
        ResetMesh();
        Device = MakeRecordingDevice();
        Mesh.InitTextures(Root(), 800, 600, 8);
    }
};

TEST_F(TextureTest, BuiltInRowsAndTheirImages) {
    // No Restart here: the fixture's own setup already leaves the five built-in rows in place.
    ASSERT_EQ(Mesh.TextureList.size(), 5u);
    const char* names[] = {"NONE", "BLACK", "WHITE", "MOVIE", "SCREENSHOT"};
    const bool dds[] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Mesh.TextureList[i].Name, names[i]);
        EXPECT_EQ(Mesh.GetTextureDds(i), dds[i]);
        EXPECT_NE(Mesh.TextureList[i].Frames[0], 0u);
    }
    TextureLockType lock;
    ASSERT_TRUE(LockMeshTexture(Mesh.TextureList[2].Frames[0], lock));
    uint32_t pixel;
    std::memcpy(&pixel, lock.Pixels, 4);
    UnlockMeshTexture(Mesh.TextureList[2].Frames[0]);
    // White has its three colour bytes full but its alpha byte at 0.
    EXPECT_EQ(pixel, 0x00FFFFFFu);
    EXPECT_TRUE(MeshEngineReady);
    // The first argument is a weight out of 255 between the other two: 255 gives the second, 0 the
    // third, and 128 of 255 over 0 gives 255 * 128 / 255 = 128.
    EXPECT_EQ(Mesh.TintValue(255, 200, 0), 200);
    EXPECT_EQ(Mesh.TintValue(128, 255, 0), 128);
    EXPECT_EQ(Mesh.TintValue(0, 9, 77), 77);
}

TEST_F(TextureTest, RegistrationOrderAndLookups) {
    Touch("Bark.bmp");
    Touch("Model/bark.dds");
    Touch("Model/Leaf-T.dds");
    Touch("Model/leaf-t.bmp");
    Touch("FX/spark.dxt");
    Touch("Model/readme.txt");
    Restart();
    // Root first, then folders longer than two characters: "FX" comes only on request.
    EXPECT_EQ(Mesh.FindTexture("", "spark"), 0);
    Mesh.RegisterTextureFolder("FX");
    const int32_t spark = Mesh.FindTexture("", "spark");
    // Rows 0 to 4 are built in, so a file's row is above 4. A failed FindTexture answers 0, the
    // "NONE" row, and not a negative number.
    EXPECT_GT(spark, 4);
    EXPECT_EQ(Mesh.TextureList[spark].Folder, "FX");

    // Case and extension are ignored. An empty folder does not limit the search to the root, as
    // "spark" in FX showed; with a Bark in both places the root's row is the one answered.
    const int32_t bark = Mesh.FindTexture("", "bark.BMP");
    EXPECT_EQ(Mesh.TextureList[bark].Folder, "");
    EXPECT_EQ(Mesh.TextureList[Mesh.FindTexture("model", "BARK")].Folder, "MODEL");
    EXPECT_EQ(Mesh.FindTexture("Model", "nothing"), 0);
    const int32_t leaf = Mesh.FindTexture("Model", "Leaf-T");
    EXPECT_FALSE(Mesh.TextureList[leaf].FromDds);  // ".bmp" rows come first
    const int32_t leafDds = leaf + 1;
    EXPECT_EQ(Mesh.TextureList[leafDds].Name, "LEAF-T");
    EXPECT_TRUE(Mesh.TextureList[leafDds].Translucent);
    EXPECT_TRUE(Mesh.TextureList[leafDds].FromDds);
    // Two files of one name make two rows, and the first is answered. Unlike FindTexture, this
    // lookup reports a miss as -1.
    EXPECT_EQ(Mesh.FindTextureByName("leaf-t"), leaf);
    EXPECT_EQ(Mesh.FindTextureByName("nothing"), -1);
}

TEST_F(TextureTest, AnimatedFoldersFramesAndOffImages) {
    Touch("Animated/Fire/000.bmp");
    Touch("Animated/Fire/001.dxt");
    Touch("Animated/Fire/003.bmp");
    Touch("Animated/Fire/Off.bmp");
    Touch("Animated/OnlyOff/Off.bmp");
    Touch("Animated/loose.bmp");
    Restart();
    const size_t before = Mesh.TextureList.size();
    Mesh.RegisterAnimatedTextures("Animated");
    // One row for Fire only: a folder with nothing but an off image gives none, and neither does a
    // loose file beside the folders.
    ASSERT_EQ(Mesh.TextureList.size(), before + 1);
    const TextureDataType& fire = Mesh.TextureList.back();
    EXPECT_EQ(fire.Folder, "ANIMATED\\FIRE");
    // Frames are numbered without gaps: 002 is missing, so the list stops after 001 and 003 is
    // left out.
    EXPECT_EQ(fire.FrameNames, (std::vector<std::string>{"000", "001"}));
    EXPECT_EQ(fire.OffName, "Off");

    const int32_t row = int32_t(Mesh.TextureList.size()) - 1;
    Mesh.LoadTexture(row);
    EXPECT_NE(fire.Frames[0], 0u);
    EXPECT_NE(fire.OffTexture, 0u);
    EXPECT_TRUE(fire.OffSettled);
    Mesh.AdvanceTextureFrame(row, 3);
    EXPECT_EQ(fire.CurrentFrame, 1);
    // Loading works on the current frame, so it has to be called again after the advance to get
    // the image of frame 1.
    Mesh.LoadTexture(row);
    EXPECT_NE(fire.Frames[1], 0u);
}

TEST_F(TextureTest, LoadOrderMissingFilesAndRetries) {
    Touch("Model/a.bmp");
    Touch("Model/b.bmp");
    Restart();
    const int32_t a = Mesh.FindTexture("Model", "a");
    const int32_t b = Mesh.FindTexture("Model", "b");
    // Written after Restart, so it has no row of its own. The row made for a.bmp still picks it
    // up, which shows that the extension is chosen at load time.
    Touch("Model/a.dds", {});  // exists but does not decode: ".dds" is taken first, no fallback
    std::filesystem::remove(Root() + "Model/b.bmp");
    Mesh.LoadTexture(a);
    EXPECT_EQ(Mesh.TextureList[a].Frames[0], 0u);
    // A file that fails to decode leaves the frame unsettled, so a later load tries again; a
    // missing file settles it.
    EXPECT_FALSE(Mesh.TextureList[a].FrameSettled[0]);
    Mesh.LoadTexture(b);
    EXPECT_TRUE(Mesh.TextureList[b].FrameSettled[0]);  // missing: not searched again
    Touch("Model/a.dds");
    Touch("Model/b.bmp");
    Mesh.LoadTexture(a);
    Mesh.LoadTexture(b);
    EXPECT_NE(Mesh.TextureList[a].Frames[0], 0u);
    EXPECT_EQ(Mesh.TextureList[b].Frames[0], 0u);
    // Releasing clears the settled mark, and only then is the b.bmp that came back found.
    Mesh.ReleaseTexture(b);
    Mesh.LoadTexture(b);
    EXPECT_NE(Mesh.TextureList[b].Frames[0], 0u);
}

TEST_F(TextureTest, AgeingReleasesAfterTheCounterRanOutAndSparesBuiltInAndKeptRows) {
    Touch("Model/a.bmp");
    Touch("Model/env01.bmp", Image(256, 128));
    Restart();
    const int32_t a = Mesh.FindTexture("Model", "a");
    const int32_t env = Mesh.FindTexture("", "Env01");
    // Adds a second frame to the row and records the row in KeptTexture, which exempts it from
    // ageing and release.
    Mesh.AddRenderFrame(env);
    EXPECT_EQ(Mesh.KeptTexture, env);
    Mesh.LoadTexture(a);
    for (int i = 0; i < 5; ++i) Mesh.LoadTexture(0);
    Mesh.AgeTextures();
    EXPECT_EQ(Mesh.TextureList[a].UseCounter, 0);
    // From 0, 399 calls bring the counter to -399 with the image still held. The next one reaches
    // -400 and releases it, and the counter stays there.
    for (int i = 0; i < 399; ++i) Mesh.AgeTextures();
    EXPECT_NE(Mesh.TextureList[a].Frames[0], 0u);
    Mesh.AgeTextures();
    EXPECT_EQ(Mesh.TextureList[a].Frames[0], 0u);
    EXPECT_EQ(Mesh.TextureList[a].UseCounter, -400);
    for (int i = 0; i < 10; ++i) Mesh.AgeTextures();
    EXPECT_EQ(Mesh.TextureList[a].UseCounter, -400);
    EXPECT_NE(Mesh.TextureList[0].Frames[0], 0u);
    EXPECT_EQ(Mesh.TextureList[env].Frames.size(), 2u);
    EXPECT_NE(Mesh.TextureList[env].Frames[1], 0u);
    Mesh.ReleaseAllTextures();  // a world load
    Mesh.ReleaseTexture(1);
    Mesh.ReleaseTexture(env);
    EXPECT_NE(Mesh.TextureList[env].Frames[1], 0u);
    EXPECT_NE(Mesh.TextureList[1].Frames[0], 0u);
    Mesh.SetTextureFolder(Root());  // same root: nothing released
    // Ageing dropped this image, so it is loaded again; otherwise the check after the change of
    // root would prove nothing.
    Mesh.LoadTexture(a);
    Mesh.SetTextureFolder(Root() + "Other/");
    EXPECT_EQ(Mesh.TextureList[a].Frames[0], 0u);
}

TEST_F(TextureTest, TintRebuildsTheRenderFrameOnceAndSkipsOddImages) {
    Touch("env01.bmp", Image(256, 128));
    Touch("env02.bmp", Image(64, 64));
    Touch("env03.bmp", Image(256, 64));
    Restart();
    const int32_t env = Mesh.FindTexture("", "Env01");
    Mesh.AddRenderFrame(env);
    TextureDataType& t = Mesh.TextureList[env];
    // One byte of an image, read or written under its own lock as the device requires.
    auto byteAt = [](uint32_t image, int32_t offset) -> int {
        TextureLockType lock;
        // -1 can't equal a byte, so a failed lock fails the comparison that uses it.
        if (!LockMeshTexture(image, lock)) return -1;
        const int value = lock.Pixels[offset];
        UnlockMeshTexture(image);
        return value;
    };
    auto setByte = [](uint32_t image, int32_t offset, uint8_t value) {
        TextureLockType lock;
        // ASSERT_TRUE needs a function returning void and leaves only this lambda, not the test.
        ASSERT_TRUE(LockMeshTexture(image, lock));
        lock.Pixels[offset] = value;
        UnlockMeshTexture(image);
    };
    TextureLockType source;
    ASSERT_TRUE(LockMeshTexture(t.Frames[0], source));
    for (int32_t i = 0; i < source.Width * source.Height * 4; ++i) source.Pixels[i] = 200;
    UnlockMeshTexture(t.Frames[0]);
    Mesh.TintTexture(env, /*a=*/0, /*b=*/0, /*c=*/255, /*d=*/127, /*left=*/0xFF808080u,
                     /*right=*/0xFFFF0000u);
    const uint32_t target = t.Frames[1];
    // Pixels are stored blue, green, red, alpha. The left colour's 0x80 gives 200 * 128 / 255 =
    // 100 in whole numbers.
    EXPECT_EQ(byteAt(target, 0), 200 * 128 / 255);  // blue of the left colour
    // Alpha is not scaled like the colours: the source byte is 200, yet the result is 255.
    EXPECT_EQ(byteAt(target, 3), 255);
    EXPECT_EQ(byteAt(target, 4 * 200 + 0), 0);    // right colour: no blue
    EXPECT_EQ(byteAt(target, 4 * 200 + 2), 200);  // full red
    // The same call again does nothing, a changed one works again.
    setByte(target, 0, 1);
    // The 1 just written is a marker: a rebuild would put 100 back.
    Mesh.TintTexture(env, /*a=*/0, /*b=*/0, /*c=*/255, /*d=*/127, /*left=*/0xFF808080u,
                     /*right=*/0xFFFF0000u);
    EXPECT_EQ(byteAt(target, 0), 1);
    Mesh.TintTexture(env, /*a=*/0, /*b=*/0, /*c=*/255, /*d=*/127, /*left=*/0xFFFFFFFFu,
                     /*right=*/0xFFFF0000u);
    EXPECT_EQ(byteAt(target, 0), 200);

    // Env03 is wide enough but only 64 high, so both dimensions count. A 0 also shows that the
    // render frame exists, as a failed lock would give -1.
    for (const char* odd : {"Env02", "Env03"}) {
        const int32_t row = Mesh.FindTexture("", odd);
        Mesh.AddRenderFrame(row);
        Mesh.TintTexture(row, /*a=*/1, /*b=*/2, /*c=*/3, /*d=*/4, /*left=*/5,
                         /*right=*/6);  // smaller than 256 x 128: left alone
        EXPECT_EQ(byteAt(Mesh.TextureList[row].Frames[1], 0), 0);
    }
}

TEST_F(TextureTest, ScreenshotGoesToRowFour) {
    std::vector<uint32_t> pixels(256 * 256, 0x11223344u);
    // Marks the very last pixel, so a copy that stops early shows.
    pixels[256 * 255 + 255] = 0xAABBCCDDu;
    Mesh.StoreScreenshot(pixels.data());
    TextureLockType lock;
    ASSERT_TRUE(LockMeshTexture(Mesh.TextureList[4].Frames[0], lock));
    uint32_t last;
    // Rows are found through the lock's Pitch, since a locked image may have padding after each
    // row while the source array has none.
    std::memcpy(&last, lock.Pixels + 255 * lock.Pitch + 255 * 4, 4);
    UnlockMeshTexture(Mesh.TextureList[4].Frames[0]);
    EXPECT_EQ(last, 0xAABBCCDDu);
}

TEST_F(TextureTest, PartTexturesFromModelFilesAreLoadedOnRequest) {
    Touch("Model/bark.bmp");
    Restart();
    Mesh.CreateSwapFile();
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a")};
    WriteModel("m.fmx", f);
    WritePart("a", "Bark.bmp", StripTriangles(1));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    // Part 0 is the root record, so the part with the texture is 1. Loading the model only ties it
    // to a row; the image stays 0 until LoadMeshTextures.
    const int32_t row = Part(m, 1).TextureRow;
    EXPECT_EQ(Mesh.TextureList[row].Name, "BARK");
    EXPECT_EQ(Mesh.TextureList[row].Frames[0], 0u);
    Mesh.LoadMeshTextures(m);
    EXPECT_NE(Mesh.TextureList[row].Frames[0], 0u);
}

}  // namespace
