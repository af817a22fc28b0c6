// Cameras as the device sees them, the gamma ramps, fog, and the conversions between
// pixels and world points, including the degenerate cases that have no answer.
#include <cmath>

#include "tests/graphics/DrawTestSupport.h"

namespace {

using CameraTest = DrawTest;

MatrixType FromDevice(const DrawMatrixType& d) {
    MatrixType m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = d.m[i][j];
    return m;
}

TEST_F(CameraTest, InitSelectsCameraZeroAndSetsViewAndProjection) {
    Camera.InitCameras(2, true, 1400);
    ASSERT_EQ(Camera.CameraList.size(), 2u);
    EXPECT_EQ(Camera.Current, 0);
    Camera.SetCameraNear(0.01f);
    Camera.SetCameraPosition({1, 2, 3});
    Camera.SetCameraDirection({1, 0, 0}, {0, 1, 0});
    const MatrixType view = FromDevice(Device->GetTransform(TransformId::View));
    // The eye sits at the view origin and looks along +z of view space.
    const Vector3Type eye =
        Vector3(1 * view.m[0][2] + 2 * view.m[1][2] + 3 * view.m[2][2] + view.m[3][2], 0, 0);
    EXPECT_NEAR(eye.x, 0.0f, 1e-5);
    EXPECT_NEAR(view.m[0][2], 1.0f, 1e-6);
    const MatrixType projection = FromDevice(Device->GetTransform(TransformId::Projection));
    EXPECT_NEAR(projection.m[0][0], 1.2f, 1e-5);  // aspect 1, fov pi/2, x scaled
    EXPECT_NEAR(projection.m[1][1], 1.0f, 1e-5);
    EXPECT_NEAR(projection.m[2][2], 1400 / (1400 - 0.01f), 1e-5);
    EXPECT_FLOAT_EQ(Camera.GetCameraFar(), 1400.0f);

    Camera.SetCameraIndex(5);
    EXPECT_EQ(Camera.Current, 0);
    Camera.SetCameraIndex(1);
    const Vector3Type second = Camera.GetCameraPosition();
    EXPECT_EQ(second.x + second.y + second.z, 0.0f);  // camera 1 keeps its initial pose
}

TEST_F(CameraTest, ShortDirectionsBecomeTheDefaultLook) {
    Camera.InitCameras(1, true, 100);
    Camera.SetCameraDirection({0, 0, 0.05f}, {1, 0, 0});
    Vector3Type d, u;
    Camera.GetCameraDirection(d, u);
    EXPECT_EQ(d.z, 1.0f);
    EXPECT_EQ(u.y, 1.0f);
    Camera.CameraList[0].Direction = Vector3(0.01f, 0, 0);  // stored short: still answered as default
    Camera.GetCameraDirection(d, u);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.z, 1.0f);
}

// The whole view in one read answers what the two getters do, defaults included.
TEST_F(CameraTest, CurrentViewReadsTheCurrentCamerasPose) {
    Camera.Reset();
    CameraItemType view = Camera.CurrentView();  // no camera at all
    EXPECT_EQ(view.Position.x + view.Position.y + view.Position.z, 0.0f);
    EXPECT_EQ(view.Direction.z, 1.0f);
    EXPECT_EQ(view.Up.y, 1.0f);
    Camera.InitCameras(2, true, 100);
    Camera.SetCameraIndex(1);
    Camera.SetCameraPosition({4, 5, 6});
    Camera.SetCameraDirection({1, 0, 0}, {0, 0, 1});
    view = Camera.CurrentView();
    EXPECT_EQ(view.Position.y, 5.0f);
    EXPECT_NEAR(view.Direction.x, 1.0f, 1e-6);
    EXPECT_NEAR(view.Up.z, 1.0f, 1e-6);
    Camera.SetCameraIndex(0);  // the other camera: its own pose
    view = Camera.CurrentView();
    EXPECT_EQ(view.Position.y, 0.0f);
    Camera.CameraList[0].Direction = Vector3(0.01f, 0, 0);  // stored short: the default look
    EXPECT_EQ(Camera.CurrentView().Direction.z, 1.0f);
}

TEST_F(CameraTest, WithoutApplyNoSetterTouchesTheDevice) {
    Camera.InitCameras(2, false, 100);
    Camera.SetCameraPosition({1, 1, 1});
    Camera.SetCameraFov(1, 0.75f);
    Camera.SetFogRange(10, 20, 0.5f);
    Camera.SetFogColor(1, 2, 3);
    Camera.ApplyGammaRamp();
    EXPECT_TRUE(Log().empty());
    float start, end, density;
    Camera.GetFogRange(start, end, density);
    EXPECT_EQ(end, 20.0f);
    // Zero matrices have no answer: the eye itself, and (-1, -1).
    float x = 9, y = 9, z = 9;
    Camera.ScreenToWorld(x, y, 400, 300, z);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(z, 1.0f);
    Camera.WorldToScreen(x, y, 5, 5, 5);
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
}

TEST_F(CameraTest, FogStates) {
    Camera.InitCameras(1, true, 100);
    Camera.SetFogColor(0x12, 0x34, 0x56);
    Camera.SetFogRange(10, 200, 0.25f);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::FogColor), 0xFF123456u);
    EXPECT_EQ(Device->GetRenderStateFloat(RenderStateId::FogEnd), 200.0f);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::FogTableMode), FogModeType::Linear);
    EXPECT_EQ(Device->GetRenderState(RenderStateId::FogEnable), 1u);
}

TEST_F(CameraTest, GammaRamps) {
    GammaExponent = 1.0f;
    Camera.InitCameras(1, true, 100);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(Camera.IdentityRamp.red[i], i * 256);
        ASSERT_EQ(Camera.GammaRamp.blue[i], i * 256) << i;
    }
    GammaExponent = 0.5f;  // GAMMAPOWER 2
    Camera.InitCameras(1, true, 100);
    EXPECT_EQ(Camera.GammaRamp.green[128], 46250);
    EXPECT_EQ(Camera.GammaRamp.green[0], 0);
    EXPECT_EQ(Camera.GammaRamp.green[255], 65280);
    Camera.ApplyGammaRamp();
    EXPECT_EQ(Device->GetGammaRamp().red[128], 46250);
    GammaExponent = -0.5f;  // GAMMAPOWER -2: every level but black at the top
    Camera.InitCameras(1, true, 100);
    EXPECT_EQ(Camera.GammaRamp.green[0], 0);
    EXPECT_EQ(Camera.GammaRamp.green[1], 65535);
    EXPECT_EQ(Camera.GammaRamp.green[128], 65535);
    EXPECT_EQ(Camera.GammaRamp.green[255], 65280);
    GammaExponent = 1.0f;

    GammaRampType storm{};
    Camera.TintGammaRamp(/*brighten=*/true, storm, /*red=*/0.5f, /*green=*/0, /*blue=*/2);
    EXPECT_EQ(storm.red[0], 32768);  // 0 + round(0.5 x 65535) rounds half to even
    EXPECT_EQ(storm.green[100], 25600);
    EXPECT_EQ(storm.blue[200], 65535);  // clamped
    Camera.TintGammaRamp(/*brighten=*/false, storm, /*red=*/0.5f, /*green=*/1, /*blue=*/2);
    EXPECT_EQ(storm.red[255], 32640);
    EXPECT_EQ(storm.blue[255], 65535);
}

TEST_F(CameraTest, ScreenToWorldAndBackThroughTheCentre) {
    Mesh.ScreenWidth = 800, Mesh.ScreenHeight = 600;
    Camera.InitCameras(2, true, 1000);
    Camera.SetCameraFov(1.5707964f, 0.75f);
    Camera.SetCameraPosition({10, 5, 0});
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    float x, y, z;
    Camera.ScreenToWorld(x, y, 400, 300, z);  // the centre pixel: one unit ahead
    EXPECT_NEAR(x, 10.0f, 1e-4);
    EXPECT_NEAR(y, 5.0f, 1e-4);
    EXPECT_NEAR(z, 1.0f, 1e-4);
    Camera.ScreenToWorld(x, y, 800, 0, z);  // the top right corner: right and up
    EXPECT_GT(x, 10.0f);
    EXPECT_GT(y, 5.0f);
    float sx, sy;
    Camera.WorldToScreen(sx, sy, 10, 5, 50);
    EXPECT_NEAR(sx, 0.0f, 1e-4);
    EXPECT_NEAR(sy, 0.0f, 1e-4);
    Camera.WorldToScreen(sx, sy, 20, 5, 50);
    EXPECT_GT(sx, 0.0f);
}

TEST_F(CameraTest, DegenerateConversionsGiveDefinedResults) {
    Camera.InitCameras(1, true, 1000);
    Camera.SetCameraPosition({3, 4, 5});
    // A point on the plane where the transform's depth term vanishes, and no screen size.
    const float p22 = Device->GetTransform(TransformId::Projection).m[2][2];
    float sx = 7, sy = 7;
    Camera.WorldToScreen(sx, sy, 3, 4, 5 - 1 / (p22 * ProjectionScaleX));
    EXPECT_EQ(sx, -1.0f);
    EXPECT_EQ(sy, -1.0f);
    Mesh.ScreenWidth = 0;
    float x, y, z;
    Camera.ScreenToWorld(x, y, 10, 10, z);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, 4.0f);
    EXPECT_EQ(z, 5.0f);
    // A degenerate projection (near = far) is not sent; the device keeps the last good one.
    Mesh.ScreenWidth = 800;
    const DrawMatrixType before = Device->GetTransform(TransformId::Projection);
    Camera.SetCameraNear(1000);
    const DrawMatrixType after = Device->GetTransform(TransformId::Projection);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // A zero projection set by someone else: still no division by zero.
    Device->SetTransform(TransformId::Projection, DrawMatrixType());
    Camera.ScreenToWorld(x, y, 10, 10, z);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y) && std::isfinite(z));
    EXPECT_EQ(x, 3.0f);
}

}  // namespace
