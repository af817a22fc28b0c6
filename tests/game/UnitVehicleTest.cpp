// Driving a vehicle and steering an object: the speed, braking, reverse and steering
// ramps, the turn that weakens with speed, the drive state the held arrows show, the stop
// at ground or an object surface above the depth limit and at the map's edge, the cell
// lists kept, the seat, the steered object's climb, and rows gone stale.
#include <cmath>

#include "base/UnitObjectKinds.h"
#include "game/UnitPlayer_local.h"
#include "game/UnitVehicle.h"
#include "tests/game/PlayerTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class VehicleTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        UseMap(128, 128);  // x and z from -512 to 512: room for 25 seconds at full speed
        SetGround(0);
        PlayerMove.Running = false;
    }
    // A placed object of a new type of `kind`, facing `direction`, filed in the grid.
    int32_t AddObject(uint8_t kind, Vector3Type p, int32_t model = -1, Vector3Type direction = {0, 0, 1}) {
        const int32_t type = AddObjectType(1000, kind, model);
        const int32_t row = AddMapObject(type, p.x, p.z, p.y);
        MapObjectList[size_t(row)].Direction = direction;
        RebuildObjectGrid();
        return row;
    }
    // A vehicle the player sits in; its type's depth limit `deepLimit` (high: a land cart).
    int32_t Drive(Vector3Type p, float deepLimit = 100, int32_t model = -1, Vector3Type direction = {0, 0, 1}) {
        const int32_t row = AddObject(ObjectKindVehicle, p, model, direction);
        Type(row).DeepLimit = deepLimit;
        EnterVehicle(row);
        EXPECT_EQ(PlayerVehicle.MainObject, row);
        return row;
    }
    static MapObjectItemType& Object(int32_t row) { return MapObjectList[size_t(row)]; }
    static ObjectItemType& Type(int32_t row) { return GroundObjectList[size_t(Object(row).ObjectType)]; }
    static void Hold(std::initializer_list<int32_t> keys) {
        for (int32_t k : {KeyUp, KeyDown, KeyLeft, KeyRight}) Release(k);
        for (int32_t k : keys) Press(k);
    }
    static float Heading(const Vector3Type& d) { return std::atan2(d.x, d.z); }  // + to the right
    int32_t BoxModel(const std::string& name, float top) {
        return LoadModel(name, {{"Body", Box({-1, top - 1, -1}, {1, top, 1}), {}}});
    }
};

constexpr float Frame = 1.0f / 30;  // dt at TimeScale 1

// ---- Speed and steering ------------------------------------------------------------------

// The speed and the steering words ramp by the held arrows: speed up, brake, reverse and
// coast; steer either way and straighten.
TEST_F(VehicleTest, TheSpeedAndTheSteeringRampAtTheirRates) {
    float* const speed = &PlayerVehicle.Speed;
    float* const steer = &PlayerVehicle.Steer;
    const struct {
        const char* What;
        float* Word;
        float Start;
        std::initializer_list<int32_t> Keys;
        int32_t Frames;
        float Expected;
        float TimeScale;
    } cases[] = {
        {"Up from rest for 24.5 s is not yet at full speed", speed, 0, {KeyUp}, 735, 0.49f, 1},
        {"Up from rest for 25 s reaches full speed", speed, 0, {KeyUp}, 752, VehicleMaxSpeed, 1},
        {"Up at full speed stays there", speed, VehicleMaxSpeed, {KeyUp}, 30, VehicleMaxSpeed, 1},
        {"released at full speed it coasts down at the same rate", speed, VehicleMaxSpeed, {}, 375, 0.25f, 1},
        {"coasting stops at rest", speed, 0.01f, {}, 60, 0, 1},
        {"Down while moving forward brakes four times as fast", speed, VehicleMaxSpeed, {KeyDown}, 30, 0.42f, 1},
        {"braking past rest goes on backward at the plain rate", speed, 0.001f, {KeyDown}, 31,
         0.001f - 4 * VehicleAcceleration * Frame - 30 * VehicleAcceleration * Frame, 1},
        {"backward it reaches at most a quarter of full speed", speed, 0, {KeyDown}, 400, -0.125f, 1},
        {"Down from rest reverses at the plain rate, not the braking one", speed, 0, {KeyDown}, 30, -0.02f, 1},
        {"released backward it coasts up to rest", speed, -0.125f, {}, 30, -0.105f, 1},
        {"Up and Down together coast", speed, 0.3f, {KeyUp, KeyDown}, 30, 0.28f, 1},
        {"Left or Right alone keeps the speed ramp of neither", speed, 0.3f, {KeyLeft}, 30, 0.28f, 1},
        {"a frame twice as long moves twice as far along the ramp", speed, 0, {KeyUp}, 15, 0.02f, 2},
        {"Right for two seconds", steer, 0, {KeyRight}, 60, 2 * VehicleSteerRate, 1},
        {"Left for two seconds", steer, 0, {KeyLeft}, 60, -2 * VehicleSteerRate, 1},
        {"Right holds at the limit", steer, 0, {KeyRight}, 200, VehicleMaxSteer, 1},
        {"Left holds at the limit", steer, 0, {KeyLeft}, 200, -VehicleMaxSteer, 1},
        {"released it straightens at the same rate", steer, VehicleMaxSteer, {}, 60,
         VehicleMaxSteer - 2 * VehicleSteerRate, 1},
        {"straightening stops at straight", steer, 0.001f, {}, 60, 0, 1},
        {"Left and Right together straighten", steer, -0.01f, {KeyLeft, KeyRight}, 30, -0.01f + VehicleSteerRate, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        Drive(Vector3(0, 0, -300));
        *c.Word = c.Start;
        Hold(c.Keys);
        Frames(c.Frames, c.TimeScale);
        EXPECT_NEAR(*c.Word, c.Expected, c.Word == speed ? 1e-4f : 1e-5f);
        EXPECT_FALSE(PlayerVehicle.Blocked);
    }
}

TEST_F(VehicleTest, FromRestUpReachesFullSpeedInTwentyFiveSeconds) {
    Drive(Vector3(0, 0, -300));
    Hold({KeyUp});
    Frames(745);
    EXPECT_LT(PlayerVehicle.Speed, VehicleMaxSpeed);
    Frames(10);
    EXPECT_FLOAT_EQ(PlayerVehicle.Speed, VehicleMaxSpeed);
    // Each frame moves by that frame's speed, along the heading only: the ramp's 750 frames
    // (187.75 units) and 5 at full speed.
    EXPECT_NEAR(Object(PlayerVehicle.MainObject).Position.z, -300 + 187.75f + 5 * VehicleMaxSpeed, 0.05f);
    EXPECT_FLOAT_EQ(Object(PlayerVehicle.MainObject).Position.x, 0);
}

// The steering turns the vehicle about its up vector, fully at rest (in place) and by 0.4 of
// it at full speed; a positive steer turns it to the right.
TEST_F(VehicleTest, TheTurnWeakensWithSpeed) {
    const struct {
        const char* What;
        float Speed;
        std::initializer_list<int32_t> Keys;
        float Turn;
    } cases[] = {
        {"at rest it turns in place by the full steering", 0, {KeyRight}, VehicleMaxSteer},
        {"at full speed by 0.4 of it", VehicleMaxSpeed, {KeyUp, KeyRight}, 0.4f * VehicleMaxSteer},
        {"at half speed by half of it", 0.25f, {KeyRight}, 0.5f * VehicleMaxSteer},
        {"to the left alike", VehicleMaxSpeed, {KeyUp, KeyLeft}, -0.4f * VehicleMaxSteer},
        {"backward by more than the full steering", -0.125f, {KeyDown, KeyRight}, 1.25f * VehicleMaxSteer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        const int32_t cart = Drive(Vector3(0, 0, 0));
        PlayerVehicle.Speed = c.Speed;
        PlayerVehicle.Steer = c.Turn > 0 ? VehicleMaxSteer : -VehicleMaxSteer;
        Hold(c.Keys);
        Frames(1);
        const float speed = PlayerVehicle.Speed;
        EXPECT_NEAR(Heading(Object(cart).Direction), c.Turn, 1e-4f);
        EXPECT_NEAR(Object(cart).Position.z, speed, 1e-5f);  // the move went along the old heading
        EXPECT_NEAR(VectorLength(Object(cart).Direction), 1, 1e-5f);
    }
}

// ---- Drive states ------------------------------------------------------------------------

TEST_F(VehicleTest, TheHeldArrowsChooseTheDriveState) {
    const struct {
        const char* What;
        std::initializer_list<int32_t> Keys;
        float Speed;
        int32_t State;
    } cases[] = {
        {"nothing held", {}, 0.3f, DriveStill},
        {"Up", {KeyUp}, 0, DriveForward},
        {"Down", {KeyDown}, 0.3f, DriveBack},
        {"Left at a crawl", {KeyLeft}, 0.04f, DriveLeft},
        {"Left a little faster", {KeyLeft}, 0.06f, DriveForwardLeft},
        {"Left backward", {KeyLeft}, -0.1f, DriveLeft},
        {"Right at rest", {KeyRight}, 0, DriveRight},
        {"Right on the move", {KeyRight}, 0.3f, DriveForwardRight},
        {"Up and Left", {KeyUp, KeyLeft}, 0, DriveForwardLeft},
        {"Up and Right", {KeyUp, KeyRight}, 0, DriveForwardRight},
        {"Down and Left", {KeyDown, KeyLeft}, 0.3f, DriveBackLeft},
        {"Down and Right", {KeyDown, KeyRight}, -0.1f, DriveBackRight},
        {"Up and Down", {KeyUp, KeyDown}, 0.3f, DriveStill},
        {"Left and Right", {KeyLeft, KeyRight}, 0.3f, DriveStill},
        {"Up, Left and Right", {KeyUp, KeyLeft, KeyRight}, 0.3f, DriveStill},
        {"all four", {KeyUp, KeyDown, KeyLeft, KeyRight}, 0.3f, DriveStill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        const int32_t cart = Drive(Vector3(0, 0, 0));
        Object(cart).Animation = -1;
        PlayerVehicle.Speed = c.Speed;
        Hold(c.Keys);
        Frames(1);
        EXPECT_EQ(Object(cart).Animation, c.State);
    }
}

// ---- Stops ---------------------------------------------------------------------------------

// A boat (depth limit -3) on water whose bed rises toward +z: corners at z <= 0 lie at -5,
// from z = 8 at -1, so the bed passes -3 at z = 4.
TEST_F(VehicleTest, GroundOrASurfaceAboveTheDepthLimitStopsTheVehicleDead) {
    ShapeGround([](float z) { return z <= 0 ? -5.0f : -1.0f; });
    const struct {
        const char* What;
        Vector3Type Start;
        float ObstacleTop;  // a 2 x 2 slab just ahead with its top here; NaN none
        bool Stops;
    } cases[] = {
        {"deep water ahead", Vector3(0, -3, 1), NAN, false},
        {"the bed rises above the limit ahead", Vector3(0, -3, 3.7f), NAN, true},
        {"an object surface above the limit ahead", Vector3(0, -3, -60), -2.5f, true},
        {"an object surface below the limit", Vector3(0, -3, -60), -3.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        if (!std::isnan(c.ObstacleTop)) {
            const int32_t slab = AddObject(0, Vector3(0, c.ObstacleTop, c.Start.z + 1.5f), BoxModel("slab", 0));
            Type(slab).SurfaceFlag = true;
        }
        // The boat's own deck, above the limit, never stops it.
        const int32_t boat = Drive(c.Start, /*deepLimit=*/-3, BoxModel("boat", 1));
        Object(boat).HeightOffset = 0.5f;
        Type(boat).SurfaceFlag = true;
        PlayerVehicle.Speed = VehicleMaxSpeed;
        PlayerVehicle.Steer = VehicleMaxSteer;
        Hold({KeyUp, KeyRight});
        Frames(1);
        if (c.Stops) {
            ExpectNear(Object(boat).Position, c.Start);
            EXPECT_EQ(PlayerVehicle.Speed, 0);
            EXPECT_EQ(PlayerVehicle.Steer, 0);
            EXPECT_EQ(Heading(Object(boat).Direction), 0);  // no turn either
            EXPECT_TRUE(PlayerVehicle.Blocked);
        } else {
            EXPECT_NEAR(Object(boat).Position.z, c.Start.z + VehicleMaxSpeed, 1e-5f);
            EXPECT_GT(Heading(Object(boat).Direction), 0);
            EXPECT_FALSE(PlayerVehicle.Blocked);
        }
        EXPECT_EQ(Object(boat).Position.y, c.Start.y);  // the vehicle keeps its height
    }
}

// The water plays no part: only the depth limit keeps a vehicle out of ground. A land cart
// (its limit far above the water at -1) on a bank whose ground falls into a pond toward +z
// (at z <= 0 it lies at 0, from z = 8 at -3, so it passes the water at z = 2.7) drives on
// over the water's edge and on under the water; ground above its limit stops it.
TEST_F(VehicleTest, OnlyTheDepthLimitKeepsALandVehicleOutOfGround) {
    ShapeGround([](float z) { return z <= 0 ? 0.0f : -3.0f; });
    WaterLevel = -1;
    const struct {
        const char* What;
        float StartZ, DeepLimit;
        bool Stops;
    } cases[] = {
        {"dry ground ahead", 1.0f, 100, false},
        {"the water's edge ahead", 2.5f, 100, false},
        {"under the water", 6.0f, 100, false},
        {"a limit below the bank ahead", -4.0f, -0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        const int32_t cart = Drive(Vector3(0, 0, c.StartZ), c.DeepLimit);
        PlayerVehicle.Speed = VehicleMaxSpeed;
        Hold({KeyUp});
        Frames(1);
        EXPECT_NEAR(Object(cart).Position.z, c.Stops ? c.StartZ : c.StartZ + VehicleMaxSpeed, 1e-5f);
        EXPECT_EQ(PlayerVehicle.Blocked, c.Stops);
    }
}

// Beyond the edge there is no ground: a cart would drive into the "hole", a boat (its limit
// far below the water) would find it deep enough; the edge stops both.
TEST_F(VehicleTest, TheMapsEdgeStopsTheVehicle) {
    WaterLevel = -1;
    const struct {
        const char* What;
        float Ground, DeepLimit;
    } cases[] = {
        {"a cart on dry ground", 0, 100},
        {"a boat on deep water", -5, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        PlayerVehicle.MainObject = -1;
        SetGround(c.Ground);
        const int32_t vehicle = Drive(Vector3(511.8f, c.Ground, 0), c.DeepLimit, -1, Vector3(1, 0, 0));
        PlayerVehicle.Speed = VehicleMaxSpeed;
        Hold({KeyUp});
        Frames(1);
        EXPECT_FLOAT_EQ(Object(vehicle).Position.x, 511.8f);
        EXPECT_EQ(PlayerVehicle.Speed, 0);
        EXPECT_TRUE(PlayerVehicle.Blocked);
        EXPECT_EQ(Object(vehicle).CellX, MapWidth - 1);
    }
}

// A vehicle tipped up or down (a script turned it so) still drives along the ground: only
// the level part of its heading moves it, and it keeps its height.
TEST_F(VehicleTest, ATippedVehicleDrivesLevel) {
    const int32_t cart = Drive(Vector3(0, 0, 0), /*deepLimit=*/100, -1, Vector3(0, 0.6f, 0.8f));
    PlayerVehicle.Speed = VehicleMaxSpeed;
    Hold({KeyUp});
    Frames(1);
    ExpectNear(Object(cart).Position, Vector3(0, 0, 0.8f * VehicleMaxSpeed), 1e-5f);
}

// ---- Cells and the seat -----------------------------------------------------------------

TEST_F(VehicleTest, TheVehicleMovesBetweenCellLists) {
    const int32_t cart = Drive(Vector3(4, 0, 7.8f));
    const int32_t before = CellIndex(Object(cart).CellX, Object(cart).CellY);
    PlayerVehicle.Speed = VehicleMaxSpeed;
    Hold({KeyUp});
    Frames(1);
    const MapObjectItemType& o = Object(cart);
    EXPECT_EQ(o.CellX, GetCellX(o.Position.x, o.Position.z));
    EXPECT_EQ(o.CellY, GetCellY(o.Position.x, o.Position.z));
    EXPECT_EQ(o.RegionY, GetRegionY(o.Position.x, o.Position.z));
    const int32_t after = CellIndex(o.CellX, o.CellY);
    ASSERT_NE(after, before);
    EXPECT_EQ(ListOf(MapObjectCells[after]), std::vector<int32_t>{cart});
    EXPECT_TRUE(ListOf(MapObjectCells[before]).empty());
}

// The seat is part 1 of the frame model posed at the vehicle (its height offset added); the
// player takes its position and axes and keeps its own action.
TEST_F(VehicleTest, ThePlayerSitsOnTheSeat) {
    const int32_t cart = Drive(Vector3(10, 0, 20), /*deepLimit=*/100, -1, Vector3(1, 0, 0));
    Object(cart).HeightOffset = 0.5f;
    Type(cart).FrameModel = LoadModel("cartframe", {{"Seat", {}, Vector3(0, 1, -0.5f)}});
    PlayerPose.Action = ActionStand;
    Hold({KeyUp});  // on foot this would walk
    Frames(1);
    const float moved = PlayerVehicle.Speed;
    // The seat lies 1 up and 0.5 behind the vehicle's centre; the vehicle faces +x.
    ExpectNear(PlayerPose.Position, Vector3(10 + moved - 0.5f, 1.5f, 20), 1e-4f);
    ExpectNear(PlayerPose.Forward, Vector3(1, 0, 0), 1e-4f);
    ExpectNear(PlayerPose.Up, Vector3(0, 1, 0), 1e-4f);
    EXPECT_EQ(PlayerPose.Action, ActionStand);

    // A type without a frame model carries the player at its own location, facing its way.
    Type(cart).FrameModel = -1;
    Object(cart).Direction = Vector3(0, 0, 1);
    Frames(1);
    ExpectNear(PlayerPose.Position, VectorAdd(Object(cart).Position, Vector3(0, 0.5f, 0)), 1e-5f);
    ExpectNear(PlayerPose.Forward, Object(cart).Direction, 1e-5f);
}

// The seat belongs to what is drawn: a vehicle drawn with another type's models seats the
// player on that type's frame model, where the drawn body has its seat.
TEST_F(VehicleTest, AVehicleDrawnAsAnotherTypeSeatsThePlayerOnThatTypesFrame) {
    const int32_t cart = Drive(Vector3(10, 0, 20));
    Type(cart).FrameModel = LoadModel("cartframe", {{"Seat", {}, Vector3(0, 1, -0.5f)}});
    const int32_t boat = AddObjectType(1000);
    GroundObjectList[size_t(boat)].FrameModel = LoadModel("boatframe", {{"Seat", {}, Vector3(0, 2, 0)}});
    Object(cart).DisplayType = boat;
    Frames(1);
    ExpectNear(PlayerPose.Position, Vector3(10, 2, 20), 1e-4f);
}

// ---- The steered object ------------------------------------------------------------------

TEST_F(VehicleTest, ASteeredObjectClimbsAndSinksAtItsLimits) {
    const int32_t lift = AddObject(ObjectKindSteered, Vector3(3, 0, 4), -1, Vector3(0, 0, -1));
    PlayerVehicle.Climb = 0.1f;  // kept on entry
    PlayerVehicle.SteerSpeed = SteerYawSpeed = 0.3f;
    PlayerPose.Action = ActionWalkF;
    PlayerPose.AnimationTime = 0.7f;
    EnterSteeredObject(lift);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    EXPECT_EQ(PlayerVehicle.MovedObject, lift);
    EXPECT_EQ(PlayerVehicle.Climb, 0.1f);
    EXPECT_EQ(PlayerVehicle.SteerSpeed, 0);
    EXPECT_EQ(SteerYawSpeed, 0);

    Hold({KeyUp});
    Frames(900);
    EXPECT_FLOAT_EQ(PlayerVehicle.Climb, SteeredMaxSpeed);
    const float top = Object(lift).Position.y;
    Frames(1);
    EXPECT_NEAR(Object(lift).Position.y, top + SteeredMaxSpeed, 1e-4f);
    // The player rides it, off the ground: the on-foot steps do not pull the player down.
    ExpectNear(PlayerPose.Position, Object(lift).Position);
    ExpectNear(PlayerPose.Forward, Vector3(0, 0, -1));

    Hold({KeyDown});
    Frames(30);  // braking four times as fast as it climbs: 0.2 - 4 x 0.01
    EXPECT_NEAR(PlayerVehicle.Climb, SteeredMaxSpeed - 4 * SteeredAcceleration, 1e-5f);
    Frames(900);
    EXPECT_FLOAT_EQ(PlayerVehicle.Climb, SteeredSinkSpeed);
    const float low = Object(lift).Position.y;
    Frames(1);
    EXPECT_NEAR(Object(lift).Position.y, low - 0.05f, 1e-4f);
    EXPECT_EQ(Object(lift).CellX, GetCellX(3, 4));
}

// The climb goes along the object's own up: a tilted object rises aslant.
TEST_F(VehicleTest, ASteeredObjectClimbsAlongItsOwnUp) {
    const int32_t lift = AddObject(ObjectKindSteered, Vector3(3, 2, 4));
    Object(lift).Up = Vector3(0.6f, 0.8f, 0);
    EnterSteeredObject(lift);
    PlayerVehicle.Climb = SteeredMaxSpeed;
    Hold({KeyUp});
    Frames(1);
    ExpectNear(Object(lift).Position, Vector3(3 + 0.6f * SteeredMaxSpeed, 2 + 0.8f * SteeredMaxSpeed, 4), 1e-5f);
}

TEST_F(VehicleTest, DrivingAndSteeringTogetherDriveFirst) {
    const int32_t cart = Drive(Vector3(0, 0, 0));
    const int32_t lift = AddObject(ObjectKindSteered, Vector3(20, 5, 20));
    EnterSteeredObject(lift);
    PlayerVehicle.Speed = 0.2f;
    Hold({KeyUp});
    Frames(1);
    EXPECT_GT(Object(cart).Position.z, 0.2f);
    EXPECT_GT(Object(lift).Position.y, 5);
    ExpectNear(PlayerPose.Position, Object(lift).Position);
}

// ---- Entering, leaving and stale rows -----------------------------------------------------

TEST_F(VehicleTest, EnteringAndLeaving) {
    const int32_t rock = AddObject(0, Vector3(0, 0, 0));
    const int32_t cart = AddObject(ObjectKindVehicle, Vector3(5, 0, 5));
    EnterVehicle(rock);  // not a vehicle
    EXPECT_EQ(PlayerVehicle.MainObject, -1);
    PlayerPose.Action = ActionWalkF;
    PlayerPose.AnimationTime = 7;
    PlayerVehicle.Speed = PlayerVehicle.Steer = 0.1f;
    PlayerVehicle.Blocked = true;
    EnterVehicle(cart);
    EXPECT_EQ(PlayerVehicle.MainObject, cart);
    EXPECT_EQ(PlayerVehicle.Speed, 0);
    EXPECT_EQ(PlayerVehicle.Steer, 0);
    EXPECT_FALSE(PlayerVehicle.Blocked);
    EXPECT_EQ(PlayerPose.Action, ActionStand);
    EXPECT_EQ(PlayerPose.AnimationTime, 0);
    EnterSteeredObject(cart);  // a vehicle is not steered
    EXPECT_EQ(PlayerVehicle.MovedObject, -1);

    PlayerVehicle.Speed = 0.3f;
    LeaveVehicle();
    EXPECT_EQ(PlayerVehicle.MainObject, -1);
    EXPECT_EQ(PlayerVehicle.Speed, 0);
    ASSERT_EQ(Events->Raised().size(), 1u);
    EXPECT_EQ(Events->Raised()[0].Event, ObjectEventUseBack);
    EXPECT_EQ(Events->Raised()[0].OwnerIndex, cart);
    LeaveVehicle();  // in none: nothing
    EXPECT_EQ(Events->Raised().size(), 1u);
}

// A PlayerVehicle.MainObject or PlayerVehicle.MovedObject that names no row is none: it is
// cleared, nothing moves, and the player walks on foot.
TEST_F(VehicleTest, AStaleVehicleOrSteeredObjectCountsAsNone) {
    const struct {
        const char* What;
        bool Main;
        int32_t Row;
    } cases[] = {
        {"a vehicle row gone", true, 99},
        {"a vehicle row below -1", true, -7},
        {"a steered row gone", false, 99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        const int32_t rock = AddObject(0, Vector3(0, 0, 10));
        const int32_t car = AddObject(ObjectKindVehicle, Vector3(0, 0, -10));
        (c.Main ? PlayerVehicle.MainObject : PlayerVehicle.MovedObject) = c.Row;
        PlayerVehicle.Speed = 0.3f;
        PlayerPose.Position = PlayerPose.PreviousPosition = Vector3(0, 0, 0);
        PlayerPose.Action = ActionStand;
        Hold({KeyUp});
        Frames(10);
        EXPECT_EQ(PlayerVehicle.MainObject, -1);
        EXPECT_EQ(PlayerVehicle.MovedObject, -1);
        if (c.Main) {
            EXPECT_EQ(PlayerVehicle.Speed, 0);
        }
        EXPECT_EQ(PlayerPose.Action, ActionWalkF);
        EXPECT_GT(PlayerPose.Position.z, 0.1f);
        ExpectNear(Object(rock).Position, Vector3(0, 0, 10));
        ExpectNear(Object(car).Position, Vector3(0, 0, -10));
        EXPECT_EQ(Object(rock).Animation, -1);
    }
}

// The kind counts when the player gets in or on: a script that later gives the object a type
// of another kind leaves him driving and steering it, and the arrows move it as before.
TEST_F(VehicleTest, AnObjectWhoseTypeTurnsToAnotherKindIsStillDrivenAndSteered) {
    const int32_t cart = Drive(Vector3(0, 0, 0));
    const int32_t lift = AddObject(ObjectKindSteered, Vector3(20, 5, 20));
    EnterSteeredObject(lift);
    const int32_t rock = AddObject(0, Vector3(-30, 0, -30));
    Type(rock).DeepLimit = 100;
    Object(cart).ObjectType = Object(lift).ObjectType = Object(rock).ObjectType;
    PlayerVehicle.Speed = 0.2f;
    PlayerVehicle.Climb = SteeredMaxSpeed;
    Hold({KeyUp});
    Frames(1);
    EXPECT_EQ(PlayerVehicle.MainObject, cart);
    EXPECT_EQ(PlayerVehicle.MovedObject, lift);
    EXPECT_GT(Object(cart).Position.z, 0.2f);
    EXPECT_GT(Object(lift).Position.y, 5);
    ExpectNear(PlayerPose.Position, Object(lift).Position);
}

}  // namespace
