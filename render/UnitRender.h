// The frame pipeline: RenderFrame draws one frame as a fixed sequence of 31 passes, from
// the camera and light set-up through the sky, the terrain, the world passes and the post
// effects to the 2D interface. What the set-up computes (the eye, the cell and region
// rectangles, the fog colour, the main target, the matrices) and the script-set view state
// are the frame's state (render/UnitFrameState.h), which the passes read; the later passes
// are functions of their own units, called here in order.
#pragma once

#include <cstdint>

#include "platform/DrawDevice.h"
#include "platform/DrawStates.h"
#include "render/UnitFrameState.h"

constexpr float SunUpdatePeriod = 0.5f;     // seconds between sun, moon and light camera updates
constexpr float LightVectorMinHeight = 20;  // the light vector is never lower
constexpr float UnderWaterFogEndFraction = 0.1f, UnderWaterFogDensity = 0.15f;
constexpr float WobbleCameraZ = -1.2f;
constexpr float WobbleAmplitude = 0.04f;

void RenderFrame();  // one frame, between scene begin and end
// The order of the sky and the ground when the ground is drawn, no 2D menu is shown and no
// object is drawn before everything. True (the default): the ground's opaque layer, then the
// sky behind it at the far end of the depth range, then the ground's blended layer, so the
// screen-filling blended sky layers are shaded only where they show. False: the sky first,
// the depth buffer cleared behind it, then both ground layers. The pixels are the same either
// way (tests draw the sample world both ways and compare them); the switch is for them.
extern bool SkyBehindGround;
// Sees the number (1..31) of every pass the frame runs, as it starts; tests follow the
// order and the gates with it. nullptr: none.
using FramePassObserver = void (*)(int32_t pass);
void SetFramePassObserver(FramePassObserver observer);
void ResetRenderPasses();  // the sky behind the ground, no pass observer
// The fixed device states every frame starts from, in the order they are set: sampler
// states of samplers 0 and 1, render states, and the mesh engine's shading limit (the
// block's one Owner row, its value the limit). The frame driver sets them before each frame;
// ResetRenderStates puts the same set back after SAVE and MENU.
constexpr int32_t FixedDeviceStateCount = 20;
extern const DeviceStateType FixedDeviceStates[FixedDeviceStateCount];
void SetFixedDeviceStates(TDrawDevice* device);  // the shading limit is set even without a device
void ResetRenderStates();                        // SetFixedDeviceStates(D3DDevice)
// After a frame's drawing was cut short by a fault: the back buffer and its depth surface
// bound again, the scissor and stencil tests a pass may have left on switched off, and the
// fixed device states set, so the frame presents the screen, not a target a pass had bound.
void RestoreFrameDevice();

// Steps of the frame that tests drive one by one.
void SetupFrameEye();      // pass 1
void UpdateLightCamera();  // pass 2
void SetupFrameTarget();   // pass 3
void ApplyFrameFog();      // pass 4's fog range
void SetFrameLights();     // pass 6
void DrawWobble();         // pass 24
void DrawViewOverlays();   // pass 26
