// Ray picking against a model of 10,000 triangles (one part, and ten parts of 1,000 with
// the quick rejection of axis rays), and filling 20,000 triangles into the one-texture
// batches from a prepared template (bytes processed: the vertices written).
#include <benchmark/benchmark.h>

#include <random>

#include "graphics/UnitMesh.h"
#include "bench/BenchDevice.h"
#include "tests/support/LibraryModel.h"

namespace {

// Y is left at the vertex's default, so all the grids lie in one plane, with normals pointing up.
MeshVertex At(float x, float z) {
    MeshVertex v;
    v.X = x, v.Z = z;
    v.NY = 1;
    v.Diffuse = 0xFF808080u;
    return v;
}

// A grid of quads in the x-z plane facing up, columns from x0 on.
MeshType GridPart(int32_t columns, int32_t rows, float x0) {
    // Vertices are not shared: each quad takes six, so 4 columns by 1 row give 24 vertices, or 8
    // triangles. Parent 0 makes the part a child of the model's first part, which callers must
    // supply.
    MeshType p;
    p.Name = "Grid";
    p.Parent = 0;
    p.Direction = Vector3(0, 0, 1);
    p.Up = Vector3(0, 1, 0);
    p.TextureRow = 2;
    for (int32_t i = 0; i < columns; ++i)
        for (int32_t j = 0; j < rows; ++j) {
            const float x = x0 + float(i), z = float(j);
            // Two triangles that share the diagonal from (x + 1, z) to (x, z + 1) and have the
            // same winding.
            for (const MeshVertex& v :
                 {At(x, z), At(x + 1, z), At(x, z + 1), At(x + 1, z), At(x + 1, z + 1), At(x, z + 1)})
                p.Vertices.push_back(v);
        }
    p.ModelVertices = p.Vertices;
    // Entries 0 and 1 hold the x range, 4 and 5 the z range; they must enclose the vertices, or
    // the bounds test would reject rays that hit. The fourth of ten parts has x0 = 30 and so spans
    // x 30 to 40, z 0 to 50.
    p.Bounds[0] = x0, p.Bounds[1] = x0 + float(columns), p.Bounds[4] = 0, p.Bounds[5] = float(rows);
    return p;
}

// The part count must divide 100, or columns are lost: 10 parts get 10 columns each, while 3 would
// get 33 each and 9,900 triangles in all.
int32_t AddGridModel(int32_t parts) {
    MeshDataType m = ModelWithRoot("grid" + std::to_string(parts));
    const int32_t columns = 100 / parts;  // 10,000 triangles in all: 100 x 50 quads
    for (int32_t k = 0; k < parts; ++k) m.Parts.Parts.push_back(GridPart(columns, 50, float(k * columns)));
    return AddLibraryModel(std::move(m));
}

// Rays fall straight down from height 10 at points within the grid, so hits/ray shows whether they
// really land. The fixed seed repeats the same points in each run; drawing them is part of the
// time.
void PickRays(benchmark::State& state) {
    ResetMesh();
    UseBenchRecordingDevice();
    const int32_t model = AddGridModel(int32_t(state.range(0)));
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, 100.0f), z(0.0f, 50.0f);
    RayListType hits;
    hits.reserve(16);
    int64_t found = 0;
    for (auto _ : state) {
        Mesh.PickMesh(model, Vector3(x(random), 10, z(random)), Vector3(0, -1, 0),
                      {.VisibleOnly = true, .BoundsTest = true}, hits);
        found += int64_t(hits.size());
    }
    state.counters["hits/ray"] = double(found) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
    ResetMesh();
}
BENCHMARK(PickRays)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

void PickSlantedRays(benchmark::State& state) {  // no quick rejection: every triangle tested
    ResetMesh();
    UseBenchRecordingDevice();
    // The ray comes down to the grid's plane at (10, 0, 5), inside the grid.
    const int32_t model = AddGridModel(10);
    RayListType hits;
    for (auto _ : state)
        Mesh.PickMesh(model, Vector3(0, 10, 0), Vector3(1, -1, 0.5f),
                      {.VisibleOnly = true, .BoundsTest = true}, hits);
    state.SetItemsProcessed(state.iterations());
    ResetMesh();
}
BENCHMARK(PickSlantedRays)->Unit(benchmark::kMicrosecond);

void FillBatches(benchmark::State& state) {
    ResetMesh();
    UseBenchRecordingDevice();
    Mesh.InitTextures("/nonexistent-texture-root/", 800, 600, 8);
    MeshDataType m;
    m.Name = "drop";
    m.Resident = true;
    m.Parts.Parts.resize(2);
    m.Parts.Parts[1] = GridPart(4, 1, 0);  // 8 triangles
    Mesh.ModelLibrary.push_back(std::move(m));
    // The part is prepared once, before the timing, since the loop only adds copies of it. Model 0
    // is the row just pushed into the reset library.
    Mesh.PrepareBatchPart(0, 1, Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    constexpr int32_t Triangles = 20000;
    for (auto _ : state) {
        int32_t filled = 0, batch = 0, copy = 0;
        Mesh.ResetBatch(batch);
        while (filled < Triangles) {
            const float at = float(copy++ & 255);
            const int32_t added = Mesh.AddBatchPart(batch, /*model=*/0, /*part=*/1, {},
                                                    {.At = Vector3(at, 0, at), .Colour = 0xFFFFFFFFu});
            filled += added;
            // Fewer than 8 triangles added means the batch is full. The rest of that copy is
            // dropped, and the next copy opens a new batch, which has to be reset because an
            // earlier pass may have filled it.
            if (added < 8) Mesh.ResetBatch(++batch);
        }
        benchmark::DoNotOptimize(Mesh.BatchList[0].Vertices.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(Triangles) * 3 * int64_t(sizeof(MeshVertex)));
    ResetMesh();
}
BENCHMARK(FillBatches)->Unit(benchmark::kMicrosecond);

}  // namespace
