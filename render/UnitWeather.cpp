/*
 * Draws rain or snow as small mesh parts gathered into one batch around the eye. InitWeather
 * places the particles and takes the models and batch slots. After that, each frame needs
 * UpdateWeather before RenderWeather, because the draw reads the height above ground that the
 * update stored. Particle positions are relative to the eye, so RenderWeather moves the camera to
 * the origin, fills and draws the batch, then puts the camera back. Placement, respawning and the
 * choice of rain part share one random generator, so the draws made by one affect what the others
 * get.
 */
#include "render/UnitWeather.h"

#include <cmath>

#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitRecords.h"
#include "base/UnitSettings.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawStates.h"
#include "render/UnitMeshSlots.h"
#include "world/UnitTerrain.h"

TWeather Weather;  // the one weather instance
// Kinds 1 and 2 are rain and 3 is snow; with any other value nothing moves and nothing is drawn.
uint8_t WeatherKind = 0;
float WeatherMinDistance = 0;

namespace {

using RS = RenderStateId;
using TSS = TextureStageStateId;

// What the weather draws over: nothing before it sets these, so it sets them itself.
const auto WeatherEntryStates = JoinStates(
    std::array{RenderState(RS::ZFunc, CompareFunc::LessEqual), RenderState(RS::AlphaBlendEnable, 1),
               RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
               RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha), RenderState(RS::AlphaTestEnable, 1),
               RenderState(RS::AlphaRef, 128), RenderState(RS::CullMode, CullModeType::CW)},
    StageOps(0, TextureOp::Modulate, TextureArg::Current, TextureOp::SelectArg1, TextureArg::Current),
    std::array{SamplerState(0, SamplerStateId::AddressU, TextureAddress::Wrap),
               SamplerState(0, SamplerStateId::AddressV, TextureAddress::Wrap),
               SamplerState(1, SamplerStateId::AddressU, TextureAddress::Wrap),
               SamplerState(1, SamplerStateId::AddressV, TextureAddress::Wrap),
               StageState(0, TSS::TexCoordIndex, 0), StageState(0, TSS::TextureTransformFlags, 0),
               StageState(1, TSS::TexCoordIndex, 1), StageState(1, TSS::TextureTransformFlags, 0)});

// Rain is drawn over everything; snow is hidden behind the scene.
constexpr DeviceStateType RainStates[] = {RenderState(RS::ZWriteEnable, 0),
                                          RenderState(RS::ZFunc, CompareFunc::Always),
                                          RenderState(RS::AlphaBlendEnable, 1),
                                          RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
                                          RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha),
                                          RenderState(RS::AlphaTestEnable, 0)};
// Depth writes stay off because the flakes are blended and come in no sorted order; with writes
// on, a near flake drawn first would cut out those behind it.
constexpr DeviceStateType SnowStates[] = {RenderState(RS::ZWriteEnable, 0),
                                          RenderState(RS::ZFunc, CompareFunc::Less),
                                          RenderState(RS::AlphaBlendEnable, 1),
                                          RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
                                          RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha),
                                          RenderState(RS::AlphaTestEnable, 0)};
// These are fixed values, not a saved copy of what was set earlier. The cull mode, alpha reference
// and stage settings from WeatherEntryStates stay as the weather left them.
constexpr DeviceStateType WeatherExitStates[] = {RenderState(RS::ZWriteEnable, 1),
                                                 RenderState(RS::ZFunc, CompareFunc::Less),
                                                 RenderState(RS::AlphaBlendEnable, 0),
                                                 RenderState(RS::SrcBlend, BlendFactor::SrcAlpha),
                                                 RenderState(RS::DestBlend, BlendFactor::InvSrcAlpha),
                                                 RenderState(RS::AlphaTestEnable, 0)};

bool IsRain(uint8_t kind) { return kind == 1 || kind == 2; }

// Keeps particles out of an upright cylinder around the eye; height plays no part. With a minimum
// of 3, a particle at x 3, z 4 is 5 away and is kept, while one at x 1, z 2 is skipped. A minimum
// of 0 or less turns the test off.
bool FarEnoughFromAxis(const Vector3Type& p) {
    return WeatherMinDistance <= 0 || std::sqrt(p.x * p.x + p.z * p.z) >= WeatherMinDistance;
}

// A negative result is passed on unmarked, and RenderWeather then skips that kind of weather.
int32_t TakeSlot() {
    const int32_t slot = AllocMeshSlot();
    if (slot >= 0) MeshSlotTable[slot] = true;
    return slot;
}

}  // namespace

// Dropping 8 bits of a 32-bit draw leaves 24, which a float holds exactly, so the result runs from
// 0 up to but not including 1. The largest draw gives 16777215 / 16777216.
float TWeather::Uniform() { return float(random_() >> 8) * (1.0f / 16777216.0f); }
// Maps the draw onto -a up to just below a: 0.75 gives 0.5 * a.
float TWeather::Symmetric(float a) { return (Uniform() * 2 - 1) * a; }

// The box is centred in x and y but runs only forward in z, since rain is drawn with the eye at
// the origin looking along +z.
Vector3Type TWeather::NewDrop() {
    const float x = Symmetric(RainBoxHalfWidth), y = Symmetric(RainBoxHalfWidth);
    return {x, y, Uniform() * RainBoxDepth};
}

// Assigning fresh particles also returns their other fields, such as Active, to their defaults.
// Flakes fill a box on all sides of the eye, because the snow view can turn.
void TWeather::PlaceAll() {
    Drops.assign(RainCount, WeatherParticleType{});
    for (WeatherParticleType& d : Drops) d.Position = NewDrop();
    Flakes.assign(SnowCount, WeatherParticleType{});
    for (WeatherParticleType& f : Flakes) {
        const float x = Symmetric(SnowBoxX), y = Symmetric(SnowBoxY);
        f.Position = {x, y, Symmetric(SnowBoxZ)};
    }
}

void TWeather::InitWeather() {
    WeatherKind = 0;
    PlaceAll();
    RainModel = Mesh.LoadMeshFile(MeshSystemFolder + "SkyRain.fmx", TextFileSeed, /*loadAnew=*/false);
    // A model that fails to load leaves a negative number, which RenderWeather tests before
    // drawing.
    if (RainModel >= 0) {
        Mesh.ScaleMesh(RainModel, Vector3(0.04f, 0.6f, 0.04f), {.Mode = 1});
        Mesh.SetMeshSwappable(RainModel, false);
    }
    RainSlot = TakeSlot();
    SnowModel = Mesh.LoadMeshFile(MeshSystemFolder + "SkySnow.fmx", TextFileSeed, /*loadAnew=*/false);
    if (SnowModel >= 0) Mesh.SetMeshSwappable(SnowModel, false);
    SnowSlot = TakeSlot();
    LastCameraPosition = {0, 0, 0};
}

// The generator runs on without a new seed, so the new layout differs from the last; the weather
// kind is kept.
void TWeather::ResetWeather() { PlaceAll(); }

void TWeather::SetWeatherKind(uint8_t kind) { WeatherKind = kind; }

// Existing particles stay where they are; the seed shows only in later draws.
void TWeather::SeedWeather(uint32_t seed) { random_.seed(seed); }

void TWeather::UpdateWeather() {
    const Vector3Type E = Camera.GetCameraPosition();
    // Taken before the early return below, so that time spent under water does not build up into
    // one large jump of the flakes afterwards.
    Movement = {E.x - LastCameraPosition.x, 0, E.z - LastCameraPosition.z};
    LastCameraPosition = E;
    HeightAboveGround = E.y - GetGroundHeight(E.x, E.z);
    // Under water or deep under the ground the particles freeze where they are.
    if (!(HeightAboveGround > WeatherMinimumHeight && E.y > WaterLevel)) return;
    const float dt = FrameStep();
    if (IsRain(WeatherKind)) {
        for (WeatherParticleType& d : Drops) {
            Vector3Type& p = d.Position;
            p.y -= RainFallSpeed * dt;
            if (p.x < -RainBoxHalfWidth) {
                p.x = RainBoxHalfWidth;
                p.y = Symmetric(RainBoxHalfWidth);
                p.z = Uniform() * RainBoxDepth;
            }
            if (p.x > RainBoxHalfWidth) {
                p.x = -RainBoxHalfWidth;
                p.y = Symmetric(RainBoxHalfWidth);
                p.z = Uniform() * RainBoxDepth;
            }
            // A drop that leaves the box starts again anywhere in it, not only at the top.
            if (p.y < -RainBoxHalfWidth) p = NewDrop();
            if (p.y > RainBoxHalfWidth) p = NewDrop();
            if (p.z < 0) p = NewDrop();
            if (p.z > RainBoxDepth) p = NewDrop();
        }
    } else if (WeatherKind == 3) {
        for (WeatherParticleType& f : Flakes) {
            Vector3Type& p = f.Position;
            p.y -= SnowFallSpeed * dt;
            // The box travels with the eye, so flakes are shifted against its movement: when the
            // eye moves towards +x they slide towards -x.
            p.x -= Movement.x * SnowDriftFactor;
            p.z -= Movement.z * SnowDriftFactor;
            // A flake leaving one side enters at the opposite one with a new z, which keeps the
            // density even without repeating the same pattern.
            if (p.x < -SnowBoxX) {
                p.x = SnowBoxX;
                p.z = Symmetric(SnowBoxZ);
            } else if (p.x > SnowBoxX) {
                p.x = -SnowBoxX;
                p.z = Symmetric(SnowBoxZ);
            }
            if (p.y < -SnowBoxY || p.y > SnowBoxY) {  // again in the top quarter of the box
                p.x = Symmetric(SnowBoxX);
                // A draw of 0 gives SnowBoxY and 0.5 gives 0.875 * SnowBoxY, so flakes re-enter at
                // slightly different heights and not as a sheet.
                p.y = SnowBoxY * (1 - 0.25f * Uniform());
                p.z = Symmetric(SnowBoxZ);
            }
            // Only x and z are drawn again; the height is kept, so the flake goes on falling from
            // where it was.
            if (p.z < -SnowBoxZ || p.z > SnowBoxZ) {
                p.x = Symmetric(SnowBoxX);
                p.z = Symmetric(SnowBoxZ);
            }
        }
    }
}

void TWeather::RenderWeather() {
    if (!D3DDevice) return;
    Vector3Type E, D, U;
    E = Camera.GetCameraPosition();
    Camera.GetCameraDirection(D, U);
    if (!(HeightAboveGround > WeatherMinimumHeight && E.y > WaterLevel)) return;
    const bool rain = IsRain(WeatherKind), snow = WeatherKind == 3;
    if (!rain && !snow) return;
    TDrawDevice& d = *D3DDevice;
    const Vector3Type origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    try {
        ApplyDeviceStates(d, WeatherEntryStates);
        Light.DisableLighting();
        Camera.SetCameraPosition({0, 0, 0});
        if (rain && RainModel >= 0 && RainSlot >= 0) {
            // Rain is always viewed straight ahead, so its box stays in front of the eye whatever
            // the heading. Only the pitch shows, through the lean: a level view gives (0, 0, 1),
            // while D.y of -0.5 gives about (0, 0.71, 0.71).
            Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
            Mesh.ResetBatch(RainSlot);
            // The streaks lean with the view's pitch.
            const Vector3Type lean = VectorNormalize(Vector3(0, -D.y, 0.5f));
            const int32_t parts = Mesh.GetPartCount(RainModel);
            for (int32_t part = 1; part < parts; ++part)
                Mesh.PrepareBatchPart(RainModel, part, origin, lean, up);
            // With a single part there is nothing to choose from, and the remainder below would
            // divide by zero.
            if (parts > 1)
                for (const WeatherParticleType& drop : Drops) {
                    if (!drop.Active || !FarEnoughFromAxis(drop.Position)) continue;
                    // Picks among parts 1 to parts - 1, leaving out part 0. With 4 parts a draw of
                    // 0.7 gives 2.1, cut to 2, so part 3. The pick is made anew for each drop on
                    // every draw.
                    const int32_t part = 1 + int32_t(Uniform() * float(parts - 1)) % (parts - 1);
                    const Vector3Type& p = drop.Position;
                    Mesh.AddBatchPart(RainSlot, RainModel, part, {},
                                      {.At = p,
                                       .Colour = RainColor,
                                       .Scale = Vector3(RainDropScale, RainDropScale, RainDropScale)});
                }
            // Must follow WeatherEntryStates, whose depth and alpha test settings it overrides,
            // and come before the batch is drawn.
            ApplyDeviceStates(d, RainStates);
            Mesh.DrawBatch(RainSlot, origin, forward, up, /*upload=*/true, /*textureObject=*/0);
            ApplyDeviceStates(d, WeatherExitStates);
        } else if (snow && SnowModel >= 0 && SnowSlot >= 0) {
            const Vector3Type look = VectorNormalize(D);
            // Unlike rain, snow uses the real view direction, so turning the eye looks around
            // inside the flake box.
            Camera.SetCameraDirection(look, {0, 1, 0});
            Mesh.ResetBatch(SnowSlot);
            const int32_t parts = Mesh.GetPartCount(SnowModel);
            for (int32_t part = 1; part < parts; ++part)
                Mesh.PrepareBatchPart(SnowModel, part, origin, look, up);
            for (const WeatherParticleType& flake : Flakes) {
                if (!flake.Active || !FarEnoughFromAxis(flake.Position)) continue;
                const Vector3Type& p = flake.Position;
                Mesh.AddBatchPart(SnowSlot, SnowModel, 1, {},
                                  {.At = p,
                                   .Colour = SnowColor,
                                   .Scale = Vector3(SnowFlakeScale, SnowFlakeScale, SnowFlakeScale)});
            }
            ApplyDeviceStates(d, SnowStates);
            Mesh.DrawBatch(SnowSlot, origin, forward, up, /*upload=*/true, /*textureObject=*/0);
            ApplyDeviceStates(d, WeatherExitStates);
        }
    } catch (...) {
        // a failure ends the weather for this frame only
    }
    // Placed after the catch so that the real camera returns even when drawing fails; the early
    // returns above happen before the camera is touched.
    Camera.SetCameraPosition(E);
    Camera.SetCameraDirection(D, U);
}

// The -1 values keep RenderWeather from drawing until InitWeather has run again, and the fixed
// seed makes the next placement repeatable.
void TWeather::Reset() {
    Drops.clear();
    Flakes.clear();
    RainModel = RainSlot = SnowModel = SnowSlot = -1;
    LastCameraPosition = Movement = {0, 0, 0};
    HeightAboveGround = 0;
    random_.seed(1);
    WeatherKind = 0;
    WeatherMinDistance = 0;
}
