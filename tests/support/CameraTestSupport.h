// Camera, occlusion and character-point tests: a fresh mesh engine whose models are written
// by the model writers and loaded, empty world tables on a flat 16 x 16 map, the game camera
// with its projection on the recording device, the cursor at the centre of the 800 x 600
// screen, the game running and the guide's talk over (so the mouse look runs).
#pragma once

#include <numbers>
#include <string>
#include <vector>

#include "core/UnitInput.h"
#include "game/UnitPlayer.h"
#include "graphics/UnitCamera.h"
#include "render/UnitInterface.h"
#include "tests/graphics/MeshTestSupport.h"
#include "tests/support/WorldTestSupport.h"
#include "world/UnitCameraControl.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

// Where the follow camera (position mode 0 or 2) stands for a distance r behind the followed
// point, looking level to the north with nothing in the way and no shake: raised over the
// point, put back along the look, then 0.2 forward again.
inline Vector3Type FollowEye(const Vector3Type& followed, float r, uint8_t positionMode) {
    const Vector3Type t = VectorAdd(followed, Vector3(0, SystemSettings.CAMERAY, 0));
    return positionMode == 2 ? VectorAdd(t, Vector3(0, 0.2f * r + 0.2f * r, 0.2f - 2 * 1.25f * r))
                             : VectorAdd(t, Vector3(0, 0.5f * r + 0.75f * r, 0.2f - 2 * r));
}

// The camera placed once in a position mode while the player sits in a placed object of the
// type, at the origin, looking level to the north, unshaken, with the controller's distance
// given; the eye it took. The camera, its modes, the seat, the player's pose, the shake and
// the placed objects are left as they were found, so any fixture can ask.
inline Vector3Type EyeSeatedIn(int32_t type, uint8_t positionMode, float distance) {
    const PoseStateType pose = PlayerPose;
    const PlayerVehicleType vehicle = PlayerVehicle;
    const float shake = CameraShake;
    const size_t objects = MapObjectList.size();
    ResetCamera();
    ResetCameraControl();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    Camera.SetCameraPosition(Vector3(0, 0, 0));
    Camera.SetCameraDirection(Vector3(0, 0, 1), Vector3(0, 1, 0));
    CameraPositionMode = positionMode;
    CameraShake = 0;
    PlayerPose.Position = Vector3(0, 0, 0);
    MapObjectItemType& seat = MapObjectList.emplace_back();
    seat.ObjectType = seat.DisplayType = type;
    PlayerVehicle.MainObject = int32_t(objects);
    PlayerVehicle.MovedObject = -1;
    UpdateCamera(/*keepHeight=*/false, distance);
    const Vector3Type eye = Camera.GetCameraPosition();
    MapObjectList.resize(objects);
    PlayerVehicle = vehicle;
    PlayerPose = pose;
    CameraShake = shake;
    ResetCameraControl();
    ResetCamera();
    return eye;
}

class CameraTest : public MeshTest {
  protected:
    void SetUp() override {
        ResetPlayerControllerState();
        PlayerVehicle.MainObject = PlayerVehicle.MovedObject = -1;  // no vehicle or steered object
        MeshTest::SetUp();
        UseMap(16, 16);
        Camera.InitCameras(2, /*apply=*/true, /*far=*/1000);
        Camera.SetCameraNear(0.01f);
        Camera.SetCameraFov(std::numbers::pi_v<float> / 3, 800.0f / 600.0f);
        ScreenWidth = 800, ScreenHeight = 600;
        CursorHomeX = 400, CursorHomeY = 300;
        SetMousePos(CursorHomeX, CursorHomeY);
        ProgramMode = ProgramModeRunning;
        HelpSuppressed = true;
        TimeScale = 1;
        PlayerCharacter = -1;
    }

    int32_t LoadModel(const std::string& name, const std::vector<std::vector<PartFileVertexType>>& parts) {
        ModelFileType f;
        f.Parts = {RootRecord()};
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string base = name + std::to_string(i);
            f.Parts.push_back(PartRecord("Part" + std::to_string(i), base));
            WritePart(base, "", parts[i]);
        }
        WriteModel(name + ".fmx", f);
        return Mesh.LoadMeshFile(ModelPath(name + ".fmx"), TextFileSeed, false);
    }
    // A wall in the model's x-y plane (z = 0), x within +-halfWidth, y from 0 to height;
    // both faces, so a ray from either side hits it.
    static std::vector<PartFileVertexType> Wall(float halfWidth, float height) {
        const float a = -halfWidth, b = halfWidth, h = height;
        return {{a, 0, 0, 0, 0, -1, 0, 0}, {b, 0, 0, 0, 0, -1, 1, 0}, {a, h, 0, 0, 0, -1, 0, 1},
                {b, 0, 0, 0, 0, -1, 1, 0}, {b, h, 0, 0, 0, -1, 1, 1}, {a, h, 0, 0, 0, -1, 0, 1},
                {a, 0, 0, 0, 0, 1, 0, 0},  {a, h, 0, 0, 0, 1, 0, 1},  {b, 0, 0, 0, 0, 1, 1, 0},
                {b, 0, 0, 0, 0, 1, 1, 0},  {a, h, 0, 0, 0, 1, 0, 1},  {b, h, 0, 0, 0, 1, 1, 1}};
    }
    // A solid object type of the given kind showing the model.
    static int32_t SolidType(int32_t model, uint8_t kind = 0) {
        const int32_t t = AddObjectType(100, kind, model);
        GroundObjectList[size_t(t)].SolidFlag = true;
        return t;
    }
    static void SetGroundHeight(float height) {
        for (int32_t i = 0; i < (MapWidth + 1) * (MapHeight + 1); ++i) GroundHeightGrid[i] = height;
    }
    static void PutCamera(const Vector3Type& eye, const Vector3Type& direction) {
        Camera.SetCameraPosition(eye);
        Camera.SetCameraDirection(direction, {0, 1, 0});
    }
    static Vector3Type Eye() {
        const Vector3Type e = Camera.GetCameraPosition();
        return e;
    }
    static Vector3Type Direction() {
        Vector3Type d, u;
        Camera.GetCameraDirection(d, u);
        return d;
    }
};
