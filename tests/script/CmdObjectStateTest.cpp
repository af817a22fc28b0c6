// Changing objects' types, looks, switches and surroundings on a small flat map (8 x 8
// cells of 8 units) with the real cell lists.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/UnitSettings.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitRender.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitDayTime.h"
#include "world/UnitGrid.h"

namespace {

float CellX(int32_t column) { return float(column * 8 - 32 + 4); }
float CellZ(int32_t row) { return float(32 - row * 8 - 4); }

// The owner: a cart in cell (3, 3) with a near radius of 6 and a far radius of 10; walls
// in cells (4, 4), (5, 5) and (7, 7); a gate type with no object.
class StateWorld : public ScriptTest {
  protected:
    void SetUp() override {
        MapWidth = MapHeight = 8;
        Wall = AddType("Wall", 7, 40);
        Cart = AddType("Cart", 8, 60);
        Gate = AddType("Gate", 9, 80);
        GroundObjectList[size_t(Cart)].EventNearDist = 6;
        GroundObjectList[size_t(Cart)].EventFarDist = 10;
        Owner = PlaceAt(Cart, 3, 3);
        for (int32_t c : {4, 5, 7}) PlaceAt(Wall, c, c);
        RebuildObjectGrid();
        MakePlayer("Hero", Vector3(CellX(7), 0, CellZ(7) + 1));
    }
    static int32_t AddType(const std::string& name, int32_t id, float health) {
        const int32_t type = AddNamedObjectType(name);
        GroundObjectList[size_t(type)].TypeNumber = id;
        GroundObjectList[size_t(type)].HealthMax = health;
        return type;
    }
    static int32_t PlaceAt(int32_t type, int32_t column, int32_t row) {
        const int32_t o = PlaceObject(type, Vector3(CellX(column), 0, CellZ(row)));
        MapObjectList[size_t(o)].Direction = Vector3(0, 0, 1);
        MapObjectList[size_t(o)].Up = Vector3(0, 1, 0);
        MapObjectList[size_t(o)].Health = 1;
        return o;
    }
    static std::string TypesOf() {
        std::string s;
        for (const MapObjectItemType& o : MapObjectList) s += GroundObjectList[size_t(o.ObjectType)].Name[0];
        return s;
    }
    int32_t Wall = -1, Cart = -1, Gate = -1, Owner = -1;
};

struct ChangeCase {
    const char* Line;
    const char* Types;    // the first letter of every object's type afterwards, in row order
    int32_t ChangeEvents;
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.Line; }
class ObjectChangeTest : public StateWorld, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ObjectChangeTest, ChangesTheChosenObjects) {
    const ChangeCase& c = GetParam();
    TestScript(c.Line).Run(OwnerObject, Owner);
    EXPECT_EQ(TypesOf(), c.Types);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventChange), c.ChangeEvents);
    for (const MapObjectItemType& o : MapObjectList) {
        EXPECT_EQ(o.DisplayType, o.ObjectType) << c.Line;  // a changed object is drawn as its new type
        if (o.ObjectType == Gate) {
            EXPECT_EQ(o.Health, 80);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Change, ObjectChangeTest,
    ::testing::Values(ChangeCase{"OBJECT_CHANGE, Wall, Gate, 0, 0", "CGGG", 3},
                      ChangeCase{"OBJECT_CHANGE, Wall, Gate, 0, 1", "CGWW", 1},   // 3 x 3 cells
                      ChangeCase{"OBJECT_CHANGE, Wall, Gate, 0, 8", "CGGW", 2},   // 5 x 5 cells
                      ChangeCase{"OBJECT_CHANGE, Wall, Gate, 0, 99999999999", "CGGG", 3},  // past int32: all
                      ChangeCase{"OBJECT_CHANGE, Wall, Wall, 0, 0", "CWWW", 3},   // health back, events
                      ChangeCase{"OBJECT_CHANGE, 7, Gate, 0, 0", "CWWW", 0},      // names only
                      ChangeCase{"OBJECT_CHANGE, Wall, Nothing, 0, 0", "CWWW", 0},
                      ChangeCase{"OBJECT_CHANGE_NEAR, Wall, Gate, 12, 0", "CGWW", 1},
                      ChangeCase{"OBJECT_CHANGE_NEAR, Wall, Gate, 11.3, 0", "CWWW", 0},  // 8 * sqrt 2 away
                      ChangeCase{"OBJECT_CHANGE_OWNER, Gate, 0", "GWWW", 1},
                      ChangeCase{"OBJECT_CHANGE_NEAR_CHAR, Wall, Gate, 5, Hero, 0", "CWWG", 1},
                      ChangeCase{"OBJECT_CHANGE_NEAR_CHAR, Wall, Gate, 5, Nobody, 0", "CWWW", 0},
                      ChangeCase{"OBJECT_CHANGE_NEAR_CHAR, Wall, Gate, 1, Hero, 0", "CWWW", 0}));  // 1 away

// The square of cells reaches below the owner's row as well as above it.
TEST_F(StateWorld, TheCellSquareReachesTheRowsBelowTheOwnersRow) {
    PlaceAt(Wall, 4, 2);
    RebuildObjectGrid();
    TestScript("OBJECT_CHANGE, Wall, Gate, 0, 1").Run(OwnerObject, Owner);
    EXPECT_EQ(TypesOf(), "CGWWG");
}

// Every form turns the changed object by its angle in degrees about the vertical, the mesh
// form too; the change builds the object's shadow anew.
TEST_F(StateWorld, EachChangeTurnsByItsAngleInDegrees) {
    struct {
        const char* Line;
        int32_t Row;
    } const cases[] = {
        {"OBJECT_CHANGE, Wall, Gate, 30, 0", 1},
        {"OBJECT_CHANGE_MESH, Wall, Gate, 30, 0", 1},
        {"OBJECT_CHANGE_NEAR, Wall, Gate, 12, 30", 1},
        {"OBJECT_CHANGE_NEAR_CHAR, Wall, Gate, 5, Hero, 30", 3},
        {"OBJECT_CHANGE_OWNER, Gate, 30", 0},
    };
    const Vector3Type turned = VectorRotateAxis(Vector3(0, 0, 1), Vector3(0, 1, 0), std::numbers::pi_v<float> / 6);
    for (const auto& c : cases) {
        for (MapObjectItemType& o : MapObjectList) {
            o.Direction = Vector3(0, 0, 1);
            o.ShadowVolumeSize = 4;
        }
        MapObjectList[size_t(Owner)].ObjectType = MapObjectList[size_t(Owner)].DisplayType = Cart;
        for (int32_t row : {1, 2, 3}) MapObjectList[size_t(row)].ObjectType = MapObjectList[size_t(row)].DisplayType = Wall;
        TestScript(c.Line).Run(OwnerObject, Owner);
        const MapObjectItemType& o = MapObjectList[size_t(c.Row)];
        EXPECT_NEAR(o.Direction.x, turned.x, 1e-5) << c.Line;
        EXPECT_NEAR(o.Direction.z, turned.z, 1e-5) << c.Line;
        EXPECT_EQ(o.ShadowVolumeSize, 0) << c.Line;
    }
}

TEST_F(StateWorld, ChangeNearTurnsTheFacingAndKeepsUp) {
    TestScript("OBJECT_CHANGE_NEAR, Wall, Gate, 12, 90").Run(OwnerObject, Owner);
    const MapObjectItemType& o = MapObjectList[1];
    EXPECT_EQ(o.ObjectType, Gate);
    EXPECT_NEAR(std::fabs(o.Direction.x), 1, 1e-5);
    EXPECT_NEAR(o.Direction.z, 0, 1e-5);
    EXPECT_EQ(o.Up.y, 1);
}

TEST_F(StateWorld, ChangeMeshKeepsTheTypeAndRaisesNothing) {
    TestScript("OBJECT_CHANGE_MESH, 7, 9, 0, 0").Run(OwnerObject, Owner);
    for (int32_t row : {1, 2, 3}) {
        EXPECT_EQ(MapObjectList[size_t(row)].ObjectType, Wall);
        EXPECT_EQ(MapObjectList[size_t(row)].DisplayType, Gate);
        EXPECT_EQ(MapObjectList[size_t(row)].Health, 1);
    }
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventChange), 0);
}

// A handler that deletes objects while the change walks them: the walk goes on with the
// objects still there, each changed once.
TEST_F(StateWorld, AChangeHandlerDeletingObjectsLeavesTheWalkOnItsObjects) {
    GiveObjectTypeScript(Gate, "END\n@EVENT_CHANGE\nOBJECT_DELETE, Wall");
    TestScript("OBJECT_CHANGE, Wall, Gate, 0, 0").Run(OwnerObject, Owner);
    // The first wall changes and deletes the second; the third changes and finds no wall.
    EXPECT_EQ(TypesOf(), "CGG");
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventChange), 2);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventDelete), 1);
}

TEST_F(StateWorld, SwitchesOfTypesAndObjects) {
    struct {
        const char* Line;
        bool WallVisible, WallEnabled;
        const char* ObjectsVisible;  // per row
        const char* ObjectsEnabled;
    } cases[] = {
        {"OBJECT_VISIBLE, Wall, 0", false, true, "1111", "1111"},
        {"OBJECT_VISIBLE, Wall, -1", false, true, "1111", "1111"},
        {"OBJECT_VISIBLE, 7, 0", false, true, "1111", "1111"},
        {"OBJECT_ENABLED, Wall, 0", true, false, "1111", "1111"},
        {"OBJECT_ENABLED, Wall, 0x", true, false, "1111", "1111"},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 100, 1", true, true, "1000", "1111"},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 0, 1", true, true, "1111", "1111"},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 100, 0", true, true, "1011", "1111"},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 100, 2", true, true, "1011", "1111"},  // only mode 1 is every object
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 11, 0", true, true, "1111", "1111"},   // the nearest is 11.3 away
        {"OBJECT_ENABLED_NEAR, Wall, 0, 100", true, true, "1111", "1011"},
        {"OBJECT_ENABLED_NEAR, Wall, 0, 11", true, true, "1111", "1111"},
        {"OBJECT_VISIBLE_OWNER, 0", true, true, "0111", "1111"},
        {"OBJECT_ENABLED_OWNER, 0", true, true, "1111", "0111"},
    };
    for (const auto& c : cases) {
        for (MapObjectItemType& o : MapObjectList) o.Visible = o.Enabled = true;
        GroundObjectList[size_t(Wall)].VisibleSwitch = GroundObjectList[size_t(Wall)].EnabledSwitch = true;
        TestScript(c.Line).Run(OwnerObject, Owner);
        EXPECT_EQ(GroundObjectList[size_t(Wall)].VisibleSwitch, c.WallVisible) << c.Line;
        EXPECT_EQ(GroundObjectList[size_t(Wall)].EnabledSwitch, c.WallEnabled) << c.Line;
        std::string visible, enabled;
        for (const MapObjectItemType& o : MapObjectList) visible += o.Visible ? '1' : '0', enabled += o.Enabled ? '1' : '0';
        EXPECT_EQ(visible, c.ObjectsVisible) << c.Line;
        EXPECT_EQ(enabled, c.ObjectsEnabled) << c.Line;
    }
}

// Mode 1 counts the objects strictly within the distance of their location (the height
// offset included); here from the player, 1 from the far wall.
TEST_F(StateWorld, VisibleNearMeasuresStrictlyToEachObjectsLocation) {
    struct {
        const char* Line;
        float Lift;  // the far wall's height offset
        bool FarWallVisible;
    } const cases[] = {
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 1, 1", 0, true},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 1.01, 1", 0, false},
        {"OBJECT_VISIBLE_NEAR, Wall, 0, 1.5, 1", 2, true},
    };
    for (const auto& c : cases) {
        MapObjectList[3].Visible = true;
        MapObjectList[3].HeightOffset = c.Lift;
        TestScript(c.Line).Run();
        EXPECT_EQ(MapObjectList[3].Visible, c.FarWallVisible) << c.Line << " lift " << c.Lift;
    }
}

// The radius is the owner's far radius (hiding outside) or near radius (inside), scaled by the
// owner's scale when its type says so; a thing at the radius is inside; objects are measured
// to their location. A fifth wall stands 8 from the owner.
TEST_F(StateWorld, TheOwnersOwnRadiusDecidesWhatIsOutsideOrInside) {
    const int32_t fifth = PlaceAt(Wall, 4, 3);
    ObjectItemType& cart = GroundObjectList[size_t(Cart)];
    struct {
        const char* Line;
        float Near, Far, Scale;
        uint8_t ScaleMode;
        float Lift;            // the fifth wall's height offset
        const char* Visible;   // per row afterwards, all shown before
    } const cases[] = {
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, 0, 0, -1", 6, 10, 1, 0, 0, "10001"},
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, 0, 0, -1", 6, 8, 1, 0, 0, "10001"},
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, 0, 0, -1", 6, 10, 1, 0, 7, "10000"},
        {"OBJECT_VISIBLE_INSIDE_NEAR_OWNER, 0, 0, 0, -1", 8, 10, 1, 0, 0, "01110"},
        {"OBJECT_VISIBLE_INSIDE_NEAR_OWNER, 0, 0, 0, -1", 6, 10, 2, 1, 0, "00110"},
        {"OBJECT_VISIBLE_INSIDE_NEAR_OWNER, 0, 0, 0, -1", 6, 10, 2, 0, 0, "01111"},
    };
    for (const auto& c : cases) {
        for (MapObjectItemType& o : MapObjectList) o.Visible = true;
        cart.EventNearDist = c.Near;
        cart.EventFarDist = c.Far;
        cart.DistScaleMode = c.ScaleMode;
        MapObjectList[size_t(Owner)].Scale = c.Scale;
        MapObjectList[size_t(fifth)].HeightOffset = c.Lift;
        TestScript(c.Line).Run(OwnerObject, Owner);
        std::string visible;
        for (const MapObjectItemType& o : MapObjectList) visible += o.Visible ? '1' : '0';
        EXPECT_EQ(visible, c.Visible) << c.Line << " near " << c.Near << " far " << c.Far << " scale " << c.Scale
                                      << " mode " << int(c.ScaleMode) << " lift " << c.Lift;
    }
}

TEST_F(StateWorld, HidingOutsideAndShowingInsideTheOwnersRadii) {
    const int32_t knight = PlaceCharacter(AddNamedCharacter("Knight"), Vector3(CellX(7), 0, CellZ(7)));
    CharacterItemType& knightRow = CharacterList[size_t(MapCharacterList[size_t(knight)].Character)];
    MapAnimalList.assign(1, MapAnimalItemType{});
    MapAnimalList[0].Pose.Position = Vector3(CellX(3), 0, CellZ(3) + 1);
    struct {
        const char* Line;
        const char* Objects;  // visible per row afterwards, all shown before
        int32_t Knight, Animal;
    } cases[] = {
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, 0, 0, -1", "1000", 1, 1},
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, -1, -1, 0", "1111", 0, 1},
        {"OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, -1, 1, 0", "1111", 0, 1},  // each group its own argument
        {"OBJECT_VISIBLE_INSIDE_NEAR_OWNER, 0, -1, -1, -1", "0111", 1, 0},
    };
    for (const auto& c : cases) {
        for (MapObjectItemType& o : MapObjectList) o.Visible = true;
        knightRow.Visible = 1;
        MapAnimalList[0].Visible = 1;
        TestScript(c.Line).Run(OwnerObject, Owner);
        std::string visible;
        for (const MapObjectItemType& o : MapObjectList) visible += o.Visible ? '1' : '0';
        EXPECT_EQ(visible, c.Objects) << c.Line;
        EXPECT_EQ(knightRow.Visible, c.Knight) << c.Line;
        EXPECT_EQ(MapAnimalList[0].Visible, c.Animal) << c.Line;
    }
    // Showing inside shows the owner itself, at distance 0.
    for (MapObjectItemType& o : MapObjectList) o.Visible = false;
    TestScript("OBJECT_VISIBLE_INSIDE_NEAR_OWNER, 0, 0, 0, 1").Run(OwnerObject, Owner);
    EXPECT_TRUE(MapObjectList[size_t(Owner)].Visible);
    // A wall owner's type has no radii: nothing happens.
    for (MapObjectItemType& o : MapObjectList) o.Visible = true;
    TestScript("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 0, 0, 0, -1").Run(OwnerObject, 1);
    EXPECT_TRUE(MapObjectList[3].Visible);
}

// Hidden cells get their own textures back; a cell that was a hole, or shows, keeps what it has.
TEST_F(StateWorld, ShowingGroundGivesBackOnlyTheCellsItHid) {
    for (int32_t i = 0; i < 64; ++i) {
        GroundCellGrid[i] = GroundCellType{};
        GroundCellGrid[i].Layer1 = int8_t(i % 5);
        GroundCellGrid[i].Layer2 = 3;
        GroundCellGrid[i].Layer1Saved = 9;
        GroundCellGrid[i].Layer2Saved = 9;
    }
    GroundCellGrid[CellIndex(7, 7)].Layer1 = -1;  // a real hole far out
    TestScript("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, -1, 0, 0, 0").Run(OwnerObject, Owner);
    // Cells are measured at their centres: only the owner's cell and its four neighbours
    // (8 away) lie within the far radius of 10; every other cell is a hole in both layers.
    for (int32_t row = 0; row < 8; ++row)
        for (int32_t column = 0; column < 8; ++column) {
            const int32_t i = CellIndex(column, row);
            if (i == CellIndex(7, 7)) continue;
            const bool within = std::abs(column - 3) + std::abs(row - 3) <= 1;
            EXPECT_EQ(GroundCellGrid[i].Layer1 < 0, !within) << "cell " << column << ", " << row;
            EXPECT_EQ(GroundCellGrid[i].Layer2 < 0, !within) << "cell " << column << ", " << row;
        }
    TestScript("OBJECT_VISIBLE_OUTSIDE_FAR_OWNER, 1, 0, 0, 0").Run(OwnerObject, Owner);
    for (int32_t i = 0; i < 64; ++i) {
        if (i == CellIndex(7, 7)) {
            EXPECT_LT(GroundCellGrid[i].Layer1, 0);
            continue;
        }
        EXPECT_EQ(GroundCellGrid[i].Layer1, i % 5) << i;
        EXPECT_EQ(GroundCellGrid[i].Layer2, 3) << i;
    }
}

TEST_F(StateWorld, DescriptionsTextsAndVariables) {
    struct {
        const char* Line;
        const char* Text;
    } cases[] = {
        {"OBJECT_DESC, Wall, 12, 1", "12"},
        {"OBJECT_DESC, Wall, V, 1, 10", "8/10"},
        {"OBJECT_DESC, Wall, Old door, , W, 1", "OLD DOOR/2"},  // halves to even
        {"OBJECT_DESC, 7, V, 1, NOPE, 1", "8"},
        {"OBJECT_DESC, Wall, V", "V"},
    };
    for (const auto& c : cases) {
        TestScript(c.Line, {{"V", 7.6f}, {"W", 2.5f}}).Run(OwnerObject, Owner);
        EXPECT_EQ(GroundObjectList[size_t(Wall)].DescText, c.Text) << c.Line;
    }
    // A description is cut to 255 characters.
    TestScript("OBJECT_DESC, Wall, " + std::string(250, 'A') + ", , " + std::string(20, 'B')).Run(OwnerObject, Owner);
    EXPECT_EQ(GroundObjectList[size_t(Wall)].DescText, std::string(250, 'A') + "/BBBB");
}

TEST_F(StateWorld, LightSwitchesOfTheTypeAndTheOwnersType) {
    TestScript("OBJECT_LIGHT, Wall, 0, \nOBJECT_LIGHT_OWNER, , 0").Run(OwnerObject, Owner);
    EXPECT_FALSE(GroundObjectList[size_t(Wall)].LightingOn);
    EXPECT_TRUE(GroundObjectList[size_t(Wall)].Overburn);
    EXPECT_TRUE(GroundObjectList[size_t(Cart)].LightingOn);
    EXPECT_FALSE(GroundObjectList[size_t(Cart)].Overburn);
    TestScript("OBJECT_LIGHT, Gate, 0, 1").Run(OwnerObject, Owner);
    EXPECT_FALSE(GroundObjectList[size_t(Gate)].LightingOn);
    EXPECT_TRUE(GroundObjectList[size_t(Gate)].Overburn);
}

TEST_F(StateWorld, TheOwnerLightsTheSceneWithTheDefaultFactorsAndAQuarterTurnView) {
    ResetSystemSettings();
    TestScript("OBJECT_SHADOW_SOURCE_OBJ_OWNER, 0, 0, 0, 0, 0, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(LightSourceObject, Owner);
    for (float f : LightSourceColor) EXPECT_EQ(f, SystemSettings.LIGHTFACTOR[0]);
    EXPECT_FLOAT_EQ(LightSourceFieldOfView, std::numbers::pi_v<float> / 2);
    TestScript("OBJECT_SHADOW_SOURCE_OBJ_OWNER, 1, 1, 1, 0.2, 0.3, 0.4, 1").Run(OwnerObject, Owner);
    EXPECT_FLOAT_EQ(LightSourceColor[2], 0.4f);
    EXPECT_FLOAT_EQ(LightSourceFieldOfView, 1);
    // Only all three at 0 take the default factors.
    TestScript("OBJECT_SHADOW_SOURCE_OBJ_OWNER, 0, 0, 0, 0, 0.3, 0, 0").Run(OwnerObject, Owner);
    EXPECT_EQ(LightSourceColor[0], 0);
    EXPECT_FLOAT_EQ(LightSourceColor[1], 0.3f);
    LightSourceObject = -1;
}

TEST_F(StateWorld, RotatingAboutAZeroAxisTurnsAboutZ) {
    MapObjectList[size_t(Owner)].Direction = Vector3(1, 0, 0);
    TestScript("OBJECT_ROTATE_OWNER, 0, 0, 0, A", {{"A", 90}}).Run(OwnerObject, Owner);
    const MapObjectItemType& o = MapObjectList[size_t(Owner)];
    EXPECT_NEAR(std::fabs(o.Direction.y), 1, 1e-5);
    EXPECT_NEAR(std::fabs(o.Up.x), 1, 1e-5);
    EXPECT_NEAR(o.Direction.z, 0, 1e-5);
    // An axis of any length is made a unit axis: a quarter turn about y stays a quarter turn.
    MapObjectList[size_t(Owner)].Direction = Vector3(1, 0, 0);
    MapObjectList[size_t(Owner)].Up = Vector3(0, 1, 0);
    TestScript("OBJECT_ROTATE_OWNER, 0, 3, 0, 90").Run(OwnerObject, Owner);
    EXPECT_NEAR(std::fabs(o.Direction.z), 1, 1e-5);
    EXPECT_NEAR(o.Direction.x, 0, 1e-5);
    EXPECT_NEAR(o.Up.y, 1, 1e-5);
}

TEST_F(StateWorld, DeepAndTheTargetBar) {
    TestScript("OBJECT_DEEP, Wall, 2.5\nOBJECT_SHOW_HEALTH_OWNER, BACK, FILL, 1").Run(OwnerObject, Owner);
    for (const MapObjectItemType& o : MapObjectList) EXPECT_EQ(o.HeightOffset, o.ObjectType == Wall ? 2.5f : 0);
    EXPECT_EQ(TargetBarKind, 2);
    EXPECT_EQ(TargetBarIndex, Owner);
    EXPECT_EQ(TargetBarStyle, 1);
    // The bar is the one saved games keep, with its pictures' names.
    EXPECT_EQ(HealthBar.Shown, OwnerObject);
    EXPECT_EQ(HealthBar.Owner, Owner);
    EXPECT_EQ(HealthBar.Pictures[0], "BACK");
    EXPECT_EQ(HealthBar.Pictures[1], "FILL");
    EXPECT_EQ(HealthBar.Value, 1);
    TestScript("OBJECT_SHOW_HEALTH_OWNER, BACK").Run(OwnerObject, Owner);
    EXPECT_EQ(TargetBarKind, 0);
    EXPECT_EQ(TargetBarIndex, -1);
    EXPECT_EQ(HealthBar.Shown, 0);
}

}  // namespace
