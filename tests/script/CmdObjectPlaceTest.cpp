// Placing objects at coordinates, the camera, other objects and characters, and reading
// their positions, on a flat map (ground at height 2) with the real grid: every placement
// splits off the ground height where it says so and files the object, and the effects that
// follow it, under its new cell.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/UnitGlobal_Player.h"
#include "base/UnitObjectKinds.h"
#include "base/UnitRandom.h"
#include "render/UnitObjectDraw.h"
#include "tests/support/MemoryModel.h"
#include "tests/support/ObjectWorldTestSupport.h"
#include "world/UnitEffects.h"

namespace {

void ExpectNear(const Vector3Type& a, const Vector3Type& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A wall at (-20, 2, -20); the camera at (10, 5, 20) looking along +z; the player at (4, 10, 6)
// facing -x; a smith placed at (-4, 2, 12) facing +z.
class PlaceWorld : public ObjectWorldTest {
  protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        Camera.SetCameraPosition({10, 5, 20});
        Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
        MakePlayer("Hero", Vector3(4, 10, 6));
        PlayerPose.Forward = Vector3(-1, 0, 0);
        PlayerPose.Up = Vector3(0, 1, 0);
        Smith = PlaceCharacter(AddNamedCharacter("Smith"), Vector3(-4, 2, 12));
        MapCharacterList[size_t(Smith)].Pose.Forward = Vector3(0, 0, 1);
        MapCharacterList[size_t(Smith)].Pose.Up = Vector3(0, 1, 0);
        Target = PlaceAt(Wall, Vector3(-20, 2, -20), 3, Vector3(1, 0, 0));
    }
    int32_t Smith = -1, Target = -1;
};

struct PlaceCase {
    const char* Line;
    uint8_t OwnerKind;   // the run's owner: global, the lamp (object) or the smith (character)
    Vector3Type Position;  // of the first cart afterwards (Position.y is the ground's after a split)
    float HeightOffset;
    Vector3Type Direction, Up;
    uint8_t Following;  // the camera-following switch
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.Line; }
class ObjectPlaceTest : public PlaceWorld, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(ObjectPlaceTest, PlacesTheFirstObjectOfTheType) {
    const PlaceCase& c = GetParam();
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0), 0.5f, Vector3(0, 0, -1));
    const int32_t lamp = PlaceAt(Lamp, Vector3(8, 2, -8), 1, Vector3(0, 0, 1));
    MapObjectList[size_t(cart)].MenuObject = 1;
    const int32_t owner = c.OwnerKind == OwnerObject ? lamp : c.OwnerKind == OwnerCharacter ? Smith : -1;
    TestScript(c.Line, {{"X", 6}, {"Z", -6}}).Run(c.OwnerKind, owner);
    const MapObjectItemType& o = Object(cart);
    ExpectNear(o.Position, c.Position, c.Line);
    EXPECT_NEAR(o.HeightOffset, c.HeightOffset, 1e-4f) << c.Line;
    ExpectNear(o.Direction, c.Direction, c.Line);
    ExpectNear(o.Up, c.Up, c.Line);
    EXPECT_EQ(o.MenuObject, c.Following) << c.Line;
    // Filed under the cell of its new place, its region the one holding that cell.
    EXPECT_EQ(o.CellX, GetCellX(o.Position.x, o.Position.z)) << c.Line;
    EXPECT_EQ(o.CellY, GetCellY(o.Position.x, o.Position.z)) << c.Line;
    EXPECT_EQ(o.RegionX, GetCellRegionX(o.CellX)) << c.Line;
    EXPECT_EQ(o.RegionY, GetCellRegionY(o.CellY)) << c.Line;
    EXPECT_TRUE(InCell(cart)) << c.Line;
}

const Vector3Type PlusZ{0, 0, 1}, PlusY{0, 1, 0}, MinusZ{0, 0, -1}, MinusX{-1, 0, 0}, PlusX{1, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Places, ObjectPlaceTest,
    ::testing::Values(
        // At coordinates: the ground split keeps the height; a zero axis becomes +z.
        PlaceCase{"OBJECT_POS, Cart, 0, 6, 2, -6, 1, 0, 0, 0, 1, 0", OwnerGlobal, {6, 2, -6}, 0, PlusX, PlusY, 0},
        PlaceCase{"OBJECT_POS, Cart, 0, 6, 4, -6, 0, 0, 2, 0, 3, 0", OwnerGlobal, {6, 2, -6}, 2, PlusZ, PlusY, 0},
        PlaceCase{"OBJECT_POS, Cart, 0, 6, 4, -6", OwnerGlobal, {6, 2, -6}, 2, PlusZ, PlusZ, 0},
        PlaceCase{"OBJECT_POS, 8, 2, X, 2, Z", OwnerGlobal, {6, 2, -6}, 0, PlusZ, PlusZ, 0},
        // In front of the camera, following it: right, up and forward offsets.
        PlaceCase{"OBJECT_POS, Cart, 1, 1, 2, 3", OwnerGlobal, {11, 2, 23}, 5, PlusZ, PlusY, 1},
        PlaceCase{"OBJECT_POS_CAMERA, Cart", OwnerGlobal, {10, 2, 20}, 3, PlusZ, PlusY, 0},
        // At another object: its position, direction and height offset; the up stays.
        PlaceCase{"OBJECT_POS_OBJ, Cart, Wall", OwnerGlobal, {-20, 2, -20}, 3, PlusX, PlusY, 0},
        PlaceCase{"OBJECT_POS_OBJ, 8, wall", OwnerGlobal, {-20, 2, -20}, 3, PlusX, PlusY, 0},
        // A part the target's skeleton lacks: only the ground split, the height offset lost.
        PlaceCase{"OBJECT_POS_OBJ, Cart, Wall:Hook", OwnerGlobal, {0, 2, 0}, 0, MinusZ, PlusY, 0},
        PlaceCase{"OBJECT_POS_OBJ, Cart, Gate", OwnerGlobal, {0, 2, 0}, 0.5f, MinusZ, PlusY, 1},
        // At a character, moved forward then sideways along its axes; no split.
        PlaceCase{"OBJECT_POS_CHAR, Cart, Smith, 2, 1", OwnerGlobal, {-3, 2, 14}, 0, PlusZ, PlusY, 0},
        PlaceCase{"OBJECT_POS_CHAR, Cart, MAIN, 2", OwnerGlobal, {2, 10, 6}, 0, MinusX, PlusY, 0},
        PlaceCase{"OBJECT_POS_CHAR, Cart, Nobody, 2", OwnerGlobal, {0, 2, 0}, 0.5f, MinusZ, PlusY, 1},
        // At the main character; with the ground flag down onto what lies below (the ground).
        PlaceCase{"OBJECT_POS_MAIN, Cart", OwnerGlobal, {4, 10, 6}, 0, MinusX, PlusY, 0},
        PlaceCase{"OBJECT_POS_MAIN, Cart, 1", OwnerGlobal, {4, 2, 6}, 0, MinusX, PlusY, 0},
        // At the owner object, offset along its axes (no spread: exact).
        PlaceCase{"OBJECT_POS_OBJ_OWNER, Cart, 1, 2, 3, 0, 0, 0", OwnerObject, {7, 2, -5}, 3, PlusZ, PlusY, 0},
        PlaceCase{"OBJECT_POS_OBJ_OWNER, Cart, 1, 2, 3", OwnerGlobal, {0, 2, 0}, 0.5f, MinusZ, PlusY, 1},
        // At the owner character.
        PlaceCase{"OBJECT_POS_CHAR_OWNER, Cart, , 0, 2", OwnerCharacter, {-2, 2, 12}, 0, PlusZ, PlusY, 0},
        PlaceCase{"OBJECT_POS_CHAR_OWNER, Cart, , 0, 2", OwnerObject, {0, 2, 0}, 0.5f, MinusZ, PlusY, 1}));

// The target is the type whose name equals the whole name given: a name longer than any
// type's is no type's, not the type named by its first 255 characters.
TEST_F(PlaceWorld, ATargetNameLongerThanAnyTypesNamesNoType) {
    const int32_t tower = AddType(std::string(255, 'T'), 20);
    PlaceAt(tower, Vector3(30, 2, 30));
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0));
    TestScript("OBJECT_POS_OBJ, Cart, " + std::string(256, 'T')).Run();
    EXPECT_FLOAT_EQ(Object(cart).Position.x, 0);
    TestScript("OBJECT_POS_OBJ, Cart, " + std::string(255, 't')).Run();
    EXPECT_FLOAT_EQ(Object(cart).Position.x, 30);
}

TEST_F(PlaceWorld, AConversationReadsTheCoordinatesOnlyAsNumbers) {
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0));
    ScriptVarsStore& vars = CharacterList[size_t(MapCharacterList[size_t(Smith)].Character)].Vars;
    vars = MakeScriptVars({{"X", 6}});
    RunLineInTalk("OBJECT_POS, Cart, 0, X, 2, 5", Smith, vars);
    EXPECT_EQ(Object(cart).Position.x, 0);
    EXPECT_EQ(Object(cart).Position.z, 5);
}

TEST_F(PlaceWorld, APlacementCarriesTheEffectsThatFollowTheObjectIntoItsNewCell) {
    const int32_t cart = PlaceAt(Cart, Vector3(-28, 2, -28));
    MapFXItemType fx;
    fx.InUse = 1;
    fx.AttachKind = FXAttachObject;
    fx.AttachIndex = cart;
    fx.CellX = Object(cart).CellX;
    fx.CellY = Object(cart).CellY;
    MapFXList = {MapFXItemType{}, fx};
    RebuildFXGrid();
    const int32_t oldCell = CellIndex(fx.CellX, fx.CellY);
    TestScript("OBJECT_POS, Cart, 0, 28, 2, 28").Run();
    const MapFXItemType& moved = MapFXList[1];
    EXPECT_EQ(moved.CellX, Object(cart).CellX);
    EXPECT_EQ(moved.CellY, Object(cart).CellY);
    EXPECT_NE(CellIndex(moved.CellX, moved.CellY), oldCell);
    const auto listed = [](int32_t cell, int32_t row) {
        for (int32_t r : MapFXCells[cell])
            if (r == row) return true;
        return false;
    };
    EXPECT_TRUE(listed(CellIndex(moved.CellX, moved.CellY), 1));
    EXPECT_FALSE(listed(oldCell, 1));
    EXPECT_TRUE(InCell(cart));
    for (int32_t r : MapObjectCells[oldCell]) EXPECT_NE(r, cart);
}

TEST_F(PlaceWorld, APlacementRenewsTheShadowAndTheGroundFit) {
    GroundObjectList[size_t(Cart)].Kind = ObjectKindFitted;
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0));
    MapObjectItemType& o = Object(cart);
    o.ShadowVolumeSize = 4;
    o.ShadowVolumeData = {1, 2, 3};
    o.GroundOffsets = {Vector3(1, 1, 1)};  // a fit of the old place (the type has no model now)
    ShadowVolumeList = {cart};
    TestScript("OBJECT_POS, Cart, 0, 6, 2, 6").Run();
    EXPECT_EQ(o.ShadowVolumeSize, 0);
    EXPECT_TRUE(o.ShadowVolumeData.empty());
    EXPECT_EQ(std::count(ShadowVolumeList.begin(), ShadowVolumeList.end(), cart), 1);
    EXPECT_TRUE(o.GroundOffsets.empty());
}

TEST_F(PlaceWorld, CameraFollowingEndsWithAPlacementAtTheCamera) {
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0));
    TestScript("OBJECT_POS, Cart, 1, 0, 0, 4").Run();
    EXPECT_EQ(Object(cart).MenuObject, 1);  // a free object starts following
    TestScript("OBJECT_POS_CAMERA, Cart").Run();
    EXPECT_EQ(Object(cart).MenuObject, 0);
    EXPECT_EQ(Object(cart).MenuOffset.z, 4);
    EXPECT_EQ(Object(cart).Position.z, 20);
}

TEST_F(PlaceWorld, ThePlacementAtTheOwnerDrawsThreeRandomNumbers) {
    const int32_t lamp = PlaceAt(Lamp, Vector3(8, 2, -8));
    PlaceAt(Cart, Vector3(0, 2, 0));
    SeedFrameRandom(5);
    for (int32_t i = 0; i < 3; ++i) FrameRandom();
    const float fourth = FrameRandom();
    SeedFrameRandom(5);
    TestScript("OBJECT_POS_OBJ_OWNER, Cart, 0, 0, 0, 0, 0, 0").Run(OwnerObject, lamp);
    EXPECT_EQ(FrameRandom(), fourth);
}

// The spreads are drawn forward, sideways, then up, each uniform within twice its spread.
TEST_F(PlaceWorld, ThePlacementAtTheOwnerSpreadsForwardSidewaysAndUpInThatOrder) {
    const int32_t lamp = PlaceAt(Lamp, Vector3(8, 2, -8), 1, Vector3(0, 0, 1));
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0));
    SeedFrameRandom(5);
    const float r1 = FrameRandom(), r2 = FrameRandom(), r3 = FrameRandom();
    SeedFrameRandom(5);
    // No offsets; spreads side 1, up 2, forward 4. The lamp faces +z with up +y, so its
    // side axis (direction x up) is -x.
    TestScript("OBJECT_POS_OBJ_OWNER, Cart, 0, 0, 0, 1, 2, 4").Run(OwnerObject, lamp);
    const float forward = (r1 - 0.5f) * 8, side = (r2 - 0.5f) * 2, up = (r3 - 0.5f) * 4;
    EXPECT_NEAR(Object(cart).Position.x, 8 - side, 1e-4);
    EXPECT_NEAR(Object(cart).Position.z, -8 + forward, 1e-4);
    EXPECT_NEAR(Object(cart).HeightOffset, 1 + up, 1e-4);
}

// With a point name the owner character's point places the objects (a character without a
// rig has none: the objects keep their place and take the default axes); a positive forward
// offset turns them to the camera's axes. Without a point, the player's character stands at
// PlayerPose, not at its placed row.
TEST_F(PlaceWorld, TheOwnerCharactersPointTakesTheCameraAxesOnAForwardOffset) {
    Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
    struct {
        const char* Line;
        bool PlayerOwns;
        Vector3Type Position, Direction;
    } const cases[] = {
        {"OBJECT_POS_CHAR_OWNER, Cart, Hand, 1", false, {1, 2, 0}, {1, 0, 0}},
        {"OBJECT_POS_CHAR_OWNER, Cart, Hand, 0", false, {0, 2, 0}, {0, 0, 1}},
        // The camera test reads the offset strictly, the move plainly.
        {"OBJECT_POS_CHAR_OWNER, Cart, Hand, 1x", false, {0, 2, 1}, {0, 0, 1}},
        {"OBJECT_POS_CHAR_OWNER, Cart, , 1", true, {3, 10, 6}, {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0), 0, Vector3(0, 0, -1));
        TestScript(c.Line).Run(OwnerCharacter, c.PlayerOwns ? PlayerInstance : Smith);
        ExpectNear(Object(cart).Position, c.Position, c.Line);
        ExpectNear(Object(cart).Direction, c.Direction, c.Line);
        MapObjectList.pop_back();
        RebuildObjectGrid();
    }
}

// A part of the target's skeleton: the skeleton's root is put at the target's location (its
// height offset included) and axes, the part's place is found through its parents with the
// target's scale, and the ground is split off. A part name is matched whole.
TEST_F(PlaceWorld, AtANamedPartOfTheTargetsSkeleton) {
    const MemoryModel frame({{"HookArm", 0, Vector3(0, 1, 0)},
                             {"Hook", 1, Vector3(0, 0, 2), Vector3(0, 0, 1), Vector3(0, 1, 0)}});
    GroundObjectList[size_t(Wall)].FrameModel = frame.Row;
    frame.Data().Parts.Parts[0].Position = Vector3(50, 50, 50);  // the root's pose left by others
    frame.Data().Parts.Parts[0].Direction = Vector3(0, 0, 1);
    Object(Target).Scale = 2;
    Object(Target).Up = Vector3(0, 1, 0);
    const int32_t cart = PlaceAt(Cart, Vector3(0, 2, 0), 0.5f, Vector3(0, 0, -1));
    Object(cart).MenuObject = 1;
    TestScript("OBJECT_POS_OBJ, Cart, Wall:Hook").Run();
    // The hook: (0, 1, 2) under the root, scaled by 2 to (0, 2, 4); the root faces +x at
    // (-20, 2 + 3, -20): (-16, 7, -20), of which 5 above the ground.
    ExpectNear(Object(cart).Position, Vector3(-16, 2, -20), "at the hook");
    EXPECT_NEAR(Object(cart).HeightOffset, 5, 1e-4);
    ExpectNear(Object(cart).Direction, PlusX, "the hook's direction");
    ExpectNear(Object(cart).Up, PlusY, "the hook's up");
    EXPECT_EQ(Object(cart).MenuObject, 0);
    EXPECT_TRUE(InCell(cart));

    // Without a part the target's up is not taken.
    Object(Target).Up = Vector3(0, 0, -1);
    TestScript("OBJECT_POS_OBJ, Cart, Wall").Run();
    ExpectNear(Object(cart).Up, PlusY, "the cart's own up");

    // A name only the start of a part's name is no part: only the ground split.
    Object(cart).HeightOffset = 1;
    const Vector3Type before = Object(cart).Position;
    TestScript("OBJECT_POS_OBJ, Cart, Wall:HookA").Run();
    ExpectNear(Object(cart).Position, before, "no part of that name");
    EXPECT_NEAR(Object(cart).HeightOffset, 0, 1e-4);
}

TEST_F(PlaceWorld, EveryObjectOfTheTypeGoesToTheOwnerCharacter) {
    const int32_t a = PlaceAt(Cart, Vector3(0, 2, 0)), b = PlaceAt(Cart, Vector3(20, 2, 20));
    TestScript("OBJECT_POS_CHAR_OWNER, Cart, , 1").Run(OwnerCharacter, Smith);
    for (int32_t row : {a, b}) ExpectNear(Object(row).Position, Vector3(-4, 2, 13), "both carts");
}

struct GetCase {
    const char* Line;
    bool OwnerIsWall;
    float X, Y, Z, Id, Row;
};
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.Line; }
class ObjectGetPosTest : public PlaceWorld, public ::testing::WithParamInterface<GetCase> {};

TEST_P(ObjectGetPosTest, WritesTheLocationTypeAndRow) {
    const GetCase& c = GetParam();
    const TestScript script(c.Line, {{"X", -1}, {"Y", -1}, {"Z", -1}, {"ID", -1}, {"ROW", -1}});
    script.Run(c.OwnerIsWall ? OwnerObject : OwnerGlobal, c.OwnerIsWall ? Target : -1);
    EXPECT_EQ(script.Value("X"), c.X);
    EXPECT_EQ(script.Value("Y"), c.Y);
    EXPECT_EQ(script.Value("Z"), c.Z);
    EXPECT_EQ(script.Value("ID"), c.Id);
    EXPECT_EQ(script.Value("ROW"), c.Row);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ObjectGetPosTest,
    ::testing::Values(GetCase{"OBJECT_GET_POS, Wall, 0, X, Y, Z, ID, ROW", false, -20, 5, -20, 7, 0},
                      GetCase{"OBJECT_GET_POS, 7, 1, X, Y, Z, ID, ROW", false, -1, -1, -1, 7, 0},
                      GetCase{"OBJECT_GET_POS, Lamp, 0, X, Y, Z, ID, ROW", false, -1, -1, -1, 0, 0},
                      GetCase{"OBJECT_GET_POS_OWNER, 0, X, Y, Z, ID, ROW", true, -20, 5, -20, 7, 0},
                      GetCase{"OBJECT_GET_POS_OWNER, 1, X, Y, Z, ID, ROW", true, -1, -1, -1, 7, 0},
                      GetCase{"OBJECT_GET_POS_OWNER, 0, X, Y, Z, ID, ROW", false, -1, -1, -1, 0, 0}));

}  // namespace
