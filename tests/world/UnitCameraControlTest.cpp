// Camera control: the mouse look through the platform's cursor, its vertical limits, the
// strategy camera's bounds, water floor and keep-height, the smooth look-at, the distance
// placement behind the player (on foot, in an object, steering), the seeded shake and the
// strategy rectangle.
#include "world/UnitCameraControl.h"

#include <cmath>

#include "base/UnitGlobal.h"
#include "base/UnitObjectKinds.h"
#include "platform/PlatformFramework.h"
#include "tests/support/CameraTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

namespace {

using CameraControlTest = CameraTest;

// One frame as the game runs it: the cursor read from the platform, then the look.
void LookFrame() {
    PlatformGetCursorPos(MouseX, MouseY);
    UpdateMouseLook();
}

// Under a driver without a pointer the cursor reads back where the look put it: a move
// turns the camera once, then it stays still frame after frame.
TEST_F(CameraControlTest, MouseLookTurnsOnceAndTheCursorComesBackToTheCentre) {
    PutCamera(Vector3(0, 2, 0), Vector3(0, 0, 1));
    PlatformSetCursorPos(500, 300);  // the person moves the mouse to the right
    LookFrame();
    const Vector3Type turned = Direction();
    EXPECT_GT(turned.x, 0.05f);
    EXPECT_NEAR(VectorLength(turned), 1, 1e-5);
    EXPECT_EQ(MouseX, CursorHomeX);
    EXPECT_EQ(MouseY, CursorHomeY);
    int32_t x = 0, y = 0;
    PlatformGetCursorPos(x, y);
    EXPECT_EQ(x, CursorHomeX);
    EXPECT_EQ(y, CursorHomeY);
    for (int frame = 0; frame < 5; ++frame) {
        LookFrame();
        ExpectNear(Direction(), turned, 1e-4f);
    }
}

TEST_F(CameraControlTest, MouseLookWaitsForTheGuideAndForAStandingPlayer) {
    struct Case {
        const char* What;
        bool HelpSuppressed;
        int32_t HelpInstance;
        uint8_t WalkSpeedMode;
        float Health;
        bool Turns;
    };
    const Case cases[] = {
        {"the guide's talk is over", true, 0, 0, 100, true},
        {"the guide may still talk", false, 0, 0, 100, false},
        {"no guide is placed: nothing to wait for", false, -1, 0, 100, true},
        {"the guide's row is gone", false, 5, 0, 100, true},
        {"the mouse walks", true, 0, 1, 100, false},
        {"the player is dead", true, 0, 0, 0, false},
    };
    CharacterList.resize(2);
    MapCharacterList.resize(1);
    MapCharacterList[0].Character = 1;
    PlayerCharacter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PutCamera(Vector3(0, 2, 0), Vector3(0, 0, 1));
        HelpSuppressed = c.HelpSuppressed;
        HelpInstance = c.HelpInstance;
        SystemSettings.WALKSPEEDMODE = c.WalkSpeedMode;
        CharacterList[0].Health = c.Health;
        SetMousePos(400, 450);
        UpdateMouseLook();
        EXPECT_EQ(Direction().y < -0.1f, c.Turns);
    }
}

// Mode 5 looks only up and down: in the game always down by 0.1 to 0.4, outside it
// within +-0.95.
TEST_F(CameraControlTest, PositionModeFiveLimitsTheVerticalLook) {
    struct Case {
        const char* What;
        int32_t CursorY;
        bool InGame;
        float Low, High;
    };
    const Case cases[] = {
        {"cursor at the top, in the game", 0, true, -0.1f, -0.1f},
        {"cursor at the centre, in the game", 300, true, -0.1f, -0.1f},
        {"cursor at the bottom, in the game", 599, true, -0.4f, -0.4f},
        {"cursor at the top, outside the game", 0, false, 0.3f, 0.6f},
    };
    CameraPositionMode = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ProgramMode = c.InGame ? ProgramModeRunning : 0;
        PutCamera(Vector3(0, 2, 0), Vector3(0, 0, 1));
        SetMousePos(650, c.CursorY);  // the sideways offset is not used
        UpdateMouseLook();
        const Vector3Type d = Direction();
        EXPECT_GE(d.y, c.Low - 1e-5f);
        EXPECT_LE(d.y, c.High + 1e-5f);
        EXPECT_NEAR(d.x, 0, 1e-5);  // straight ahead
        EXPECT_NEAR(VectorLength(d), 1, 1e-5);
        EXPECT_EQ(MouseX, CursorHomeX);
    }
}

// Look limits whose low end lies above their high end (a negative CAMERADIRYMAX, or in mode 5
// a CAMERADIRYMIN above CAMERADIRYMAX): the low limit is applied, then the high one, so the
// view settles at the high end wherever the cursor points, never up at the low end.
TEST_F(CameraControlTest, CrossedLookLimitsHoldTheViewAtTheHighEnd) {
    struct Case {
        const char* What;
        uint8_t PositionMode;
        float Min, Max;
        int32_t CursorY;
        float Y;
    };
    const Case cases[] = {
        {"mode 0, CAMERADIRYMAX -0.2, the cursor at the centre", 0, 0.1f, -0.2f, 300, -0.2f},
        {"mode 0, CAMERADIRYMAX -0.2, the cursor at the top", 0, 0.1f, -0.2f, 0, -0.2f},
        {"mode 0, CAMERADIRYMAX -0.2, the cursor at the bottom", 0, 0.1f, -0.2f, 599, -0.2f},
        {"mode 5, CAMERADIRYMAX -0.2, the cursor at the centre", 5, 0.1f, -0.2f, 300, -0.1f},
        {"mode 5, CAMERADIRYMIN 0.5 over CAMERADIRYMAX 0.3, the cursor at the top", 5, 0.5f, 0.3f, 0, -0.5f},
        {"mode 5, CAMERADIRYMIN 0.5 over CAMERADIRYMAX 0.3, the cursor at the bottom", 5, 0.5f, 0.3f, 599,
         -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CameraPositionMode = c.PositionMode;
        SystemSettings.CAMERADIRYMIN = c.Min;
        SystemSettings.CAMERADIRYMAX = c.Max;
        PutCamera(Vector3(0, 2, 0), Vector3(0, 0, 1));
        SetMousePos(400, c.CursorY);
        UpdateMouseLook();
        const Vector3Type d = Direction();
        EXPECT_NEAR(d.y, c.Y, 1e-5);
        EXPECT_NEAR(VectorLength(d), 1, 1e-5);
    }
}

// The free look of look mode 6 with the right button held: a cursor to the right turns
// the yaw right (positive), up raises the pitch; both stay within their limits.
TEST_F(CameraControlTest, FreeLookTurnsWithinItsLimits) {
    CameraLookMode = 6;
    StrategyYawMin = -1, StrategyYawMax = 0.05f;
    StrategyPitchMin = -1, StrategyPitchMax = 1;
    KeyDownTable[KeyMouseRight] = true;
    PutCamera(Vector3(0, 2, 0), Vector3(0, 0, 1));
    SetMousePos(500, 200);
    UpdateMouseLook();
    EXPECT_GT(StrategyYaw, 0);
    EXPECT_GT(StrategyPitch, 0);
    EXPECT_EQ(MouseX, CursorHomeX);
    for (int i = 0; i < 10; ++i) {
        SetMousePos(799, 300);
        UpdateMouseLook();
    }
    EXPECT_FLOAT_EQ(StrategyYaw, 0.05f);
    ExpectNear(Direction(), Vector3(0, 0, 1));  // the camera itself is turned by the camera update
}

// The free look's angles turn an object camera (mode 1, look mode 6) from the object's
// own direction: yaw to the right, pitch up.
TEST_F(CameraControlTest, FreeLookAnglesTurnTheObjectCamera) {
    CameraPositionMode = 1;
    CameraLookMode = 6;
    CameraTarget = AddMapObject(AddObjectType(10), 4, 5, 1);
    MapObjectList[size_t(CameraTarget)].HeightOffset = 2;
    StrategyYaw = 0.3f, StrategyPitch = 0.2f;
    PutCamera(Vector3(0, 0, 0), Vector3(1, 0, 0));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/2);
    ExpectNear(Eye(), Vector3(4, 3, 5), 1e-5f);
    ExpectNear(Direction(),
               Vector3(std::sin(0.3f) * std::cos(0.2f), std::sin(0.2f), std::cos(0.3f) * std::cos(0.2f)),
               1e-5f);
}

// A steered object turns the way the cursor went, slower the faster it goes, and the
// camera looks along it.
TEST_F(CameraControlTest, SteeringTurnsTheSteeredObjectAndTheCameraWithIt) {
    PlayerVehicle.MovedObject = AddMapObject(AddObjectType(10), 0, 0);
    PutCamera(Vector3(0, 2, -4), Vector3(0, 0, 1));
    struct Case {
        const char* What;
        float Speed, Factor;
    };
    const Case cases[] = {{"standing", 0, 1}, {"fast: at least 0.4", 1, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList[size_t(PlayerVehicle.MovedObject)].Direction = Vector3(0, 0, 1);
        PutCamera(Vector3(0, 2, -4), Vector3(0, 0, 1));
        SteerYawSpeed = 0;
        PlayerVehicle.SteerSpeed = c.Speed;
        SetMousePos(700, 300);
        UpdateMouseLook();
        EXPECT_GT(SteerYawSpeed, 0);
        EXPECT_LE(SteerYawSpeed, 0.02f);
        const Vector3Type d = MapObjectList[size_t(PlayerVehicle.MovedObject)].Direction;
        EXPECT_NEAR(std::atan2(d.x, d.z), SteerYawSpeed * c.Factor, 1e-5);
        ExpectNear(Direction(), d, 1e-5f);
        EXPECT_EQ(MouseX, CursorHomeX);
    }
    for (int i = 0; i < 400; ++i) {
        SetMousePos(799, 300);
        UpdateMouseLook();
    }
    EXPECT_FLOAT_EQ(SteerYawSpeed, 0.02f);
}

// The strategy camera (mode 6): keys and screen edges scroll it; a move that would leave
// the strategy rectangle on any side is undone whole, with no sliding along the bound.
TEST_F(CameraControlTest, StrategyCameraStopsAtItsBoundsWithoutSliding) {
    struct Case {
        const char* What;
        std::vector<int32_t> Keys;
        int32_t MouseX, MouseY;
        Vector3Type Start, End;
    };
    const float step = 3 * 4 / 30.0f;  // CameraDistance x 4 x dt
    const Case cases[] = {
        {"right inside the bounds", {39}, 400, 300, {0, 0, 0}, {step, 0, 0}},
        {"forward and left", {38, 37}, 400, 300, {0, 0, 0}, {-step, 0, step}},
        {"the left screen edge", {}, 0, 300, {0, 0, 0}, {-step, 0, 0}},
        {"the bottom screen edge", {}, 400, 599, {0, 0, 0}, {0, 0, -step}},
        {"right across the bound", {39}, 400, 300, {9.8f, 0, 0}, {9.8f, 0, 0}},
        {"right across and forward: no sliding", {39, 38}, 400, 300, {9.8f, 0, 0}, {9.8f, 0, 0}},
        {"back across the near bound", {40}, 400, 300, {2, 0, -9.9f}, {2, 0, -9.9f}},
    };
    CameraPositionMode = 6;
    StrategyBoundsSet = true;
    StrategyBounds[0] = -10, StrategyBounds[1] = -10, StrategyBounds[2] = 10, StrategyBounds[3] = 10;
    CameraDistance = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::fill(std::begin(KeyDownTable), std::end(KeyDownTable), false);
        for (const int32_t key : c.Keys) KeyDownTable[key] = true;
        MouseX = c.MouseX, MouseY = c.MouseY;
        PutCamera(Vector3(c.Start.x, 3, c.Start.z), Vector3(0, -0.5f, 1));
        UpdateCamera(/*keepHeight=*/false, /*distance=*/3);
        const Vector3Type e = Eye();
        EXPECT_NEAR(e.x, c.End.x, 1e-4);
        EXPECT_NEAR(e.z, c.End.z, 1e-4);
        EXPECT_NEAR(e.y, 3, 1e-4);  // flat ground at 0, distance 3
        ExpectNear(Direction(), VectorNormalize(Vector3(0, -0.5f, 1)), 1e-5f);  // the look is the mouse's
    }
}

TEST_F(CameraControlTest, StrategyCameraHeightOverWaterHighGroundAndWithKeepHeight) {
    CameraPositionMode = 6;
    CameraDistance = 3;
    KeyDownTable[39] = true;  // right
    const float step = 3 * 4 / 30.0f;

    // Over water: never below the water level plus the distance.
    SetGroundHeight(-5);
    PutCamera(Vector3(0, 20, 0), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/3);
    EXPECT_NEAR(Eye().y, WaterLevel + 3, 1e-4);

    // Ground above the strategy ground limit: the move is undone.
    StrategyBoundsSet = true;
    StrategyBounds[0] = StrategyBounds[1] = -50, StrategyBounds[2] = StrategyBounds[3] = 50;
    SetGroundHeight(StrategyHeightLimit + 1);
    PutCamera(Vector3(1, 20, 1), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/3);
    ExpectNear(Eye(), Vector3(1, StrategyHeightLimit + 4, 1), 1e-4f);

    // Keep-height: the camera keeps its height; the difference goes into the distance.
    SetGroundHeight(0);
    PutCamera(Vector3(0, 10, 0), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/true, /*distance=*/3);
    ExpectNear(Eye(), Vector3(step, 10, 0), 1e-4f);
    EXPECT_NEAR(CameraDistance, 10, 1e-4);
}

// Position mode 0 behind the player: up by 0.5 r + 0.75 r (1 - D.y) and back by 2 r, then
// 0.2 along the look; shake 0 places it exactly, shake 1 by 0.2 to 0.6 on each axis, the
// same for the same seed.
TEST_F(CameraControlTest, ShakeMovesTheEyeBySeededAmounts) {
    PlayerPose.Position = Vector3(2, 1, 3);
    const float r = 2, y = 1 + SystemSettings.CAMERAY + 0.5f * r + 0.75f * r;
    const Vector3Type exact = Vector3(2, y, 3 - 2 * r + 0.2f);
    auto place = [] {
        PutCamera(Vector3(0, 0, 0), Vector3(0, 0, 1));
        UpdateCamera(/*keepHeight=*/false, /*distance=*/2);
        return Eye();
    };
    CameraShake = 0;
    ExpectNear(place(), exact, 1e-5f);
    CameraShake = 1;
    SeedCameraShake(7);
    const Vector3Type shaken = place();
    const float offsets[3] = {shaken.x - exact.x, shaken.y - exact.y, shaken.z - exact.z};
    for (const float o : offsets) {
        EXPECT_GE(std::fabs(o), 0.2f - 1e-5f);
        EXPECT_LE(std::fabs(o), 0.6f + 1e-5f);
    }
    SeedCameraShake(7);
    ExpectNear(place(), shaken, 0);
    CameraShake = 0;
    ExpectNear(place(), exact, 1e-5f);
}

// Look mode 4 turns smoothly toward the object; with rate 0 it looks at it at once.
TEST_F(CameraControlTest, LookModeFourSnapsWithRateZeroAndEasesOtherwise) {
    CameraPositionMode = 3;
    CameraLookMode = 4;
    CameraTarget = AddMapObject(AddObjectType(10), 0, 0, 0);
    CameraLookTarget = AddMapObject(AddObjectType(10), 10, 10, 0);
    const Vector3Type eye = Vector3(0, 2, 0);  // ground 0 + the distance 2
    const Vector3Type toTarget = VectorNormalize(Vector3(10, -2, 10));

    CameraLookRate = 0;
    PutCamera(Vector3(0, 5, 0), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/2);
    ExpectNear(Eye(), eye, 1e-5f);
    ExpectNear(Direction(), toTarget, 1e-5f);

    CameraLookRate = 10;
    CameraLookRamp = 0;
    PutCamera(Vector3(0, 5, 0), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/2);
    const Vector3Type eased = Direction();
    EXPECT_GT(VectorDot(eased, toTarget), VectorDot(Vector3(0, 0, 1), toTarget));
    EXPECT_LT(VectorDot(eased, toTarget), 0.999f);
    EXPECT_NEAR(CameraLookRamp, 1 / 30.0f, 1e-6);
}

// The ramp of look mode 4 grows by the frame step up to 1 and stays there; the share of the
// turn taken in a frame is the rate x the ramp x the step, at most the whole turn.
TEST_F(CameraControlTest, LookModeFourRampStopsAtItsCap) {
    CameraPositionMode = 3;
    CameraLookMode = 4;
    CameraTarget = AddMapObject(AddObjectType(10), 0, 0, 0);
    CameraLookTarget = AddMapObject(AddObjectType(10), 10, 10, 0);
    const Vector3Type start = Vector3(0, 0, 1), toTarget = VectorNormalize(Vector3(10, -2, 10));
    const struct {
        float Ramp, Rate, RampAfter, Share;
    } cases[] = {
        {0, 10, 1 / 30.0f, 10 / 900.0f},
        {0.99f, 10, 1, 1 / 3.0f},  // capped: not 0.99 + 1/30
        {1, 10, 1, 1 / 3.0f},
        {1, 100, 1, 1},  // 100 / 30 of the turn is the whole turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ramp " << c.Ramp << " rate " << c.Rate);
        CameraLookRate = c.Rate;
        CameraLookRamp = c.Ramp;
        PutCamera(Vector3(0, 5, 0), start);
        UpdateCamera(/*keepHeight=*/false, /*distance=*/2);
        EXPECT_NEAR(CameraLookRamp, c.RampAfter, 1e-6);
        ExpectNear(Direction(), VectorNormalize(VectorAdd(start, VectorScale(VectorSubtract(toTarget, start), c.Share))),
                   1e-5f);
    }
}

TEST_F(CameraControlTest, PositionModeTwoFollowsFartherAndTheSunTimerCountsTheMove) {
    CameraPositionMode = 2;
    PlayerPose.Position = Vector3(0, 0, 0);
    PutCamera(Vector3(0, 0, 0), Vector3(0, 0, 1));
    SunUpdateTimer = 100;
    UpdateCamera(/*keepHeight=*/false, /*distance=*/1);
    const float r = 2;  // twice the distance
    const Vector3Type e = Vector3(0, SystemSettings.CAMERAY + 0.2f * r + 0.2f * r, -2 * 1.25f * r + 0.2f);
    ExpectNear(Eye(), e, 1e-5f);
    EXPECT_NEAR(SunUpdateTimer, 100 - VectorLength(e) - 10 * 1, 1e-4);  // from (0, 0, 0) and no direction
    ExpectNear(PreviousCameraEye, e, 0);
}

// The orbit camera turns toward the player's forward by the dot product of the player's
// sideways axis with the view made horizontal, not made unit: a view looking down turns
// more slowly, by the length of its horizontal part.
TEST_F(CameraControlTest, TheOrbitTurnsByTheViewsHorizontalPart) {
    struct Case {
        const char* What;
        Vector3Type Direction;
        float Turn;  // radians this frame: 15 a second x 1/30 s x the horizontal part's length
    };
    const Case cases[] = {
        {"looking level", Vector3(1, 0, 0), 0.5f},
        {"looking 0.6 down", Vector3(0.8f, -0.6f, 0), 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CameraPositionMode = 4;
        CameraTurnSpeed = 15;
        CameraOrbitAngle = 0;
        CameraShake = 0;
        PlayerPose.Position = Vector3(0, 0, 0);
        PlayerPose.Forward = Vector3(0, 0, 1);
        PutCamera(Vector3(0, 2, 0), c.Direction);
        UpdateCamera(/*keepHeight=*/false, /*distance=*/1);
        const Vector3Type d = Direction();
        const float before = std::atan2(c.Direction.x, c.Direction.z), after = std::atan2(d.x, d.z);
        EXPECT_NEAR(std::fabs(after - before), c.Turn, 1e-4f);
        EXPECT_NEAR(d.y, c.Direction.y, 1e-5f);
    }
}

// The follow distance by where the player is: on foot the controller's; in an object its
// type's own camera distance as it stands, so a type that gives 0 puts the eye at the
// followed point (the data's choice); steering four times the controller's. Position mode 2
// stands twice as far.
TEST_F(CameraControlTest, InAnObjectTheCameraStandsAtItsTypesDistance) {
    enum class Seat { OnFoot, Inside, Steering };
    struct Case {
        const char* What;
        Seat Where;
        float TypeDistance;  // the object type's camera distance
        uint8_t Mode;
        float R;  // the distance the eye stands at
    };
    const Case cases[] = {
        {"on foot", Seat::OnFoot, 0, 0, 1.5f},
        {"on foot, mode 2", Seat::OnFoot, 0, 2, 3},
        {"in a vehicle whose type gives 6", Seat::Inside, 6, 0, 6},
        {"in a vehicle whose type gives 6, mode 2", Seat::Inside, 6, 2, 12},
        {"nearer than on foot: 0.5", Seat::Inside, 0.5f, 0, 0.5f},
        {"in an object whose type gives 0: at the followed point", Seat::Inside, 0, 0, 0},
        {"in an object whose type gives 0, mode 2", Seat::Inside, 0, 2, 0},
        {"steering: four times the controller's", Seat::Steering, 9, 0, 6},
        {"steering, mode 2", Seat::Steering, 9, 2, 12},
    };
    const Vector3Type player = Vector3(3, 1, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        GroundObjectList.clear();
        const int32_t type = AddObjectType(10, ObjectKindVehicle);
        GroundObjectList[size_t(type)].InsideCameraDistance = c.TypeDistance;
        const int32_t object = AddMapObject(type, player.x, player.z, player.y);
        PlayerVehicle.MainObject = c.Where == Seat::Inside ? object : -1;
        PlayerVehicle.MovedObject = c.Where == Seat::Steering ? object : -1;
        CameraPositionMode = c.Mode;
        PlayerPose.Position = player;
        PutCamera(Vector3(0, 0, 0), Vector3(0, 0, 1));
        UpdateCamera(/*keepHeight=*/false, /*distance=*/1.5f);
        ExpectNear(Eye(), FollowEye(player, c.R, c.Mode), 1e-4f);
    }
}

// The strategy rectangle: the extent of the always-drawn objects (from the origin), cut by
// the margins; without such objects it is not set.
TEST_F(CameraControlTest, StrategyBoundsComeFromTheAlwaysDrawnObjects) {
    const int32_t wall = LoadModel("wall", {Wall(10, 2)});
    const int32_t plain = AddObjectType(100, ObjectKindPlain, wall);
    AddMapObject(plain, 500, 500);
    StrategyHeightLimit = 99;
    ComputeStrategyBounds();
    EXPECT_FALSE(StrategyBoundsSet);
    EXPECT_FLOAT_EQ(StrategyHeightLimit, SystemSettings.STRATEGYBORDER[4]);
    for (const float v : StrategyExtent) EXPECT_FLOAT_EQ(v, 0);

    const int32_t always = AddObjectType(100, ObjectKindPlain, wall);
    GroundObjectList[size_t(always)].AlwaysRender = true;
    const int32_t turned = AddMapObject(always, 100, 200);
    MapObjectList[size_t(turned)].Direction = Vector3(1, 0, 0);  // the wall runs along z
    MapObjectList[size_t(turned)].Scale = 2;
    AddMapObject(always, 150, 80);
    ComputeStrategyBounds();
    ASSERT_TRUE(StrategyBoundsSet);
    EXPECT_NEAR(StrategyExtent[0], 0, 1e-3);  // the origin is always inside
    EXPECT_NEAR(StrategyExtent[1], 0, 1e-3);
    EXPECT_NEAR(StrategyExtent[2], 160, 1e-3);
    EXPECT_NEAR(StrategyExtent[3], 220, 1e-3);
    EXPECT_NEAR(StrategyBounds[0], 64, 1e-3);
    EXPECT_NEAR(StrategyBounds[1], 64, 1e-3);
    EXPECT_NEAR(StrategyBounds[2], 160 - 64, 1e-3);
    EXPECT_NEAR(StrategyBounds[3], 220 - 64, 1e-3);
}

// The player update moves the camera after the player and the mouse every frame; while a
// menu or panel is shown the cursor is left where it is, and once it is shut the cursor comes
// back to the centre without turning the view, wherever the person left it.
TEST_F(CameraControlTest, ThePlayerUpdateFollowsThePlayerAndTheMouse) {
    PutCamera(Vector3(0, 0, 0), Vector3(0, 0, 1));
    PlayerPose.Position = Vector3(10, 0, 20);
    UpdatePlayer(/*cameraDistance=*/1);
    const Vector3Type behind = Eye();
    EXPECT_NEAR(behind.x, 10, 1e-5);
    EXPECT_LT(behind.z, 20);
    PlayerPose.Position = Vector3(10, 0, 30);
    UpdatePlayer(/*cameraDistance=*/1);
    EXPECT_NEAR(Eye().z - behind.z, 10, 1e-4);

    SetMousePos(600, 300);
    UpdatePlayer(/*cameraDistance=*/1);
    EXPECT_EQ(MouseX, CursorHomeX);
    EXPECT_GT(Direction().x, 0.1f) << "a cursor moved off the centre turns the view";

    struct Case {
        const char* What;
        bool* Shown;
    };
    const Case cases[] = {{"the built-in menu", &MainMenuShown},
                          {"the statistics", &PlayerPanels.StatisticsShown},
                          {"the quest log", &PlayerPanels.QuestShown}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        PutCamera(Eye(), Vector3(0, 0, 1));
        *c.Shown = true;
        UpdatePlayer(/*cameraDistance=*/1);
        SetMousePos(650, 120);  // the person points at something in it
        UpdatePlayer(/*cameraDistance=*/1);
        EXPECT_EQ(MouseX, 650);
        ExpectNear(Direction(), Vector3(0, 0, 1));
        *c.Shown = false;  // shut with the cursor where it was
        UpdatePlayer(/*cameraDistance=*/1);
        EXPECT_EQ(MouseX, CursorHomeX);
        EXPECT_EQ(MouseY, CursorHomeY);
        ExpectNear(Direction(), Vector3(0, 0, 1), 1e-4f);
        SetMousePos(600, 300);  // from then on the mouse turns the view again
        UpdatePlayer(/*cameraDistance=*/1);
        EXPECT_GT(Direction().x, 0.1f);
    }
}

}  // namespace
