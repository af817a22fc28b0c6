// Rain and snow: the particles' moves, their boxes and what one frame draws.
#include "tests/support/RenderTestSupport.h"

#include <cmath>

#include "base/UnitSettings.h"

namespace {

// Fixture that starts each test from the same seeded particles, with the water at -1, a time scale
// of 1 and the camera at height 10, well above the water. Tests then set the weather kind, move
// the particles or the camera by hand, run an update or a render, and read the result from the
// particle lists or the device's record log.
class WeatherTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Rain parts of two triangles each; one snow flake part.
        WriteSystemModel("SkyRain", {TestPartType("DropA", 1), TestPartType("DropB", 1)});
        WriteSystemModel("SkySnow", {TestPartType("Flake", 1)});
        // The seed comes before the placing of the particles, so their positions repeat from run
        // to run. The models are already written at this point, because InitWeather must end with
        // valid model numbers for both.
        Weather.SeedWeather(7);
        Weather.InitWeather();
        WaterLevel = -1;
        TimeScale = 1;
        PlaceCamera(0, 10, 0);
        // Cleared last, so that nothing recorded during the setup counts as a weather draw.
        Device->ClearRecordLog();
    }
    static void PlaceCamera(float x, float y, float z) { Camera.SetCameraPosition({x, y, z}); }
    // A draw record's value is its triangle count, so the sum stays right even if the particles
    // are split over several draws.
    int32_t DrawnTriangles() const {
        int32_t n = 0;
        for (const DrawRecordType& d : Draws()) n += int32_t(d.value);
        return n;
    }
};

TEST_F(WeatherTest, InitPlacesEveryParticleInItsBox) {
    EXPECT_EQ(WeatherKind, 0);
    ASSERT_EQ(Weather.Drops.size(), size_t(RainCount));
    ASSERT_EQ(Weather.Flakes.size(), size_t(SnowCount));
    for (const WeatherParticleType& d : Weather.Drops) {
        ASSERT_TRUE(d.Active);
        // The box is half open: -2 can occur but 2 cannot. Depth runs from 0 to 2 only, unlike the
        // flakes' box, which is centred on all three axes.
        ASSERT_TRUE(d.Position.x >= -2 && d.Position.x < 2 && d.Position.y >= -2 && d.Position.y < 2);
        ASSERT_TRUE(d.Position.z >= 0 && d.Position.z < 2);
    }
    for (const WeatherParticleType& f : Weather.Flakes) {
        ASSERT_TRUE(std::fabs(f.Position.x) <= 5 && std::fabs(f.Position.y) <= 4 &&
                    std::fabs(f.Position.z) <= 5);
    }
    EXPECT_GE(Weather.RainModel, 0);
    EXPECT_GE(Weather.SnowModel, 0);
    // Rain and snow need separate mesh slots, or one would replace the other's entry in the table.
    EXPECT_NE(Weather.RainSlot, Weather.SnowSlot);
    EXPECT_TRUE(MeshSlotTable[Weather.RainSlot] && MeshSlotTable[Weather.SnowSlot]);
}

TEST_F(WeatherTest, DropsLeavingTheBottomReappearAnywhereFlakesInTheTopQuarter) {
    WeatherKind = 1;
    for (WeatherParticleType& d : Weather.Drops) d.Position.y = -1.99f;  // 32 x dt takes every one out
    Weather.UpdateWeather();
    int32_t upper = 0, lower = 0;
    for (const WeatherParticleType& d : Weather.Drops) {
        ASSERT_TRUE(d.Position.y >= -2 && d.Position.y < 2) << d.Position.y;
        ASSERT_TRUE(d.Position.z >= 0 && d.Position.z < 2);
        upper += d.Position.y > 1;
        lower += d.Position.y < -1;
    }
    // The two bands are each a quarter of the box's height of 4. An even spread of 1000 drops puts
    // about 250 in each, so 100 leaves ample room for chance.
    EXPECT_GT(upper, 100);
    EXPECT_GT(lower, 100);

    WeatherKind = 3;
    TimeScale = 30;  // one unit of fall
    // A fall of one unit takes -3.5 to -4.5, below the floor of -4, so every flake has to come
    // back in at the top.
    for (WeatherParticleType& f : Weather.Flakes) f.Position.y = -3.5f;
    Weather.UpdateWeather();
    for (const WeatherParticleType& f : Weather.Flakes) {
        ASSERT_GT(f.Position.y, 3.0f);
        ASSERT_LE(f.Position.y, 4.0f);
    }
}

TEST_F(WeatherTest, SnowDriftsAgainstTheCameraAndWrapsSideways) {
    WeatherKind = 3;
    // With no time passing there is no fall, and only the camera's movement can shift the flakes.
    TimeScale = 0;
    Weather.UpdateWeather();  // the last position is now the camera's
    Weather.Flakes[0].Position = {4.5f, 0, 1};
    Weather.Flakes[1].Position = {0, 0, 0};
    PlaceCamera(-2, 10, 1);  // moved by (-2, 0, 1): flakes move back by half of it
    Weather.UpdateWeather();
    EXPECT_FLOAT_EQ(Weather.Flakes[1].Position.x, 1.0f);
    EXPECT_FLOAT_EQ(Weather.Flakes[1].Position.z, -0.5f);
    // 4.5 + 1 gives 5.5, and the flake lands exactly on -5: the excess of 0.5 is not carried over
    // to the other side.
    EXPECT_FLOAT_EQ(Weather.Flakes[0].Position.x, -5.0f);  // past +5: to the other side
    EXPECT_FLOAT_EQ(Weather.Movement.y, 0.0f);
}

TEST_F(WeatherTest, NothingMovesOrDrawsWithTheCameraAtTheWaterLevelOrDeepUnderground) {
    const struct {
        const char* Name;
        float CameraY, Water;
        bool Runs;
    } cases[] = {{"at the water level", -1, -1, false},
                 {"just above it", -0.99f, -1, true},
                 {"under water", -5, -1, false},
                 {"above water", 10, -1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (uint8_t kind : {1, 3}) {
            WeatherKind = kind;
            WaterLevel = c.Water;
            PlaceCamera(0, c.CameraY, 0);
            // Copies, because the update changes the particles in place.
            const std::vector<WeatherParticleType> drops = Weather.Drops, flakes = Weather.Flakes;
            Weather.UpdateWeather();
            // Either set may move, so one check serves both the rain and the snow kind.
            const bool moved = Weather.Drops[0].Position.y != drops[0].Position.y ||
                               Weather.Flakes[0].Position.y != flakes[0].Position.y;
            EXPECT_EQ(moved, c.Runs);
            Device->ClearRecordLog();
            Weather.RenderWeather();
            EXPECT_EQ(!Draws().empty(), c.Runs);
        }
    }
}

TEST_F(WeatherTest, KindsOneAndTwoAreTheSameRain) {
    std::vector<std::vector<WeatherParticleType>> after;
    std::vector<std::vector<uint8_t>> drawn;
    for (uint8_t kind : {1, 2}) {
        // Seeding and resetting again gives both rounds the same starting particles, so a
        // difference could come only from the kind.
        Weather.SeedWeather(3);
        Weather.ResetWeather();
        WeatherKind = kind;
        for (int i = 0; i < 5; ++i) Weather.UpdateWeather();
        Device->ClearRecordLog();
        Weather.RenderWeather();
        after.push_back(Weather.Drops);
        ASSERT_EQ(Draws().size(), 1u);
        drawn.push_back(Draws()[0].vertices);
    }
    for (size_t i = 0; i < after[0].size(); ++i) ASSERT_EQ(after[0][i].Position.y, after[1][i].Position.y);
    EXPECT_EQ(drawn[0], drawn[1]);
    // No weather and kinds beyond the known ones must draw nothing.
    for (uint8_t kind : {0, 4, 255}) {
        WeatherKind = kind;
        Device->ClearRecordLog();
        Weather.RenderWeather();
        EXPECT_TRUE(Draws().empty()) << int(kind);
    }
}

TEST_F(WeatherTest, MinimumDistanceLeavesAClearColumnAndTheBatchStaysBounded) {
    for (uint8_t kind : {1, 3}) {
        WeatherKind = kind;
        const std::vector<WeatherParticleType>& set = kind == 3 ? Weather.Flakes : Weather.Drops;
        const int32_t perParticle = 2;
        for (float minimum : {0.0f, 1.0f, 1.5f}) {
            WeatherMinDistance = minimum;
            int32_t outside = 0;
            for (const WeatherParticleType& p : set)
                outside += minimum <= 0 ||
                           std::sqrt(p.Position.x * p.Position.x + p.Position.z * p.Position.z) >= minimum;
            Device->ClearRecordLog();
            Weather.RenderWeather();
            EXPECT_EQ(DrawnTriangles(), std::min(outside * perParticle, BatchTriangles))
                << int(kind) << " " << minimum;
        }
    }
    // Parts of three triangles would need 3000: the batch stops at 2048.
    WeatherMinDistance = 0;
    WeatherKind = 1;
    for (int32_t part : {1, 2}) {
        MeshType& p = Mesh.ModelLibrary[size_t(Weather.RainModel)].Parts.Parts[size_t(part)];
        p.Vertices.insert(p.Vertices.end(), p.Vertices.begin(), p.Vertices.begin() + 3);
    }
    Device->ClearRecordLog();
    Weather.RenderWeather();
    EXPECT_EQ(DrawnTriangles(), BatchTriangles);
}

TEST_F(WeatherTest, RainIsDrawnScreenFixedOverEverythingAndTheCameraComesBack) {
    WeatherKind = 1;
    Camera.SetCameraPosition({3, 10, 4});
    // Both vectors have length 1 and are perpendicular (-0.48 + 0.48 = 0). The tilt and the
    // position off the origin make a camera that was not put back show up.
    Camera.SetCameraDirection({0, -0.6f, 0.8f}, {0, 0.8f, 0.6f});
    Device->ClearRecordLog();
    Weather.RenderWeather();
    ASSERT_EQ(Draws().size(), 1u);
    // Drawn from the origin with the depth test off, then the states set back.
    EXPECT_EQ(Draws()[0].vertices.size() % sizeof(MeshVertex), 0u);
    for (const MeshVertex& v : DrawVertices<MeshVertex>(Draws()[0])) ASSERT_EQ(v.Diffuse, RainColor);
    EXPECT_EQ(LastRenderState(RenderStateId::ZWriteEnable), 1u);
    EXPECT_EQ(LastRenderState(RenderStateId::ZFunc), CompareFunc::Less);
    EXPECT_EQ(LastRenderState(RenderStateId::AlphaBlendEnable), 0u);
    bool always = false;
    for (const DrawRecordType& r : Device->RecordLog()) {
        // Stopping at the first draw leaves the depth function in force when the rain was drawn,
        // not the one restored afterwards.
        if (r.kind == DrawRecordKind::Draw) break;
        if (r.kind == DrawRecordKind::RenderState && r.state == int32_t(RenderStateId::ZFunc))
            always = r.value == CompareFunc::Always;
    }
    EXPECT_TRUE(always);
    const Vector3Type eye = Camera.GetCameraPosition();
    Vector3Type direction, up;
    Camera.GetCameraDirection(direction, up);
    EXPECT_EQ(eye.x, 3);
    EXPECT_EQ(eye.y, 10);
    EXPECT_EQ(eye.z, 4);
    EXPECT_FLOAT_EQ(direction.y, -0.6f);
}

}  // namespace
