#include "base/UnitGlobal.h"

#include <algorithm>

void ResetGlobals() {
    for (SaveSlotType& slot : SaveSlots) slot = SaveSlotType{};
    for (TopScoreItemType& score : TopScores) score = TopScoreItemType{};
    for (MessageLineType& line : MessageList) line = MessageLineType{};
    MessageFade = 0;

    DeviceReady = WorldLoaded = QuitRequested = GameEnded = GameInProgress = GameJustLoaded = false;
    ProgramMode = 0;
    TimeScale = 1.0f;
    LastFrameTime = 0;
    FrameCounter = 0;

    std::fill(std::begin(KeyDownTable), std::end(KeyDownTable), false);
    for (std::string& name : KeyNameTable) name.clear();
    LastKey = 0;
    MouseButton = MouseClickCount = 0;
    MouseX = MouseY = CursorHomeX = CursorHomeY = 0;
    ClickConsumed = false;
    ScreenWidth = ScreenHeight = 0;
    CameraDistance = 2.0f * 0.2f;

    for (std::string* folder :
         {&ProgramFolder, &DataFolder, &MapFolder, &MenuFolder, &MeshFolder, &ScriptFolder, &SoundFolder,
          &MovieFolder, &TextureFolder, &SaveFolder, &UserBaseFolder, &UserFolder, &UserSaveFolder})
        folder->clear();
    AppFolderName = "AppFolder";

    WavePhase = ObjectAnimClockA = ObjectAnimClockB = WaterFrameClock = FxFrameClock = FxFrame2Clock = 0;
    WaterFrame = FxFrame = FxFrame2 = 0;
    SlowCycle = FastCycle = CameraShake = WaterBuiltPhase = 0;
    for (LightFlickerType& flicker : LightFlickers) flicker = LightFlickerType{};

    SkyFrom = SkyTo = 0;
    SkyFromWeather = SkyToWeather = 0;
    SkyChangeTimer = SkyBlend = SkyBlendRate = 0;
    std::fill(std::begin(SkyLightFactor), std::end(SkyLightFactor), 1.0f);
    SkyWindDirection[0] = SkyWindDirection[1] = 0;
    for (auto* list : {&SkyDayTextures, &SkyBackTextures, &SkyNightTextures, &MoonPhaseTextures})
        list->clear();

    TimeOfDay = LightTime = LastTimerTime = 0;
    MoonPhase = 0;
    TimeRunSpeed = 0.04f;
    std::fill(std::begin(DayLightFactors), std::end(DayLightFactors), 0.0f);
    ShadowAlpha = 0;
    LightSourceObject = -1;

    CameraPositionMode = CameraLookMode = 0;
    CameraTarget = CameraTargetPart = CameraTargetPoint = CameraLookTarget = -1;
    CameraOrbitDistance = CameraOrbitHeight = CameraOrbitAngle = CameraTurnSpeed = 0;
    CameraPointKind = CameraPointIndex = -1;
    StrategyYaw = StrategyPitch = StrategyYawMin = StrategyYawMax = StrategyPitchMin = StrategyPitchMax = 0;
    MouseLookSpeed = 1.0f;
    CameraShakeScale = 0.4f;
    CameraLookRamp = 0;
    CameraLookRate = 10.0f;
    PreviousCameraEye = PreviousCameraDirection = Vector3Type{};
    SunUpdateTimer = 0;
    std::fill(std::begin(StrategyBounds), std::end(StrategyBounds), 0.0f);
    StrategyBoundsSet = false;

    HelpInstance = HelpCharacter = -1;
    PlayerInstance = -1;
    HelpCalled = HelpGuiding = HelpSuppressed = false;
    HelpHeight = HelpBaseHeight = 0;
    HelpTarget = Vector3Type{};
    ResetTickAndMenuState();
}

void ResetGlobalState() {
    ResetWorldTables();
    ResetCatalogues();
    ResetScriptTables();
    ResetGlobals();
    ResetSystemSettings();
}
