// Cameras: a small list of camera poses and one set of projection values, turned into
// the device's view and projection transforms; the fog range and colour; the identity
// and gamma ramps of the screen; and the conversions between screen pixels and world
// points. Setters write the device at once, but only while the apply flag is set.
//
// The conversions never divide by zero: a degenerate projection, a missing device or a
// point on the camera plane gives the camera's own position (screen to world) or
// (-1, -1) (world to screen).
#pragma once

#include <cstdint>
#include <vector>

#include "base/UnitMath.h"
#include "platform/DrawDevice.h"

struct CameraItemType {
    Vector3Type Position, Direction, Up;
};

constexpr float DefaultProjectionScaleX = 1.2f;
extern float ProjectionScaleX;  // x scale multiplied into every projection (script VIEW)

class TCamera {
  public:
    TCamera() = default;
    TCamera(const TCamera&) = delete;
    TCamera& operator=(const TCamera&) = delete;

    std::vector<CameraItemType> CameraList;
    int32_t Current = 0;
    float Near = 1, Far = 1000, FieldOfView = 1.5707964f, Aspect = 1;
    GammaRampType IdentityRamp{}, GammaRamp{};
    bool Apply = false;
    float FogStart = 0, FogEnd = 0, FogDensity = 0;

    void InitCameras(int32_t count, bool apply, float far);
    void SetCameraIndex(int32_t index);
    void SetCameraPosition(Vector3Type position);
    Vector3Type GetCameraPosition() const;
    // Where the current camera looks and which way is up; a direction shorter than 0.1 gives
    // the resting pose (looking along +z, +y up).
    void SetCameraDirection(Vector3Type direction, Vector3Type up);
    void GetCameraDirection(Vector3Type& direction, Vector3Type& up) const;
    // The current camera's position, direction and up, as the two getters above give them.
    CameraItemType CurrentView() const;
    void SetCameraNear(float value);
    void SetCameraFar(float value);
    void SetCameraFov(float fov, float aspect);
    float GetCameraFar() const { return Far; }
    void SetFogColor(uint8_t red, uint8_t green, uint8_t blue);
    void SetFogRange(float start, float end, float density);
    void GetFogRange(float& start, float& end, float& density) const;
    void ApplyGammaRamp();
    void TintGammaRamp(bool brighten, GammaRampType& out, float red, float green, float blue) const;
    void ScreenToWorld(float& x, float& y, float screenX, float screenY, float& z) const;
    void WorldToScreen(float& x, float& y, float wx, float wy, float wz) const;

    // The matrices the setters send (also computed while apply is off).
    MatrixType ViewMatrix() const;
    MatrixType ProjectionMatrix() const;

    void Reset();

  private:
    bool HasCamera() const { return Current >= 0 && Current < int32_t(CameraList.size()); }
    void SetView();
    void SetProjection();
};

extern TCamera Camera;
void ResetCamera();  // no cameras, defaults back, ProjectionScaleX 1.2
