// The shadow map's ground: the map projected from the light is laid over the regions it can
// reach, and only over those.
#include "tests/support/TerrainTestSupport.h"

#include <cmath>
#include <cstring>
#include <set>

#include "base/UnitRecords.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFiles.h"
#include "render/UnitRenderTargets.h"
#include "tests/support/ScratchFolder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"
#include "world/UnitGrid.h"
#include "render/UnitShadowMap.h"
#include "world/UnitGrid.h"

namespace {

class ShadowGroundTest : public TerrainTest {
  protected:
    void SetUp() override {
        TerrainTest::SetUp();
        // The mesh engine as the game starts it, so that the casters' models can be read.
        Folder = PerTestFolder("qm_shadow_ground");
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder / "Textures");
        UserFolder = Folder.string() + "/";
        Mesh.InitTextures((Folder / "Textures").string() + "/", 800, 600, 8);
        Mesh.CreateSwapFile();
        CreateRenderTargets();
        BuildViewRings();
        BackBufferSurface = Device->GetBackBuffer();
        BackBufferDepthSurface = Device->GetBackBufferDepthSurface();
        FrameContextType& f = FrameContext;
        f.WalkRegions = GridRectType{FirstRegion, FirstRegion, FirstRegion + 1, FirstRegion + 1};
        f.Eye = {0, 20, 0};
        f.EyeCellX = f.EyeCellY = TerrainMapSize / 2;
        f.EyeRegionX = f.EyeRegionY = FirstRegion + 1;
        for (int32_t c = FirstRegion; c <= FirstRegion + 1; ++c)
            for (int32_t r = FirstRegion; r <= FirstRegion + 1; ++r) BuildRegionGround(c, r);
        SystemSettings.SHADOWON = true;
        GroundEnabled = true;
        std::fill(std::begin(ShadowGroup), std::end(ShadowGroup), false);
        ShadowGroup[3] = ShadowGroupAny = true;  // map objects only: there are none
        MirrorObject = -1;
        Menu2DShown = false;
    }
    void TearDown() override {
        Mesh.DeleteSwapFile();
        TerrainTest::TearDown();
        std::filesystem::remove_all(Folder);
    }
    // A caster of the map: a flat square of the given half size lying at a point, its model
    // written by the writers and read as the game reads models.
    void AddCaster(float x, float z, float halfSize) {
        std::vector<PartFileVertexType> square(6);
        const float corners[6][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (int k = 0; k < 6; ++k)
            square[k].X = corners[k][0] * halfSize, square[k].Z = corners[k][1] * halfSize;
        // Each caster has a model of its own name.
        const std::string name = "Square" + std::to_string(GroundObjectList.size());
        ModelFileType model;
        model.Parts.resize(2);
        model.Parts[0].Name = "Root";
        model.Parts[1].Name = "Square";
        model.Parts[1].FileName = name;
        ASSERT_TRUE(WriteFileBytes((Folder / (name + ".fmp")).string(), BuildPartGeometry("", square)));
        ASSERT_TRUE(WriteFileBytes((Folder / (name + ".fmx")).string(), BuildModelFile(model)));
        ResetPathCache();  // the folder is listed again, with the new files
        const int32_t row =
            Mesh.LoadMeshFile((Folder / (name + ".fmx")).string(), TextFileSeed, /*loadAnew=*/false);
        ASSERT_GE(row, 0);
        Mesh.SetPartTextures(row, 1, WhiteTexture, -1);
        const int32_t type = AddObjectType(/*lodDistance=*/1000, /*kind=*/0, row);
        ObjectItemType& t = GroundObjectList[size_t(type)];
        t.CastShadow = 1, t.VisibleSwitch = true, t.ShadowPart = {-1, -1}, t.FrontModes = {0, 0};
        t.Models = {row, row};
        AddMapObject(type, x, z, 0.5f);
        RebuildObjectGrid();
    }
    std::filesystem::path Folder;
    // The light camera high over a point, looking along a direction, its matrices kept as
    // the frame keeps them.
    static void LightFrom(const Vector3Type& position, const Vector3Type& direction) {
        ++FrameCounter;  // a new frame: no view class of a caster is kept from the last light
        LightCamera.Position = position;
        LightCamera.Direction = VectorNormalize(direction);
        LightCamera.Up = VectorNormalize(
            VectorCross(VectorCross(LightCamera.Direction, Vector3(0, 1, 0)), LightCamera.Direction));
        if (std::fabs(LightCamera.Direction.y) > 0.99f) LightCamera.Up = {0, 0, 1};
        Camera.SetCameraPosition(position);
        Camera.SetCameraDirection(LightCamera.Direction, LightCamera.Up);
        Camera.SetCameraFov(DefaultLightFieldOfView, LightCameraAspect);
        EyeMatrices[LightView] = FromDevice(D3DDevice->GetTransform(TransformId::View));
        EyeMatrices[LightProjection] = FromDevice(D3DDevice->GetTransform(TransformId::Projection));
    }
    // A point through a matrix as the device does it: a row vector, divided by w.
    static Vector3Type VectorTransformCoordRow(const Vector3Type& p, const MatrixType& m) {
        float c[4];
        for (int32_t j = 0; j < 4; ++j)
            c[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
        return {c[0] / c[3], c[1] / c[3], c[2] / c[3]};
    }
    static MatrixType FromDevice(const DrawMatrixType& m) {
        MatrixType out;
        std::memcpy(out.m, m.m, sizeof out.m);
        return out;
    }
    int32_t DrawsInto(TextureId target) const { return DrawsIntoTarget(*Device, target); }
    // Whether a scissor rectangle was switched on while a target was bound, and the last one set.
    bool CutWhileDrawingInto(TextureId target, SpriteRectType& rect) const {
        bool cut = false;
        TextureId bound = 0;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::RenderTarget) bound = TextureId(r.value);
            if (bound != target) continue;
            if (r.kind == DrawRecordKind::ScissorRect) rect = r.rect;
            if (r.kind == DrawRecordKind::RenderState &&
                r.state == int32_t(RenderStateId::ScissorTestEnable) && r.value == 1)
                cut = true;
        }
        return cut;
    }
    bool ScreenCut(SpriteRectType& rect) const { return CutWhileDrawingInto(BackBufferSurface, rect); }
    // The regions (by the first vertex of each draw) the projected pass laid the map over.
    std::set<std::pair<int32_t, int32_t>> ShadedRegions() const {
        std::set<std::pair<int32_t, int32_t>> out;
        TextureId texture = 0, target = 0;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::RenderTarget) target = TextureId(r.value);
            if (r.kind == DrawRecordKind::Texture && r.stage == 0) texture = TextureId(r.value);
            if (r.kind != DrawRecordKind::Draw || target != BackBufferSurface || texture != ShadowMap2Texture)
                continue;
            float p[3];
            std::memcpy(p, r.vertices.data(), sizeof p);
            out.insert({GetRegionX(p[0], p[2]), GetRegionY(p[0], p[2])});
        }
        return out;
    }
};

TEST_F(ShadowGroundTest, TheMapIsLaidOnlyOverTheRegionsItReaches) {
    AddCaster(0, 0, 200);  // it fills the light's frame wherever the light looks at the map
    using Regions = std::set<std::pair<int32_t, int32_t>>;
    const int32_t a = FirstRegion, b = FirstRegion + 1;
    // Cells 0..7 lie at x -64..0 (region a), z 64..0 (row a); the light's narrow frame
    // covers a few units round the point under it.
    const struct {
        const char* Name;
        Vector3Type Position, Direction;
        Regions Expected;
    } cases[] = {
        {"over the middle of one region", {-32, 40, 32}, {0, -1, 0}, Regions{{a, a}}},
        {"over the corner of all four", {0, 40, 0}, {0, -1, 0}, Regions{{a, a}, {b, a}, {a, b}, {b, b}}},
        {"over the edge of two", {-32, 40, 0}, {0, -1, 0}, Regions{{a, a}, {a, b}}},
        {"beyond the map", {300, 40, 300}, {0, -1, 0}, Regions{}},
        // A light low over the ground, looking east: its frame meets the ground a few units
        // ahead, in its own region. The ground behind it, where the projection folds over,
        // lies below the light and gets nothing (what folds there lies above the light), so
        // the region beside, reaching behind the light, is left out too.
        {"low, with ground behind it", {-32, 3, 32}, {1, -0.2f, 0}, Regions{{a, a}}},
        {"low, at the edge of two", {-32, 3, 1}, {1, -0.2f, 0}, Regions{{a, a}, {a, b}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        LightFrom(c.Position, c.Direction);
        Device->ClearRecordLog();
        DrawShadowMap();
        ASSERT_TRUE(ShadowMapDrawn);
        EXPECT_EQ(ShadedRegions(), c.Expected);
    }
}

// The map can darken the ground only inside the light's frame: the ground is drawn inside
// the part of the screen where that frame meets it. When that part cannot be bounded (the
// light not above the ground) the whole screen is open.
TEST_F(ShadowGroundTest, TheMapIsLaidOnlyWhereTheLightsFrameMeetsTheGround) {
    AddCaster(0, 0, 200);
    // The eye looks down at the point under the light from the south, high up.
    const Vector3Type under{-32, 0, 32};
    Camera.SetCameraPosition({-32, 30, 0});
    Camera.SetCameraDirection({0, -30, 32}, {0, 1, 0});
    Camera.SetCameraFov(DefaultEyeFieldOfView, 600.0f / 800.0f);
    EyeMatrices[EyeView] = FromDevice(D3DDevice->GetTransform(TransformId::View));
    EyeMatrices[EyeProjection] = FromDevice(D3DDevice->GetTransform(TransformId::Projection));
    const MatrixType eye = MatrixMultiply(EyeMatrices[EyeProjection], EyeMatrices[EyeView]);
    const Vector3Type ndc = VectorTransformCoordRow(under, eye);
    const float x = (ndc.x + 1) * 400, y = (1 - ndc.y) * 300;
    ASSERT_GT(x, 0);
    ASSERT_LT(y, 600);

    const struct {
        const char* Name;
        float LightHeight;
        bool Bounded;
    } cases[] = {{"high over the ground", 40, true}, {"below a hill's top", 5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.Bounded) {  // a hill of 10 in the far corner of the light's region
            SetCorner(0, 0, 10);
            FreeRegionBatches(RegionRecord(FirstRegion, FirstRegion));
            BuildRegionGround(FirstRegion, FirstRegion);
        }
        LightFrom({under.x, c.LightHeight, under.z}, {0, -1, 0});
        Device->ClearRecordLog();
        DrawShadowMap();
        SpriteRectType rect;
        const bool cut = ScreenCut(rect);
        EXPECT_EQ(cut, c.Bounded);
        EXPECT_FALSE(ShadedRegions().empty());
        EXPECT_EQ(Device->GetRenderState(RenderStateId::ScissorTestEnable), 0u);  // off again afterwards
        if (!c.Bounded) continue;
        EXPECT_LE(rect.left, x);
        EXPECT_GT(rect.right, x);
        EXPECT_LE(rect.top, y);
        EXPECT_GT(rect.bottom, y);
        // A narrow frame seen from 40 units away: a small part of the screen.
        EXPECT_LT((rect.right - rect.left) * (rect.bottom - rect.top), 800 * 600 / 20);
    }
}

// The ground goes into neither map: with colour and depth writes off it would leave no
// trace. The first map gets the caster alone.
TEST_F(ShadowGroundTest, TheGroundIsNotDrawnIntoTheMaps) {
    AddCaster(0, 0, 200);
    LightFrom({0, 40, 0}, {0, -1, 0});
    Device->ClearRecordLog();
    DrawShadowMap();
    EXPECT_EQ(DrawsInto(ShadowMapSurface), 1);
    EXPECT_FALSE(ShadedRegions().empty());
}

// Where the map holds nothing it lays nothing on the ground: the copy into the second map
// and the ground under the light are drawn only round what the casters covered; with no
// caster under the light, neither is drawn at all.
TEST_F(ShadowGroundTest, TheMapIsLaidOnlyRoundWhatItsCastersCover) {
    // The eye looks down at the point under the light from the south, high up.
    Camera.SetCameraPosition({-32, 30, 0});
    Camera.SetCameraDirection({0, -30, 32}, {0, 1, 0});
    Camera.SetCameraFov(DefaultEyeFieldOfView, 600.0f / 800.0f);
    EyeMatrices[EyeView] = FromDevice(D3DDevice->GetTransform(TransformId::View));
    EyeMatrices[EyeProjection] = FromDevice(D3DDevice->GetTransform(TransformId::Projection));
    LightFrom({-32, 40, 32}, {0, -1, 0});
    Device->ClearRecordLog();
    DrawShadowMap();
    EXPECT_EQ(DrawsInto(ShadowMap2Surface), 0);  // the first map is clear: nothing to copy
    EXPECT_TRUE(ShadedRegions().empty());

    SpriteRectType whole;
    AddCaster(0, 0, 200);  // the whole frame
    Device->ClearRecordLog();
    DrawShadowMap();
    ASSERT_TRUE(ScreenCut(whole));
    AddCaster(-31, 32, 1);  // a small one under the light, alone in the frame
    GroundObjectList[0].CastShadow = 0;
    ++FrameCounter;
    Device->ClearRecordLog();
    DrawShadowMap();
    EXPECT_EQ(DrawsInto(ShadowMap2Surface), 1);
    SpriteRectType copy;
    ASSERT_TRUE(CutWhileDrawingInto(ShadowMap2Surface, copy));
    EXPECT_LT((copy.right - copy.left) * (copy.bottom - copy.top), 1024 * 512 / 8);
    SpriteRectType small;
    ASSERT_TRUE(ScreenCut(small));
    EXPECT_FALSE(ShadedRegions().empty());
    EXPECT_LT((small.right - small.left) * (small.bottom - small.top),
              (whole.right - whole.left) * (whole.bottom - whole.top) / 2);
}

}  // namespace
