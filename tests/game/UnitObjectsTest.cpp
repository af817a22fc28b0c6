// The object update: flights that bounce and land, a wall hit, the fade of objects that hide
// the player, animations, followers and rigid links, objects fixed to the camera, the
// nearest move-sound source, and handlers that delete objects while the moving pass runs.
#include <gtest/gtest.h>

#include <cmath>

#include "base/UnitGlobal_Player.h"
#include "base/UnitObjectKinds.h"
#include "script/UnitEvents.h"
#include "tests/game/ObjectUpdateTestSupport.h"
#include "tests/support/MathTestSupport.h"
#include "tests/support/WorldModelTestSupport.h"
#include "world/UnitCollision.h"
#include "world/UnitTerrain.h"

namespace {

class ObjectsTest : public ObjectUpdateTest {};

TEST_F(ObjectsTest, ADroppedBoxBouncesWithThreeQuartersOfItsSpeedThenLandsOnce) {
    const int32_t box = Throw(Cart, Vector3(4, Ground, 4), 10, Vector3(0, 0, 0));
    Object(box).Animation = 0;  // a spin in the air
    Object(box).AnimationLoop = 1;
    Object(box).AnimationSpeed = 2;
    Object(box).AnimationTime = 0.5f;
    int32_t bounces = 0, frames = 0;
    while (Object(box).Thrown && frames < 3000) {
        const float arriving = Object(box).FlightVelocity.y;  // the speed it comes down with
        UpdateObjects();
        ++frames;
        const float after = Object(box).FlightVelocity.y;
        if (Object(box).Thrown && after > 0 && arriving < 0) {
            ++bounces;
            EXPECT_LE(arriving, -1.0f);
            EXPECT_NEAR(after, -0.75f * arriving, 1e-4f);
            EXPECT_FLOAT_EQ(Object(box).HeightOffset, 0);
        }
        EXPECT_GE(Object(box).HeightOffset, 0) << "frame " << frames;
    }
    EXPECT_GE(bounces, 5);
    EXPECT_LT(frames, 600) << "it comes to rest";
    EXPECT_EQ(Object(box).Thrown, 0);
    EXPECT_FLOAT_EQ(Object(box).HeightOffset, 0);
    EXPECT_FLOAT_EQ(Object(box).Position.y, Ground);
    EXPECT_EQ(Object(box).Animation, -1);
    EXPECT_EQ(Object(box).AnimationLoop, 0);
    EXPECT_EQ(Object(box).AnimationSpeed, 0);
    EXPECT_EQ(Object(box).AnimationTime, 0);
    EXPECT_EQ(Object(box).AnimationDirection, 1);
    EXPECT_FALSE(IsActive(box));
    Frames(30);
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowEnd), 1);
    EXPECT_FLOAT_EQ(Object(box).Position.x, 4);
    // At rest it no longer carries what stands on it.
    ExpectNear(Object(box).Motion, Vector3(0, 0, 0));
}

// A type's gravity factor scales its fall; a longer frame moves it further.
TEST_F(ObjectsTest, TheFallFollowsTheTypesGravityFactorAndTheFrameLength) {
    const struct {
        const char* What;
        float GravityFactor, TimeScale;
    } cases[] = {{"plain", 1, 1}, {"half the gravity", 0.5f, 1}, {"a frame twice as long", 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        GroundObjectList[size_t(Cart)].GravityFactor = c.GravityFactor;
        TimeScale = c.TimeScale;
        const int32_t box = Throw(Cart, Vector3(4, Ground, 4), 10, Vector3(3, 0, 0));
        UpdateObjects();
        const float dt = c.TimeScale / 30;
        EXPECT_NEAR(Object(box).FlightVelocity.y, -c.GravityFactor * SystemSettings.GRAVITY * dt, 1e-5f);
        EXPECT_NEAR(Object(box).Position.x, 4 + 3 * dt, 1e-5f);
        Object(box).Thrown = 0;
    }
    TimeScale = 1;
}

TEST_F(ObjectsTest, AFlightMovesTheObjectByItsFreeStepAndFilesItInItsNewCell) {
    const int32_t box = Throw(Cart, Vector3(4, Ground, 4), 5, Vector3(30, 0, 0));
    Frames(9);  // 9 units east, into the next cell
    EXPECT_NEAR(Object(box).Position.x, 13, 1e-4f);
    EXPECT_NEAR(Object(box).Motion.x, 1, 1e-5f);
    EXPECT_FLOAT_EQ(Object(box).Position.y, Ground);
    EXPECT_LT(Object(box).HeightOffset, 5);
    EXPECT_TRUE(InCell(box));
    EXPECT_EQ(Object(box).CellX, GetCellX(13, 4));
}

// The landing's handler and the moving pass: whatever the handler deletes, every other
// thrown object still moves exactly once this frame.
struct DeletingHandlerCase {
    const char* What;
    const char* Handler;
    bool LaterSurvives;
};
class ThrowEndHandlerTest : public ObjectUpdateTest, public ::testing::WithParamInterface<DeletingHandlerCase> {};

TEST_P(ThrowEndHandlerTest, OtherFlightsMoveOnceWhateverItDeletes) {
    const DeletingHandlerCase& c = GetParam();
    const int32_t bin = AddType("Bin", 10);
    GiveObjectTypeScript(Cart, c.Handler);
    PlaceAt(Lamp, Vector3(-4, Ground, -4));
    Throw(Cart, Vector3(4, Ground, 4), 0, Vector3(0, -0.5f, 0));  // lands this frame
    Throw(bin, Vector3(-8, Ground, 4), 5, Vector3(3, 0, 0));
    UpdateObjects();
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowEnd), 1);
    int32_t bins = 0;
    for (int32_t row = 0; row < int32_t(MapObjectList.size()); ++row) {
        if (Object(row).ObjectType != bin) continue;
        ++bins;
        EXPECT_NEAR(Object(row).Position.x, -8 + 3 * Dt, 1e-5f) << "moved once";
        EXPECT_TRUE(IsActive(row));
    }
    EXPECT_EQ(bins, c.LaterSurvives ? 1 : 0);
    for (int32_t row = 0; row < int32_t(MapObjectList.size()); ++row)
        if (Object(row).ObjectType == Cart) {
            EXPECT_FALSE(IsActive(row)) << "the landed cart's row is let go";
        }
    for (const ActiveObjectItemType& a : ActiveObjectList)
        EXPECT_TRUE(a.ObjectIndex >= 0 && a.ObjectIndex < int32_t(MapObjectList.size()));
    Frames(3);
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, ThrowEndHandlerTest,
    ::testing::Values(DeletingHandlerCase{"deletes an object before it", "@EVENT_THROWEND\nOBJECT_DELETE, Lamp\nEND", true},
                      DeletingHandlerCase{"deletes itself", "@EVENT_THROWEND\nOBJECT_DELETE, Cart\nEND", true},
                      DeletingHandlerCase{"deletes the flight after it", "@EVENT_THROWEND\nOBJECT_DELETE, Bin\nEND", false},
                      DeletingHandlerCase{"deletes nothing", "@EVENT_THROWEND\nEND", true}),
    CaseName<DeletingHandlerCase>);

TEST_F(ObjectsTest, ALandingHandlerThatStartsTheObjectOnAWayKeepsItsRowActive) {
    AddWays({{"Lane", 30, {{4, Ground, 8}, {4, Ground, 20}}}});
    GiveObjectTypeScript(Cart, "@EVENT_THROWEND\nOBJECT_MOVE_SPEED_OWNER, Lane, 2, 0\nEND");
    const int32_t cart = Throw(Cart, Vector3(4, Ground, 4), 0, Vector3(0, -0.5f, 0));
    UpdateObjects();
    EXPECT_EQ(Object(cart).Thrown, 0);
    EXPECT_EQ(Object(cart).WayIndex, 0);
    EXPECT_TRUE(IsActive(cart));
    Frames(15);
    EXPECT_GT(Object(cart).Position.z, 4.5f);
}

// The moving pass reads each row when it reaches it: a handler that starts an object whose
// row lies further on (here a new row) has it move in the same frame.
TEST_F(ObjectsTest, AnObjectALandingHandlerSetsGoingMovesInTheSameFrame) {
    AddWays({{"Lane", 30, {{-4, Ground, 8}, {-4, Ground, 20}}}});
    GiveObjectTypeScript(Cart, "@EVENT_THROWEND\nOBJECT_MOVE_SPEED, Lamp, Lane, 2, 0\nEND");
    const int32_t lamp = PlaceAt(Lamp, Vector3(-4, Ground, 4));
    Throw(Cart, Vector3(4, Ground, 4), 0, Vector3(0, -0.5f, 0));  // lands this frame
    UpdateObjects();
    EXPECT_EQ(Events.Count(OwnerObject, ObjectEventThrowEnd), 1);
    ASSERT_TRUE(IsActive(lamp));
    EXPECT_GT(VectorLength(Object(lamp).Motion), 0) << "the lamp moved in the frame it was started";
}

TEST_F(ObjectsTest, CameraAlphaFadesAnObjectThatHidesThePlayerAndBringsItBack) {
    SystemSettings.CAMERAALPHA = true;
    const int32_t wall = PlaceAt(Wall, Vector3(4, Ground, 4));
    const int32_t far = PlaceAt(Lamp, Vector3(20, Ground, 20));
    GroundObjectList[size_t(Lamp)].LodDistances = {10};
    Object(far).FadeLevel = 255;
    for (int32_t frame = 0; frame < 30; ++frame) {
        Object(wall).FadeLevel = 255;  // the camera step marks it every frame
        UpdateObjects();
    }
    EXPECT_NEAR(Object(wall).FadeAlpha, 255 - 64, 1e-3f);
    EXPECT_EQ(Object(wall).FadeColor, 191u * 0x01010101u);
    for (int32_t frame = 0; frame < 10; ++frame) {
        Object(wall).FadeLevel = 255;
        UpdateObjects();
    }
    // 191 - 21.33: the colour takes the nearest whole alpha.
    EXPECT_EQ(Object(wall).FadeColor, 170u * 0x01010101u);
    EXPECT_EQ(Object(wall).FadeLevel, 1);
    for (int32_t frame = 0; frame < 50; ++frame) {
        Object(wall).FadeLevel = 255;
        UpdateObjects();
    }
    EXPECT_FLOAT_EQ(Object(wall).FadeAlpha, 128);
    EXPECT_EQ(Object(wall).FadeColor, 0x80808080u);
    Frames(30);  // no longer in the way
    EXPECT_NEAR(Object(wall).FadeAlpha, 128 + 64, 1e-3f);
    Frames(60);
    EXPECT_FLOAT_EQ(Object(wall).FadeAlpha, 255);
    EXPECT_EQ(Object(wall).FadeColor, 0xFFFFFFFFu);
    // Beyond its type's last distance an object is left alone.
    EXPECT_FLOAT_EQ(Object(far).FadeAlpha, 255);
    EXPECT_EQ(Object(far).FadeLevel, 255);

    SystemSettings.CAMERAALPHA = false;
    Object(wall).FadeColor = 0x80808080u;
    UpdateObjects();
    EXPECT_EQ(Object(wall).FadeColor, 0xFFFFFFFFu);
}

TEST_F(ObjectsTest, AnObjectWhoseTypeHasNoDistancesIsLeftAlone) {
    SystemSettings.CAMERAALPHA = true;
    GroundObjectList[size_t(Wall)].LodDistances.clear();
    const int32_t bare = PlaceAt(Wall, Vector3(4, Ground, 4));
    const int32_t lamp = PlaceAt(Lamp, Vector3(5, Ground, 5));  // the same cell, sorted first
    Object(bare).FadeLevel = Object(lamp).FadeLevel = 255;
    UpdateObjects();
    EXPECT_FLOAT_EQ(Object(bare).FadeAlpha, 255);
    EXPECT_EQ(Object(bare).FadeLevel, 255);
    EXPECT_LT(Object(lamp).FadeAlpha, 255);
    EXPECT_EQ(Object(lamp).FadeLevel, 1);
}

// Which objects the frame keeps alive (fades and animates): those in the cells within
// MAPSEEDIST of the camera's, within their type's last distance of the camera, measured flat
// from the object (or from its cell's centre for a cell-anchored type).
struct NearCase {
    const char* What;
    Vector3Type At;
    std::vector<float> Distances;
    uint8_t DistanceMode;
    float CameraHeight;
    int32_t SeeCells;
    bool Animates;
};
class NearObjectTest : public ObjectUpdateTest, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NearObjectTest, AnimatesOnlyWhatLiesNear) {
    const NearCase& c = GetParam();
    GroundObjectList[size_t(Lamp)].Models = {AnimatedModel({{100, 1}})};
    GroundObjectList[size_t(Lamp)].LodDistances = c.Distances;
    GroundObjectList[size_t(Lamp)].DistanceMode = c.DistanceMode;
    SystemSettings.MAPSEEDIST = c.SeeCells;
    Camera.SetCameraPosition({0, c.CameraHeight, 0});
    const int32_t lamp = PlaceAt(Lamp, Vector3(c.At.x, Ground, c.At.z));
    Object(lamp).Animation = 0;
    Object(lamp).AnimationLoop = 1;
    Object(lamp).AnimationSpeed = 1;
    Object(lamp).AnimationDirection = 1;
    UpdateObjects();
    EXPECT_FLOAT_EQ(Object(lamp).AnimationTime, c.Animates ? 1.0f : 0.0f);
}

// The camera stands in cell (4, 4); (4, 4) lies in the cell north of it, (20, 4) two cells
// east of that. The cell of (9, 0.5) and (15.5, 0.5) has its centre at (12, 4), 12.65 away.
INSTANTIATE_TEST_SUITE_P(
    Rows, NearObjectTest,
    ::testing::Values(NearCase{"a neighbouring cell", {4, 0, 4}, {100}, 0, 2, 6, true},
                      NearCase{"two cells away with one cell seen", {20, 0, 4}, {100}, 0, 2, 1, false},
                      NearCase{"two cells away with two seen", {20, 0, 4}, {100}, 0, 2, 2, true},
                      NearCase{"far below the camera: measured flat", {4, 0, 4}, {10}, 0, 50, 6, true},
                      NearCase{"beyond the first distance, within the last", {4, 0, 4}, {3, 10}, 0, 2, 6, true},
                      NearCase{"beyond the last distance", {4, 0, 4}, {5}, 0, 2, 6, false},
                      NearCase{"cell-anchored, its cell's centre within", {15.5f, 0, 0.5f}, {14}, 1, 2, 6, true},
                      NearCase{"cell-anchored, its cell's centre beyond", {9, 0, 0.5f}, {11}, 1, 2, 6, false}),
    CaseName<NearCase>);

struct AnimationCase {
    const char* What;
    bool Loop, Work;
    float Direction;
    int32_t Frames;
    float Time;  // the animation is 10 long and advances 1 a frame
    float Speed = 1;
};
class ObjectAnimationTest : public ObjectUpdateTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(ObjectAnimationTest, AdvancesWrapsOrHolds) {
    const AnimationCase& c = GetParam();
    GroundObjectList[size_t(Lamp)].Models = {AnimatedModel({{4, 1}, {10, 1}})};
    GroundObjectList[size_t(Lamp)].WorkAnimation = c.Work ? 1 : -1;
    const int32_t lamp = PlaceAt(Lamp, Vector3(4, Ground, 4));
    Object(lamp).Animation = 1;
    Object(lamp).AnimationLoop = c.Loop;
    Object(lamp).AnimationSpeed = c.Speed;
    Object(lamp).AnimationDirection = c.Direction;
    Object(lamp).AnimationTime = c.Direction < 0 ? 10 : 0;
    Frames(c.Frames);
    EXPECT_NEAR(Object(lamp).AnimationTime, c.Time, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Rows, ObjectAnimationTest,
                         ::testing::Values(AnimationCase{"stops at its last frame", false, false, 1, 13, 10},
                                           AnimationCase{"looping wraps", true, false, 1, 13, 3},
                                           AnimationCase{"the work animation always loops", false, true, 1, 13, 3},
                                           AnimationCase{"backward stops at the start", false, false, -1, 13, 0},
                                           AnimationCase{"backward looping wraps", true, false, -1, 13, 7},
                                           AnimationCase{"at half its speed", false, false, 1, 6, 3, 0.5f}));

TEST_F(ObjectsTest, ThePlayersVehicleAnimatesFourTimesAsFastAtFullSpeed) {
    GroundObjectList[size_t(Cart)].Kind = ObjectKindVehicle;
    GroundObjectList[size_t(Cart)].Models = {AnimatedModel({{1000, 1}})};
    const int32_t car = PlaceAt(Cart, Vector3(4, Ground, 4));
    const int32_t other = PlaceAt(Cart, Vector3(5, Ground, 5));
    PlayerVehicle.MainObject = car;
    PlayerVehicle.Speed = 0;
    Frames(10);
    EXPECT_NEAR(Object(car).AnimationTime, 10, 1e-3f);
    PlayerVehicle.Speed = 0.5f;
    Frames(10);
    EXPECT_NEAR(Object(car).AnimationTime, 50, 1e-3f);
    EXPECT_NEAR(Object(other).AnimationTime, 20, 1e-3f) << "only the driven vehicle speeds up";
    PlayerVehicle.MainObject = -1;
    PlayerVehicle.Speed = 0;
}

// A vehicle plays its type's animation of the drive state, its clock (that of its first
// animation) wrapping once past the length and running with the frame's length.
TEST_F(ObjectsTest, AVehiclePlaysItsDriveStatesAnimationOnALoopingClock) {
    GroundObjectList[size_t(Cart)].Kind = ObjectKindVehicle;
    const int32_t model = AnimatedModel({{4, 1}, {9, 1}, {9, 1}});
    GroundObjectList[size_t(Cart)].Models = {model};
    GroundObjectList[size_t(Cart)].DriveAnimations = {0, 2, 1};
    const int32_t car = PlaceAt(Cart, Vector3(4, Ground, 4));
    Object(car).Animation = 1;  // driving forward
    Frames(10);
    EXPECT_EQ(Mesh.ModelLibrary[size_t(model)].CurrentSet, 2);
    EXPECT_NEAR(Object(car).AnimationTime, 2, 1e-4f);  // 1, 2, 3, 4, 5 -> 1, ...
    TimeScale = 2;
    Object(car).AnimationTime = 0;
    Frames(1);
    EXPECT_NEAR(Object(car).AnimationTime, 2, 1e-4f);
    TimeScale = 1;
}

struct FollowerCase {
    const char* What;
    float Z;             // the follower's place on the line of its link point at z = -4
    float BaseSpeed;     // 0: the acceleration is scaled instead
    float Expected;      // the target speed or the acceleration
    float ParentHeight = 0;  // the parent's height above the ground
};
class FollowerTest : public ObjectUpdateTest, public ::testing::WithParamInterface<FollowerCase> {};

// A standing follower's frame motion is zero, which counts as facing +z: behind its link
// point (at smaller z) it speeds up, ahead of it it slows down.
TEST_P(FollowerTest, ScalesItsSpeedByItsDistanceToTheLinkPoint) {
    const FollowerCase& c = GetParam();
    AddWays({{"Lane", 30, {{12, Ground, -20}, {12, Ground, 20}}}});
    const int32_t parent = PlaceAt(Wall, Vector3(0, Ground, 0), c.ParentHeight);
    const int32_t follower = PlaceAt(Cart, Vector3(0, Ground, c.Z));
    MapObjectItemType& f = Object(follower);
    SetOnWay(follower, 0, 0, 0, 0, 0);
    f.WayBaseTargetSpeed = c.BaseSpeed;
    f.WayBaseAcceleration = 3;
    f.LinkKind = LinkToObject;
    f.LinkIndex = parent;
    f.LinkOffset = Vector3(0, 0, -4);
    f.LinkDistance = 4;
    UpdateObjects();
    if (c.BaseSpeed != 0)
        EXPECT_NEAR(Object(follower).WayTargetSpeed, c.Expected, 1e-5f);
    else
        EXPECT_NEAR(Object(follower).WayAcceleration, c.Expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Rows, FollowerTest,
                         ::testing::Values(FollowerCase{"far behind: at most twice", -14, 3, 6},
                                           FollowerCase{"2 behind", -6, 3, 4.5f},
                                           FollowerCase{"2 ahead", -2, 3, 1.5f},
                                           FollowerCase{"far ahead: at least half", 8, 3, 1.5f},
                                           FollowerCase{"on the point", -4, 3, 3},
                                           FollowerCase{"2 ahead, no base speed", -2, 0, 3 / 0.25f},
                                           FollowerCase{"2 behind, the parent 1.5 up: 2.5 from the point", -6, 3, 3 * 1.625f, 1.5f}));

TEST_F(ObjectsTest, ALinkedObjectIsCarriedInItsParentsFrame) {
    const int32_t parent = PlaceAt(Wall, Vector3(4, Ground, 4), 1.5f, Vector3(1, 0, 0));
    const int32_t child = PlaceAt(Lamp, Vector3(0, Ground, 0));
    MapObjectItemType& c = Object(child);
    c.LinkKind = LinkToObject;
    c.LinkIndex = parent;
    c.LinkOffset = Vector3(0, 0, 10);  // 10 ahead of the parent: into the next cell east
    c.LinkDirection = Vector3(0, 0, 1);
    c.LinkUp = Vector3(0, 0.8f, -0.6f);  // leaning back in the parent's frame
    Activate(child);
    UpdateObjects();
    EXPECT_NEAR(Object(child).Position.x, 14, 1e-5f);
    EXPECT_NEAR(Object(child).Position.z, 4, 1e-5f);
    EXPECT_FLOAT_EQ(Object(child).HeightOffset, 1.5f);
    EXPECT_NEAR(Object(child).Direction.x, 1, 1e-5f);
    ExpectNear(Object(child).Up, Vector3(-0.6f, 0.8f, 0), 1e-5f);  // the parent faces +x
    EXPECT_TRUE(InCell(child));
    EXPECT_EQ(Object(child).CellX, GetCellX(14, 4));
}

TEST_F(ObjectsTest, ACameraFixedObjectStaysAtItsOffsetBeforeTheCamera) {
    Camera.SetCameraPosition({1, 3, 2});
    Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});  // looking east: right is -z
    const int32_t menu = PlaceAt(Lamp, Vector3(4, Ground, 4), 0.25f);
    Object(menu).MenuObject = 1;
    Object(menu).MenuOffset = Vector3(2, 1, 5);  // right, up, ahead
    UpdateObjects();
    EXPECT_NEAR(Object(menu).Position.x, 6, 1e-5f);
    EXPECT_NEAR(Object(menu).Position.y, 4, 1e-5f);
    EXPECT_NEAR(Object(menu).Position.z, 0, 1e-5f);
    EXPECT_NEAR(Object(menu).Direction.x, 1, 1e-5f);
    EXPECT_FLOAT_EQ(Object(menu).HeightOffset, 0.25f);
    EXPECT_TRUE(InCell(menu));
    EXPECT_EQ(Object(menu).CellX, GetCellX(6, 0));
    EXPECT_EQ(Object(menu).CellY, GetCellY(6, 0));
}

struct SourceCase {
    const char* What;
    std::vector<float> Distances;  // of the sources offered in turn, from the camera
    float Attenuation;
    int32_t Taken;  // the source kept, -1 none
};

TEST_F(ObjectsTest, TheNearestSourceOfAMovingSoundWins) {
    const SourceCase cases[] = {
        {"one source half way", {30}, 0.5f, 0},
        {"the nearer of two", {40, 20}, 0.25f, 1},
        {"the earlier of two alike", {20, 20}, 0.25f, 0},
        {"within the near distance", {5, 10}, 0, 0},
        {"at the far distance: never taken", {50}, 1, -1},
    };
    const int32_t sound = MovingSound("Roll", 10, 50);
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.What);
        GroundSoundList[size_t(sound)].Attenuation = 1;
        GroundSoundList[size_t(sound)].SourcePoint = Vector3Type{};
        // Source i lies at its distance from the camera at (0, 2, 0), at its own bearing.
        const auto at = [&c](size_t i) {
            const float a = 0.5f * float(i);
            return Vector3(c.Distances[i] * std::cos(a), 2, c.Distances[i] * std::sin(a));
        };
        for (size_t i = 0; i < c.Distances.size(); ++i) NoteSoundSource(sound, at(i));
        EXPECT_NEAR(GroundSoundList[size_t(sound)].Attenuation, c.Attenuation, 1e-5f);
        const Vector3Type taken = c.Taken < 0 ? Vector3Type{} : at(size_t(c.Taken));
        EXPECT_FLOAT_EQ(GroundSoundList[size_t(sound)].SourcePoint.x, taken.x);
        EXPECT_FLOAT_EQ(GroundSoundList[size_t(sound)].SourcePoint.z, taken.z);
    }
    NoteSoundSource(-1, Vector3(0, 2, 0));
    NoteSoundSource(sound + 1, Vector3(0, 2, 0));  // outside the list: ignored
}

TEST_F(ObjectsTest, TheFrameStartsEveryMovingSoundWithoutASource) {
    const int32_t moving = MovingSound("Roll", 10, 50);
    GroundSoundItemType fixed;
    fixed.Attenuation = 0.3f;
    GroundSoundList.push_back(fixed);
    GroundSoundList[size_t(moving)].Attenuation = 0.2f;
    GroundSoundList[size_t(moving)].SourcePoint = Vector3(1, 2, 3);
    UpdateObjects();
    EXPECT_FLOAT_EQ(GroundSoundList[size_t(moving)].Attenuation, 1);
    EXPECT_FLOAT_EQ(GroundSoundList[size_t(moving)].SourcePoint.x, 0);
    EXPECT_FLOAT_EQ(GroundSoundList.back().Attenuation, 0.3f) << "a placed sound is the ambient update's";
}

// A wall of written geometry that a thrown object with COLLISION hits.
class ObjectFlightHitTest : public WorldModelTest {
  protected:
    // A solid wall 4 wide, 3 high and 1 deep standing at (0, 5), and a box of its shape that
    // collides, thrown from (0, z) `height` above the ground with `velocity`; the box's row.
    int32_t ThrowAtTheWall(float z, float height, Vector3Type velocity, float gravityFactor) {
        const int32_t wallModel = LoadModel("wall", {{"Body", Box({-2, 0, -0.5f}, {2, 3, 0.5f}), {}}});
        AddMapObject(SolidType(wallModel), 0, 5);
        const int32_t boxType = AddObjectType(1001, 0, wallModel);
        GroundObjectList[size_t(boxType)].Collision = true;
        GroundObjectList[size_t(boxType)].GravityFactor = gravityFactor;
        const int32_t box = AddMapObject(boxType, 0, z);
        RebuildObjectGrid();
        MapObjectItemType& o = MapObjectList[size_t(box)];
        o.Position.y = GetGroundHeight(0, z);
        o.HeightOffset = height;
        o.Thrown = 1;
        o.FlightVelocity = velocity;
        ActiveObjectList.push_back({1, box});
        TimeScale = 1;
        return box;
    }
};

TEST_F(ObjectFlightHitTest, AFlightIntoAWallTurnsBackAndRaisesItsHitOnce) {
    EventRecorder events;
    // One unit a frame toward the wall's face at z = 4.5, drifting sideways.
    const int32_t box = ThrowAtTheWall(3, 1, Vector3(3, 0, 30), /*gravityFactor=*/0);
    for (int32_t frame = 0; frame < 4; ++frame) UpdateObjects();
    EXPECT_EQ(events.Count(OwnerObject, ObjectEventThrowHit), 1);
    EXPECT_LT(MapObjectList[size_t(box)].FlightVelocity.z, 0);
    EXPECT_LT(MapObjectList[size_t(box)].FlightVelocity.x, 0);
    EXPECT_LT(MapObjectList[size_t(box)].Position.z, 4.5f);
    EXPECT_EQ(MapObjectList[size_t(box)].Thrown, 1) << "it flies on";
}

// A box coming down steeply onto the wall's top (3 above the ground) bounces there and comes
// to rest on it, not on the ground under it.
TEST_F(ObjectFlightHitTest, ABoxFallingSteeplyOntoAWallRestsOnIt) {
    EventRecorder events;
    const int32_t box = ThrowAtTheWall(5, 5, Vector3(0.03f, -6, 0), /*gravityFactor=*/1);
    for (int32_t frame = 0; frame < 300 && MapObjectList[size_t(box)].Thrown; ++frame) UpdateObjects();
    EXPECT_EQ(MapObjectList[size_t(box)].Thrown, 0) << "it lands";
    EXPECT_EQ(events.Count(OwnerObject, ObjectEventThrowEnd), 1);
    EXPECT_NEAR(MapObjectList[size_t(box)].HeightOffset, 3, 0.1f);
    EXPECT_FLOAT_EQ(MapObjectList[size_t(box)].Position.y, GetGroundHeight(0, 5));
}

}  // namespace
