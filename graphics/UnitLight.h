// The scene's lights: a list of named light records, each with its ready device light
// block, and the fixed-function lighting switches. The scene uses one pair of
// directional lights, always handled together: record n goes to device light 0 and
// record n + 1 to device light 1. The day cycle sets their direction and colour; every
// model draw sets their levels from a colour and the two "LIGHTFACTOR" factors.
//
// A pair operation whose second record is missing does nothing at all, so a call with
// the last index never reads or writes past the list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawDevice.h"

struct LightItemType {
    int32_t DeviceBase = 0;  // added to 0 or 1 to get the device light index
    std::string Name;
    float Position[3] = {0, 0, 0};
    float Direction[3] = {0, 0, 1};
    float Second[3] = {0, 1, 0};  // stored, plays no part in lighting
    int32_t Kind = 3;             // 1 point, 2 spot, 3 directional
    float Color[3] = {0, 0, 0};
    int32_t ColorBytes[3] = {0, 0, 0};
    float Phi = 0, Theta = 0, Range = 0;
    float Attenuation[3] = {0, 1, 0};
    LightType Block;  // what the device gets
};

extern int32_t MainLight;  // first light of the scene pair, -1 until InitLights
extern float LightGamma;   // factor on the ambient level, 0.5..2 (script LIGHT_GAMMA)

// The light levels SetLightLevels gives the sun's pair: a call with the colour and the flat
// flag of the last one does nothing unless forced.
struct LightLevelsType {
    uint32_t Colour = 0xFFFFFFFFu;  // ARGB; its RGB scales both lights
    bool Flat = false;              // no diffuse and half the ambient, whatever the factors
    float DiffuseFactor = 1;        // clamped to 0..1
    float AmbientFactor = 1;        // times the gamma, clamped to 0..1
    bool Force = false;
};

class TLight {
  public:
    TLight() = default;
    TLight(const TLight&) = delete;
    TLight& operator=(const TLight&) = delete;

    std::vector<LightItemType> LightList;
    uint32_t AmbientColor = 0;
    uint32_t LastLevelColor = 0;
    bool LastLevelFlat = false;
    bool LevelsSet = false;  // a first SetLightLevels always acts

    void InitLights();
    int32_t AddLight(const std::string& name, int32_t kind, float red, float green, float blue, float phi,
                     float theta, float range);
    void SetLightDirection(int32_t index, float dx, float dy, float dz, float sx, float sy, float sz);
    void SetLightColor(int32_t index, float red, float green, float blue);
    void SetLightLevels(const LightLevelsType& levels);
    void ApplyLights(int32_t index, float red, float green, float blue, float diffuseFactor,
                     float ambientFactor);
    void DisableLighting();
    void EnableLighting();

    void Reset();

  private:
    bool ValidPair(int32_t index) const { return index >= 0 && index + 1 < int32_t(LightList.size()); }
};

extern TLight Light;
void ResetLight();  // empty list, MainLight -1, LightGamma 1
