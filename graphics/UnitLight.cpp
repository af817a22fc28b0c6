// The light list and the device's fixed-function lighting. Levels are applied only when
// the level colour or the flat flag change (or a caller forces it), so the many draws of
// a frame that share a colour cost one device update.
#include "graphics/UnitLight.h"

#include <algorithm>
#include <cmath>

#include "base/UnitGlobal_Device.h"
#include "base/UnitSettings.h"
#include "graphics/UnitMeshDrawDevice.h"

// Keeps light records in pairs and turns a model's colour into levels for the device. InitLights
// builds the pair; the direction and colour setters then change only the records and their blocks.
// SetLightLevels filters repeated calls and hands the rest to ApplyLights, which scales each
// record's own colour and sends the whole block. A new direction or colour therefore reaches the
// device with the next levels call that gets through the filter, so a caller that needs it at once
// sets Force.
TLight Light;
int32_t MainLight = -1;
float LightGamma = 1.0f;

namespace {

// Spot cone angles in radians: 60 degrees outer and 45 inner. The inner angle must not exceed the
// outer one.
constexpr float DefaultPhi = 3.14159265f / 3, DefaultTheta = 3.14159265f / 4;

int32_t ColorByte(float value) {
    const float r = std::nearbyint(value * 255);
    // Anything outside 0..255 after rounding becomes 255, negative values and NaN included; 0.5
    // gives 128.
    return (r >= 0 && r <= 255) ? int32_t(r) : 255;
}

// Fills the block straight from the record's colour, without clamping. These values last until
// ApplyLights writes its levels over them.
void SetBlockColor(LightItemType& l, float ambientShare) {
    l.Block.diffuse = {l.Color[0], l.Color[1], l.Color[2], 0};
    l.Block.specular = l.Block.diffuse;
    l.Block.ambient = {l.Color[0] * ambientShare, l.Color[1] * ambientShare, l.Color[2] * ambientShare, 0};
    for (int c = 0; c < 3; ++c) l.ColorBytes[c] = ColorByte(l.Color[c]);
}

}  // namespace

void TLight::InitLights() {
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::Lighting, 1);
    AmbientColor = 0;
    LightList.clear();
    const float f = SystemSettings.LIGHTFACTOR[0];
    // The list was just cleared, so this is record 0 and the next one record 1. The direction call
    // must follow both, because it does nothing while the second record is missing.
    MainLight = AddLight("Directional", /*kind=*/3, f, f, f, /*phi=*/-1, /*theta=*/-1, /*range=*/-1);
    AddLight("Directional", /*kind=*/3, f, f, f, /*phi=*/-1, /*theta=*/-1, /*range=*/-1);
    SetLightDirection(MainLight, /*dx=*/0, /*dy=*/-0.26f, /*dz=*/0.97f, /*sx=*/0, /*sy=*/0.97f,
                      /*sz=*/-0.26f);
}

int32_t TLight::AddLight(const std::string& name, int32_t kind, float red, float green, float blue, float phi,
                         float theta, float range) {
    LightItemType l;
    l.Name = name;
    // Kind 4 is stored as a point light.
    l.Kind = kind == 4 ? 1 : kind;
    l.Color[0] = red, l.Color[1] = green, l.Color[2] = blue;
    // A negative angle asks for the default, a negative range becomes 0.
    l.Phi = phi < 0 ? DefaultPhi : phi;
    l.Theta = theta < 0 ? DefaultTheta : theta;
    l.Range = range < 0 ? 0 : range;
    l.Block.kind = uint32_t(l.Kind);
    SetBlockColor(l, 0.1f);
    for (int c = 0; c < 3; ++c) {
        l.Block.position[c] = l.Position[c];
        l.Block.direction[c] = l.Direction[c];
    }
    l.Block.range = l.Range;
    l.Block.falloff = 1;
    // Attenuation 0, 1, 0 makes a point or spot light fade with 1 / distance; directional lights
    // ignore it.
    l.Block.attenuation0 = l.Attenuation[0];
    l.Block.attenuation1 = l.Attenuation[1];
    l.Block.attenuation2 = l.Attenuation[2];
    l.Block.theta = l.Theta;
    l.Block.phi = l.Phi;
    LightList.push_back(l);
    return int32_t(LightList.size()) - 1;
}

void TLight::SetLightDirection(int32_t index, float dx, float dy, float dz, float sx, float sy, float sz) {
    if (!ValidPair(index)) return;
    for (int32_t i = index; i <= index + 1; ++i) {
        LightItemType& l = LightList[size_t(i)];
        l.Direction[0] = l.Block.direction[0] = dx;
        l.Direction[1] = l.Block.direction[1] = dy;
        l.Direction[2] = l.Block.direction[2] = dz;
        l.Second[0] = sx, l.Second[1] = sy, l.Second[2] = sz;
    }
}

void TLight::SetLightColor(int32_t index, float red, float green, float blue) {
    if (!ValidPair(index)) return;
    for (int32_t i = index; i <= index + 1; ++i) {
        LightItemType& l = LightList[size_t(i)];
        // A record that already has this colour keeps its block, including the levels ApplyLights
        // last put there.
        if (l.Color[0] == red && l.Color[1] == green && l.Color[2] == blue) continue;
        l.Color[0] = red, l.Color[1] = green, l.Color[2] = blue;
        SetBlockColor(l, 1.0f);  // a changed colour lights the ambient in full
    }
}

void TLight::SetLightLevels(const LightLevelsType& levels) {
    const uint32_t colour = levels.Colour;
    const bool flat = levels.Flat;
    // Neither the factors nor LightGamma are compared, so changing only those needs Force. The
    // alpha byte is compared, although it plays no part in the light.
    if (LevelsSet && colour == LastLevelColor && flat == LastLevelFlat && !levels.Force) return;
    const float diffuseFactor = std::clamp(levels.DiffuseFactor, 0.0f, 1.0f);
    // Gamma is applied before the clamp: a factor of 0.8 with gamma 1.5 gives 1, not 1.2.
    const float ambientFactor = std::clamp(levels.AmbientFactor * LightGamma, 0.0f, 1.0f);
    LastLevelColor = colour;
    LastLevelFlat = flat;
    LevelsSet = true;
    if (LightList.empty()) return;
    if (D3DDevice) D3DDevice->SetRenderState(RenderStateId::Ambient, AmbientColor);
    const float r = float((colour >> 16) & 255) / 255, g = float((colour >> 8) & 255) / 255,
                b = float(colour & 255) / 255;
    if (flat)
        ApplyLights(/*index=*/0, r, g, b, /*diffuseFactor=*/0, /*ambientFactor=*/0.5f);
    else
        ApplyLights(0, r, g, b, diffuseFactor, ambientFactor);
}

void TLight::ApplyLights(int32_t index, float red, float green, float blue, float diffuseFactor,
                         float ambientFactor) {
    if (!ValidPair(index)) return;
    const float level[3] = {red, green, blue};
    for (int32_t k = 0; k < 2; ++k) {
        LightItemType& l = LightList[size_t(index + k)];
        float d[3], a[3];
        for (int c = 0; c < 3; ++c) {
            // Works from Color, never from the block, so repeated calls do not compound. Colour
            // 0.8, level 0.5 and factor 0.5 give 0.2.
            d[c] = std::clamp(l.Color[c] * level[c] * diffuseFactor, 0.0f, 1.0f);
            a[c] = std::clamp(l.Color[c] * level[c] * ambientFactor, 0.0f, 1.0f);
        }
        l.Block.diffuse = {d[0], d[1], d[2], 0};
        l.Block.specular = l.Block.diffuse;
        l.Block.ambient = {a[0], a[1], a[2], 0};
        // A direct call to ApplyLights sends levels without updating the colour and flag that
        // SetLightLevels compares with.
        if (D3DDevice) D3DDevice->SetLight(l.DeviceBase + k, l.Block);
    }
}

void TLight::DisableLighting() {
    if (!D3DDevice) return;
    D3DDevice->SetRenderState(RenderStateId::Lighting, 0);
    // Switches off device lights 0 to 3, while EnableLighting turns on only the pair, 0 and 1.
    for (int i = 0; i < 4; ++i) D3DDevice->LightEnable(i, false);
}

void TLight::EnableLighting() {
    if (!D3DDevice) return;
    D3DDevice->SetRenderState(RenderStateId::Lighting, 1);
    D3DDevice->LightEnable(0, true);
    D3DDevice->LightEnable(1, true);
}

void TLight::Reset() {
    LightList.clear();
    AmbientColor = 0;
    LastLevelColor = 0;
    LastLevelFlat = false;
    // Colour 0 without flat is a valid request, so clearing the remembered values alone would let
    // it be skipped; this flag makes the next levels call act.
    LevelsSet = false;
}

void ResetLight() {
    Light.Reset();
    MainLight = -1;
    LightGamma = 1.0f;
}
