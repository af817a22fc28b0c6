// The mesh engine on the drawing device's recording back end: buffers made on first use
// carry the part's vertices, images decode from real files, and the tint and the
// screenshot write through texture locks.
#include <memory>

#include "graphics/UnitMeshDrawDevice.h"
#include "platform/DrawDevice.h"
#include "tests/graphics/MeshTestSupport.h"

namespace {

std::vector<uint8_t> Bmp24(int32_t width, int32_t height, uint8_t b, uint8_t g, uint8_t r) {
    const int32_t rowBytes = (width * 3 + 3) / 4 * 4;
    Bytes out;
    out.Text("BM").U32(uint32_t(54 + rowBytes * height)).U32(0).U32(54);
    out.U32(40)
        .I32(width)
        .I32(height)
        .U16(1)
        .U16(24)
        .U32(0)
        .U32(uint32_t(rowBytes * height))
        .I32(2835)
        .I32(2835);
    out.U32(0).U32(0);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) out.U8(b).U8(g).U8(r);
        for (int32_t p = width * 3; p < rowBytes; ++p) out.U8(0);
    }
    return out;
}

class DrawDeviceMeshTest : public MeshTest {
  protected:
    void SetUp() override {
        MeshTest::SetUp();
        ASSERT_TRUE(Device);
        ASSERT_TRUE(Device->IsRecording());
    }
};

TEST_F(DrawDeviceMeshTest, FirstUseFillsADeviceBufferWithThePartsVertices) {
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a")};
    WriteModel("m.fmx", f);
    WritePart("a", "", StripTriangles(4));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    const MeshType& p = Part(m, 1);
    const VertexBufferId id = VertexBufferId(p.VertexBuffer);
    ASSERT_GT(id, 0);
    ASSERT_EQ(Device->VertexBufferSize(id), int32_t(12 * sizeof(MeshVertex)));
    const uint8_t* bytes = Device->LockVertexBuffer(id);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::memcmp(bytes, p.Vertices.data(), 12 * sizeof(MeshVertex)), 0);
    Device->UnlockVertexBuffer(id);

    Mesh.SetPartColor(m, 1, 0xFF123456u);
    bytes = Device->LockVertexBuffer(id);
    MeshVertex v;
    std::memcpy(&v, bytes + sizeof(MeshVertex), sizeof v);
    Device->UnlockVertexBuffer(id);
    EXPECT_EQ(v.Diffuse, 0xFF123456u);

    Mesh.UseMesh(m, true);  // the edit's use left it counted as released
    EXPECT_EQ(VertexBufferId(Part(m, 1).VertexBuffer), id);
    for (int i = 0; i < 401; ++i) Mesh.AgeMeshes();
    EXPECT_EQ(Part(m, 1).VertexBuffer, 0u);
    EXPECT_EQ(Device->VertexBufferSize(id), 0);
}

TEST_F(DrawDeviceMeshTest, ImagesDecodeAndTheTintWritesTheRenderFrame) {
    Write((Dir / "Textures" / "Env01.bmp").string(),
          Bmp24(/*width=*/256, /*height=*/128, /*b=*/100, /*g=*/150, /*r=*/200));
    Write((Dir / "Textures" / "Broken.bmp").string(), {'B', 'M', 1, 2});
    ResetMesh();
    Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
    const int32_t broken = Mesh.FindTexture("", "Broken");
    Mesh.LoadTexture(broken);
    EXPECT_EQ(Mesh.TextureList[broken].Frames[0], 0u);
    EXPECT_FALSE(Mesh.TextureList[broken].FrameSettled[0]);

    const int32_t env = Mesh.FindTexture("", "Env01");
    Mesh.AddRenderFrame(env);
    ASSERT_NE(Mesh.TextureList[env].Frames[0], 0u);
    Mesh.TintTexture(env, /*a=*/0, /*b=*/0, /*c=*/255, /*d=*/127, /*left=*/0xFFFFFFFFu,
                     /*right=*/0xFF000000u);
    LockedRectType rect;
    ASSERT_TRUE(Device->LockTexture(TextureId(Mesh.TextureList[env].Frames[1]), rect));
    EXPECT_EQ(rect.bits[0], 100);  // white keeps the source
    EXPECT_EQ(rect.bits[1], 150);
    EXPECT_EQ(rect.bits[2], 200);
    EXPECT_EQ(rect.bits[3], 255);
    EXPECT_EQ(rect.bits[4 * 255 + 2], 0);  // black on the right
    Device->UnlockTexture(TextureId(Mesh.TextureList[env].Frames[1]));

    std::vector<uint32_t> shot(256 * 256, 0xFF00FF00u);
    Mesh.StoreScreenshot(shot.data());
    ASSERT_TRUE(Device->LockTexture(TextureId(Mesh.TextureList[4].Frames[0]), rect));
    uint32_t pixel;
    std::memcpy(&pixel, rect.bits + 10 * rect.pitch + 40, 4);
    EXPECT_EQ(pixel, 0xFF00FF00u);
    Device->UnlockTexture(TextureId(Mesh.TextureList[4].Frames[0]));
}

}  // namespace

namespace {

// D3DDevice is the only route: with it empty the engine loads, uses, animates and draws
// models and textures without making anything and without failing, and a device put
// there afterwards receives the buffers at the next use.
TEST_F(DrawDeviceMeshTest, WithoutADeviceNothingIsMadeAndTheNextDeviceGetsTheBuffers) {
    Write((Dir / "Textures" / "Bark.bmp").string(), Bmp24(4, 4, 1, 2, 3));
    ResetMesh();
    Device.reset();
    ASSERT_EQ(D3DDevice, nullptr);
    Mesh.InitTextures((Dir / "Textures").string() + "/", 800, 600, 8);
    EXPECT_EQ(Mesh.TextureList[2].Frames[0], 0u);
    ModelFileType f;
    f.Parts = {RootRecord(), PartRecord("A", "a")};
    WriteModel("m.fmx", f);
    WritePart("a", "Bark.bmp", StripTriangles(2));
    const int32_t m = Mesh.LoadMeshFile(ModelPath("m.fmx"), TextFileSeed, false);
    Mesh.UseMesh(m, true);
    Mesh.LoadMeshTextures(m);
    EXPECT_EQ(Part(m, 1).VertexBuffer, 0u);
    EXPECT_EQ(Mesh.TextureList[Part(m, 1).TextureRow].Frames[0], 0u);
    Mesh.DrawMesh(m, {.LightMode = 2, .DoubledLight = false});
    EXPECT_EQ(Part(m, 1).Vertices.size(), 6u);  // the geometry is there all the same

    Device = MakeRecordingDevice();
    Mesh.ReleaseAllMeshes(false);
    Mesh.UseMesh(m, true);
    const std::optional<DeviceBufferType> buffer = DeviceVertexBuffer(Part(m, 1).VertexBuffer);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Format, MeshVertexFormat);
    EXPECT_EQ(buffer->Bytes.size(), 6 * sizeof(MeshVertex));
}

}  // namespace
