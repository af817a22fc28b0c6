// The bundled sample world for the benchmarks, headless: a copy of the build's data folder in
// a folder of the benchmark's own, device-less sound and a constant clock (the logo waits cost
// no wall time), the program-start state again before each start-up, and everything put back
// and the copy removed at the end.
#pragma once

#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchDevice.h"
#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "core/UnitFrame.h"
#include "core/UnitProgram.h"
#include "data/UnitCatalogueModels.h"
#include "data/UnitStartup.h"
#include "graphics/UnitMesh.h"
#include "graphics/UnitModel.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformTime.h"
#include "render/UnitFXDraw.h"
#include "render/UnitRenderTargets.h"
#include "core/UnitResetAll.h"

// A copy of a world's data (the bundled sample's unless another program folder, one that
// holds "Data", is given) under a temporary folder named after the benchmark.
inline std::filesystem::path CopySampleWorld(const std::string& name,
                                             const std::filesystem::path& from = QM_BINARY_DIR) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("qm_" + name + "_" + std::to_string(getpid()));
    PlatformPrepareMemory();  // the heap laid out as the program lays it out at its start
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    std::filesystem::copy(from / "Data", root / "Data",
                          std::filesystem::copy_options::recursive);
    StartupSoundOutput = SoundOutputMode::DeviceLess;
    SetPlatformConstantFrameTime(33);
    return root;
}

// The program-start state on the copy, the drawing device (a fresh recording one when none is
// given) and the swap file: ready for LoadGameData.
inline void ResetForSampleStart(const std::filesystem::path& root, TDrawDevice* device = nullptr) {
    Mesh.DeleteSwapFile();
    ReleaseRenderTargets();
    ResetAllUnits();
    StartupSoundOutput = SoundOutputMode::DeviceLess;  // the reset gives the program's device
    SetupFoldersFrom(root.string(), "");
    if (device) {
        ReleaseSpriteObject();
        D3DDevice = device;
    } else {
        UseBenchRecordingDevice();
    }
    Mesh.CreateSwapFile();
}

inline void EndSampleWorld(const std::filesystem::path& root) {
    Mesh.DeleteSwapFile();
    ReleaseRenderTargets();
    ResetMesh();
    ResetModel();
    ResetCatalogueModels();
    ResetSound();
    SetPlatformConstantFrameTime(0);
    StartupSoundOutput = SoundOutputMode::Device;
    std::filesystem::remove_all(root);
}
