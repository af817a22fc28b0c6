// The sky's layers, its fog, where the moon's halo stands, and the lens-flare test against
// terrain and characters.
#include "tests/support/RenderTestSupport.h"
#include "tests/support/WorldTestSupport.h"

#include <cmath>

#include "base/UnitSettings.h"
#include "tools/writers/TextureWriter.h"
#include "render/UnitRender.h"
#include "world/UnitGrid.h"
#include "world/UnitWorldClocks.h"

namespace {

class SkyTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Each model has its own size, so a draw's vertices tell which model it drew.
        const struct {
            const char* Name;
            float Extent;
            int32_t* Row;
        } models[] = {{"SkySun", 1, &SunMesh},         {"SkySunFlare", 2, &SunFlareMesh},
                      {"SkyMoon", 3, &MoonMesh},       {"SkyPanorama", 50, &SkyPanoramaMesh},
                      {"SkyFloor", 60, &SkyFloorMesh}, {"SkyDome", 100, &Dome}};
        WriteTextures("System",
                      {"SkyBack00", "SkyNight00", "SkyDay00", "SkyDay01", "SkyMoon00", "Sun", "SkyDayWhole"});
        // Clouds that let the sky behind them show (a texel of half alpha): every layer is drawn.
        for (const char* name : {"SkyDay00", "SkyDay01"})
            WriteFile(Dir / "Textures" / "System" / (std::string(name) + ".dds"),
                      BuildDdsFile(1, 1, DdsPixelKind::A8R8G8B8, 1,
                                   DdsPlainPixels(DdsPixelKind::A8R8G8B8, {0x80808080u})));
        const int32_t sunTexture = Mesh.FindTexture("System", "Sun");
        for (const auto& m : models) {
            WriteSystemModel(m.Name, {TestPartType("Part", m.Extent)});
            *m.Row = Mesh.LoadMeshFile(MeshSystemFolder + m.Name + ".fmx", TextFileSeed, /*loadAnew=*/false);
            Mesh.SetPartTextures(*m.Row, 1, sunTexture, -1);
        }
        MoonHaloMesh = SunFlareMesh;
        SkyBackTextures = {Mesh.FindTexture("System", "SkyBack00")};
        SkyNightTextures = {Mesh.FindTexture("System", "SkyNight00")};
        SkyDayTextures = {Mesh.FindTexture("System", "SkyDay00"), Mesh.FindTexture("System", "SkyDay01")};
        MoonPhaseTextures.assign(MoonPhaseCount, Mesh.FindTexture("System", "SkyMoon00"));
        SkyItemType sky;
        sky.DomeModel = Dome;
        sky.LayerCoords.assign(6, TexCoordType{0.5f, 0.25f});
        sky.NightCoords.assign(6, TexCoordType{0.75f, 0.125f});
        GroundSkyList = {sky};
        SkyObject.ObjectType = 0;
        SkyFrom = 0, SkyTo = 1, SkyBlend = 0.5f;
        SunEnabled = true;
        SetTimeOfDay(/*force=*/true, 21.0f);  // after dusk: the night layer shows over the day's
        WaterLevel = -1;
        Device->ClearRecordLog();
    }
    void TearDown() override {
        GroundSkyList.clear();
        SkyBackTextures.clear(), SkyNightTextures.clear(), SkyDayTextures.clear(), MoonPhaseTextures.clear();
        RenderTest::TearDown();
    }
    struct DrawnLayer {
        float Extent;       // the drawn model's half size
        uint32_t Colour;    // the texture factor it was drawn with
        TextureId Texture;  // bound at stage 0
        float FogEnd;       // the fog end in force
    };
    std::vector<DrawnLayer> Layers() const {
        std::vector<DrawnLayer> out;
        uint32_t factor = 0, fogEnd = 0;
        TextureId texture = 0;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::TextureFactor))
                factor = r.value;
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::FogEnd))
                fogEnd = r.value;
            if (r.kind == DrawRecordKind::Texture && r.stage == 0) texture = TextureId(r.value);
            if (r.kind != DrawRecordKind::Draw) continue;
            float extent = 0;
            for (const MeshVertex& v : DrawVertices<MeshVertex>(r)) extent = std::max(extent, std::fabs(v.X));
            float end;
            std::memcpy(&end, &fogEnd, 4);
            out.push_back({extent, factor, texture, end});
        }
        return out;
    }
    void Draw(float eyeY, bool underWaterTest) {
        DrawSky(Vector3(5, eyeY, 7), Vector3(0, 0, 1), Vector3(0, 1, 0), underWaterTest);
    }
    int32_t Dome = -1;
};

TEST_F(SkyTest, LayersComeInOrderWithTheirColoursAndTheHiddenTableAtTheWaterLevel) {
    const uint32_t day = DayDiffuseColor(0xFFFFFFFFu), night = NightSkyColor(), clouds = SkyLayerColor(),
                   fading = SkyLayerBlendColor();
    const uint32_t H = SkyHiddenColor;
    const struct {
        const char* Name;
        float EyeY;
        bool Test;
        std::vector<std::pair<float, uint32_t>> Expected;
    } cases[] = {
        {"at the water level, tested",
         -1,
         true,
         {{100, H},
          {100, H},
          {1, H},
          {2, H},
          {3, 0xFFFFFFFFu},
          {2, MoonHaloColor},
          {100, clouds},
          {100, fading},
          {50, H},
          {60, H}}},
        {"below the water, tested",
         -1.5f,
         true,
         {{100, H}, {100, H}, {1, H}, {2, H}, {3, H}, {2, H}, {100, H}, {100, H}, {50, H}, {60, H}}},
        {"at the water level, reflection",
         -1,
         false,
         {{100, day},
          {100, night},
          {1, day},
          {2, day},
          {3, 0xFFFFFFFFu},
          {2, MoonHaloColor},
          {100, clouds},
          {100, fading},
          {50, day},
          {60, day}}},
        {"above the water, tested",
         0,
         true,
         {{100, day},
          {100, night},
          {1, day},
          {2, day},
          {3, 0xFFFFFFFFu},
          {2, MoonHaloColor},
          {100, clouds},
          {100, fading},
          {50, day},
          {60, day}}},
    };
    ASSERT_GT(night >> 24, 0u);  // the night layer shows at this hour
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Device->ClearRecordLog();
        Draw(c.EyeY, c.Test);
        const std::vector<DrawnLayer> layers = Layers();
        // A layer whose colour has no alpha would change no pixel: it is not drawn at all.
        std::vector<std::pair<float, uint32_t>> shown;
        for (const auto& layer : c.Expected)
            if (layer.second >> 24) shown.push_back(layer);
        ASSERT_EQ(layers.size(), shown.size());
        for (size_t i = 0; i < layers.size(); ++i) {
            EXPECT_FLOAT_EQ(layers[i].Extent, shown[i].first) << i;
            EXPECT_EQ(layers[i].Colour, shown[i].second) << i;
        }
        if (layers.size() < c.Expected.size()) continue;
        // Back, night and the two cloud layers each show their own texture.
        EXPECT_NE(layers[0].Texture, layers[1].Texture);
        EXPECT_NE(layers[6].Texture, layers[7].Texture);
        EXPECT_NE(layers[0].Texture, layers[6].Texture);
        // The depth is cleared behind the sky, after its last layer.
        const DrawRecordType& last = Device->RecordLog().back();
        (void)last;
        bool clearedAfterLastDraw = false;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::Draw) clearedAfterLastDraw = false;
            if (r.kind == DrawRecordKind::Clear && r.state == int32_t(ClearFlag::ZBuffer) && r.z == 1.0f)
                clearedAfterLastDraw = true;
        }
        EXPECT_TRUE(clearedAfterLastDraw);
    }
    // The layers drift: the dome holds the first list's coordinates after the clouds.
    float pairs[12];
    ASSERT_EQ(Mesh.GetPartTexCoords(Dome, 1, pairs, 6), 6);
    EXPECT_EQ(pairs[0], 0.5f);
    EXPECT_EQ(pairs[1], 0.25f);
}

// By day the night layer's colour has no alpha, so it is left out; the rest come as before.
TEST_F(SkyTest, TheNightLayerIsLeftOutByDay) {
    SetTimeOfDay(/*force=*/true, 12.0f);
    ASSERT_EQ(NightSkyColor() >> 24, 0u);
    Draw(0, true);
    const std::vector<DrawnLayer> layers = Layers();
    ASSERT_EQ(layers.size(), 9u);
    EXPECT_FLOAT_EQ(layers[0].Extent, 100);  // the back layer on the dome
    EXPECT_EQ(layers[0].Colour, DayDiffuseColor(0xFFFFFFFFu));
    EXPECT_FLOAT_EQ(layers[1].Extent, 1);    // then the sun: no night layer between them
    EXPECT_FLOAT_EQ(layers[5].Extent, 100);  // the dome again only for the clouds
    EXPECT_EQ(layers[5].Colour, SkyLayerColor());
}

// Clouds drawn whole (full alpha, every texel opaque) hide the back and night layers under
// them on the dome, so those are not drawn; clouds that let them show, or no clouds, do not.
TEST_F(SkyTest, OpaqueCloudsHideTheBackAndNightLayers) {
    const int32_t whole = Mesh.FindTexture("System", "SkyDayWhole");
    const struct {
        const char* Name;
        int32_t Clouds;
        bool CloudLayer;
        size_t Drawn;  // of the ten layers
    } cases[] = {{"opaque clouds", whole, true, 8},
                 {"clouds with a see-through texel", SkyDayTextures[0], true, 10},
                 {"no cloud layer", whole, false, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SkyDayTextures[0] = c.Clouds;
        SkySwitches.CloudLayer = c.CloudLayer;
        Device->ClearRecordLog();
        Draw(0, true);
        const std::vector<DrawnLayer> layers = Layers();
        EXPECT_EQ(layers.size(), c.Drawn);
        if (c.CloudLayer && c.Drawn == 8)
            EXPECT_FLOAT_EQ(layers[0].Extent, 1);  // the sun comes first
        else
            EXPECT_FLOAT_EQ(layers[0].Extent, 100);  // the back layer
    }
    SkySwitches.CloudLayer = true;
}

TEST_F(SkyTest, SkyFogDropsTheSunAndMoonAndEndsAtEachModelsBound) {
    SkyFogEnabled = true;
    FogDensity = 0.5f;
    Camera.SetFogRange(10, 20, 0.025f);
    Device->ClearRecordLog();
    Draw(3, true);
    const std::vector<DrawnLayer> layers = Layers();
    const struct {
        float Extent, FogEnd;
    } expected[] = {{100, 100}, {100, 100}, {100, 100}, {100, 100}, {50, 50}, {60, 60}};
    ASSERT_EQ(layers.size(), std::size(expected));
    for (size_t i = 0; i < layers.size(); ++i) {
        EXPECT_FLOAT_EQ(layers[i].Extent, expected[i].Extent) << i;
        EXPECT_FLOAT_EQ(layers[i].FogEnd, expected[i].FogEnd) << i;
    }
    // Fog was on for the layers and the frame's range is back afterwards.
    float start, end, density;
    Camera.GetFogRange(start, end, density);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(end, 20);
    EXPECT_FLOAT_EQ(density, 0.025f);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::FogEnable), 1u);

    // Without sky fog the sky is drawn with fog off, and the sun is drawn again.
    SkyFogEnabled = false;
    Device->ClearRecordLog();
    Draw(3, true);
    EXPECT_EQ(Layers().size(), 10u);
    bool fogOffAtFirstDraw = false;
    for (const DrawRecordType& r : Device->RecordLog()) {
        if (r.kind == DrawRecordKind::Draw) break;
        if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::FogEnable))
            fogOffAtFirstDraw = r.value == 0;
    }
    EXPECT_TRUE(fogOffAtFirstDraw);
}

TEST_F(SkyTest, NoSkyRowDrawsNothingButPutsTheCameraAndFogBack) {
    for (int32_t row : {-1, 1, 99}) {
        SCOPED_TRACE(row);
        SkyObject.ObjectType = row;
        Camera.SetFogRange(11, 22, 0.5f);
        Device->ClearRecordLog();
        Draw(3, true);
        EXPECT_TRUE(Draws().empty());
        EXPECT_TRUE(Records(DrawRecordKind::Clear).empty());
        const Vector3Type eye = Camera.GetCameraPosition();
        EXPECT_EQ(eye.x, 5);
        EXPECT_EQ(eye.y, 3);
        EXPECT_EQ(eye.z, 7);
        float start, end, density;
        Camera.GetFogRange(start, end, density);
        EXPECT_EQ(end, 22);
    }
}

// The halo is placed where the moon stands: halfway along the line from the eye to the moon,
// facing the eye, at five times its model's size and upright (its sides level with the
// ground), at several hours of the night, so that the two overlap on screen.
TEST_F(SkyTest, TheMoonsHaloStandsHalfwayToTheMoonAndFacesTheEye) {
    // Where a point of a model lands under the world transform a draw was made with.
    const auto place = [](const DrawMatrixType& m, const Vector3Type& p) {
        float out[3];
        for (int j = 0; j < 3; ++j) out[j] = p.x * m.m[0][j] + p.y * m.m[1][j] + p.z * m.m[2][j] + m.m[3][j];
        return Vector3(out[0], out[1], out[2]);
    };
    const auto expectNear = [](const Vector3Type& got, const Vector3Type& want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
        EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
    };
    // Evening, late evening, midnight and before dawn: the moon on either side of the eye and
    // straight behind it, low and high; the sun stands elsewhere each time.
    for (const float hour : {21.0f, 0.0f, 3.0f, 22.5f}) {
        SCOPED_TRACE(hour);
        SetTimeOfDay(/*force=*/true, hour);
        Vector3Type moon, sun;
        GetMoonPosition(moon);
        GetSunPosition(sun);
        ASSERT_GT(VectorDistance(moon, sun), 10);
        Device->ClearRecordLog();
        Draw(0, true);
        // The world transform and the factor colour in force at each draw.
        DrawMatrixType world = DrawIdentityMatrix();
        uint32_t factor = 0;
        std::vector<DrawMatrixType> halos, moons;
        for (const DrawRecordType& r : Device->RecordLog()) {
            if (r.kind == DrawRecordKind::Transform && r.stage == int32_t(TransformId::World)) world = r.matrix;
            if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::TextureFactor))
                factor = r.value;
            if (r.kind != DrawRecordKind::Draw) continue;
            float extent = 0;
            for (const MeshVertex& v : DrawVertices<MeshVertex>(r)) extent = std::max(extent, std::fabs(v.X));
            if (factor == MoonHaloColor) halos.push_back(world);
            if (extent == 3) moons.push_back(world);
        }
        ASSERT_EQ(halos.size(), 1u);
        ASSERT_EQ(moons.size(), 1u);
        const Vector3Type toMoon = VectorNormalize(moon);
        const Vector3Type centre = place(halos[0], Vector3(0, 0, 0));
        expectNear(centre, VectorScale(moon, 0.5f), "the halo's centre");
        expectNear(place(moons[0], Vector3(0, 0, 0)), moon, "the moon's centre");
        // Its face turned to the eye: the model's forward runs on along the line to the moon.
        expectNear(VectorSubtract(place(halos[0], Vector3(0, 0, 1)), centre), VectorScale(toMoon, 5),
                   "the halo's forward");
        const Vector3Type side = VectorSubtract(place(halos[0], Vector3(1, 0, 0)), centre);
        const Vector3Type top = VectorSubtract(place(halos[0], Vector3(0, 1, 0)), centre);
        EXPECT_NEAR(VectorLength(side), 5, 1e-3f);
        EXPECT_NEAR(VectorLength(top), 5, 1e-3f);
        EXPECT_NEAR(side.y, 0, 1e-3f);  // upright: its sides level
        EXPECT_GT(top.y, 0);
    }
}

// The flare test on a small flat map with the sun at noon (toward -z and up).
class SunFlareTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        ResetWorldForTest();
        UseMap(32, 32);
        SunFlareEnabled = true;
        SetTimeOfDay(/*force=*/true, 12.0f);
        Vector3Type sun;
        GetSunPosition(sun);
        SunDirection = VectorNormalize(sun);
    }
    void TearDown() override {
        RenderTest::TearDown();
    }
    // Raises the four corners of a cell.
    static void RaiseCell(int32_t column, int32_t row, float height) {
        const int32_t stride = MapWidth + 1;
        for (int32_t k : {0, 1, stride, stride + 1}) GroundHeightGrid[row * stride + column + k] = height;
    }
    // The cell the sun's line crosses at a horizontal distance ahead of an eye at (0, y, 0).
    static void CellAhead(float distance, int32_t& column, int32_t& row) {
        const Vector3Type H = VectorNormalize(Vector3(SunDirection.x, 0, SunDirection.z));
        column = GetCellX(H.x * distance, H.z * distance);
        row = GetCellY(H.x * distance, H.z * distance);
    }
    static void SetEye(float y) { Camera.SetCameraPosition({0.5f, y, 0.5f}); }
};

TEST_F(SunFlareTest, SwitchAndTheHorizon) {
    SetEye(2);
    EXPECT_TRUE(IsSunFlareVisible());
    SunFlareEnabled = false;
    EXPECT_FALSE(IsSunFlareVisible());
    SunFlareEnabled = true;
    // The sun's height crosses 0 between these times: just above still allows the flare.
    float before = 0, after = 0;
    for (float hour = 17.0f; hour < 22.0f; hour += 0.01f) {
        SetTimeOfDay(/*force=*/true, hour);
        Vector3Type sun;
        GetSunPosition(sun);
        if (sun.y >= 0) before = hour;
        if (sun.y < 0) {
            after = hour;
            break;
        }
    }
    ASSERT_GT(after, 0);
    SetTimeOfDay(/*force=*/true, before);
    EXPECT_TRUE(IsSunFlareVisible());
    SetTimeOfDay(/*force=*/true, after);
    EXPECT_FALSE(IsSunFlareVisible());
}

TEST_F(SunFlareTest, TerrainBlocksThroughHolesOnlyUnderAFullSecondLayer) {
    int32_t column, row;
    CellAhead(20, column, row);
    const int32_t stride = MapWidth + 1;
    const struct {
        const char* Name;
        int8_t Layer1, Layer2;
        uint8_t Alpha, OneCorner;
        bool Visible;
    } cases[] = {
        {"plain hill", 0, -1, 255, 255, false},
        {"hole", -1, -1, 255, 255, true},
        {"hole under a full second layer", -1, 2, 255, 255, false},
        {"hole under a nearly full second layer", -1, 2, 255, 254, true},
        {"second layer of no weight over ground", 0, 3, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A ledge at the height the sun's line has above the cell: the line passes through it.
        const float rise = SunDirection.y / std::hypot(SunDirection.x, SunDirection.z);
        RaiseCell(column, row, 2 + 20 * rise);
        // The raised corners also tilt the neighbours: they are holes, so only this cell counts.
        for (int32_t dc = -1; dc <= 1; ++dc)
            for (int32_t dr = -1; dr <= 1; ++dr) {
                GroundCellType& n = GroundCellGrid[(row + dr) * MapWidth + column + dc];
                n.Layer1 = n.Layer2 = -1;
            }
        GroundCellType& cell = GroundCellGrid[row * MapWidth + column];
        cell.Layer1 = c.Layer1;
        cell.Layer2 = c.Layer2;
        for (int32_t k : {0, 1, stride, stride + 1}) GroundAlphaGrid[row * stride + column + k] = c.Alpha;
        GroundAlphaGrid[row * stride + column] = c.OneCorner;
        SetEye(2);
        EXPECT_EQ(IsSunFlareVisible(), c.Visible);
    }
}

TEST_F(SunFlareTest, AHillBlocksAnEyeHighAboveTheGround) {
    // The eye 40 units up: the corridor of cells is measured across the ground, so the
    // hill ahead is still examined.
    int32_t column, row;
    CellAhead(30, column, row);
    SetEye(40);
    EXPECT_TRUE(IsSunFlareVisible());
    RaiseCell(column, row, 120);
    EXPECT_FALSE(IsSunFlareVisible());
}

TEST_F(SunFlareTest, OtherCharactersBlockThePlayerNever) {
    SetEye(2);
    const Vector3Type eye{0.5f, 2, 0.5f};
    const Vector3Type at = VectorAdd(VectorAdd(eye, VectorScale(SunDirection, 6)), Vector3(0, -0.9f, 0));
    CharacterList.resize(2);
    CharacterInstanceType instance;
    instance.Character = 1;
    instance.Pose.Position = at;
    MapCharacterList = {instance};
    MapCharacterCells[GetCellY(at.x, at.z) * MapWidth + GetCellX(at.x, at.z)].Add(0);
    const struct {
        const char* Name;
        int32_t Player;
        int32_t Alive;
        float Health;
        bool Visible;
    } cases[] = {{"another character", 0, 1, 50, false},
                 {"the player", 1, 1, 50, true},
                 {"a dead one", 0, 0, 50, true},
                 {"no health left", 0, 1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PlayerCharacter = c.Player;
        CharacterList[1].AliveState = c.Alive;
        CharacterList[1].Health = c.Health;
        EXPECT_EQ(IsSunFlareVisible(), c.Visible);
    }
}

}  // namespace
