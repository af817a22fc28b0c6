// The sample world as the build made it, under the world services: a model for every
// effect kind and one effect of each on the map; walls and carts that are solid and carry
// the clip part of slot 2; a walker stopped by a wall and a shot that hits one.
#include <filesystem>

#include "base/UnitSettings.h"
#include "tests/support/StartupTestSupport.h"
#include "world/UnitCollision.h"
#include "world/UnitEffects.h"
#include "world/UnitShots.h"

namespace {

class SampleWorldServicesTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        LoadGameData();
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
    TestCharacterMove(at, Vector3(-0.1f, 0, 0), MoverCharacter, -1, /*clipSlot=*/2, /*radius=*/0.5f,
                      /*ignoreGround=*/false, blocked, newPos);
    EXPECT_TRUE(blocked);
    uint8_t kind = 0;
    int32_t index = -1;
    Vector3Type point;
    TraceShot(VectorAdd(wall.Position, Vector3(10, 1.2f, 0)), Vector3(-1, 0, 0), ShooterCharacter, 1, -1,
              /*clipSlot=*/2, kind, index, point, /*noDamage=*/true);
    EXPECT_EQ(kind, ShotHitObject);
    EXPECT_EQ(index, walls);
    EXPECT_NEAR(point.x, wall.Position.x + 0.4f, 0.01f);  // the clip part's near face
}

}  // namespace
