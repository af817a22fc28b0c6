// One effect of each kind drawn on a real context (offscreen llvmpipe under ctest) through
// the two walks, after twelve frames of ageing with a fixed seed and camera, compared with
// a golden image. A few pixels are checked against what the kinds must give, so a golden
// image regenerated from a broken build would still be caught. Regenerate with
// QM_UPDATE_GOLDEN=1.
#include <cmath>
#include <set>

#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "render/UnitFXDraw.h"
#include "render/UnitRender.h"
#include "tests/support/WorldModelTestSupport.h"
#include "tools/writers/TextureWriter.h"
#include "world/UnitDayTime.h"

#include "tests/support/GlTestSupport.h"

namespace {

constexpr int Width = 384, Height = 256;

// A 16 x 16 picture with alpha: a soft disc of the colour, or the colour all over.
std::vector<uint8_t> Picture(uint8_t r, uint8_t g, uint8_t b, bool disc) {
    std::vector<uint32_t> argb;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const float d = std::sqrt(float((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f))) / 8;
            const uint32_t a = disc ? uint32_t(255 * std::max(0.0f, 1 - d)) : 255u;
            argb.push_back((a << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
        }
    return BuildDdsFile(16, 16, DdsPixelKind::A8R8G8B8, 1, DdsPlainPixels(DdsPixelKind::A8R8G8B8, argb));
}

class FXGoldenTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        std::string error;
        ResetMesh();
        Device = CreateTestGlDevice("effects test", Width, Height, error);
        if (!Device) GTEST_SKIP() << error;
        Write((Dir / "Textures" / "Fire00.dds").string(), Picture(255, 150, 40, true));
        Write((Dir / "Textures" / "FireB00.dds").string(), Picture(255, 200, 80, true));
        Write((Dir / "Textures" / "Smoke00.dds").string(), Picture(220, 220, 220, true));
        Write((Dir / "Textures" / "Spark.dds").string(), Picture(255, 255, 255, true));
        Write((Dir / "Textures" / "Flat.dds").string(), Picture(255, 255, 255, false));
        ResetLight();
        Mesh.InitTextures((Dir / "Textures").string() + "/", Width, Height, 8);
        for (int32_t i = 0; i < FireTextureCount; ++i)
            FireTextures[size_t(i)] = Mesh.FindTexture("", "Fire00");
        FireBTexture = Mesh.FindTexture("", "FireB00");
        SmokeTexture = Mesh.FindTexture("", "Smoke00");
    }
    void TearDown() override {
        WorldModelTest::TearDown();
    }
    // A quad model with its own texture, one per kind.
    int32_t QuadModel(const std::string& name, const std::string& texture) {
        ModelFileType f;
        f.Parts = {RootRecord(), PartRecord("Quad", name)};
        WriteModel(name + ".fmx", f);
        WritePart(name, texture, WorldModelTest::Quad());
        return Mesh.LoadMeshFile(ModelPath(name + ".fmx"), TextFileSeed, false);
    }
    void Frame() {
        std::set<int32_t> regions, cells;
        for (const MapFXItemType& fx : MapFXList) {
            regions.insert(RegionIndex(fx.RegionX, fx.RegionY));
            cells.insert(CellIndex(fx.CellX, fx.CellY));
        }
        D3DDevice->Clear(ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil, 0xFF203040u, 1.0f, 0);
        for (const int32_t r : regions) {
            AgeRegionEffects(r);
            DrawFarEffects(r);
        }
        for (const int32_t c : cells) DrawNearEffects(c);
    }
};

TEST_F(FXGoldenTest, OneEffectOfEachKind) {
    for (int32_t k = 1; k < FXKindCount; ++k) {
        const bool fire = k == FXFire01,
                   solid = k == FXLine01 || k == FXLine02 || k == FXShot01 || k == FXSmuga01;
        FXKindList[size_t(k)].FXModel = QuadModel("fx" + std::to_string(k), fire    ? "Fire00"
                                                                            : solid ? "Flat"
                                                                                    : "Spark");
        FXKindList[size_t(k)].FXViewDistance = 250;
    }
    TDrawDevice& d = *Device;
    SetFixedDeviceStates(&d);  // as every frame of the game starts
    d.SetRenderState(RenderStateId::ZEnable, 1);
    d.SetRenderState(RenderStateId::ZWriteEnable, 0);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::CW);
    Camera.InitCameras(1, /*apply=*/true, /*far=*/200);
    Camera.SetCameraNear(0.1f);
    Camera.SetCameraFov(1.0f, float(Height) / float(Width));  // the engine passes height over width
    PlaceCamera({0, 6, -8}, VectorNormalize(Vector3(0, -0.45f, 1)), VectorNormalize(Vector3(0, 1, 0.45f)));
    SeedFXRandom(1);
    TimeScale = 1;
    SetTimeOfDay(/*force=*/true, /*hours=*/12);
    UpdateSceneLight();

    // Six columns 3 apart, three rows 4 apart, from the back row to the front.
    const auto place = [](int32_t k) {
        return Vector3(-7.5f + float((k - 1) % 6) * 3, 0, 8 - float((k - 1) / 6) * 4);
    };
    // Each kind is born at a frame of its own so that all are under way in the last one.
    const struct {
        uint8_t Kind;
        int32_t Born;
        float Size, Lift;
    } births[] = {{FXFire01, 0, 1.5f, 0},  {FXFire02, 0, 2, 0},     {FXSmoke01, 0, 1.5f, 0},
                  {FXSmoke02, 0, 1.5f, 0}, {FXSmoke03, 0, 1.5f, 0}, {FXSmuga01, 0, 1, 4.2f},
                  {FXShock01, 4, 0.1f, 0}, {FXShock02, 0, 0.1f, 0}, {FXBlow01, 10, 0.3f, 0},
                  {FXBlow02, 11, 0.2f, 0}, {FXBlow03, 4, 0.4f, 0},  {FXBlow04, 4, 0.4f, 0},
                  {FXLine01, 12, 1, 0.5f}, {FXLine02, 12, 1, 0.5f}, {FXHit01, 8, 1, 0},
                  {FXHit02, 8, 1, 0},      {FXShot01, 12, 1, 0.5f}};
    for (int32_t frame = 0; frame <= 12; ++frame) {
        for (const auto& b : births)
            if (b.Born == frame)
                SpawnFX(b.Kind, place(b.Kind), VectorNormalize(Vector3(1, 0, 0.3f)), Vector3(0, 1, 0),
                        {.Lift = b.Lift, .Size = b.Size});
        Frame();
    }

    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(d.ReadTargetPixels(d.GetBackBuffer(), pixels, w, h));
    ASSERT_EQ(w, Width);
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_EQ(at(1, 1) & 0xFFFFFFu, 0x203040u);  // background
    // The picture is not the background alone, and the opaque kinds show their colours: the
    // green streak of LINE02, the blue smudge, the white muzzle flash.
    int drawn = 0, green = 0, blue = 0, white = 0;
    for (const uint32_t p : pixels) {
        const uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        drawn += (p & 0xFFFFFFu) != 0x203040u;
        green += g > 200 && r < 60 && b < 60;
        blue += b > 200 && r < 150 && g < 150;
        white += r > 230 && g > 230 && b > 230;
    }
    EXPECT_GT(drawn, Width * Height / 20);
    EXPECT_GT(green, 20);
    EXPECT_GT(blue, 50);
    EXPECT_GT(white, 200);
    // The lines and the shot were drawn in their one frame and are gone.
    for (const uint8_t k : {FXLine01, FXLine02, FXShot01}) {
        int32_t live = 0;
        for (const MapFXItemType& fx : MapFXList) live += fx.InUse && fx.Kind == k;
        EXPECT_EQ(live, 0) << int(k);
    }
    ExpectMatchesGoldenImage("render", "effects", pixels, w, h);
}

}  // namespace
