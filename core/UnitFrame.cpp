// GameFrame, StopGame and the order of UpdateGame's eighteen steps. The steps that are
// more than a call live in UnitFrame_Tick.cpp (clocks, schedules, the player's needs,
// fire damage) and UnitFrame_World.cpp (guide, messages, sky, sway).
#include "core/UnitFrame.h"

#include <algorithm>
#include <iterator>
#include <random>

#include "audio/UnitSound.h"
#include "core/UnitFrame_State.h"
#include "core/UnitFrame_local.h"
#include "base/UnitGlobal.h"
#include "base/UnitRandom.h"
#include "core/UnitMenu.h"
#include "base/UnitUtils.h"
#include "game/UnitGameUpdate.h"
#include "game/UnitPlayer.h"
#include "game/UnitStateReport.h"
#include "graphics/UnitMesh.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformTime.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"

float WavePhase = 0, ObjectAnimClockA = 0, ObjectAnimClockB = 0, WaterFrameClock = 0, FxFrameClock = 0,
      FxFrame2Clock = 0;
int32_t WaterFrame = 0, FxFrame = 0, FxFrame2 = 0;
float SlowCycle = 0, FastCycle = 0, CameraShake = 0, WaterBuiltPhase = 0;
LightFlickerType LightFlickers[2];

int32_t SkyFrom = 0, SkyTo = 0;
uint8_t SkyFromWeather = 0, SkyToWeather = 0;
float SkyChangeTimer = 0, SkyBlend = 0, SkyBlendRate = 0;
float SkyLightFactor[3] = {1, 1, 1};
float SkyWindDirection[2] = {0, 0};
MapObjectItemType SkyObject;

int32_t HelpInstance = -1, HelpCharacter = -1;
bool HelpCalled = false, HelpGuiding = false, HelpSuppressed = false;
float HelpHeight = 0, HelpBaseHeight = 0;
Vector3Type HelpTarget;
bool HelpTargetIsItem = false;
int32_t HelpTargetRow = -1;

namespace {

FrameClockFunction FrameClock = nullptr;

uint32_t ReadFrameClock() { return FrameClock ? FrameClock() : PlatformTicks(); }

// Milliseconds between two clock readings, either way round; a wrap of the 32-bit
// clock counts as the short distance across it.
uint32_t ClockDistance(uint32_t now, uint32_t before) {
    const int32_t d = static_cast<int32_t>(now - before);
    return d < 0 ? static_cast<uint32_t>(-static_cast<int64_t>(d)) : static_cast<uint32_t>(d);
}

}  // namespace

void SetFrameClock(FrameClockFunction clock) { FrameClock = clock; }
float FrameStep() { return TimeScale / static_cast<float>(NominalFrameRate); }

void ResetFrame() {
    FrameClock = nullptr;
    SetScheduleScriptRunner(nullptr);
    SeedFrameRandom(1);

    WavePhase = ObjectAnimClockA = ObjectAnimClockB = WaterFrameClock = FxFrameClock = FxFrame2Clock = 0;
    WaterFrame = FxFrame = FxFrame2 = 0;
    SlowCycle = FastCycle = CameraShake = WaterBuiltPhase = 0;
    for (LightFlickerType& flicker : LightFlickers) flicker = LightFlickerType{};

    SkyFrom = SkyTo = 0;
    SkyFromWeather = SkyToWeather = 0;
    SkyChangeTimer = SkyBlend = SkyBlendRate = 0;
    std::fill(std::begin(SkyLightFactor), std::end(SkyLightFactor), 1.0f);
    SkyWindDirection[0] = SkyWindDirection[1] = 0;
    SkyObject = MapObjectItemType{};

    HelpInstance = HelpCharacter = -1;
    HelpCalled = HelpGuiding = HelpSuppressed = false;
    HelpHeight = HelpBaseHeight = 0;
    HelpTarget = Vector3Type{};
    HelpTargetIsItem = false;
    HelpTargetRow = -1;
}

namespace {

constexpr DeviceStateType SamplerLinear(int32_t sampler, SamplerStateId state) {
    return SamplerState(sampler, state, TextureFilter::Linear);
}

}  // namespace

const DeviceStateType FixedDeviceStates[FixedDeviceStateCount] = {
    SamplerLinear(0, SamplerStateId::MinFilter),
    SamplerLinear(0, SamplerStateId::MagFilter),
    SamplerLinear(0, SamplerStateId::MipFilter),
    SamplerLinear(1, SamplerStateId::MinFilter),
    SamplerLinear(1, SamplerStateId::MagFilter),
    SamplerLinear(1, SamplerStateId::MipFilter),
    RenderState(RenderStateId::ZEnable, DepthBufferMode::UseW),
    RenderState(RenderStateId::ZFunc, CompareFunc::Less),
    RenderState(RenderStateId::AlphaRef, 0),
    RenderState(RenderStateId::AlphaFunc, CompareFunc::Greater),
    RenderState(RenderStateId::AlphaTestEnable, 1),
    RenderState(RenderStateId::FillMode, FillModeType::Solid),
    RenderState(RenderStateId::ShadeMode, ShadeModeType::Gouraud),
    {DeviceStateKind::Owner, 0, 0, 1},  // the mesh engine's shading limit
    RenderState(RenderStateId::CullMode, CullModeType::CW),
    RenderState(RenderStateId::AlphaBlendEnable, 0),
    RenderState(RenderStateId::SrcBlend, BlendFactor::SrcColor),
    RenderState(RenderStateId::DestBlend, BlendFactor::InvSrcColor),
    RenderState(RenderStateId::SpecularEnable, 0),
    RenderState(RenderStateId::BlendFactor, 0xFFFFFFFFu),
};

void SetFixedDeviceStates(TDrawDevice* device) {
    if (device) ApplyDeviceStates(*device, FixedDeviceStates);
    for (const DeviceStateType& fixed : FixedDeviceStates)
        if (fixed.Kind == DeviceStateKind::Owner) Mesh.SetShadingLimit(static_cast<int32_t>(fixed.Value));
}

void StopGame() {
    DeviceReady = false;
    Sound.StopAllSounds();
    Sound.ShutdownSound();
}

void GameFrame() {
    if (!DeviceReady || !WorldLoaded) return;
    try {
        if (QuitRequested) {
            StopGame();
            PlatformShutdown(0);
            return;
        }
        if (ClockDistance(ReadFrameClock(), LastFrameTime) < 1) return;

        PlatformGetCursorPos(MouseX, MouseY);

        const uint32_t elapsed = ClockDistance(ReadFrameClock(), LastFrameTime);
        LastFrameTime = ReadFrameClock();
        // A zero distance (a clock that stood still between the readings) counts as no
        // measurement: one nominal frame.
        const float fps = elapsed > 0 ? 1000.0f / static_cast<float>(elapsed) : 0.0f;
        TimeScale = fps > 0 ? static_cast<float>(NominalFrameRate) / fps : 1.0f;
        if (TimeScale > 4.0f) TimeScale = 4.0f;

        try {
            UpdateGame();
        } catch (...) {
            // The rest of this frame's tick is lost; the next frame runs normally.
        }

        if (MouseButton != 2) MouseButton = 0;
        KeyDownTable[KeyMouseLeft] = false;
        KeyDownTable[KeyMouseMiddle] = false;
        MouseClickCount = 0;

        SetFixedDeviceStates(D3DDevice);

        ++FrameCounter;
        if (FrameCounter > 1000000) FrameCounter = 0;
        RecordStateReportFrame(FrameCounter);

        try {
            RenderFrame();
        } catch (...) {
            // The frame's drawing ends here; ageing and the next frame go on.
        }

        AgeRegionCache();
        Mesh.AgeTextures();
        Mesh.AgeMeshes();
    } catch (...) {
        WriteEngineLog("");
    }
}

void UpdateGame() {
    const float dt = FrameStep();

    Sound.LoopMusic();
    UpdateFrameClocks(dt);
    UpdateGameClock(dt);
    GameJustLoaded = false;
    UpdateSchedules(dt);
    UpdatePlayerNeeds(dt);
    UpdateFireDamage(dt);

    if (GameEnded) {
        if (LastKey > 0) QuitRequested = true;
        return;
    }

    UpdateGuide(dt);
    UpdateMessages(dt);
    UpdateSkyDrift(dt);
    UpdateSkyChange(dt);
    Weather.UpdateWeather();
    RunTextEntry();
    if (WaterInView && WavePhase != WaterBuiltPhase) {
        WaterBuiltPhase = WavePhase;
        BuildWaterMesh(WavePhase);
    }
    UpdateSway();
    if (ProgramMode == ProgramModeRunning) {
        if (!MainMenuShown && !ScriptMenuShown) {
            if (RenderGroup[2]) UpdateObjects();
            if (RenderGroup[1]) UpdateAnimals();
            if (RenderGroup[0]) UpdateCharacters();
        }
        UpdatePlayer(CameraDistance);
    }
    RunMenuClicks();
}
