#include "base/UnitGlobal.h"

#include <algorithm>
#include <cstring>

int32_t CellSizeX = 8, CellSizeZ = 8;
int32_t MapWidth = MaxMapSize, MapHeight = MaxMapSize;

// The grids are zero at program start and live in zero-filled storage: an untouched
// page costs no memory until a map is loaded.
GroundCellType GroundCellGrid[CellGridSize];
float GroundHeightGrid[CornerGridSize];
uint8_t GroundAlphaGrid[CornerGridSize];
uint32_t GroundColorGrid[CornerGridSize];

std::vector<ObjectItemType> GroundObjectList;
std::vector<ItemItemType> GroundItemList;
std::vector<AnimalItemType> GroundAnimalList;
std::vector<SkyItemType> GroundSkyList;
std::vector<GroundTextureItemType> GroundTextureList;
std::vector<GroundShadeItemType> GroundShadeList;
std::vector<GroundSoundItemType> GroundSoundList;
std::array<FXKindType, FXKindCount> FXKindList;
std::vector<CharacterItemType> CharacterList;
std::vector<CharacterMeshItemType> CharacterMeshHeadList, CharacterMeshBodyList, CharacterMeshLegsList;
std::vector<CharacterTextureItemType> CharacterTextureHeadList, CharacterTextureBodyList,
    CharacterTextureLegsList;
std::vector<HairMeshItemType> HairMeshList, MoustacheMeshList, BeardMeshList;
std::vector<HairTextureItemType> HairTextureList, MoustacheTextureList, BeardTextureList;
std::array<std::vector<CharacterArmorItemType>, ArmorSlotCount> CharacterArmorList;
std::vector<CharacterSwordItemType> CharacterSwordList;
std::vector<CharacterBowItemType> CharacterBowList;
std::vector<CharacterShieldItemType> CharacterShieldList;
std::vector<CharacterFishingRodItemType> CharacterFishingRodList;
std::vector<GroundQuestType> QuestList;

std::vector<MapObjectItemType> MapObjectList;
std::vector<MapItemItemType> MapItemList;
std::vector<MapFXItemType> MapFXList;
std::vector<MapSoundSourceItemType> MapSoundSourceList;
std::vector<MapAnimalItemType> MapAnimalList;
std::vector<CharacterInstanceType> MapCharacterList;
std::vector<MapGrounDensityItemType> MapGroundDensityList;
std::vector<ActiveObjectItemType> ActiveObjectList;
std::vector<MapItemItemType> StoredItemList;

// The index grids are never destroyed: the process's end frees them, and walking six
// million handles at every exit would cost more than a whole test program's start.
namespace {
union IndexGridStore {
    struct {
        IntegerListType Cells[6][CellGridSize];
        IntegerListType Regions[2][RegionGridSize];
    } Grids;
    constexpr IndexGridStore() : Grids() {}
    ~IndexGridStore() {}
};
IndexGridStore IndexGrids;
}  // namespace

IntegerListType (&MapObjectCells)[CellGridSize] = IndexGrids.Grids.Cells[0];
IntegerListType (&MapItemCells)[CellGridSize] = IndexGrids.Grids.Cells[1];
IntegerListType (&MapFXCells)[CellGridSize] = IndexGrids.Grids.Cells[2];
IntegerListType (&MapSoundSourceCells)[CellGridSize] = IndexGrids.Grids.Cells[3];
IntegerListType (&MapAnimalCells)[CellGridSize] = IndexGrids.Grids.Cells[4];
IntegerListType (&MapCharacterCells)[CellGridSize] = IndexGrids.Grids.Cells[5];
IntegerListType (&MapObjectRegions)[RegionGridSize] = IndexGrids.Grids.Regions[0];
IntegerListType (&MapFXRegions)[RegionGridSize] = IndexGrids.Grids.Regions[1];
IntegerListType AlwaysVisibleObjectList;
IntegerListType AttachedSoundSourceList;

std::string GlobalScriptName;
ScriptDataType GlobalScript;
ScriptVarType GlobalVars;
ScriptArrayType GlobalArrays;
EventLineTable<GlobalEventCount> GlobalEventLine = NoEventLines<GlobalEventCount>();
std::array<int32_t, 1000> KeyPressEventLine = NoEventLines<1000>();
std::vector<GroundScheduleListType> ScheduleList;
std::vector<ScheduleRunItemType> ActiveSchedules;
int32_t ShownSchedule = -1;
std::vector<GroundProcedureListType> ProcedureList;
std::vector<GroundWayType> WayList;
TalkDataType TalkState;
uint32_t ScriptGeneration = 0;

SaveSlotType SaveSlots[LastSaveSlot - FirstSaveSlot + 1];
TopScoreItemType TopScores[TopScoreCount];
MessageLineType MessageList[MessageLineCount];
float MessageFade = 0;

bool DeviceReady = false;
bool WorldLoaded = false;
bool QuitRequested = false;
bool GameEnded = false;
uint8_t ProgramMode = 0;
bool GameInProgress = false;
bool GameJustLoaded = false;

float TimeScale = 1.0f;
uint32_t LastFrameTime = 0;
int32_t FrameCounter = 0;

bool KeyDownTable[KeyCodeCount];
std::string KeyNameTable[KeyCodeCount];
int32_t LastKey = 0;
uint8_t MouseButton = 0;
uint8_t MouseClickCount = 0;
int32_t MouseX = 0, MouseY = 0;
int32_t CursorHomeX = 0, CursorHomeY = 0;
bool ClickConsumed = false;
int32_t ScreenWidth = 0, ScreenHeight = 0;
float CameraDistance = 2.0f * 0.2f;

std::string ProgramFolder, DataFolder, MapFolder, MenuFolder, MeshFolder, ScriptFolder, SoundFolder,
    MovieFolder, TextureFolder, SaveFolder, UserBaseFolder, UserFolder, UserSaveFolder;
std::string AppFolderName = "AppFolder";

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
std::vector<int32_t> SkyDayTextures, SkyBackTextures, SkyNightTextures, MoonPhaseTextures;

float TimeOfDay = 0, LightTime = 0, LastTimerTime = 0;
int32_t MoonPhase = 0;
float TimeRunSpeed = 0.04f;  // speed 1: a game day lasts 3750 real seconds
float DayLightFactors[6] = {};
uint8_t ShadowAlpha = 0;
int32_t LightSourceObject = -1;

uint8_t CameraPositionMode = 0, CameraLookMode = 0;
int32_t CameraTarget = -1, CameraTargetPart = -1, CameraTargetPoint = -1, CameraLookTarget = -1;
float CameraOrbitDistance = 0, CameraOrbitHeight = 0, CameraOrbitAngle = 0, CameraTurnSpeed = 0;
int32_t CameraPointKind = -1, CameraPointIndex = -1;
float StrategyYaw = 0, StrategyPitch = 0, StrategyYawMin = 0, StrategyYawMax = 0, StrategyPitchMin = 0,
      StrategyPitchMax = 0;
float MouseLookSpeed = 1.0f;
float CameraShakeScale = 0.4f;
float CameraLookRamp = 0, CameraLookRate = 10.0f;
Vector3Type PreviousCameraEye, PreviousCameraDirection;
float SunUpdateTimer = 0;
float StrategyBounds[4] = {};
bool StrategyBoundsSet = false;

int32_t HelpInstance = -1, HelpCharacter = -1;
int32_t PlayerInstance = -1;
bool HelpCalled = false, HelpGuiding = false, HelpSuppressed = false;
float HelpHeight = 0, HelpBaseHeight = 0;
Vector3Type HelpTarget;

SystemSettingsType SystemSettings;
float WaterLevel = -1.0f;
bool ShadowGroup[5] = {true, true, true, true, true};
bool ShadowGroupAny = true;
bool RenderGroup[5] = {true, true, true, true, true};
uint8_t WaterQuality = 4;
SkySwitchesType SkySwitches;
int32_t MusicVolume = 100;
float GammaExponent = 1.0f;
float StrategyHeightLimit = 16.0f;
float ViewDistance = 448.0f;
float ViewDistanceRatio = 1.0f;
float LightCameraDistance = 0.0f;
int32_t ViewRegionRadiusX = 4, ViewRegionRadiusZ = 4;

int32_t CellIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= MapWidth || row >= MapHeight) return -1;
    return row * MapWidth + column;
}

int32_t CornerIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column > MapWidth || row > MapHeight) return -1;
    return row * (MapWidth + 1) + column;
}

int32_t RegionIndex(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= RegionCountX || row >= RegionCountY) return -1;
    return row * RegionCountX + column;
}

void ResetGroundCell(GroundCellType& cell) {
    cell.Layer1 = 0;
    cell.Layer1Saved = 0;
    cell.Layer2 = cell.Layer2Saved = -1;
    cell.ShadeLayer = cell.ShadeLayerSaved = -1;
    cell.DensityPatch = -1;
}

SaveSlotType* GetSaveSlot(int32_t slot) {
    if (slot < FirstSaveSlot || slot > LastSaveSlot) return nullptr;
    return &SaveSlots[slot - FirstSaveSlot];
}

int32_t FindGlobalVar(const std::string& name) {
    for (size_t i = 0; i < GlobalVars.size(); ++i)
        if (GlobalVars[i].Name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t CollectVarIndex(CollectVarType& var) {
    if (var.Name.empty()) return var.VarIndex = -1;
    if (var.Generation != ScriptGeneration || var.VarIndex >= static_cast<int32_t>(GlobalVars.size()) ||
        (var.VarIndex >= 0 && GlobalVars[var.VarIndex].Name != var.Name)) {
        var.VarIndex = FindGlobalVar(var.Name);
        var.Generation = ScriptGeneration;
    }
    return var.VarIndex;
}

int32_t FindKeyName(const std::string& name) {
    for (int32_t i = 0; i < KeyCodeCount; ++i)
        if (KeyNameTable[i] == name) return i;
    return -1;
}

// Zeroes a grid page by page, writing only pages that hold something: a grid no map has
// touched then stays unbacked by memory, and a reset of an empty world costs only reads.
static void ZeroUntouched(void* grid, size_t bytes) {
    constexpr size_t Page = 4096;
    uint8_t* p = static_cast<uint8_t*>(grid);
    for (size_t at = 0; at < bytes; at += Page) {
        const size_t n = std::min(Page, bytes - at);
        uint64_t any = 0;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t word;
            std::memcpy(&word, p + at + i, 8);
            any |= word;
        }
        for (size_t i = n & ~size_t(7); i < n; ++i) any |= p[at + i];
        if (any != 0) std::memset(p + at, 0, n);
    }
}

void ResetWorldTables() {
    CellSizeX = CellSizeZ = 8;
    MapWidth = MapHeight = MaxMapSize;
    ZeroUntouched(GroundCellGrid, sizeof GroundCellGrid);
    ZeroUntouched(GroundHeightGrid, sizeof GroundHeightGrid);
    ZeroUntouched(GroundAlphaGrid, sizeof GroundAlphaGrid);
    ZeroUntouched(GroundColorGrid, sizeof GroundColorGrid);
    MapObjectList.clear();
    MapItemList.clear();
    MapFXList.clear();
    MapSoundSourceList.clear();
    MapAnimalList.clear();
    MapCharacterList.clear();
    MapGroundDensityList.clear();
    ActiveObjectList.clear();
    StoredItemList.clear();
    for (IntegerListType* grid :
         {MapObjectCells, MapItemCells, MapFXCells, MapSoundSourceCells, MapAnimalCells, MapCharacterCells})
        for (int32_t i = 0; i < CellGridSize; ++i) grid[i].Clear();
    for (int32_t i = 0; i < RegionGridSize; ++i) {
        MapObjectRegions[i].Clear();
        MapFXRegions[i].Clear();
    }
    AlwaysVisibleObjectList.Clear();
    AttachedSoundSourceList.Clear();
    TrimIntegerListStore();
}

void ResetCatalogues() {
    GroundObjectList.clear();
    GroundItemList.clear();
    GroundAnimalList.clear();
    GroundSkyList.clear();
    GroundTextureList.clear();
    GroundShadeList.clear();
    GroundSoundList.clear();
    FXKindList = {};
    CharacterList.clear();
    for (auto* list : {&CharacterMeshHeadList, &CharacterMeshBodyList, &CharacterMeshLegsList}) list->clear();
    for (auto* list : {&CharacterTextureHeadList, &CharacterTextureBodyList, &CharacterTextureLegsList})
        list->clear();
    for (auto* list : {&HairMeshList, &MoustacheMeshList, &BeardMeshList}) list->clear();
    for (auto* list : {&HairTextureList, &MoustacheTextureList, &BeardTextureList}) list->clear();
    for (auto& list : CharacterArmorList) list.clear();
    CharacterSwordList.clear();
    CharacterBowList.clear();
    CharacterShieldList.clear();
    CharacterFishingRodList.clear();
    QuestList.clear();
}

void ResetScriptTables() {
    GlobalScriptName.clear();
    GlobalScript.clear();
    GlobalVars.clear();
    GlobalArrays.clear();
    GlobalEventLine = NoEventLines<GlobalEventCount>();
    KeyPressEventLine = NoEventLines<1000>();
    ScheduleList.clear();
    ActiveSchedules.clear();
    ShownSchedule = -1;
    ProcedureList.clear();
    WayList.clear();
    TalkState = TalkDataType{};
    ++ScriptGeneration;
}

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

int32_t PlayerCharacter = 0;
bool FatigueEnabled = false, HungerEnabled = false;
int32_t MusicLevel = 100;
float WaterFrameRate = 16.0f;
MapObjectItemType SkyObject;
uint8_t Menu2DSet = 0;
bool Menu2DFading = false;
float Menu2DFadeTime = 0, Menu2DFadeDuration = 1.0f;
bool MainMenuShown = false;
uint8_t MainMenuPage = 0;
int32_t SelectedSaveSlot = -1;
bool ScriptMenuShown = false, ScriptMenuLoadList = false, ScriptMenuSaveList = false,
     ScriptMenuTopsList = false;
int32_t InputVariable = -1;
int32_t InputMaxLength = 0;
std::string CurrentSaveName;

void ResetTickAndMenuState() {
    PlayerCharacter = 0;
    FatigueEnabled = HungerEnabled = false;
    MusicLevel = 100;
    WaterFrameRate = 16.0f;
    SkyObject = MapObjectItemType{};
    Menu2DSet = 0;
    Menu2DFading = false;
    Menu2DFadeTime = 0;
    Menu2DFadeDuration = 1.0f;
    MainMenuShown = false;
    MainMenuPage = 0;
    SelectedSaveSlot = -1;
    ScriptMenuShown = ScriptMenuLoadList = ScriptMenuSaveList = ScriptMenuTopsList = false;
    InputVariable = -1;
    InputMaxLength = 0;
    CurrentSaveName.clear();
}

// framework
std::string MeshGrassFolder, MeshModelFolder, MeshFXFolder, MeshSkyFolder, MeshSystemFolder;
std::string TextureGrassFolder, TextureGroundFolder, TextureShadeFolder, TextureModelFolder, TextureFXFolder,
    TextureSkyFolder, TextureSystemFolder;
TDrawDevice* D3DDevice;
TDrawSprite* SpriteObject;
