// The ambient sound step of one frame: UpdateAmbientSounds with 50 definitions and 2,000
// emitters spread over a 64 x 64 map of 8-unit cells (100 of them riding on placed objects),
// the listener in the middle, the device-less mixer holding the ambient bank's 50 looping
// sounds. After the first frame every definition in reach is re-levelled in place.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "audio/UnitSound.h"
#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchScriptTables.h"
#include "game/UnitAmbient.h"
#include "graphics/UnitCamera.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"
#include "world/UnitGrid.h"

namespace {

constexpr int32_t DefinitionCount = 50, EmitterCount = 2000, RidingCount = 100, MapCells = 64;

// Everything is built from empty tables, so a definition's number, its sound's number in the bank
// and a rider's object row are plain loop indices. The bank file is written before it is loaded,
// and the caller deletes it.
void SetUpAmbientWorld(const std::filesystem::path& bank) {
    ResetScriptBenchTables();
    MapWidth = MapHeight = MapCells;
    ResetGrid();
    BuildViewRings();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sounds;
    // 2205 samples at 22050 a second give each sound a tenth of a second.
    for (int32_t d = 0; d < DefinitionCount; ++d)
        sounds.push_back({"Sound" + std::to_string(d), BuildWaveImage(1, 22050, 16, ConstantSamples(2205, 1, 500))});
    WriteFileBytes(bank.string(), BuildSoundFile(sounds));
    ResetSound();
    Sound.InitSound(SoundOutputMode::DeviceLess);
    Sound.LoadSoundBank(AmbientBank, bank.string());
    // Definition 9, for example, gets MinDistance 9, MaxDistance 40 + 2 * 5 = 50, and is both
    // directional and one-shot. Numbers ending in 9 are odd, so the five one-shots are all
    // directional.
    for (int32_t d = 0; d < DefinitionCount; ++d) {
        GroundSoundItemType t;
        t.Sound = d;
        t.MinDistance = 5 + float(d % 5);
        t.MaxDistance = 40 + float(d % 7) * 5;
        t.Directional = uint8_t(d % 2);
        t.OneShot = uint8_t(d % 10 == 9);
        GroundSoundList.push_back(t);
    }
    // The fixed seed makes repeated runs place the same scene.
    std::mt19937 random(5);
    const float half = float(MapCells * CellSizeX / 2);
    std::uniform_real_distribution<float> across(-half, half);
    GroundObjectList.push_back(ObjectItemType{});
    for (int32_t i = 0; i < RidingCount; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = 0;
        o.Position = Vector3(across(random), 0, across(random));
        MapObjectList.push_back(o);
    }
    // 2,000 emitters over 50 definitions give each definition 40, two of them among the riders.
    for (int32_t i = 0; i < EmitterCount; ++i) {
        MapSoundSourceItemType e;
        e.InUse = 1;
        e.Sound = i % DefinitionCount;
        e.Position = Vector3(across(random), 0, across(random));
        e.HeightOffset = 1;
        e.CellX = GetCellX(e.Position.x, e.Position.z);
        e.CellY = GetCellY(e.Position.x, e.Position.z);
        // Emitter i rides on object i, so the objects must already be in MapObjectList.
        if (i < RidingCount) {
            e.AttachKind = LinkToObject;
            e.AttachIndex = i;
        }
        MapSoundSourceList.push_back(e);
    }
    // These come after the last emitter is added, with its cell and attachment set.
    RebuildSoundSourceGrid();
    RebuildAttachedSoundSourceList();
    Camera.InitCameras(1, /*apply=*/false, /*far=*/1000);
    Camera.SetCameraPosition({0, 3, 0});
    Camera.SetCameraDirection({0.6f, 0, 0.8f}, {0, 1, 0});
    WaterLevel = -10;
}

void BM_WorldUpdateBench_Ambient(benchmark::State& state) {
    // The process id in the name keeps two runs at once from sharing a bank file.
    const std::filesystem::path bank =
        std::filesystem::temp_directory_path() / ("qm_ambient_bench_" + std::to_string(getpid()) + ".snd");
    SetUpAmbientWorld(bank);
    UpdateAmbientSounds();  // the first frame starts what is in reach
    int32_t playing = 0;
    // Counted before the timed loop, so the counter tells what the first frame started, not what
    // plays at the end.
    for (const GroundSoundItemType& d : GroundSoundList) playing += d.Playing;
    for (auto _ : state) UpdateAmbientSounds();
    state.counters["playing"] = playing;
    ResetSound();
    ResetGrid();
    ResetScriptBenchTables();
    std::filesystem::remove(bank);
}
BENCHMARK(BM_WorldUpdateBench_Ambient)->Unit(benchmark::kMicrosecond);

}  // namespace
