// Picking through the cursor: the menu pick and the strategy pick against written models.
#include "world/UnitPicking.h"

#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Map.h"
#include "tests/support/WorldModelTestSupport.h"

namespace {

class PickTest : public WorldModelTest {
  protected:
    void SetUp() override {
        WorldModelTest::SetUp();
        Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
        Camera.SetCameraFov(1.0f, 800.0f / 600.0f);
        PlaceCamera({0, 1, 0});
        MouseX = 400;  // the screen centre: the ray goes along the camera's direction
        MouseY = 300;
        Crate = LoadModel("crate", {{"Body", Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), {}}});
        MenuType = SolidType(Crate);
        StrategyType = SolidType(Crate);
        GroundObjectList[size_t(StrategyType)].StrategyMode = true;
        GroundObjectList[size_t(StrategyType)].EventLine[23] = 4;  // EVENT_STRATEGYCLICK
    }
    int32_t AddMenuObject(int32_t type, float z, float y = 0.5f) {
        const int32_t o = AddMapObject(type, 0, z, y - 0.5f);
        MapObjectList[size_t(o)].MenuObject = 1;
        return o;
    }
    int32_t Crate = -1, MenuType = -1, StrategyType = -1;
};

TEST_F(PickTest, TheMenuPickTakesTheNearestMenuObjectUnderTheCursor) {
    EXPECT_EQ(PickMenuObject(), -1);  // nothing there
    const int32_t far = AddMenuObject(MenuType, 6);
    const int32_t near = AddMenuObject(MenuType, 4);
    const int32_t notMenu = AddMapObject(MenuType, 0, 2, 0.5f);
    RebuildObjectGrid();
    EXPECT_EQ(PickMenuObject(), near);
    MapObjectList[size_t(near)].MenuObject = 0;
    EXPECT_EQ(PickMenuObject(), far);  // objects without the menu byte never answer
    GroundObjectList[size_t(MenuType)].VisibleSwitch = false;
    EXPECT_EQ(PickMenuObject(), -1);
    (void)notMenu;
}

TEST_F(PickTest, TheMenuPickFindsObjectsUnderACameraHighUp) {
    PlaceCamera({0, 30, 0}, VectorNormalize(Vector3(0, -1, 0.3f)), VectorNormalize(Vector3(0, 0.3f, 1)));
    const int32_t o = AddMenuObject(MenuType, 9, 0);  // the ray meets the ground near z = 9
    RebuildObjectGrid();
    EXPECT_EQ(PickMenuObject(), o);
}

TEST_F(PickTest, TheStrategyPickNeedsAHandlerAndLooksThroughTheRest) {
    EXPECT_EQ(PickStrategyObject(), -1);
    const int32_t behind = AddMapObject(StrategyType, 0, 10, 0.5f);
    const int32_t inFront = AddMapObject(StrategyType, 0, 5, 0.5f);
    RebuildObjectGrid();
    EXPECT_EQ(PickStrategyObject(), inFront);
    GroundObjectList[size_t(StrategyType)].EventLine[23] = -1;  // no handler: transparent
    const int32_t other = SolidType(Crate);
    GroundObjectList[size_t(other)].StrategyMode = true;
    GroundObjectList[size_t(other)].EventLine[22] = 1;
    MapObjectList[size_t(behind)].ObjectType = MapObjectList[size_t(behind)].DisplayType = other;
    EXPECT_EQ(PickStrategyObject(), behind);
    GroundObjectList[size_t(other)].StrategyMode = false;
    EXPECT_EQ(PickStrategyObject(), -1);
}

// The strategy pick tests the whole model, every part, where the menu pick tests only the
// parts one may pick: a crate whose one part is not pickable answers the strategy pick
// alone.
TEST_F(PickTest, TheStrategyPickTestsEveryPartTheMenuPickOnlyThePickableOnes) {
    const int32_t sealed = LoadModel("sealed", {{"Body", Box({-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}), {}}});
    Mesh.SetPartPickable(sealed, 1, false);
    const int32_t menuType = SolidType(sealed), strategyType = SolidType(sealed);
    GroundObjectList[size_t(strategyType)].StrategyMode = true;
    GroundObjectList[size_t(strategyType)].EventLine[23] = 4;  // EVENT_STRATEGYCLICK
    const int32_t menuCrate = AddMenuObject(menuType, 4);
    RebuildObjectGrid();
    EXPECT_EQ(PickMenuObject(), -1);
    MapObjectList[size_t(menuCrate)].MenuObject = 0;
    const int32_t strategyCrate = AddMapObject(strategyType, 0, 6, 0.5f);
    RebuildObjectGrid();
    EXPECT_EQ(PickStrategyObject(), strategyCrate);
    // With its part pickable again the menu pick takes it too: only that part was in the way.
    Mesh.SetPartPickable(sealed, 1, true);
    MapObjectList[size_t(menuCrate)].MenuObject = 1;
    EXPECT_EQ(PickMenuObject(), menuCrate);
}

}  // namespace
