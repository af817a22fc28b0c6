// Loading a model of 50,000 triangles from ".fmx" + ".fmp": the whole load (records,
// geometry, normals, the swap-file write and release), and the geometry parse alone.
// Bytes processed are the part file's bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "base/UnitGlobal_Folders.h"
#include "base/UnitRecords.h"
#include "graphics/UnitMesh.h"
#include "bench/BenchDevice.h"
#include "graphics/UnitMesh_local.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MeshWriter.h"

namespace {

constexpr int32_t Triangles = 50000;

// A two-part model in a temporary folder: a root that names no geometry file, and a body whose
// FileName "body" matches the body.fmp and body.clr written beside the model file. The process id
// in the folder's name keeps simultaneous runs apart. The destructor deletes the folder, so the
// object must outlive every load from it.
struct BigModel {
    std::filesystem::path Dir;
    std::string ModelFile;
    std::vector<uint8_t> PartFile;

    BigModel() {
        Dir = std::filesystem::temp_directory_path() / ("qm_mesh_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir / "Textures");
        ModelFile = (Dir / "big.fmx").string();
        ModelFileType f;
        ModelFilePartType root, body;
        root.Name = "Root";
        body.Name = "Body";
        body.FileName = "body";
        f.Parts = {root, body};
        WriteModelFile(ModelFile, f);
        PartFile = BuildPartGeometry("bark", StripTriangles(Triangles));
        WriteFileBytes((Dir / "body.fmp").string(), PartFile);
        // One colour per triangle corner: 50,000 x 3 = 150,000 entries.
        WriteFileBytes((Dir / "body.clr").string(),
                       BuildVertexColors(std::vector<uint32_t>(Triangles * 3, 0xFF808080u)));
    }
    ~BigModel() { std::filesystem::remove_all(Dir); }
};

// Resets Mesh first, so that nothing a previous benchmark left there counts, and ends with a fresh
// swap file, which the loads need.
void StartEngine(const BigModel& m) {
    ResetMesh();
    UseBenchRecordingDevice();
    UserFolder = m.Dir.string() + "/";
    Mesh.InitTextures((m.Dir / "Textures").string() + "/", 800, 600, 8);
    Mesh.CreateSwapFile();
}

void LoadModel(benchmark::State& state) {
    BigModel m;
    StartEngine(m);
    for (auto _ : state) {
        const int32_t row = Mesh.LoadMeshFile(m.ModelFile, TextFileSeed, true);
        benchmark::DoNotOptimize(row);
        // Emptying the library is left out of the time; it makes the next pass load the model anew
        // into an empty library.
        state.PauseTiming();
        Mesh.ModelLibrary.clear();  // keeps the swap file from growing without end
        Mesh.CreateSwapFile();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.PartFile.size()));
    Mesh.DeleteSwapFile();
    ResetMesh();
}
BENCHMARK(LoadModel)->Unit(benchmark::kMillisecond);

// Parses from the bytes BigModel keeps in memory, so no file reading is timed and the engine is
// not started.
void ParsePartFile(benchmark::State& state) {
    BigModel m;
    std::string texture;
    std::vector<float> vertices;
    for (auto _ : state) {
        const int32_t n = ParsePartGeometry(m.PartFile.data(), m.PartFile.size(), "big", texture, vertices);
        FixNormals(vertices.data(), n);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(m.PartFile.size()));
}
BENCHMARK(ParsePartFile)->Unit(benchmark::kMillisecond);

// The model is loaded once, untimed. Each pass then times UseMesh alone, and the untimed
// ReleaseMesh gives the next pass something to bring back.
void FirstUseFromSwap(benchmark::State& state) {
    BigModel m;
    StartEngine(m);
    const int32_t row = Mesh.LoadMeshFile(m.ModelFile, TextFileSeed, true);
    for (auto _ : state) {
        Mesh.UseMesh(row, true);
        state.PauseTiming();
        Mesh.ReleaseMesh(row, false);
        state.ResumeTiming();
    }
    // Counts the row's size in the swap file, not the part file's, and must read it before
    // ResetMesh.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Mesh.ModelLibrary[row].SwapSize));
    Mesh.DeleteSwapFile();
    ResetMesh();
}
BENCHMARK(FirstUseFromSwap)->Unit(benchmark::kMillisecond);

}  // namespace
