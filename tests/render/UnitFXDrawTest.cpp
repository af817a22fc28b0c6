// The life of an effect in the two walks: delays, short lives, the near and far split,
// one-frame lines, blast particles appearing one after another, attached effects that
// follow and emit, imported effects drawn red, the fade of fire and smoke particles, and
// damaged index lists.
#include "render/UnitFXDraw.h"

#include <set>
#include <string>

#include "base/UnitSettings.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "tests/support/MeshCallRecorder.h"
#include "tests/support/WorldModelTestSupport.h"

namespace {

std::vector<FXDrawCallType>& Calls() {
    static std::vector<FXDrawCallType> calls;
    return calls;
}
void RecordCall(const FXDrawCallType& c) { Calls().push_back(c); }

class FXDrawTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        UseMap(64, 64);
        Quad = LoadModel("fxquad", {{"Quad", WorldModelTest::Quad(), {}}});
        for (int32_t k = 0; k < FXKindCount; ++k) {
            FXKindList[k].FXModel = Quad;
            FXKindList[k].FXViewDistance = k == 0 ? 0.0f : 250.0f;
        }
        TimeScale = 1;  // dt = 1/30
        Calls().clear();
        SetFXDrawObserver(&RecordCall);
        PlaceCamera({0, 0, 0});
    }
    void TearDown() override {
        TimeScale = 1;  // a test may step its frames by another time
        WorldModelTest::TearDown();
    }
    // Spawns with the camera on the effect (nothing pulled toward it), then puts it back.
    int32_t SpawnAt(uint8_t kind, Vector3Type at, float size = 1, float delay = 0) {
        const Vector3Type eye = Camera.GetCameraPosition();
        PlaceCamera(at);
        const int32_t row =
            SpawnFX(kind, at, Vector3(1, 0, 0), Vector3(0, 1, 0), {.Size = size, .Delay = delay});
        PlaceCamera(eye);
        return row;
    }
    // One frame of both walks over the regions and cells that hold effects.
    void Frame() {
        std::set<int32_t> regions, cells;
        for (const MapFXItemType& fx : MapFXList) {
            regions.insert(RegionIndex(fx.RegionX, fx.RegionY));
            cells.insert(CellIndex(fx.CellX, fx.CellY));
        }
        for (const int32_t r : regions) {
            AgeRegionEffects(r);
            DrawFarEffects(r);
        }
        for (const int32_t c : cells) DrawNearEffects(c);
    }
    std::vector<FXDrawCallType> FrameCalls() {
        Calls().clear();
        Frame();
        return Calls();
    }
    int32_t Quad = -1;
};

TEST_F(FXDrawTest, AShockGrowsFadesAndIsRemoved) {
    const int32_t row = SpawnAt(FXShock01, {10, 0, 10}, 2);
    const int32_t region = RegionIndex(MapFXList[size_t(row)].RegionX, MapFXList[size_t(row)].RegionY);
    const int32_t cell = CellIndex(MapFXList[size_t(row)].CellX, MapFXList[size_t(row)].CellY);
    for (int32_t i = 0; i < 5; ++i) Frame();
    std::vector<FXDrawCallType> calls = FrameCalls();  // age 6/30 = 0.2
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Colour, 0xFF404040u);
    EXPECT_NEAR(calls[0].Scale.x, 6.4f * 2, 1e-4);

    const float dt = 1.0f / 30;
    MapFXList[size_t(row)].Age = 0.45f - dt;
    calls = FrameCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Colour >> 24, 128u);

    MapFXList[size_t(row)].Imported = 1;  // an imported shock keeps its grey
    MapFXList[size_t(row)].Age = 0.3f;
    calls = FrameCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Colour, 0xFF404040u);

    MapFXList[size_t(row)].Age = 0.5f;
    EXPECT_TRUE(FrameCalls().empty());
    EXPECT_EQ(MapFXList[size_t(row)].InUse, 0);
    EXPECT_EQ(MapFXRegions[region].IndexOf(row), -1);
    EXPECT_EQ(MapFXCells[cell].IndexOf(row), -1);
    EXPECT_GE(MapFXCells[cell].IndexOf(-1), 0);  // a hole the next spawn may fill
}

// A shock's fade ends at age 0.5, its last drawn frame: there it is drawn clear, not one
// unit short of it. A time step of 0.125 (1/8 of a second a frame) ages it to 0.5 exactly.
TEST_F(FXDrawTest, AShockIsClearAtTheEndOfItsFade) {
    TimeScale = 3.75f;
    const int32_t first = SpawnAt(FXShock01, {10, 0, 10}, 2), second = SpawnAt(FXShock02, {12, 0, 10}, 2);
    MapFXList[size_t(first)].Age = 0.375f;
    MapFXList[size_t(second)].Age = 0.4375f;  // it ages at half the rate
    const std::vector<FXDrawCallType> calls = FrameCalls();
    ASSERT_EQ(MapFXList[size_t(first)].Age, 0.5f);
    ASSERT_EQ(MapFXList[size_t(second)].Age, 0.5f);
    ASSERT_EQ(calls.size(), 2u);
    for (const FXDrawCallType& c : calls) EXPECT_EQ(c.Colour >> 24, 0u) << int(c.Kind);
}

TEST_F(FXDrawTest, ADelayedEffectWaitsItsSecondAndOnlyInsideTheWalk) {
    const int32_t row = SpawnAt(FXFire01, {10, 0, 10}, 1, /*delay=*/1.0f);
    // Its region never walked: the delay never runs out.
    const int32_t cell = CellIndex(MapFXList[size_t(row)].CellX, MapFXList[size_t(row)].CellY);
    for (int32_t i = 0; i < 40; ++i) DrawNearEffects(cell);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FLOAT_EQ(MapFXList[size_t(row)].Delay, 1.0f);

    int32_t first = -1;
    for (int32_t frame = 1; frame <= 40 && first < 0; ++frame)
        if (!FrameCalls().empty()) first = frame;
    EXPECT_GE(first, 30);
    EXPECT_LE(first, 31);  // 30 steps of 1/30 leave the delay at 0 or a rounding above it
}

TEST_F(FXDrawTest, NearAndFarWalksSplitAtFortyAndFarEffectsDie) {
    PlaceCamera({-200, 0, 0});
    const struct {
        float X;
        bool Near, Far, Removed;
    } cases[] = {{-160, true, false, false}, {-159, false, true, false}, {51, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.X);
        const int32_t row = SpawnAt(FXHit01, {c.X, 0, 0});
        const FXWalkType none;
        const int32_t region = RegionIndex(MapFXList[size_t(row)].RegionX, MapFXList[size_t(row)].RegionY);
        const int32_t cell = CellIndex(MapFXList[size_t(row)].CellX, MapFXList[size_t(row)].CellY);
        Calls().clear();
        AgeRegionEffects(region);
        DrawFarEffects(region);
        EXPECT_EQ(Calls().size(), c.Far ? 1u : 0u);
        Calls().clear();
        DrawNearEffects(cell);
        EXPECT_EQ(Calls().size(), c.Near ? 1u : 0u);
        EXPECT_EQ(MapFXList[size_t(row)].InUse, c.Removed ? 0 : 1);
        KillEffect(row, -1, none);  // out of the way of the next case
    }
    // Far or near, an effect is not drawn while the effect group is off.
    const int32_t row = SpawnAt(FXHit01, {-150, 0, 0});
    RenderGroup[4] = false;
    EXPECT_TRUE(FrameCalls().empty());
    EXPECT_FLOAT_EQ(MapFXList[size_t(row)].Age, 0);  // and not aged
    RenderGroup[4] = true;
}

TEST_F(FXDrawTest, ALineIsDrawnOnceAndLeavesHolesInBothLists) {
    for (const float x : {10.0f, 60.0f}) {  // drawn by the cell walk, then by the region walk
        SCOPED_TRACE(x);
        const int32_t row = SpawnAt(FXLine02, {x, 0, 0}, 3);
        const int32_t region = RegionIndex(MapFXList[size_t(row)].RegionX, MapFXList[size_t(row)].RegionY);
        const int32_t cell = CellIndex(MapFXList[size_t(row)].CellX, MapFXList[size_t(row)].CellY);
        D3DDevice->ClearRecordLog();
        const std::vector<FXDrawCallType> calls = FrameCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Colour, 0xFF00FF00u);
        int32_t draws = 0;
        for (const DrawRecordType& r : D3DDevice->RecordLog()) draws += r.kind == DrawRecordKind::Draw;
        EXPECT_EQ(draws, 1);
        EXPECT_EQ(MapFXList[size_t(row)].InUse, 0);
        EXPECT_EQ(MapFXRegions[region].IndexOf(row), -1);
        EXPECT_EQ(MapFXCells[cell].IndexOf(row), -1);
        EXPECT_TRUE(FrameCalls().empty());
    }
}

TEST_F(FXDrawTest, BlastPuffsAppearOneAfterAnotherAndTheBlastEnds) {
    const int32_t row = SpawnAt(FXBlow01, {10, 0, 10}, 2);
    MapFXList[size_t(row)].Particles.resize(1);
    MapFXList[size_t(row)].Particles[0].ParticleAge = -0.2f;  // 0.05 x 2 = 0.1 s unseen
    for (int32_t frame = 1; frame <= 2; ++frame) EXPECT_TRUE(FrameCalls().empty()) << frame;
    Frame();
    EXPECT_EQ(FrameCalls().size(), 1u);  // 4/30 s in
    // Age 1 is reached after another 0.5 s: the puff dies and then the blast.
    for (int32_t i = 0; i < 20 && MapFXList[size_t(row)].InUse; ++i) Frame();
    EXPECT_EQ(MapFXList[size_t(row)].Particles[0].Alive, 0);
    EXPECT_EQ(MapFXList[size_t(row)].InUse, 0);
}

TEST_F(FXDrawTest, AnAttachedFireFollowsItsObjectAndEmitsMoreWhenItMoves) {
    const int32_t type = AddObjectType(100);
    const int32_t still = AddMapObject(type, 10, 10), moving = AddMapObject(type, 20, 10);
    MapObjectList[size_t(moving)].Motion = Vector3(0.3f, 0, 0);
    MapObjectList[size_t(moving)].HeightOffset = 2;
    int32_t rows[2];
    for (int32_t i = 0; i < 2; ++i) {
        rows[i] = SpawnAt(FXFire02, {0, 0, 0});
        MapFXItemType& fx = MapFXList[size_t(rows[i])];
        fx.AttachKind = FXAttachObject;
        fx.AttachIndex = i == 0 ? still : moving;
        fx.LocalOffset = Vector3(0, 1, 0);
    }
    for (int32_t i = 0; i < 10; ++i) Frame();
    const MapFXItemType& a = MapFXList[size_t(rows[0])];
    const MapFXItemType& b = MapFXList[size_t(rows[1])];
    EXPECT_FLOAT_EQ(b.Position.x, 20);
    EXPECT_FLOAT_EQ(b.Position.y, 1);
    EXPECT_FLOAT_EQ(b.Lift, 2);
    EXPECT_EQ(b.CellX, GetCellX(20, 10));
    EXPECT_GT(b.Particles.size(), a.Particles.size() + 5);

    // A hidden object hides its effects; they wait and keep their state.
    MapObjectList[size_t(moving)].Visible = false;
    const size_t before = b.Particles.size();
    Calls().clear();
    Frame();
    for (const FXDrawCallType& c : Calls()) EXPECT_NE(c.Effect, rows[1]);
    EXPECT_EQ(MapFXList[size_t(rows[1])].Particles.size(), before);
}

// An attached effect whose object leaves the map stays filed in its last cell, and when its
// region's walk ends its life there, no list keeps its row: the row's next effect, near the
// eye in another cell, is not drawn again from the cell the first one left.
TEST_F(FXDrawTest, AnEffectWhoseObjectLeftTheMapDiesWholeInTheCellItKept) {
    const int32_t type = AddObjectType(100);
    const int32_t object = AddMapObject(type, 10, 10);
    const int32_t row = SpawnAt(FXShock01, {10, 0, 10});
    MapFXItemType& fx = MapFXList[size_t(row)];
    fx.AttachKind = FXAttachObject;
    fx.AttachIndex = object;
    const int32_t cell = CellIndex(fx.CellX, fx.CellY), region = RegionIndex(fx.RegionX, fx.RegionY);
    MapObjectList[size_t(object)].Position = Vector3(-300, 0, 10);  // the map ends at x = -256
    ReindexMapObject(object);
    EXPECT_EQ(CellIndex(fx.CellX, fx.CellY), cell);
    EXPECT_EQ(RegionIndex(fx.RegionX, fx.RegionY), region);

    fx.Age = 0.5f;  // its life ends in this frame's walk
    AgeRegionEffects(region);
    ASSERT_EQ(fx.InUse, 0);
    for (int32_t c = 0; c < MapWidth * MapHeight; ++c)
        ASSERT_LT(MapFXCells[c].IndexOf(row), 0) << "cell " << c;
    for (int32_t r = 0; r < RegionGridSize; ++r) ASSERT_LT(MapFXRegions[r].IndexOf(row), 0) << "region " << r;

    ASSERT_EQ(SpawnAt(FXFire01, {-20, 0, -20}), row);
    Calls().clear();
    DrawNearEffects(cell);
    EXPECT_TRUE(Calls().empty());
}

// A fire of the first kind is one plain model draw, unlit: white, or red and recoloured when
// imported, with the doubled light every plain draw of a placed thing has.
TEST_F(FXDrawTest, AFireIsOnePlainUnlitDraw) {
    SpawnAt(FXFire01, {10, 0, 10});
    MapFXList[size_t(SpawnAt(FXFire01, {12, 0, 10}))].Imported = 1;
    MeshCallRecorder r;
    Frame();
    const std::vector<RecordedMeshCall> calls = r.Of(Quad);
    ASSERT_EQ(calls.size(), 2u);
    int32_t red = 0;
    for (const RecordedMeshCall& c : calls) {
        EXPECT_EQ(c.Part, -1);
        EXPECT_EQ(c.LightMode, 0);
        EXPECT_EQ(c.LightColor, c.Recolour ? 0xFFFF0000u : 0xFFFFFFFFu);
        EXPECT_TRUE(c.DoubledLight);
        red += c.Recolour;
    }
    EXPECT_EQ(red, 1);
}

TEST_F(FXDrawTest, AnImportedSmokeIsDrawnRed) {
    const int32_t plain = SpawnAt(FXSmoke01, {10, 0, 10});
    const int32_t imported = SpawnAt(FXSmoke01, {12, 0, 10});
    MapFXList[size_t(imported)].Imported = 1;
    for (int32_t i = 0; i < 20; ++i) Frame();
    const std::vector<FXDrawCallType> calls = FrameCalls();
    int32_t red = 0, grey = 0;
    for (const FXDrawCallType& c : calls) {
        EXPECT_EQ(c.Texture, 0);  // no smoke texture registered: the "NONE" row
        if (c.Effect == imported) {
            EXPECT_EQ(c.Colour & 0xFFFFFFu, 0xFF0000u);
            ++red;
        } else if (c.Effect == plain) {
            const uint32_t a = c.Colour >> 24;
            EXPECT_EQ(c.Colour, DayDiffuseColor((a << 24) | 0x808080u));
            ++grey;
        }
    }
    EXPECT_GT(red, 0);
    EXPECT_EQ(red, grey);
}

// A fire or smoke particle fades in over its first second and out over the three after it,
// until it dies past four seconds: the alpha of its colour at ages on both sides of where
// the fade-out starts, midway through it and at its end. Fire shows at half that alpha.
TEST_F(FXDrawTest, ParticlesFadeInOverASecondAndOutOverTheNextThree) {
    TimeScale = 0.9375f;  // a frame of 1/32 s, so the ages below are reached exactly
    const float dt = 1.0f / 32;
    ASSERT_EQ(FrameStep(), dt);
    const struct {
        const char* Name;
        float Age;  // when drawn, after the frame's step
        uint32_t Alpha;
    } ages[] = {
        {"halfway into the fade-in", 0.5f, 127},        {"just before the fade-out", 0.96875f, 247},
        {"where the fade-out starts", 1.0f, 255},       {"a quarter second into it", 1.25f, 234},
        {"midway through the fade-out", 2.5f, 128},     {"near its end", 3.75f, 22},
        {"at its end, the last age it lives", 4.0f, 0},
    };
    const struct {
        uint8_t Kind;
        uint32_t Tint;  // the colour under the alpha; fire halves its alpha and is not lit by the day
        bool Fire;
    } kinds[] = {{FXFire02, 0xFFFFFF, true},
                 {FXSmoke01, SystemSettings.SMOKE01, false},
                 {FXSmoke02, SystemSettings.SMOKE02, false},
                 {FXSmoke03, SystemSettings.SMOKE03, false}};
    for (const auto& k : kinds) {
        for (const auto& c : ages) {
            SCOPED_TRACE(std::string(EffectNames[k.Kind]) + ": " + c.Name);
            const int32_t row = SpawnAt(k.Kind, {10, 0, 10});
            MapFXItemType& fx = MapFXList[size_t(row)];
            fx.Age = 0;  // no new particle this frame
            fx.Particles.assign(1, FXParticleType{});
            fx.Particles[0].Alive = 1;
            fx.Particles[0].Position = fx.Position;
            fx.Particles[0].ParticleAge = c.Age - dt;
            const std::vector<FXDrawCallType> calls = FrameCalls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].Particle, 0);
            EXPECT_EQ(fx.Particles[0].ParticleAge, c.Age);
            const uint32_t alpha = k.Fire ? c.Alpha / 2 : c.Alpha;
            const uint32_t colour = (alpha << 24) | k.Tint;
            EXPECT_EQ(calls[0].Colour, k.Fire ? colour : DayDiffuseColor(colour))
                << "alpha " << (calls[0].Colour >> 24) << " where " << alpha << " was wanted";
            KillEffect(row, -1, FXWalkType{});
        }
    }
}

TEST_F(FXDrawTest, DamagedListEntriesAreSkipped) {
    const int32_t row = SpawnAt(FXFire01, {10, 0, 10});
    const int32_t region = RegionIndex(MapFXList[size_t(row)].RegionX, MapFXList[size_t(row)].RegionY);
    const int32_t cell = CellIndex(MapFXList[size_t(row)].CellX, MapFXList[size_t(row)].CellY);
    for (const int32_t bad : {-1, 5000, -7}) {
        MapFXRegions[region].Add(bad);
        MapFXCells[cell].Add(bad);
    }
    MapFXList[size_t(row)].Kind = 200;  // a kind no table has
    Calls().clear();
    AgeRegionEffects(region);
    DrawFarEffects(region);
    DrawNearEffects(cell);
    AgeRegionEffects(-1);
    AgeRegionEffects(RegionGridSize);
    DrawNearEffects(CellGridSize);
    EXPECT_TRUE(Calls().empty());
    MapFXList[size_t(row)].Kind = FXFire01;
    EXPECT_EQ(FrameCalls().size(), 1u);
}

}  // namespace
