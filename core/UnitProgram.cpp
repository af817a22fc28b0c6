#include "core/UnitProgram.h"
#include "core/UnitMemoryReport.h"

#include "base/UnitSettings.h"
#include "base/UnitUtils.h"
#include "core/UnitDeviceCallbacks.h"
#include "core/UnitHooks.h"
#include "graphics/UnitMesh.h"
#include "data/UnitBinaryFile.h"
#include "data/UnitStartup.h"
#include "data/UnitWorldFile.h"
#include "data/UnitStartupReport.h"
#include "game/UnitStateReport.h"
#include "script/UnitScriptRun.h"
#include "base/UnitGlobal_Device.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitGlobal_Input.h"
#include "base/UnitGlobal_Screen.h"
#include "core/UnitInput.h"
#include "core/UnitStartDialog.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformFramework.h"
#include "platform/PlatformStartDialog.h"

#include <cstring>
#include <exception>
#include <vector>

void SetupFoldersFrom(const std::string& programFolder, const std::string& userDataFolder) {
    ProgramFolder = programFolder;
    if (!ProgramFolder.empty() && ProgramFolder.back() != '/') ProgramFolder += '/';
    DataFolder = ProgramFolder + "Data/";
    MapFolder = DataFolder + "Map/";
    MenuFolder = DataFolder + "Menu/";
    MeshFolder = DataFolder + "Mesh/";
    ScriptFolder = DataFolder + "Script/";
    SoundFolder = DataFolder + "Sound/";
    MovieFolder = DataFolder + "Movie/";
    MeshGrassFolder = DataFolder + "Mesh/Grass/";
    MeshModelFolder = DataFolder + "Mesh/Model/";
    MeshFXFolder = DataFolder + "Mesh/FX/";
    MeshSkyFolder = DataFolder + "Mesh/Sky/";
    MeshSystemFolder = DataFolder + "Mesh/System/";
    TextureFolder = DataFolder + "Texture/Med/";
    TextureGrassFolder = TextureFolder + "Grass/";
    TextureGroundFolder = TextureFolder + "Ground/";
    TextureShadeFolder = TextureFolder + "Shade/";
    TextureModelFolder = TextureFolder + "Model/";
    TextureFXFolder = TextureFolder + "FX/";
    TextureSkyFolder = TextureFolder + "Sky/";
    TextureSystemFolder = TextureFolder + "System/";
    DataSaveFolder = DataFolder + "Save/";
    UserSaveFolder = DataFolder + "Save/";
    UserFolder = ProgramFolder;
    UserBaseFolder = DataFolder;
    // The per-user folder stands where the user's local application data was kept.
    if (!userDataFolder.empty()) {
        UserBaseFolder = userDataFolder;
        if (UserBaseFolder.back() != '/') UserBaseFolder += '/';
        UserSaveFolder = UserBaseFolder + AppFolderName + "/Save/";
        UserFolder = UserBaseFolder + AppFolderName + "/";
    }
    // Saved games are the user's: they go where the scripts' data files go, never into the
    // program's folder, which may be read-only or shared.
    SaveFolder = UserSaveFolder;
}

void SetupFolders() { SetupFoldersFrom(PlatformProgramFolder(), PlatformUserDataFolder()); }

static void StartDialogModeChange() { cbxModeChange(); }
static void StartDialogStartClick() { btnStartClick(); }

// From the device to the end of the main loop: the part that runs only after Start.
static int RunGame() {
    PlatformSetApplicationTitle(FormSplash.Caption);
    RegisterDeviceCallbacks();
    PlatformSetDepthStencilFormats(
        std::vector<int32_t>(std::begin(EnumeratedDepthFormats), std::end(EnumeratedDepthFormats)));
    PlatformSetCursorSettings(false, true);  // hidden and clipped in full screen
    if (!PlatformCreateWindow(FormSplash.Caption, WindowedMode)) return PlatformExitCode();
    if (!PlatformCreateDevice(0, WindowedMode, BackBufferWidth, BackBufferHeight)) return PlatformExitCode();
    D3DDevice = PlatformDevice();  // the one route to the device from here on; nothing else asks the platform
    DeviceSprite();
    const PlatformDeviceSettingsType& settings = PlatformDeviceSettings();
    ScreenWidth = settings.BackBufferWidth;
    ScreenHeight = settings.BackBufferHeight;
    CursorHomeX = ScreenWidth / 2;
    CursorHomeY = ScreenHeight / 2;

    // The swap file never outlives the run; what was made on the device (the mesh engine's
    // buffers and images, and the one sprite) goes before the device.
    const auto release = [] {
        Mesh.DeleteSwapFile();
        Mesh.Reset();
        ReleaseSpriteObject();
        D3DDevice = nullptr;
        CloseScriptTrace();
        CloseMemoryReport();
    };
    int exitCode = 0;
    KillAtWriteStep = PlatformOptions().CrashAtSaveStep;
    WorldDumpFile = PlatformOptions().WorldDumpFile;
    const std::string& memoryReport = PlatformOptions().MemoryReportFile;
    if (!StartMemoryReport(memoryReport, PlatformOptions().MemoryReportEvery))
        WriteEngineLog("The memory report cannot be written to " + memoryReport);
    Mesh.CreateSwapFile();
    const std::string& trace = PlatformOptions().ScriptTraceFile;
    if (!trace.empty() && !OpenScriptTrace(trace)) WriteEngineLog("The script trace cannot be written to " + trace);
    try {
        const std::string& stateReport = PlatformOptions().StateReportFile;
        if (!stateReport.empty()) StartStateReport();  // the start-up's events included
        LoadGameData();
        const std::string& report = PlatformOptions().StartupReportFile;
        if (!report.empty() && !WriteStartupReport(report))
            WriteEngineLog("The start-up report cannot be written to " + report);
        exitCode = PlatformMainLoop();
        AppendWorldDump("exit");
        if (!stateReport.empty() && !WriteStateReport(stateReport, PlatformFrameCount()))
            PlatformShowError(FormSplash.Caption, "The state report cannot be written to " + stateReport);
    } catch (...) {
        release();
        throw;
    }
    release();
    return exitCode;
}

int ProgramEntry(int argc, char** argv) {
    int exitCode = 0;
    if (!PlatformInit(argc, argv, exitCode)) return exitCode;
    PlatformScreenSaver(false);
    try {
        PlatformSetApplicationTitle(StartDialogCaption);
        SetupFolders();
        HandInUnitHooks();
        ResetStartDialog();
        FormCreate();
        // A run that was killed left its swap file in the user folder; nothing reads it
        // again, so the next start clears it at once, whether or not the game then starts.
        Mesh.DeleteSwapFile();
        LastKey = 0;
        std::memset(KeyDownTable, 0, sizeof KeyDownTable);
        MouseButton = 0;
        const StartDialogHandlersType handlers = {StartDialogModeChange, StartDialogStartClick};
        if (!ShowStartDialogModal(FormSplash, handlers))
            exitCode = 1;
        else if (StartDialogStarted)
            exitCode = RunGame();
    } catch (const std::exception& error) {
        PlatformShowError(StartDialogCaption, error.what());
        exitCode = 1;
    }
    PlatformScreenSaver(true);
    PlatformQuit();
    return exitCode;
}
