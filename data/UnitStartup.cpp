// The start-up loader: the one routine that turns a fresh device into a running game.
// It runs in twelve phases, in this order; a loading screen with the progress bar (0 to
// 100 in steps of 10) follows each phase (the three catalogue phases show the step of the
// phase before them as they begin, so start-up itself shows only the others). Nothing here catches: a missing mandatory file
// ends start-up with its LoadError. DeviceReady and WorldLoaded are set only at the very
// end, so a frame callback during the logo waits finds the game not yet running.
#include "data/UnitStartup.h"

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Flags.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Menus.h"
#include "base/UnitGlobal_Messages.h"
#include "base/UnitGlobal_Player.h"
#include "base/UnitGlobal_Screen.h"
#include "base/UnitGlobal_Script.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitHandIn.h"
#include "base/UnitRandom.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "data/UnitCatalogues.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitFixedResources.h"
#include "data/UnitQuestFile.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitSaveSlots.h"
#include "data/UnitStartupReport.h"
#include "data/UnitStartupScene.h"
#include "data/UnitWorldFile.h"
#include "data/UnitWorldReset.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformTime.h"
#include "render/UnitFont.h"
#include "render/UnitHud.h"
#include "render/UnitInterface.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitQuestLog.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitText.h"
#include "render/UnitWater.h"
#include "render/UnitWeather.h"
#include "world/UnitCameraControl.h"
#include "world/UnitDayTime.h"
#include "world/UnitEventHooks.h"
#include "world/UnitGrid.h"
#include "world/UnitGuide.h"

#include <chrono>

SoundOutputMode StartupSoundOutput = SoundOutputMode::Device;

void ResetStartup() { StartupSoundOutput = SoundOutputMode::Device; }
ScriptFolderLoaderType StartupScriptLoader = nullptr;

static void LoadScriptFolder(const std::string& folder) {
    if (!StartupScriptLoader) UnsetHandInCalled("StartupScriptLoader");
    StartupScriptLoader(folder);
}

// A run with a constant frame time is a reproducible run (screenshots, recorded checks): its
// random numbers start from a fixed seed.
static uint32_t ClockSeed() {
    if (PlatformConstantFrameTime() != 0) return 1;
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ PlatformTicks();
}

SoundOutputMode StartupSoundOutputMode() {
    return PlatformConstantFrameTime() != 0 ? SoundOutputMode::DeviceLess : StartupSoundOutput;
}

// 1. Everything before the first loading screen.
static void Preamble() {
    PlatformShowCursor(false);  // the game draws its own
    SystemSettings.SKYBEGIN = 0;
    SeedFrameRandom(ClockSeed());
    LastFrameTime = PlatformTicks();
    ClearEngineLog();

    ScreenWidth = 1024;
    ScreenHeight = 768;
    TextureInfoType backBuffer;
    if (D3DDevice && D3DDevice->GetTextureInfo(D3DDevice->GetBackBuffer(), backBuffer) &&
        backBuffer.width > 0) {
        ScreenWidth = backBuffer.width;
        ScreenHeight = backBuffer.height;
    }
    CursorHomeX = ScreenWidth / 2;
    CursorHomeY = ScreenHeight / 2;
    ShadowLevel = 8;

    Sound.InitSound(StartupSoundOutputMode());
    Sound.LoadSoundBank(AmbientBank, SoundFolder + "Ambient.snd");
    Sound.LoadSoundBank(FXBank, SoundFolder + "FX.snd");

    BuildKeyNameTable();
    ResetTextQueue();  // the text queue and its counters start empty
    ResetQuestLog();
    ResetHud();
    LoadFontGlyphs(TextureSystemFolder + "Font.dat");
    if (D3DDevice) {
        D3DDevice->SetViewport(ViewportType{0, 0, ScreenWidth, ScreenHeight, 0.0f, 1.0f});
        D3DDevice->SetRenderState(RenderStateId::Ambient, 0x00FFFFFFu);
    }
    const uint32_t fog = SystemSettingsType{}.FOGCOLOR;  // the default; the frame recomputes it
    FogColorBytes[0] = uint8_t(fog >> 16);
    FogColorBytes[1] = uint8_t(fog >> 8);
    FogColorBytes[2] = uint8_t(fog);
    SystemSettings.KEYWEAPONUSE = 32;  // space, unless the settings name another key
    LoadSystemInfo(/*Reload=*/false);

    LoadStartupPictures();
    Camera.InitCameras(2, /*apply=*/true, 0.8f * SystemSettings.VIEWDISTMAX * 4.0f);
    Camera.ApplyGammaRamp();
    ShowLogoScreens();
}

// 3. Lights, fog, camera, weather, interface, fixed models, clock and slot pools.
static void SceneSetup() {
    const SystemSettingsType& s = SystemSettings;
    Light.InitLights();
    Light.EnableLighting();
    Light.SetLightLevels({.DiffuseFactor = s.LIGHTFACTOR[0], .AmbientFactor = s.LIGHTFACTOR[1]});
    Camera.SetFogColor(FogColorBytes[0], FogColorBytes[1], FogColorBytes[2]);
    Camera.SetFogRange(0.6f * s.VIEWDISTMAX, 0.85f * s.VIEWDISTMAX, s.FOGDENSITYMIN);
    Camera.SetCameraIndex(0);
    Camera.SetCameraNear(0.01f);
    Camera.SetCameraFov(1.0472f, float(ScreenHeight) / float(ScreenWidth));
    Camera.SetCameraPosition({0, 0, 0});
    Camera.SetCameraDirection({0, 0, 1}, {0, 1, 0});
    LoadInterfaceResources();
    CameraDistance = s.CAMERAWALKHEIGHT;  // the raw value: the second settings pass scales it
    SetTimeOfDay(/*force=*/true, 12.0f);
    UpdateSceneLight();
    HideHealthBar();  // no health bar, of a character or an object
    MusicVolume = 100;  // the second settings pass may change it
    ShadowAlpha = s.SHADOWALPHA;
    SunUpdateTimer = 0;
    ClearRegionCacheAndSlots();
    TakeFixedBatchSlots();
    // After the pools are cleared: the rain and the snow take their batch slots beside the
    // water's and the text's.
    Weather.InitWeather();
    Weather.ResetWeather();
    Weather.SetWeatherKind(0);
}

// 10. Conversation, player, guide, camera and scene state.
static void PlayState() {
    TalkState = TalkDataType{};
    PlayerVehicle.MainObject = -1;
    PlayerVehicle.Blocked = false;
    PlayerVehicle.Speed = PlayerVehicle.Steer = 0;
    PlayerVehicle.MovedObject = -1;
    PlayerPanels.TradePartner = -1;
    PlayerPanels.InventoryShown = PlayerPanels.ExchangeShown = PlayerPanels.StatisticsShown =
        PlayerPanels.QuestShown = false;
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
    ResetPlayerState();            // load, save and best-score switches on, map panel hidden, money 0
    SystemSettings.GPSKEY = true;  // the second settings pass may change it
    PlayerPointer.UseTargetKind = 0;
    PlayerPointer.UseTargetName.clear();
    PlayerPanels.InventoryScroll = PlayerPanels.InventorySelected = PlayerPanels.ExchangeScroll =
        PlayerPanels.ExchangeSelected = 0;
    FatigueEnabled = HungerEnabled = true;

    LoadHelpDirMesh();
    HelpCharacter = HelpInstance = -1;
    HelpSuppressed = HelpCalled = false;
    HelpHeight = 12.0f;
    HelpTarget = Vector3Type{0, 0, 0};
    HelpGuiding = false;

    CameraPositionMode = CameraLookMode = 0;
    CameraTarget = CameraTargetPart = CameraTargetPoint = CameraLookTarget = -1;
    ViewMode = SavedViewMode = 0;

    ShadowGroupAny = MirrorEnabled = SunEnabled = SunFlareEnabled = GroundEnabled = true;
    CameraCollisionEnabled = true;
}

void LoadGameData(StartupEnd end) {
    BeginStartupReport();
    Preamble();
    DrawLoadingScreen(0);

    // 2. The texture system and the interface textures.
    LoadTextureSystem();
    DrawLoadingScreen(10);

    SceneSetup();
    DrawLoadingScreen(20);

    // 4. The render targets and the wobble quad.
    CreateRenderTargets();
    DrawLoadingScreen(30);

    // 5. Quests (optional), sky and water. Its progress step 40 is the first thing the
    //    catalogue phase draws, as each catalogue phase draws the step of the phase before.
    LoadQuestFile(ScriptFolder + "Quest.scr");
    LoadSkyAndWater();

    // 6. The ground, object, item, effect, sound and sky catalogues (progress 40 first).
    LoadWorldCatalogues();
    // 7. The character part catalogues and the animal catalogue (progress 50 first).
    LoadCharacterCatalogues();
    // 8. Model fitting and the character list (progress 60 first).
    FinishCharacterCatalogues();
    DrawLoadingScreen(70);

    // 9. The first script pass: the common scripts.
    LoadScriptFolder("");
    DrawLoadingScreen(80);

    // 10. Fixed sounds, play state, view rings, the font and the dialogue panels.
    FindFixedSounds();
    PlayState();
    BuildViewRings();
    LoadFontTextureAndPanels();
    DrawLoadingScreen(90);

    // 11. Save slots, the 2D menu, best scores, the world reset and the second settings
    //     pass (WAVEGROUP acts only on the first).
    // A save or data file whose write was killed left its temporary file: never a slot.
    RemoveStaleTemporaryFiles(SaveFolder);
    if (UserSaveFolder != SaveFolder) RemoveStaleTemporaryFiles(UserSaveFolder);
    LoadSaveSlotHeaders();
    Menu2DCurrent = -1;
    Menu2DSet = 0;
    Menu2DFading = false;
    Menu2DFadeTime = 0;
    Menu2DFadeDuration = 1.0f;
    Menu2DOffsets[0] = Menu2DOffsets[1] = 0;
    Menu2DShown = false;
    Menu2DBackColor = 0xFF000000u;
    LoadTopScores();
    ResetWorld();
    LoadSystemInfo(/*Reload=*/true);
    DrawLoadingScreen(100);

    // 12. Start of the game.
    ReleaseStartupPictures();
    ProgramMode = ProgramModeRunning;
    GameInProgress = false;
    ClearInputState();
    const std::string mapPath = MapFolder + "Game.map";
    LoadWorld(mapPath, /*mode=*/0, /*slot=*/-1);
    LoadScriptFolder("");
    LoadScriptFolder("Game");  // the map's own folder over the common scripts
    HelpSuppressed = !SystemSettings.HELPENABLED;
    if (end == StartupEnd::NewGame) RaiseGlobalScriptEvent(GlobalEventNew);
    GameInProgress = true;
    GameEnded = false;
    QuitRequested = false;  // a failed first map never ends the program
    ViewDistance = SystemSettings.VIEWDISTMAX;
    NearObjectDistance = 40.0f;
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 1;
    ShownSchedule = -1;
    FrameCounter = 0;
    DeviceReady = WorldLoaded = true;  // from the next frame on, GameFrame updates and draws
    SeedFrameRandom(ClockSeed());
    EndStartupReport();
}
