// Every unit that start-up fills put back to its program-start state: what a test or a
// benchmark does before starting the game in-process again. No test framework here, so the
// benchmarks share it.
#pragma once

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "data/UnitCatalogueModels.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitFXDraw.h"
#include "render/UnitFont.h"
#include "render/UnitFrameState.h"
#include "render/UnitInterface.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitSky.h"
#include "render/UnitWeather.h"
#include "script/UnitEvents.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "platform/PlatformFiles.h"
inline void ResetStartupUnits() {
    ResetMesh();
    ResetModel();
    ResetCatalogueModels();
    ResetFXTextures();
    ResetSound();
    ResetGlobalState();
    ResetFrame();
    ResetInput();
    ResetLight();
    ResetCamera();
    ResetCameraControl();
    ResetFont();
    ResetInterface();
    // The view a script sets (VIEW's zoom and field of view, MASK, the fog, the view distance)
    // lives with the frame's state, which start-up does not touch: a run after one that
    // zoomed would start zoomed, its camera and pictures another game's.
    ResetRenderState();
    ResetSky();
    ResetFixedSounds();
    ResetPlayerState();
    ResetEvents();
    ResetDayTime();
    ResetEffects();  // the effects' own random numbers from their start seed, as at program start
    // Likewise the faces' blinks and mouths (their timers are saved with the characters) and
    // the weather's drops: left as an earlier test's frames drew them, an in-process run would
    // no longer be the program's run.
    ResetCharacterDraw();
    Weather.Reset();
    ClearRegionCacheAndSlots();
    ResetPathCache();
}
