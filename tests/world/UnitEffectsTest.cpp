// Spawning effects: rows reused and grown, the blast scatter and its order of random
// draws, the pull toward the camera, and the effects that model part names ask for.
#include "world/UnitEffects.h"

#include <cmath>

#include "base/UnitSettings.h"
#include "tests/support/WorldModelTestSupport.h"

namespace {

// A scripted random source: the values in order, then 0.
std::vector<float>& Script() {
    static std::vector<float> values;
    return values;
}
size_t& ScriptAt() {
    static size_t at = 0;
    return at;
}
float Scripted() { return ScriptAt() < Script().size() ? Script()[ScriptAt()++] : 0.0f; }
void UseScript(std::vector<float> values) {
    Script() = std::move(values);
    ScriptAt() = 0;
    SetFXRandomSource(&Scripted);
}

using SpawnTest = WorldModelTest;

int32_t Spawn(uint8_t kind, Vector3Type at = {4, 1, 4}, float size = 1) {
    return SpawnFX(kind, at, Vector3(0, 0, 1), Vector3(0, 1, 0), {.Size = size});
}

TEST_F(SpawnTest, FreeRowsAreReusedAndAFullTableGrowsByOne) {
    FXKindList[FXFire01].FXStartValue = 77;
    EXPECT_EQ(Spawn(FXFire01), 0);
    EXPECT_EQ(Spawn(FXSmoke01), 1);
    EXPECT_EQ(Spawn(FXFire02), 2);
    MapFXList[1].InUse = 0;
    MapFXList[1].Particles.resize(5);  // whatever the old row held goes
    EXPECT_EQ(Spawn(FXFire01), 1);
    EXPECT_TRUE(MapFXList[1].Particles.empty());
    EXPECT_EQ(MapFXList[1].StartValue, 77u);
    EXPECT_EQ(Spawn(FXFire01), 3);
    EXPECT_EQ(MapFXList.size(), 4u);
    for (const int32_t bad : {-1, int32_t(EffectKindCount), 256})
        EXPECT_EQ(SpawnFX(bad, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)), -1);
    EXPECT_EQ(MapFXList.size(), 4u);

    // The record as spawned, filed in its cell and region.
    const MapFXItemType& fx = MapFXList[3];
    EXPECT_EQ(fx.InUse, 1);
    EXPECT_EQ(fx.AttachIndex, -1);
    EXPECT_FLOAT_EQ(fx.LocalDirection.z, 1);
    EXPECT_EQ(fx.CellX, GetCellX(4, 4));
    EXPECT_EQ(fx.RegionY, GetRegionY(4, 4));
    EXPECT_GE(MapFXCells[CellIndex(fx.CellX, fx.CellY)].IndexOf(3), 0);
    EXPECT_GE(MapFXRegions[RegionIndex(fx.RegionX, fx.RegionY)].IndexOf(3), 0);
}

TEST_F(SpawnTest, DebrisCountFollowsTheSizeRoundedHalfToEven) {
    const struct {
        float Size;
        size_t Particles;
    } cases[] = {{0.3f, 4}, {0, 4}, {0.5625f, 4}, {0.6875f, 6}, {2, 16}, {4, 32}, {5, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Size);
        const int32_t row = Spawn(FXBlow03, {0, 0, 0}, c.Size);
        EXPECT_EQ(MapFXList[size_t(row)].Particles.size(), c.Particles);
    }
    for (const uint8_t kind : {FXBlow01, FXBlow02})
        EXPECT_EQ(MapFXList[size_t(Spawn(kind))].Particles.size(), 8u);
    EXPECT_EQ(MapFXList[size_t(Spawn(FXBlow04))].Particles.size(), 4u);
    EXPECT_TRUE(MapFXList[size_t(Spawn(FXFire02))].Particles.empty());
}

// The random numbers go to x, y, z, the velocity's x, y, z, the size factor and the start age,
// in that order, each a new draw.
TEST_F(SpawnTest, BlastParticlesDrawTheirRandomNumbersInOrder) {
    SystemSettings.GRAVITY = 8;
    UseScript({0.1f, 0.9f, 0.2f, 0.7f, 0.4f, 0.6f});
    const MapFXItemType& burst = MapFXList[size_t(Spawn(FXBlow04, {10, 2, 20}, 2))];
    const FXParticleType& p = burst.Particles[0];
    EXPECT_NEAR(p.Position.x, 10 + (0.1f - 0.5f) * 2, 1e-5);
    EXPECT_NEAR(p.Position.y, 2 + 0.25f * 2, 1e-5);
    EXPECT_NEAR(p.Position.z, 20 + (0.9f - 0.5f) * 2, 1e-5);
    const Vector3Type v = VectorScale(
        VectorNormalize(Vector3(0.2f - 0.5f, 1.5f * (1 - 0.2f * 0.7f), 0.4f - 0.5f)), 0.25f * 2 * 8);
    EXPECT_NEAR(p.Velocity.x, v.x, 1e-5);
    EXPECT_NEAR(p.Velocity.y, v.y, 1e-5);
    EXPECT_NEAR(p.Velocity.z, v.z, 1e-5);
    EXPECT_FLOAT_EQ(p.ParticleAge, -0.6f);
    EXPECT_EQ(p.Alive, 1);
    EXPECT_EQ(ScriptAt(), 6u);  // the next particle starts with the next number

    // Puffs: the first sits 0.2 x size under the centre with full size and draws only its age.
    UseScript({0.3f, 0.1f, 0.2f, 0.8f, 0.5f});
    const MapFXItemType& puffs = MapFXList[size_t(Spawn(FXBlow01, {0, 0, 0}, 2))];
    EXPECT_NEAR(puffs.Particles[0].Position.y, -0.4f, 1e-6);
    EXPECT_FLOAT_EQ(puffs.Particles[0].SizeFactor, 1);
    EXPECT_FLOAT_EQ(puffs.Particles[0].ParticleAge, -0.25f * 0.3f);
    EXPECT_NEAR(puffs.Particles[1].Position.x, (0.1f - 0.5f) * 0.5f * 2, 1e-6);
    EXPECT_NEAR(puffs.Particles[1].Position.z, (0.2f - 0.5f) * 0.5f * 2, 1e-6);
    EXPECT_NEAR(puffs.Particles[1].SizeFactor, 0.75f * 0.8f + 0.25f, 1e-6);
    EXPECT_NEAR(puffs.Particles[1].ParticleAge, -0.25f * 0.5f, 1e-6);
    EXPECT_NEAR(puffs.Particles[1].Position.y, -0.4f, 1e-6) << "BLOW01's puffs keep under the centre";

    // BLOW02's puffs are scattered in height too, a draw between x and z, and start up to
    // half a second late.
    UseScript({0.3f, 0.1f, 0.9f, 0.2f, 0.8f, 0.5f, 0.05f});
    const MapFXItemType& scattered = MapFXList[size_t(Spawn(FXBlow02, {0, 1, 0}, 2))];
    EXPECT_NEAR(scattered.Particles[0].Position.y, 1 - 0.4f, 1e-6);
    EXPECT_FLOAT_EQ(scattered.Particles[0].ParticleAge, -0.5f * 0.3f);
    EXPECT_NEAR(scattered.Particles[1].Position.x, (0.1f - 0.5f) * 0.5f * 2, 1e-6);
    EXPECT_NEAR(scattered.Particles[1].Position.y, 1 + (0.9f - 0.5f) * 0.5f * 2, 1e-6);
    EXPECT_NEAR(scattered.Particles[1].Position.z, (0.2f - 0.5f) * 0.5f * 2, 1e-6);
    EXPECT_NEAR(scattered.Particles[1].SizeFactor, 0.75f * 0.8f + 0.25f, 1e-6);
    EXPECT_NEAR(scattered.Particles[1].ParticleAge, -0.5f * 0.5f, 1e-6);
    EXPECT_NEAR(scattered.Particles[2].Position.x, (0.05f - 0.5f) * 0.5f * 2, 1e-6);
}

TEST_F(SpawnTest, TheSameSeedGivesTheSameBlast) {
    SeedFXRandom(5);
    const std::vector<FXParticleType> first = MapFXList[size_t(Spawn(FXBlow03, {0, 0, 0}, 3))].Particles;
    SeedFXRandom(5);
    const std::vector<FXParticleType> second = MapFXList[size_t(Spawn(FXBlow03, {0, 0, 0}, 3))].Particles;
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].Position.x, second[i].Position.x);
        EXPECT_EQ(first[i].Velocity.y, second[i].Velocity.y);
        EXPECT_GE(first[i].ParticleAge, -0.5f);
        EXPECT_LE(first[i].ParticleAge, 0);
    }
}

TEST_F(SpawnTest, ShocksAndHitsArePulledATenthTowardTheCamera) {
    PlaceCamera({10, 10, 10});
    for (uint8_t kind = 0; kind < EffectKindCount; ++kind) {
        SCOPED_TRACE(EffectNames[kind]);
        const MapFXItemType& fx = MapFXList[size_t(Spawn(kind, {0, 0, 0}))];
        const bool pulled = kind == FXShock01 || kind == FXShock02 || kind == FXHit01 || kind == FXHit02;
        EXPECT_FLOAT_EQ(fx.Position.x, pulled ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(fx.Position.y, pulled ? 1.0f : 0.0f);
    }
    // A hit's up is turned about its direction by 2 pi r.
    UseScript({0.25f});
    const MapFXItemType& hit = MapFXList[size_t(Spawn(FXHit02))];
    EXPECT_NEAR(hit.Up.x, -1, 1e-5);  // a quarter turn about +z
    EXPECT_NEAR(hit.Up.y, 0, 1e-5);
}

TEST_F(SpawnTest, ObjectModelsNameTheirEffectsInPartNames) {
    const struct {
        const char* Name;
        int32_t Kind;  // -1: nothing spawned
        float Size, Delay;
    } parts[] = {
        {"FIRE01|2|0.5", FXFire01, 2, 0.5f},
        {"FIRE01", FXFire01, 0, 0},
        {"smoke02|1.5", FXSmoke02, 1.5f, 0},
        {"NONE|3|1", -1, 0, 0},
        {"FLAME|1", -1, 0, 0},
        {"HIT01|big|1", FXHit01, 0, 1},
    };
    std::vector<PlacedPartType> model;
    for (size_t i = 0; i < std::size(parts); ++i)
        model.push_back({parts[i].Name, {}, Vector3(float(i), 0, 0)});
    const int32_t frame = LoadModel("fxframe", model);
    const int32_t type = AddObjectType(100);
    GroundObjectList[size_t(type)].FrameModel = frame;
    const int32_t object = AddMapObject(type, 2, 4, 1);
    MapObjectList[size_t(object)].HeightOffset = 3;
    MapObjectList[size_t(object)].Scale = 2;

    CreateObjectEffects(object);
    size_t row = 0;
    for (size_t i = 0; i < std::size(parts); ++i) {
        SCOPED_TRACE(parts[i].Name);
        if (parts[i].Kind < 0) continue;
        ASSERT_LT(row, MapFXList.size());
        const MapFXItemType& fx = MapFXList[row++];
        EXPECT_EQ(fx.Kind, parts[i].Kind);
        EXPECT_FLOAT_EQ(fx.Size, parts[i].Size);
        EXPECT_FLOAT_EQ(fx.Delay, parts[i].Delay);
        EXPECT_FLOAT_EQ(fx.Lift, 3);
        if (fx.Kind != FXHit01) {  // hits are pulled toward the camera
            // Parts hanging from the root are placed unscaled, as the mesh engine places them.
            EXPECT_NEAR(fx.Position.x, 2 + float(i), 1e-4);
            EXPECT_NEAR(fx.Position.y, 1 + 3, 1e-4);  // raised by the height offset
        }
    }
    EXPECT_EQ(MapFXList.size(), row);

    // A model with only its root, a missing frame model or a bad row spawns nothing.
    const int32_t bare = LoadModel("bare", {});
    GroundObjectList[size_t(type)].FrameModel = bare;
    CreateObjectEffects(object);
    GroundObjectList[size_t(type)].FrameModel = -1;
    CreateObjectEffects(object);
    CreateObjectEffects(-1);
    CreateObjectEffects(99);
    EXPECT_EQ(MapFXList.size(), row);
}

}  // namespace
