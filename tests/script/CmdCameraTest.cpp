// The camera commands: the state CAMERA sets, saves and gives back, its bindings to
// objects, parts and targets, the conversation's differences, CAMERA_COLLISION and
// CAMERA_POS.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "render/UnitInterface.h"
#include "script/ScriptCommands.h"
#include "tests/support/CameraTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/ScriptTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGrid.h"

namespace {

constexpr float Degree = std::numbers::pi_v<float> / 180;

Vector3Type CameraDirection() {
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    return d;
}
Vector3Type CameraUp() {
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    return u;
}
Vector3Type CameraPosition() {
    const Vector3Type p = Camera.GetCameraPosition();
    return p;
}

class CmdCameraTest : public ScriptTest {
  protected:
    void SetUp() override {
        UseMap(16, 16);
        MakePlayer("HERO", Vector3(0, 0, 0));
        PlayerPose.Forward = Vector3(0, 0, 1);
        Tower = AddNamedObjectType("TOWER");
        Cart = AddNamedObjectType("CART");
        Miller = AddNamedCharacter("MILLER");
    }
    static uint8_t Controlled() { return CharacterList[size_t(PlayerCharacter)].InterfaceShown; }
    void Run(std::string_view text, uint8_t kind = OwnerGlobal, int32_t owner = -1) { TestScript(text).Run(kind, owner); }
    int32_t Tower = -1, Cart = -1, Miller = -1;
};

TEST_F(CmdCameraTest, SaveAndRestoreGiveBackModesDirectionAndControl) {
    Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
    Run("CAMERA, 1, 0, 1, 0");  // saves, then first person looking at the player
    EXPECT_EQ(CameraLookMode, 1);
    Run("CAMERA, 0, 1, 0, TOWER");  // no tower placed: controls taken all the same
    EXPECT_EQ(Controlled(), 0);
    EXPECT_EQ(CameraPositionMode, 1);
    Camera.SetCameraDirection({0, 0, -1}, {0, 1, 0});
    Run("CAMERA, -1");
    EXPECT_EQ(CameraPositionMode, 0);
    EXPECT_EQ(CameraLookMode, 0);  // the state of the moment of the save: before look mode 1
    EXPECT_EQ(Controlled(), 1);
}

TEST_F(CmdCameraTest, RestoreTurnsTheCameraToTheSavedDirection) {
    Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
    Run("CAMERA, 1, 6, 0");  // a position mode the control does not move
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    SavedCamera.PositionMode = 7;  // a mode the control does not move
    Run("CAMERA, -1");
    ExpectNear(CameraDirection(), Vector3(1, 0, 0));
    ExpectNear(SavedCamera.StoredDirection, Vector3(1, 0, 0));
    // A state given back is in force at once: a first-person camera stands by the player.
    SavedCamera.PositionMode = 0;
    Camera.SetCameraPosition({60, 60, 60});
    Run("CAMERA, -1");
    EXPECT_LT(VectorLength(CameraPosition()), 20);
}

TEST_F(CmdCameraTest, ResetsTouchOnlyTheirCopy) {
    Run("CAMERA, 1, 2, 1");
    Camera.SetCameraPosition({3, 4, 5});
    SavedCamera.PositionMode = 5;
    CameraTarget = 4;
    CameraOrbitAngle = 3;
    Run("CAMERA, -3");
    EXPECT_EQ(CameraPositionMode, 0);
    EXPECT_EQ(CameraLookMode, 0);
    EXPECT_EQ(CameraTarget, -1);
    EXPECT_FLOAT_EQ(CameraOrbitAngle, 1.0f);
    EXPECT_FLOAT_EQ(CameraTurnSpeed, 1.0f);
    EXPECT_EQ(CameraPointKind, 0);
    EXPECT_EQ(CameraPointIndex, -1);
    ExpectNear(CameraPosition(), Vector3(3, 4, 5));  // not moved
    EXPECT_EQ(SavedCamera.PositionMode, 5);
    Run("CAMERA, 0, 2, 1");
    Run("CAMERA, -2");
    EXPECT_EQ(SavedCamera.PositionMode, 0);
    EXPECT_EQ(SavedCamera.Object, -1);
    EXPECT_EQ(CameraPositionMode, 2);  // the current state stays
}

// Mode 1: the nearest object of the type, its axes, the controls taken; a tie keeps the
// earlier row; "OWNER" for an object owner; mode 0 gives the controls back.
TEST_F(CmdCameraTest, ObjectModeBindsTheNearestObject) {
    struct Case {
        const char* what;
        const char* line;
        uint8_t ownerKind;
        int32_t owner;
        int32_t object;  // expected CameraTarget
    };
    const Case cases[] = {
        {"nearest of the type", "CAMERA, 0, 1, 0, TOWER", OwnerGlobal, -1, 1},
        {"lower case and spaces", "CAMERA, 0, 1, 0,  tower ", OwnerGlobal, -1, 1},
        {"a tie keeps the earlier row", "CAMERA, 0, 1, 0, TOWER", OwnerObject, 3, 1},
        {"OWNER in an object's run", "CAMERA, 0, 1, 0, OWNER", OwnerObject, 0, 0},
        {"OWNER elsewhere is a type name", "CAMERA, 0, 1, 0, OWNER", OwnerGlobal, -1, -1},
        {"no such type", "CAMERA, 0, 1, 0, CASTLE", OwnerGlobal, -1, -1},
        {"mode 3 keeps the controls", "CAMERA, 0, 3, 0, TOWER", OwnerGlobal, -1, 1},
        {"mode 3 takes OWNER as a type name", "CAMERA, 0, 3, 0, OWNER", OwnerObject, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapObjectList.clear();
        PlaceObject(Tower, Vector3(0, 0, 20));  // 0
        PlaceObject(Tower, Vector3(0, 0, 5));   // 1
        PlaceObject(Tower, Vector3(0, 0, 15));  // 2: as far from row 3 as row 1
        PlaceObject(Cart, Vector3(0, 0, 10));   // 3
        MapObjectList[0].Direction = Vector3(0, 0, -1);
        MapObjectList[1].Direction = Vector3(1, 0, 0);
        CharacterList[size_t(PlayerCharacter)].InterfaceShown = 1;
        CameraTarget = 9;
        CameraTargetPart = CameraTargetPoint = 7;  // left by an earlier binding to a part
        CameraLookRamp = 1;
        Run(c.line, c.ownerKind, c.owner);
        const bool mode3 = std::string(c.line).find(", 3,") != std::string::npos;
        EXPECT_EQ(CameraTarget, c.object);
        EXPECT_EQ(CameraTargetPart, -1);
        EXPECT_EQ(CameraTargetPoint, -1);
        EXPECT_EQ(Controlled(), mode3 ? 1 : 0);
        EXPECT_EQ(CameraLookRamp, mode3 ? 1 : 0);  // mode 1 turns toward a look target afresh
        if (c.object == 0) ExpectNear(CameraDirection(), Vector3(0, 0, -1));
        if (c.object == 1) ExpectNear(CameraDirection(), Vector3(1, 0, 0));
        Run("CAMERA, 0, 0, 0");
        EXPECT_EQ(Controlled(), 1);
    }
}

// The controls a camera on an object takes away come back as they were before it took them;
// only first person with look mode 0 may hand them back by its argument 4.
TEST_F(CmdCameraTest, TheControlsComeBackAsTheyWereBeforeTheCameraTookThem) {
    struct Case {
        uint8_t before;  // the player's character under control before
        const char* first;
        const char* then;
        uint8_t after;
    };
    const Case cases[] = {
        {0, "CAMERA, 0, 1, 0, TOWER", "CAMERA, 0, 0, 0", 0},
        {0, "CAMERA, 0, 3, 0, TOWER", "CAMERA, 0, 0, 0", 0},
        {0, "CAMERA, 0, 1, 0, TOWER", "CAMERA, 0, 0, 0, 1", 1},
        {0, "CAMERA, 0, 1, 0, TOWER", "CAMERA, 0, 0, 1, 1", 0},
        {1, "CAMERA, 0, 1, 0, TOWER", "CAMERA, 0, 2, 0", 1},
        {1, "CAMERA, 0, 1, 0, TOWER", "CAMERA, 0, 4, 0, CART", 1},
    };
    PlaceObject(Tower, Vector3(0, 0, 5));
    PlaceObject(Cart, Vector3(0, 0, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.then);
        CameraPlayerControl = 1;
        CharacterList[size_t(PlayerCharacter)].InterfaceShown = c.before;
        Run(c.first);
        Run(c.then);
        EXPECT_EQ(Controlled(), c.after);
    }
}

// First person and third person turn the camera along the player's heading (third person
// against it), level; first person also sets its orbit values and leaves any part. Either
// way the camera stands in its new place at once, its eye at no named point.
TEST_F(CmdCameraTest, FirstAndThirdPersonTurnAlongThePlayersHeading) {
    struct Case {
        const char* line;
        Vector3Type direction;
        float orbitAngle, turnSpeed;
        int32_t part;
    };
    const Case cases[] = {
        {"CAMERA, 0, 0, 0", {1, 0, 0}, 0, 2, -1},
        {"CAMERA, 0, 2, 0", {-1, 0, 0}, 3, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        PlayerPose.Forward = VectorNormalize(Vector3(1, 0.5f, 0));
        Camera.SetCameraPosition({60, 60, 60});
        Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
        CameraOrbitAngle = 3;
        CameraTurnSpeed = 1;
        CameraPointKind = 1;
        CameraPointIndex = 5;
        CameraTargetPart = CameraTargetPoint = 4;
        Run(c.line);
        ExpectNear(CameraDirection(), c.direction);
        ExpectNear(CameraUp(), Vector3(0, 1, 0));
        EXPECT_FLOAT_EQ(CameraOrbitAngle, c.orbitAngle);
        EXPECT_FLOAT_EQ(CameraTurnSpeed, c.turnSpeed);
        EXPECT_EQ(CameraPointKind, 0);
        EXPECT_EQ(CameraPointIndex, -1);
        EXPECT_EQ(CameraTargetPart, c.part);
        EXPECT_EQ(CameraTargetPoint, c.part);
        EXPECT_LT(VectorLength(CameraPosition()), 20);  // placed by the player, not left far off
    }
}

TEST_F(CmdCameraTest, FreeLookLimitsFollowTheLookMode) {
    struct Case {
        const char* line;
        float yawMin, yawMax, pitchMin, pitchMax;  // degrees
    };
    const Case cases[] = {
        {"CAMERA, 0, 1, 6, TOWER, 90, 90, 30, 45", -90, 90, -30, 45},
        {"CAMERA, 0, 1, 4, TOWER, TOWER, , 90, 90, 30, 45", -90, 90, -30, 45},
        {"CAMERA, 0, 1, 0, TOWER, , 10, 20, 30, 40", -10, 20, -30, 40},
        {"CAMERA, 0, 1, 0, TOWER", 0, 0, 0, 0},
    };
    PlaceObject(Tower, Vector3(0, 0, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        StrategyYaw = StrategyPitch = 1;
        Run(c.line);
        EXPECT_NEAR(StrategyYawMin, c.yawMin * Degree, 1e-5);
        EXPECT_NEAR(StrategyYawMax, c.yawMax * Degree, 1e-5);
        EXPECT_NEAR(StrategyPitchMin, c.pitchMin * Degree, 1e-5);
        EXPECT_NEAR(StrategyPitchMax, c.pitchMax * Degree, 1e-5);
        EXPECT_FLOAT_EQ(StrategyYaw, 0);
    }
}

// Modes 4 and 5: the orbit values from arguments 5 to 9, the distance to the object when
// argument 5 is empty; argument 5 also names the look target.
TEST_F(CmdCameraTest, FollowingModeReadsItsOrbitValues) {
    PlaceObject(Cart, Vector3(0, 0, 8));
    const int32_t miller = PlaceCharacter(Miller, Vector3(3, 0, 0));
    CameraOrbitHeight = 5;
    CameraTargetPoint = 3;
    Run("CAMERA, 0, 4, 2, CART, MILLER");
    EXPECT_EQ(CameraTarget, 0);
    EXPECT_EQ(CameraTargetPoint, -1);
    EXPECT_FLOAT_EQ(CameraOrbitDistance, 0);  // MILLER reads as the number 0
    EXPECT_FLOAT_EQ(CameraOrbitHeight, 5);    // argument 6 empty: kept
    EXPECT_EQ(CameraLookTarget, miller);
    // Following the same object again keeps the camera's own direction.
    Camera.SetCameraDirection({0.6f, 0, 0.8f}, {0, 1, 0});
    Run("CAMERA, 0, 5, 0, CART, , 2, 45, 3, 7");
    EXPECT_FLOAT_EQ(CameraOrbitDistance, 8);  // empty: the distance to the cart
    EXPECT_FLOAT_EQ(CameraOrbitHeight, 2);
    EXPECT_NEAR(CameraOrbitAngle, 45 * Degree, 1e-6);
    EXPECT_FLOAT_EQ(CameraTurnSpeed, 3);
    EXPECT_FLOAT_EQ(CurrentCameraState().Extra, 7);
    ExpectNear(CurrentCameraState().StoredDirection, Vector3(0.6f, 0, 0.8f));
}

TEST_F(CmdCameraTest, FollowingModeCarriesTheObjectsSlope) {
    struct Case {
        const char* what;
        Vector3Type objectDirection;
        Vector3Type expected;  // with the player facing +z
    };
    const float s = 1 / std::sqrt(2.0f);
    const Case cases[] = {
        {"level", {1, 0, 0}, {0, 0, 1}},
        {"rising at 45 degrees", {s, s, 0}, {0, s, s}},
        {"vertical: no slope", {0, 1, 0}, {0, 0, 1}},
        {"vertical downward: no slope", {0, -1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MapObjectList.clear();
        CameraTarget = -1;
        const int32_t cart = PlaceObject(Cart, Vector3(0, 0, 8));
        MapObjectList[size_t(cart)].Direction = c.objectDirection;
        CameraStateType before = CurrentCameraState();
        before.StoredUp = Vector3(1, 0, 0);
        SetCameraState(before);
        Run("CAMERA, 0, 4, 0, CART");
        const CameraStateType state = CurrentCameraState();
        EXPECT_FALSE(std::isnan(state.StoredDirection.y));
        ExpectNear(state.StoredDirection, c.expected);
        ExpectNear(state.StoredUp, Vector3(0, 1, 0));
    }
}

TEST_F(CmdCameraTest, LookTargets) {
    struct Case {
        const char* line;
        int32_t before, expected;
    };
    // Objects: towers 0 (far) and 1 (near), the cart 2. Characters: the player 0, MILLER far
    // (1) and near (2).
    const Case cases[] = {
        {"CAMERA, 0, 0, 2, , MILLER", 5, 2},
        {"CAMERA, 0, 0, 2, , NOBODY", 5, -1},
        {"CAMERA, 0, 0, 4, , TOWER", 5, 1},
        {"CAMERA, 0, 0, 4, , 77", 5, 2},        // no type of that name: the type id
        {"CAMERA, 0, 0, 4, , ROW", 5, 2},       // the owner variable ROW holds the cart's id
        {"CAMERA, 0, 0, 4, , , 0", 5, 0},       // a row of the map's objects
        {"CAMERA, 0, 0, 4, , , 12", 5, 5},      // not a row: unchanged
        {"CAMERA, 0, 0, 4, , , WHAT", 5, 5},    // neither a number nor a variable: unchanged
        {"CAMERA, 0, 0, 1, , TOWER", 5, 5},     // look mode 1: no target read
        {"CAMERA, 0, 0, 5, , LAMP", 5, -1},
        {"CAMERA, 0, 0, 4, , CASTLE", 5, -1},  // no type by name, id or variable
        {"CAMERA, 0, 0, 4, , , HALF", 5, 2},   // the variable's value rounded
        // Nearest to the point raised by the height offset.
        {"CAMERA, 0, 0, 4, , WELL", 5, 4},
        {"CAMERA, 0, 0, 5, , CANDLE", 5, 1},
        {"CAMERA, 0, 0, 3, , HARE", 5, 1},  // a tie keeps the earlier row; the fox is no hare
    };
    PlaceObject(Tower, Vector3(0, 0, 20));
    PlaceObject(Tower, Vector3(0, 0, 4));
    PlaceObject(Cart, Vector3(0, 0, 9));
    GroundObjectList[size_t(Cart)].TypeNumber = 77;
    const int32_t well = AddNamedObjectType("WELL");
    PlaceObject(well, Vector3(0, 0, 3), /*heightOffset=*/40);  // 3
    PlaceObject(well, Vector3(0, 0, 12));                      // 4
    const int32_t candle = AddNamedItemType("CANDLE");
    PlaceItem(candle, Vector3(0, 0, 3), /*heightOffset=*/40);
    PlaceItem(candle, Vector3(0, 0, 12));
    PlaceAnimal(AddNamedRow(GroundAnimalList, std::string("FOX")), Vector3(0, 0, 1));
    const int32_t hare = AddNamedRow(GroundAnimalList, std::string("HARE"));
    PlaceAnimal(hare, Vector3(0, 0, 6));
    PlaceAnimal(hare, Vector3(0, 0, -6));
    PlaceCharacter(Miller, Vector3(0, 0, 30));
    PlaceCharacter(Miller, Vector3(0, 0, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CameraLookTarget = c.before;
        TestScript(c.line, {{"ROW", 77}, {"HALF", 1.6f}}).Run();
        EXPECT_EQ(CameraLookTarget, c.expected);
    }
}

TEST_F(CmdCameraTest, ModesAreLowBytes) {
    Run("CAMERA, 0, 258, 256");
    EXPECT_EQ(CameraPositionMode, 2);
    EXPECT_EQ(CameraLookMode, 0);
}

// The conversation's differences: OWNER is a type name, look mode 4 has no row argument and
// reads its limits from 6, restoring centres the cursor, distances from the partner.
TEST_F(CmdCameraTest, InAConversation) {
    ScreenWidth = 800, ScreenHeight = 600;
    CursorHomeX = 400, CursorHomeY = 300;
    SetMousePos(10, 10);
    ScriptVarsStore vars(MakeScriptVars({{"ID", 77}}));
    const int32_t partner = PlaceCharacter(Miller, Vector3(0, 0, 18));
    PlaceObject(Tower, Vector3(0, 0, 4));   // 0: nearer the player
    PlaceObject(Tower, Vector3(0, 0, 20));  // 1: nearer the partner
    PlaceObject(Cart, Vector3(0, 0, 9));    // 2
    GroundObjectList[size_t(Cart)].TypeNumber = 77;

    RunLineInTalk("CAMERA, 0, 1, 0, TOWER", partner, vars);
    EXPECT_EQ(CameraTarget, 1);
    RunLineInTalk("CAMERA, 0, 0, 4, , ID, 0", partner, vars);
    EXPECT_EQ(CameraLookTarget, 2);  // by the type id in the partner's variable; no row argument
    RunLineInTalk("CAMERA, 0, 1, 4, TOWER, TOWER, 10, 20, 30, 40", partner, vars);
    EXPECT_NEAR(StrategyYawMin, -10 * Degree, 1e-5);
    EXPECT_NEAR(StrategyPitchMax, 40 * Degree, 1e-5);
    RunLineInTalk("CAMERA, 0, 1, 0, OWNER", partner, vars);
    EXPECT_EQ(CameraTarget, -1);
    SetMousePos(10, 10);
    RunLineInTalk("CAMERA, -1", partner, vars);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
    SetMousePos(10, 10);
    RunLineInTalk("CAMERA_POS, 1, 2, 3", partner, vars);
    EXPECT_EQ(MouseX, 400);
    EXPECT_EQ(MouseY, 300);
}

TEST_F(CmdCameraTest, CameraCollision) {
    const std::pair<const char*, bool> cases[] = {
        {"CAMERA_COLLISION, 0", false}, {"CAMERA_COLLISION, 1", true}, {"CAMERA_COLLISION, 5", true},
        {"CAMERA_COLLISION, -1", false}, {"CAMERA_COLLISION", false},
    };
    for (auto [line, on] : cases) {
        CameraCollisionEnabled = !on;
        Run(line);
        EXPECT_EQ(CameraCollisionEnabled, on) << line;
    }
}

TEST_F(CmdCameraTest, CameraPosPlacesAndTurnsTheCamera) {
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    PreviousCameraEye = Vector3(10, 5, 10);
    PreviousCameraDirection = Vector3(0, 0, 1);
    SunUpdateTimer = 100;
    Run("CAMERA_POS, 10, 5, 10");
    ExpectNear(CameraPosition(), Vector3(10, 5, 10));
    ExpectNear(CameraDirection(), Vector3(0, 0, 1));  // kept
    EXPECT_FLOAT_EQ(SunUpdateTimer, 100);              // no jump
    TestScript("CAMERA_POS, 410, Y, 10, 1, 0, 0", {{"Y", 7}}).Run();
    ExpectNear(CameraPosition(), Vector3(410, 7, 10));
    ExpectNear(CameraDirection(), Vector3(1, 0, 0));
    ExpectNear(CameraUp(), Vector3(0, 1, 0));  // no up given: the frame's
    EXPECT_LT(SunUpdateTimer, 0);  // a far jump: the sun is computed again at once
    ExpectNear(PreviousCameraEye, Vector3(410, 7, 10));
    ExpectNear(PreviousCameraDirection, Vector3(1, 0, 0));
    // A turn alone counts ten times the change of direction.
    SunUpdateTimer = 20;
    Run("CAMERA_POS, 410, 7, 10, 0, 0, 1");
    EXPECT_NEAR(SunUpdateTimer, 20 - 10 * std::sqrt(2.0f), 1e-4);
    Run("CAMERA_POS, 0, 0, 0, 0, 0, 1, 1, 0, 0");
    ExpectNear(CameraUp(), Vector3(1, 0, 0));
}

// Binding to a part of the object's model: the part's index in the main model and in the
// skeleton model; a type without that part leaves both -1.
class CmdCameraPartTest : public CameraTest {};

TEST_F(CmdCameraPartTest, PartNamesBindTheCameraToAPart) {
    const int32_t model = LoadModel("Tower", {Wall(1, 2), Wall(1, 3)});
    ASSERT_GE(model, 0);
    const int32_t tower = AddObjectType(100, 0, model);
    GroundObjectList[size_t(tower)].Name = "TOWER";
    PlaceObject(tower, Vector3(4, 0, 4));
    struct Case {
        const char* line;
        int32_t part;
    };
    const Case cases[] = {
        {"CAMERA, 0, 1, 0, TOWER:PART1", 2},
        {"CAMERA, 0, 1, 0, TOWER.PART0", 1},
        {"CAMERA, 0, 1, 0, TOWER: PART.1", 2},  // further separators are dropped
        {"CAMERA, 0, 1, 0, TOWER:ROOF", -1},
        {"CAMERA, 0, 1, 0, TOWER", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CameraTargetPart = 9;
        TestScript(c.line).Run();
        EXPECT_EQ(CameraTarget, 0);
        EXPECT_EQ(CameraTargetPart, c.part);
        EXPECT_EQ(CameraTargetPoint, -1);  // no skeleton model
    }
}

}  // namespace
