// The camera list and the projection values, fog and the screen's gamma ramps. The view
// and projection go to the device as soon as they change, while the apply flag is set;
// the conversions between pixels and world points read those matrices back from the
// device, so they see whatever another pass left there.
#include "graphics/UnitCamera.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDrawDevice.h"

// Keeps a list of camera poses and one set of projection values, and turns them into device
// transforms. Pose setters write into the record that Current points at, then rebuild the view;
// near, far and field of view are shared by the whole list, and their setters rebuild the
// projection. InitCameras comes first, because it supplies the records, the apply flag and both
// gamma ramps; with no camera, the pose setters do nothing and the getters answer the resting pose
// at the origin. The pixel and world conversions take the eye from the current record but the
// matrices from the device.
TCamera Camera;
// A plain global, so a new value reaches the device only when a later call runs SetProjection.
float ProjectionScaleX = DefaultProjectionScaleX;

namespace {

MatrixType FromDevice(const DrawMatrixType& d) {
    MatrixType m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m.m[i][j] = d.m[i][j];
    return m;
}

// Tells whether a value can be a divisor: NaN, infinity and magnitudes of 1e-12 or less are
// refused.
bool Usable(float v) { return std::isfinite(v) && std::fabs(v) > 1e-12f; }

}  // namespace

// Apply is stored first, so the setters used in the loop already send to the device. A negative
// count gives an empty list, and every SetCameraIndex call then returns without effect.
void TCamera::InitCameras(int32_t count, bool apply, float far) {
    Apply = apply;
    CameraList.assign(size_t(std::max(count, 0)), CameraItemType());
    for (int32_t i = 0; i < count; ++i) {
        SetCameraIndex(i);
        SetCameraPosition({0, 0, 0});
        SetCameraDirection({0, 0, 1}, {0, 1, 0});
    }
    SetCameraIndex(0);
    FieldOfView = 1.5707964f;
    Aspect = 1;
    Near = 1;
    Far = far;
    for (int i = 0; i < 256; ++i) {
        // The identity ramp spreads 0..255 over 16 bits in steps of 256, so entry 128 is 32768 and
        // the last entry is 65280.
        const uint16_t identity = uint16_t(i * 256);
        IdentityRamp.red[i] = IdentityRamp.green[i] = IdentityRamp.blue[i] = identity;
        float a = float(i) / 255;
        // Entry 0 skips the power, so it stays black whatever the exponent is. The scaling by 255
        // and 256 matches the identity ramp: an exponent of 1 would give the same values.
        if (i > 0) a = std::pow(a, GammaExponent);
        const float scaled = a * 255;
        int32_t b = RoundFloat(scaled * 256);
        if (b < 0) b = 0;
        const uint16_t value = uint16_t(std::min(TruncFloat(float(b)), 65535));
        GammaRamp.red[i] = GammaRamp.green[i] = GammaRamp.blue[i] = value;
    }
}

MatrixType TCamera::ViewMatrix() const {
    MatrixType view = MatrixIdentity();
    if (!HasCamera()) return view;
    const CameraItemType& c = CameraList[size_t(Current)];
    MatrixLookAt(c.Position, VectorAdd(c.Position, c.Direction), c.Up, view);
    return view;
}

MatrixType TCamera::ProjectionMatrix() const {
    MatrixType p = MatrixIdentity();
    MatrixPerspective(Far, Near, Aspect, FieldOfView, p);
    // Scaling after the perspective matrix stretches only the x output. ScreenToWorld reads that
    // stretched m[0][0] back from the device, so it undoes the factor without naming it.
    return MatrixMultiply(p, MatrixScaling(ProjectionScaleX, 1, 1));
}

void TCamera::SetView() {
    if (!Apply || !D3DDevice || !HasCamera()) return;
    const CameraItemType& c = CameraList[size_t(Current)];
    MatrixType view;
    // When pose and up vector give no valid look-at matrix, nothing is sent and the device keeps
    // its previous view.
    if (MatrixLookAt(c.Position, VectorAdd(c.Position, c.Direction), c.Up, view) != MathOk) return;
    D3DDevice->SetTransform(TransformId::View, ToDeviceMatrix(view));
}

void TCamera::SetProjection() {
    if (!Apply || !D3DDevice) return;
    MatrixType p;
    if (MatrixPerspective(Far, Near, Aspect, FieldOfView, p) != MathOk) return;  // the device keeps its own
    D3DDevice->SetTransform(TransformId::Projection,
                            ToDeviceMatrix(MatrixMultiply(p, MatrixScaling(ProjectionScaleX, 1, 1))));
}

// An index outside the list is ignored and the current camera stays. A valid one sends the new
// pose at once, together with the shared projection.
void TCamera::SetCameraIndex(int32_t index) {
    if (index < 0 || index >= int32_t(CameraList.size())) return;
    Current = index;
    SetView();
    SetProjection();
}

void TCamera::SetCameraPosition(Vector3Type position) {
    if (!HasCamera()) return;
    CameraList[size_t(Current)].Position = position;
    SetView();
}

Vector3Type TCamera::GetCameraPosition() const {
    return HasCamera() ? CameraList[size_t(Current)].Position : Vector3(0, 0, 0);
}

void TCamera::SetCameraDirection(Vector3Type direction, Vector3Type up) {
    if (!HasCamera()) return;
    CameraItemType& c = CameraList[size_t(Current)];
    // A look-at needs a target apart from the eye, so a direction that is too short is replaced,
    // and the caller's up goes with it: (0, 0.05, 0) stores +z and +y. Longer directions are
    // stored as given, without normalizing.
    if (VectorLength(direction) < 0.1f) {
        c.Direction = Vector3(0, 0, 1);
        c.Up = Vector3(0, 1, 0);
    } else {
        c.Direction = direction;
        c.Up = up;
    }
    SetView();
}

void TCamera::GetCameraDirection(Vector3Type& direction, Vector3Type& up) const {
    direction = Vector3(0, 0, 1), up = Vector3(0, 1, 0);
    // The length is tested again because CameraList is public, so a record may hold a direction
    // that never passed through the setter.
    if (HasCamera() && VectorLength(CameraList[size_t(Current)].Direction) >= 0.1f) {
        direction = CameraList[size_t(Current)].Direction;
        up = CameraList[size_t(Current)].Up;
    }
}

CameraItemType TCamera::CurrentView() const {
    CameraItemType view;
    view.Position = GetCameraPosition();
    GetCameraDirection(view.Direction, view.Up);
    return view;
}

// The value stays stored even when SetProjection sends nothing. Changing near and then far sends
// an intermediate projection between the two calls.
void TCamera::SetCameraNear(float value) {
    Near = value;
    SetProjection();
}

void TCamera::SetCameraFar(float value) {
    Far = value;
    SetProjection();
}

void TCamera::SetCameraFov(float fov, float aspect) {
    FieldOfView = fov;
    Aspect = aspect;
    SetProjection();
}

void TCamera::SetFogColor(uint8_t red, uint8_t green, uint8_t blue) {
    if (!Apply || !D3DDevice) return;
    // Packs the colour as ARGB with full alpha: red 255, green 128, blue 0 gives 0xFFFF8000. The
    // colour is not stored, so a call while apply is off leaves no trace.
    D3DDevice->SetRenderState(RenderStateId::FogColor,
                              0xFF000000u + uint32_t(red) * 65536u + uint32_t(green) * 256u + blue);
}

void TCamera::SetFogRange(float start, float end, float density) {
    // Stored before the device check, so GetFogRange answers the last range even while apply is
    // off.
    FogStart = start, FogEnd = end, FogDensity = density;
    if (!Apply || !D3DDevice) return;
    D3DDevice->SetRenderStateFloat(RenderStateId::FogStart, start);
    D3DDevice->SetRenderStateFloat(RenderStateId::FogEnd, end);
    D3DDevice->SetRenderStateFloat(RenderStateId::FogDensity, density);
    // Linear fog works from start and end; density counts only in the exponential modes. The call
    // also switches fog on.
    D3DDevice->SetRenderState(RenderStateId::FogTableMode, FogModeType::Linear);
    D3DDevice->SetRenderState(RenderStateId::FogEnable, 1);
}

void TCamera::GetFogRange(float& start, float& end, float& density) const {
    start = FogStart, end = FogEnd, density = FogDensity;
}

void TCamera::ApplyGammaRamp() {
    // InitCameras only computes the gamma ramp; this call sends it.
    if (Apply && D3DDevice) D3DDevice->SetGammaRamp(GammaRamp);
}

// Builds a tinted ramp in out without sending it. It starts from the identity ramp, not the gamma
// ramp, so InitCameras must have filled that one.
void TCamera::TintGammaRamp(bool brighten, GammaRampType& out, float red, float green, float blue) const {
    const float factor[3] = {red, green, blue};
    const uint16_t* source[3] = {IdentityRamp.red, IdentityRamp.green, IdentityRamp.blue};
    uint16_t* target[3] = {out.red, out.green, out.blue};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) {
            const float v = source[c][i];
            // Brightening moves the value toward 65535 by the factor, darkening multiplies it. For
            // entry 128 (32768) and factor 0.5, brightening gives 49152 and darkening 16384.
            const float r =
                brighten ? v + std::nearbyint(factor[c] * (65535 - v)) : std::nearbyint(factor[c] * v);
            // The clamp keeps factors outside 0..1 from wrapping in 16 bits; a result that is not
            // finite becomes 0.
            target[c][i] = uint16_t(std::clamp(std::isfinite(r) ? r : 0.0f, 0.0f, 65535.0f));
        }
}

// Gives the point one unit of view depth in front of the eye on the ray through the pixel;
// subtracting the camera position leaves the ray's direction.
void TCamera::ScreenToWorld(float& x, float& y, float screenX, float screenY, float& z) const {
    const Vector3Type eye = GetCameraPosition();
    x = eye.x, y = eye.y, z = eye.z;  // a degenerate projection or screen answers the eye itself
    MatrixType projection, view;  // zero without a device to read
    if (Apply && D3DDevice) {
        projection = FromDevice(D3DDevice->GetTransform(TransformId::Projection));
        view = FromDevice(D3DDevice->GetTransform(TransformId::View));
    }
    const float w = float(Mesh.ScreenWidth), h = float(Mesh.ScreenHeight);
    if (!Usable(projection.m[0][0]) || !Usable(projection.m[1][1]) || w <= 0 || h <= 0) return;
    MatrixType inverse;
    if (MatrixInvertAffine(view, inverse) != MathOk) return;
    // Maps the pixel to -1..1 and divides out the projection scale. On a screen 800 wide, screenX
    // 400 gives 0, and 800 gives 1 / 1.2 = 0.833 when m[0][0] is 1.2. The y line is negated
    // because pixel rows grow downward.
    const float dx = (2 * screenX / w - 1) / projection.m[0][0];
    const float dy = -(2 * screenY / h - 1) / projection.m[1][1];
    const float dz = 1;
    const auto& m = inverse.m;
    // The first three rows of the inverse view are the camera's right, up and forward axes in
    // world space, so this adds the ray to the eye.
    const float rx = eye.x + dx * m[0][0] + dy * m[1][0] + dz * m[2][0];
    const float ry = eye.y + dx * m[0][1] + dy * m[1][1] + dz * m[2][1];
    const float rz = eye.z + dx * m[0][2] + dy * m[1][2] + dz * m[2][2];
    if (!std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rz)) return;
    x = rx, y = ry, z = rz;
}

void TCamera::WorldToScreen(float& x, float& y, float wx, float wy, float wz) const {
    x = -1, y = -1;
    MatrixType projection, view;
    if (Apply && D3DDevice) {
        projection = FromDevice(D3DDevice->GetTransform(TransformId::Projection));
        view = FromDevice(D3DDevice->GetTransform(TransformId::View));
    }
    MatrixType inverse;
    if (MatrixInvertAffine(view, inverse) != MathOk) return;
    Vector3Type v = VectorTransformCoord(VectorSubtract(Vector3(wx, wy, wz), GetCameraPosition()), inverse);
    v.z *= ProjectionScaleX;
    const Vector3Type q = VectorTransformCoord(v, projection);
    if (!Usable(q.z)) return;  // on the camera plane: no screen point
    const float sx = q.x / q.z, sy = q.y / q.z;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return;
    // Written only after every check has passed, so a failure leaves both values at -1 and never
    // just one of them.
    x = sx, y = sy;
}

// Nothing is sent to the device. Both ramps become zero and apply goes off, so the setters only
// store values until InitCameras runs again.
void TCamera::Reset() {
    CameraList.clear();
    Current = 0;
    Near = 1, Far = 1000, FieldOfView = 1.5707964f, Aspect = 1;
    IdentityRamp = GammaRamp = GammaRampType{};
    Apply = false;
    FogStart = FogEnd = FogDensity = 0;
}

void ResetCamera() {
    Camera.Reset();
    ProjectionScaleX = DefaultProjectionScaleX;
}
