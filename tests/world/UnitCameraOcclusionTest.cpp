// Camera occlusion: the camera stops on the near side of a solid wall between it and the
// player, and only solid, switched-on, testable objects near the followed point stop it;
// the orbit camera fades the objects in between only with CAMERAALPHA.
#include "world/UnitCameraOcclusion.h"

#include "tests/support/CameraTestSupport.h"
#include "tests/support/MathTestSupport.h"

namespace {

class OcclusionTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        WallModel = LoadModel("wall", {Wall(3, 4)});
    }
    // A solid wall across the z axis at z.
    int32_t AddWall(float z, uint8_t kind = 0) {
        const int32_t o = AddMapObject(SolidType(WallModel, kind), 0, z);
        RebuildObjectGrid();
        return o;
    }
    int32_t WallModel = -1;
};

// The player at the origin, the camera 8 behind it and 2 up (E = T, M = (0, -2, 8)).
const Vector3Type Followed = Vector3(0, 1, 0);
const Vector3Type Offset = Vector3(0, -2, 8);
const Vector3Type Unclipped = Vector3(0, 3, -8);

TEST_F(OcclusionTest, AWallBetweenPlayerAndCameraStopsTheCameraOnItsNearSide) {
    AddWall(-4);
    // The segment from (0, 1, 0) to (0, 3, -8) crosses z = -4 at y = 2.
    ExpectNear(ClipCameraToObjects(Followed, Offset, Followed, CameraCollisionPart), Vector3(0, 2, -4),
               1e-3f);
    // The nearer of two walls wins.
    AddWall(-2);
    ExpectNear(ClipCameraToObjects(Followed, Offset, Followed, CameraCollisionPart), Vector3(0, 1.5f, -2),
               1e-3f);
}

TEST_F(OcclusionTest, CollisionOffGivesTheOffsetCameraUnchanged) {
    AddWall(-4);
    CameraCollisionEnabled = false;
    ExpectNear(ClipCameraToObjects(Followed, Offset, Followed, CameraCollisionPart), Unclipped, 0);
    // A camera on the followed point has no ray to cast.
    CameraCollisionEnabled = true;
    ExpectNear(ClipCameraToObjects(Followed, Vector3(0, 0, 0), Followed, CameraCollisionPart), Followed, 0);
}

TEST_F(OcclusionTest, OnlySolidTestableObjectsNearTheFollowedPointStopTheCamera) {
    struct Case {
        const char* What;
        void (*Change)(MapObjectItemType& object, ObjectItemType& type);
        uint8_t Kind;
        bool Stops;
    };
    const Case cases[] = {
        {"a solid wall", [](MapObjectItemType&, ObjectItemType&) {}, 0, true},
        {"not solid", [](MapObjectItemType&, ObjectItemType& t) { t.SolidFlag = false; }, 0, false},
        {"its type switched off", [](MapObjectItemType&, ObjectItemType& t) { t.VisibleSwitch = false; }, 0,
         false},
        {"the object invisible", [](MapObjectItemType& o, ObjectItemType&) { o.Visible = false; }, 0, false},
        {"in the 3D menu scene", [](MapObjectItemType& o, ObjectItemType&) { o.MenuObject = 1; }, 0, false},
        {"kind 3, hidden in fog", [](MapObjectItemType&, ObjectItemType&) {}, 3, false},
        {"kind 7, fading in", [](MapObjectItemType&, ObjectItemType&) {}, 7, false},
        {"kind 9 is tested", [](MapObjectItemType&, ObjectItemType&) {}, 9, true},
        {"off to the side", [](MapObjectItemType& o, ObjectItemType&) { o.Position.x = 30; }, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        GroundObjectList.clear();
        const int32_t o = AddWall(-4, c.Kind);
        c.Change(MapObjectList[size_t(o)], GroundObjectList[size_t(MapObjectList[size_t(o)].ObjectType)]);
        RebuildObjectGrid();
        const Vector3Type camera = ClipCameraToObjects(Followed, Offset, Followed, CameraCollisionPart);
        EXPECT_NEAR(camera.z, c.Stops ? -4.0f : -8.0f, 1e-3);
    }
}

// Only the parts a pick may hit stop the camera: a part made unpickable (a tree's crown,
// which walkers and shots pass through) lets it through, unless the type's clip slot names
// it (clip parts are hidden and unpickable by design). A wall right behind the player stops
// the camera right there, on the ray from the followed point, however near: the eye is not
// lifted anywhere else. The vehicle the player drives and the object he steers stop it as any
// other object: a seat that should not is a part its model does not let be picked.
TEST_F(OcclusionTest, OnlyPickablePartsStopTheCameraWhereverTheyStand) {
    struct Case {
        const char* What;
        float WallZ;
        bool Unpickable;  // the wall's part made unpickable
        int32_t Slot;     // the clip slot passed; the type's slot 1 names the wall's part
        bool Driven, Steered;
        Vector3Type Camera;
    };
    const Case cases[] = {
        {"a wall between the player and the camera", -4, false, CameraCollisionPart, false, false,
         Vector3(0, 2, -4)},
        {"an unpickable part (a crown) between them", -4, true, CameraCollisionPart, false, false, Unclipped},
        {"an unpickable part named by the clip slot", -4, true, 1, false, false, Vector3(0, 2, -4)},
        {"a wall right behind the player", -0.5f, false, CameraCollisionPart, false, false,
         Vector3(0, 1.125f, -0.5f)},
        {"the seat's back of the wagon the player drives", -0.5f, false, CameraCollisionPart, true, false,
         Vector3(0, 1.125f, -0.5f)},
        {"an unpickable seat's back of the wagon the player drives", -0.5f, true, CameraCollisionPart, true,
         false, Unclipped},
        {"the object the player steers", -2, false, CameraCollisionPart, false, true, Vector3(0, 1.5f, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MapObjectList.clear();
        GroundObjectList.clear();
        const int32_t wall = AddWall(c.WallZ);
        GroundObjectList[size_t(MapObjectList[size_t(wall)].ObjectType)].ClipParts = {-1, 1};
        PlayerVehicle.MainObject = c.Driven ? wall : -1;
        PlayerVehicle.MovedObject = c.Steered ? wall : -1;
        Mesh.SetPartPickable(WallModel, 1, !c.Unpickable);
        ExpectNear(ClipCameraToObjects(Followed, Offset, Followed, c.Slot), c.Camera, 1e-3f);
    }
    Mesh.SetPartPickable(WallModel, 1, true);
    PlayerVehicle.MainObject = PlayerVehicle.MovedObject = -1;
}

// COLLISIONDIST counts cells around the followed point, not around the camera.
TEST_F(OcclusionTest, ObjectsOutsideTheCollisionDistanceAreNotTested) {
    AddWall(-10);  // a cell row past the followed point's (z from 0 down to -8)
    const Vector3Type far = Vector3(0, -2, 16);
    SystemSettings.COLLISIONDIST = 0;
    EXPECT_NEAR(ClipCameraToObjects(Followed, far, Followed, CameraCollisionPart).z, -16, 1e-3);
    SystemSettings.COLLISIONDIST = 1;
    EXPECT_NEAR(ClipCameraToObjects(Followed, far, Followed, CameraCollisionPart).z, -10, 1e-3);
    // A negative one takes no cell, not even the followed point's own.
    AddWall(-4);
    SystemSettings.COLLISIONDIST = 0;
    EXPECT_NEAR(ClipCameraToObjects(Followed, far, Followed, CameraCollisionPart).z, -4, 1e-3);
    SystemSettings.COLLISIONDIST = -1;
    EXPECT_NEAR(ClipCameraToObjects(Followed, far, Followed, CameraCollisionPart).z, -16, 1e-3);
}

TEST_F(OcclusionTest, PositionModeTwoStandsInFrontOfTheWall) {
    AddWall(-3);
    CameraPositionMode = 2;
    PutCamera(Vector3(0, 0, 0), Vector3(0, 0, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/1);
    const Vector3Type e = Eye();
    EXPECT_NEAR(e.z, -3 + 0.2f, 1e-3);  // on the wall, then 0.2 along the look
    EXPECT_GT(e.y, SystemSettings.CAMERAY);
}

TEST_F(OcclusionTest, OrbitFadesTheObjectsInBetweenOnlyWithCameraAlpha) {
    const int32_t between = AddWall(-4);
    const int32_t behindCamera = AddWall(-12);
    const int32_t behindPlayer = AddWall(6);
    const Vector3Type player = Vector3(0, 1, 0), camera = Vector3(0, 3, -8), look = Vector3(0, 0, 1);
    FadeCameraOccluders(camera, look, player, CameraCollisionPart);
    for (const int32_t o : {between, behindCamera, behindPlayer})
        EXPECT_EQ(MapObjectList[size_t(o)].FadeLevel, 0);
    SystemSettings.CAMERAALPHA = true;
    FadeCameraOccluders(camera, look, player, CameraCollisionPart);
    EXPECT_EQ(MapObjectList[size_t(between)].FadeLevel, 255);
    EXPECT_EQ(MapObjectList[size_t(behindCamera)].FadeLevel, 0);
    EXPECT_EQ(MapObjectList[size_t(behindPlayer)].FadeLevel, 0);

    // The orbit camera (mode 5) fades on its own while it follows the player.
    MapObjectList[size_t(between)].FadeLevel = 0;
    CameraPositionMode = 5;
    CameraOrbitDistance = 20;
    PlayerPose.Forward = Vector3(0, 0, 1);
    PutCamera(Vector3(0, 0, 0), Vector3(0, -0.2f, 1));
    UpdateCamera(/*keepHeight=*/false, /*distance=*/1);
    EXPECT_LT(Eye().z, -4);
    EXPECT_EQ(MapObjectList[size_t(between)].FadeLevel, 255);
}

}  // namespace
