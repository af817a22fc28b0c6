/*
 * Brings the program's state back to its start by running the units' own resets one after another
 * in a fixed order. Whatever holds device objects lets go of them first; the calls then go down
 * through the core, game, script, data, render and world folders to audio, graphics and base. The
 * function keeps no state and reports nothing, so the order of the calls is all it decides. A new
 * reset belongs in the group of its folder.
 */
#include "core/UnitResetAll.h"

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Resets.h"
#include "base/UnitRecords.h"
#include "base/UnitUtils.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "core/UnitStartDialog.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitStartup.h"
#include "data/UnitStartupReport.h"
#include "data/UnitWorldFile.h"
#include "game/UnitPlayer.h"
#include "game/UnitStateReport.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "render/UnitCharacterDraw.h"
#include "render/UnitFXDraw.h"
#include "render/UnitFont.h"
#include "render/UnitFrameState.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitObjectDraw.h"
#include "render/UnitQuestLog.h"
#include "render/UnitRegionCache.h"
#include "render/UnitRender.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitShadowMap.h"
#include "render/UnitShadowPass.h"
#include "render/UnitSky.h"
#include "render/UnitText.h"
#include "render/UnitVisibility.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "script/UnitEvents.h"
#include "script/UnitScriptLoader.h"
#include "script/UnitScriptRun.h"
#include "script/UnitTalk.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"
#include "world/UnitWorldClocks.h"

void ResetAllUnits() {
    // What the units made on the device goes first, while the tables that name it still
    // hold it.
    ResetRegionCache();
    ClearRegionCacheAndSlots();
    ReleaseRenderTargets();
    ResetMesh();
    ResetModel();
    ReleaseSpriteObject();

    // Then from the top down: a lower unit's start values stand over whatever a higher
    // unit's reset passed through it (the player's records a new game gives, say).
    ResetFrame();
    ResetInput();
    // Gives back the form and the dialog's results, but not the folder names that FormCreate
    // derives from the caption. A run started after this has to call SetupFolders and FormCreate
    // again, in that order, as ProgramEntry does.
    ResetStartDialog();

    ResetPlayerControllerState();
    ResetStateReport();

    ResetScriptLoader();
    ResetScriptRuns();
    ResetEvents();
    ResetTalk();

    ResetCatalogueModels();
    ResetStartupReport();
    ResetStartup();
    ResetWorldFile();
    // Sets KillAtWriteStep to 0. A run that set the killed-save hook would otherwise let the next
    // run's first long enough file write end the process.
    ResetBinaryFile();

    ResetRenderState();
    ResetFXTextures();
    ResetFXDraw();
    ResetFont();
    ResetSky();
    ResetWater();
    ResetHud();
    ResetTextQueue();
    ResetInterface();
    ResetQuestLog();
    ResetLoadingScreen();
    ResetObjectDraw();
    ResetCharacterDraw();
    ResetVisibility();
    ResetShadowMap();
    ResetShadowPass();
    ResetRenderPasses();
    Weather.Reset();

    ResetGrid();
    ResetDayTime();
    ResetWorldClocks();
    ResetEffects();
    ResetGuide();
    ResetCameraControl();

    ResetSound();
    ResetFixedSounds();
    ResetCamera();
    ResetLight();

    ResetRecords();
    ResetUtils();
    ResetGlobalState();
}
