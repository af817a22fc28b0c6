// A start-up fixture: an empty data folder of the test's own, the recording device in
// D3DDevice, device-less sound and a constant clock (the logo waits cost no wall time). The
// test starts from the program's start (tests/support/StartState.h); what it made on the
// device goes before the device.
#pragma once

#include "audio/UnitFixedSounds.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitGlobal_PlayerPanels.h"
#include "base/UnitSettings.h"
#include "core/UnitFrame.h"
#include "core/UnitInput.h"
#include "core/UnitProgram.h"
#include "core/UnitResetAll.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitCharacterCatalogues.h"
#include "data/UnitStartup.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitLight.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitMeshDevice.h"
#include "graphics/UnitModel.h"
#include "DeviceTestSupport.h"
#include "WriteFile.h"
#include "platform/DrawDevice.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformTime.h"
#include "render/UnitFXDraw.h"
#include "render/UnitFont.h"
#include "render/UnitInterface.h"
#include "render/UnitLoadingScreen.h"
#include "render/UnitWater.h"
#include "render/UnitMeshSlots.h"
#include "render/UnitRenderTargets.h"
#include "render/UnitRender.h"
#include "render/UnitSky.h"
#include "script/UnitEvents.h"
#include "world/UnitDayTime.h"
#include "world/UnitEffects.h"
#include "world/UnitGuide.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/FontWriter.h"
#include "tools/writers/RecordWriter.h"
#include "world/UnitCameraControl.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>


class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Root = PerTestFolder("qm_startup");
        std::filesystem::remove_all(Root);
        std::filesystem::create_directories(Root / "Data");
        SetupFoldersFrom(Root.string(), "");
        Mesh.CreateSwapFile();  // program start makes it before start-up
        Device = MakeRecordingDevice(DeviceWidth(), DeviceHeight());
        StartupSoundOutput = SoundOutputMode::DeviceLess;
        SetPlatformConstantFrameTime(33);
    }
    void TearDown() override {
        Mesh.DeleteSwapFile();
        ResetAll();
        Device.reset();
        SetPlatformConstantFrameTime(0);
        StartupSoundOutput = SoundOutputMode::Device;
        std::filesystem::remove_all(Root);
    }
    virtual int32_t DeviceWidth() const { return 800; }
    virtual int32_t DeviceHeight() const { return 600; }

    // Replaces the test's data folder with the bundled sample world the build made.
    void UseSampleWorld() {
        std::filesystem::remove_all(Data());
        std::filesystem::copy(std::filesystem::path(QM_BINARY_DIR) / "Data", Data(),
                              std::filesystem::copy_options::recursive);
        ResetPathCache();
    }

    static void ResetAll() { ResetAllUnits(); }

    // Program-start state again, on the same data folder (a second start-up in one test).
    void Restart() {
        Mesh.DeleteSwapFile();
        ResetAll();
        StartupSoundOutput = SoundOutputMode::DeviceLess;
        SetupFoldersFrom(Root.string(), "");
        Mesh.CreateSwapFile();
    }
    std::filesystem::path Data() const { return Root / "Data"; }
    void WriteFile(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const {
        Write(Data() / relative, bytes);
        ResetPathCache();
    }
    void WriteSettings(const std::vector<std::string>& lines) const {
        WriteFile("SystemInfo.dat", ScrambleRecords(lines));
    }
    // A small picture of the given size (the registry and the device decode it).
    void WritePicture(const std::filesystem::path& relative, int32_t width = 4, int32_t height = 4) const {
        WriteFile(relative,
                  BuildBmp24(width, height, std::vector<uint32_t>(size_t(width * height), 0xFF808080u)));
    }
    // Every catalogue start-up reads: the world catalogues, the character catalogues and
    // the character list.
    static std::vector<std::string> CatalogueFiles() {
        std::vector<std::string> files = {
            "GroundTextureList.dat", "GroundShadeList.dat", "GroundBlendList.dat", "GroundColorList.dat",
            "GroundObjectList.dat",  "GroundItemList.dat",  "GroundSoundList.dat", "GroundSkyList.dat"};
        for (const CharacterCatalogueType& catalogue : CharacterCatalogues)
            files.push_back(catalogue.FileName);
        files.push_back("CharacterList.dat");
        return files;
    }
    // The mandatory files: settings, the glyph file and every catalogue (empty).
    void WriteMandatory(const std::vector<std::string>& settings = {"CAMERAWALKHEIGHT,2.0"}) const {
        WriteSettings(settings);
        WriteFile("Texture/Med/System/Font.dat", BuildFontFile(BuildPixelFont().Glyphs));
        for (const std::string& name : CatalogueFiles()) WriteFile(name, ScrambleRecords({}));
    }

    std::filesystem::path Root;
    InstalledDevice Device;
};

// The sample world's new game opens with a thicker fog of the settings' colour over the
// distance and the sky, and the film bars (the first map's @EVENT_NEW). Tests that look at
// other things in the sample world put the view back to the start values first.
inline void ClearSampleOpening() {
    FogStartFraction = DefaultFogStartFraction;
    FogEndFraction = DefaultFogEndFraction;
    SkyFogEnabled = false;
    MovieBarsShown = 0;
}

// The bundled sample world after start-up, and its ticks as the frame driver runs them, with
// its clearing of the one-frame marks.
class SampleWorldGameTest : public StartupTest {
  protected:
    void SetUp() override {
        StartupTest::SetUp();
        UseSampleWorld();
        LoadGameData();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            TimeScale = 1;
            UpdateGame();
            if (MouseButton != 2) MouseButton = 0;
            KeyDownTable[KeyMouseLeft] = KeyDownTable[KeyMouseMiddle] = false;
            MouseClickCount = 0;
        }
    }
};

// The same with the guide kept away: called down at the start, its conversation would hold
// the player.
class SampleWorldNoGuideTest : public SampleWorldGameTest {
  protected:
    void SetUp() override {
        SampleWorldGameTest::SetUp();
        SystemSettings.HELPENABLED = false;
        HelpSuppressed = true;
    }
};
