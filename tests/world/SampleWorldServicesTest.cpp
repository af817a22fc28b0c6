// The sample world as the build made it, under the world services: a model for every
// effect kind and one effect of each on the map; walls and carts that are solid and carry
// the clip part of slot 2; a walker stopped by a wall and a shot that hits one; a walker
// stopped outside every tall solid object, from each side, and a camera kept outside them.
#include <cmath>
#include <filesystem>

#include "base/UnitSettings.h"
#include "render/UnitInterface.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitCameraOcclusion.h"
#include "world/UnitCameraControl.h"
#include "world/UnitCollision.h"
#include "world/UnitEffects.h"
#include "world/UnitShots.h"
#include "world/UnitTerrain.h"

namespace {

class SampleWorldServicesTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        LoadGameData();
    }

    // The first placed object of the named type, -1 when there is none.
    static int32_t FirstOfType(const char* name) {
        for (int32_t i = 0; i < int32_t(MapObjectList.size()); ++i)
            if (GroundObjectList[size_t(MapObjectList[size_t(i)].ObjectType)].Name == name) return i;
        return -1;
    }
};

TEST_F(SampleWorldServicesTest, EveryEffectKindWallsAndCarts) {
    std::vector<int32_t> perKind(FXKindCount, 0);
    for (const MapFXItemType& fx : MapFXList)
        if (fx.InUse && fx.Kind < FXKindCount) ++perKind[fx.Kind];
    for (int32_t k = 1; k < FXKindCount; ++k) {
        SCOPED_TRACE(EffectNames[k]);
        EXPECT_GE(FXKindList[size_t(k)].FXModel, 0);
        EXPECT_GE(perKind[size_t(k)], 1);
    }
    int32_t walls = -1, carts = 0;
    for (int32_t i = 0; i < int32_t(MapObjectList.size()); ++i) {
        const ObjectItemType& t = GroundObjectList[size_t(MapObjectList[size_t(i)].ObjectType)];
        if (t.Name != "Wall01" && t.Name != "Cart01") continue;
        EXPECT_TRUE(t.SolidFlag) << t.Name;
        ASSERT_GE(t.ClipParts.size(), 3u) << t.Name;
        EXPECT_GE(t.ClipParts[2], 1) << t.Name;
        if (t.Name == "Wall01" && walls < 0) walls = i;
        carts += t.Name == "Cart01";
    }
    ASSERT_GE(walls, 0);
    EXPECT_EQ(carts, 2);

    // The first wall stands across x at (-18, 6): a walker from the east is stopped, a shot hits.
    const MapObjectItemType& wall = MapObjectList[size_t(walls)];
    const Vector3Type at = VectorAdd(wall.Position, Vector3(1.2f, 1, 0));
    bool blocked = false;
    Vector3Type newPos;
    TestCharacterMove(at, Vector3(-0.1f, 0, 0), {.ClipSlot = 2, .Radius = 0.5f}, blocked, newPos);
    EXPECT_TRUE(blocked);
    const ShotHitType hit = TraceShot({.Start = VectorAdd(wall.Position, Vector3(10, 1.2f, 0)),
                                       .Direction = Vector3(-1, 0, 0),
                                       .Damage = 1,
                                       .ClipSlot = 2,
                                       .NoDamage = true});
    EXPECT_EQ(hit.Kind, ShotHitObject);
    EXPECT_EQ(hit.Index, walls);
    EXPECT_NEAR(hit.Point.x, wall.Position.x + 0.4f, 0.01f);  // the clip part's near face
}

// The player runs at an object from each side, a frame's step at a time, tested as the
// player's move tests it (from the step height, with the player's clip slot and distance):
// the run ends blocked, outside the object, not long before it.
TEST_F(SampleWorldServicesTest, TallSolidObjectsStopTheRunningPlayerOutside) {
    ASSERT_GE(PlayerCharacter, 0);
    const CharacterItemType& player = CharacterList[size_t(PlayerCharacter)];
    constexpr float TestHeight = 0.55f, Stride = 0.13f, Start = 3;
    const struct {
        const char* Type;
        float HalfWidth;  // the smallest half extent of its blocking shape
    } cases[] = {{"Statue01", 0.6f}, {"Boulder01", 0.7f}, {"Tree01", 0.2f}, {"Rock01", 0.8f}};
    const Vector3Type sides[] = {{0, 0, -1}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
    for (const auto& c : cases) {
        const int32_t object = FirstOfType(c.Type);
        ASSERT_GE(object, 0) << c.Type;
        const Vector3Type centre = MapObjectList[size_t(object)].Position;
        for (const Vector3Type& side : sides) {
            SCOPED_TRACE(testing::Message() << c.Type << " from " << side.x << ", " << side.z);
            Vector3Type at = VectorAdd(centre, VectorScale(side, Start));
            at.y = GetGroundHeight(at.x, at.z);
            const Vector3Type step = VectorScale(side, -Stride);
            bool blocked = false;
            for (int32_t frame = 0; frame < 60 && !blocked; ++frame) {
                Vector3Type end;
                TestCharacterMove(VectorAdd(at, Vector3(0, TestHeight, 0)), step,
                                  {.ClipSlot = player.ClipLayer, .Radius = player.ClipDist}, blocked, end);
                at = Vector3(end.x, GetGroundHeight(end.x, end.z), end.z);
            }
            EXPECT_TRUE(blocked);
            const float left = std::fabs(VectorDot(VectorSubtract(at, centre), side));
            EXPECT_GE(left, c.HalfWidth);
            EXPECT_LE(left, c.HalfWidth + player.ClipDist + 1.5f);
        }
    }
}

// The camera behind the statue, the player beyond it: the camera comes to the statue's
// near side, seen from the player, not into its figure.
TEST_F(SampleWorldServicesTest, CameraStaysOutsideTheStatue) {
    const int32_t statue = FirstOfType("Statue01");
    ASSERT_GE(statue, 0);
    CameraCollisionEnabled = true;
    const Vector3Type centre = MapObjectList[size_t(statue)].Position;
    const struct {
        float Height;  // of the followed point and the camera above the statue's foot
    } cases[] = {{1.0f}, {1.5f}, {2.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Height);
        const Vector3Type followed = VectorAdd(centre, Vector3(0, c.Height, 3));
        const Vector3Type camera =
            ClipCameraToObjects(followed, Vector3(0, 0, 6), followed, CameraCollisionPart);
        EXPECT_GE(camera.z - centre.z, 0.2f - 0.01f);  // the figure's face toward the player
        EXPECT_LT(camera.z - centre.z, 3);
    }
}

}  // namespace
