// The object view test of the scene passes: the view class of 10,000 placed objects of
// the sample catalogue's two types (the rock and the tree, with their models' bounds),
// spread over the 64 x 64-cell sample map around the eye, once in a new frame (every
// object is tested) and once more in the same frame (every answer comes from the cache).
// Items are objects.
#include <benchmark/benchmark.h>

#include <cmath>

#include "base/UnitGlobal.h"
#include "base/UnitSettings.h"
#include "bench/BenchDevice.h"
#include "graphics/UnitCamera.h"
#include "graphics/UnitMesh.h"
#include "render/UnitRender.h"
#include "render/UnitSceneCalls.h"

namespace {

constexpr int32_t ObjectCount = 10000;
constexpr int32_t MapCells = 64, CellSize = 8;

// A resident model whose bounds are a box of the given size standing on its root.
int32_t BoxModel(float width, float height, float depth) {
    MeshDataType m;
    m.Name = "bench" + std::to_string(Mesh.ModelLibrary.size());
    m.Resident = true;
    MeshType root;
    root.Direction = Vector3(0, 0, 1);
    root.Up = Vector3(0, 1, 0);
    m.Parts.Parts.push_back(root);
    const float b[6] = {-width / 2, width / 2, 0, height, -depth / 2, depth / 2};
    for (int k = 0; k < 6; ++k) m.Bounds[k] = b[k];
    Mesh.ModelLibrary.push_back(m);
    return int32_t(Mesh.ModelLibrary.size()) - 1;
}

void SetUpScene() {
    ResetMesh();
    UseBenchRecordingDevice();
    ResetWorldTables();
    ResetCatalogues();
    ResetSystemSettings();
    MapWidth = MapHeight = MapCells;
    CellSizeX = CellSizeZ = CellSize;
    const struct {
        float Width, Height, Depth, Lod;
        uint8_t Kind, CastShadow;
    } types[] = {{2, 1.2f, 1.6f, 200, 0, 1}, {2.4f, 5, 2.4f, 300, 2, 2}};  // the rock and the tree
    for (const auto& t : types) {
        ObjectItemType o;
        o.Kind = t.Kind;
        o.CastShadow = t.CastShadow;
        o.Models = {BoxModel(t.Width, t.Height, t.Depth)};
        o.LodDistances = {t.Lod};
        o.FrontModes = {0};
        GroundObjectList.push_back(o);
    }
    const float half = float(MapCells * CellSize) / 2;
    for (int32_t i = 0; i < ObjectCount; ++i) {
        MapObjectItemType o;
        o.ObjectType = o.DisplayType = i % 2;
        const float x = -half + std::fmod(float(i) * 37.1f, 2 * half),
                    z = -half + std::fmod(float(i) * 11.7f, 2 * half);
        o.Position = Vector3(x, 0, z);
        const float a = float(i) * 0.7f;
        o.Direction = Vector3(std::sin(a), 0, std::cos(a));
        o.Up = Vector3(0, 1, 0);
        o.CellX = int32_t((x + half) / CellSize);
        o.CellY = int32_t((half - z) / CellSize);
        MapObjectList.push_back(o);
    }
    ResetRenderState();
    ScreenWidth = 800, ScreenHeight = 600;
    Camera.InitCameras(1, /*apply=*/true, /*far=*/1000);
    Camera.SetCameraPosition({0, 2, 0});
    Camera.SetCameraDirection({0.3f, -0.1f, 1}, {0, 1, 0});
    SetupFrameEye();
}

void ViewClasses(benchmark::State& state, bool newFrame) {
    SetUpScene();
    const FrameContextType& f = FrameContext;
    int32_t inView = 0;
    for (auto _ : state) {
        if (newFrame) FrameCounter = (FrameCounter + 1) % 1000000;
        inView = 0;
        for (int32_t i = 0; i < ObjectCount; ++i)
            inView += GetMapObjectViewClass(f.Eye, f.Direction, f.Up, i, /*shadowView=*/false,
                                            /*underWater=*/false) != 0;
        benchmark::DoNotOptimize(inView);
    }
    state.SetItemsProcessed(state.iterations() * ObjectCount);
    state.counters["in_view"] = double(inView);
}

void BM_ObjectViewClassNewFrame(benchmark::State& state) { ViewClasses(state, /*newFrame=*/true); }
void BM_ObjectViewClassCached(benchmark::State& state) { ViewClasses(state, /*newFrame=*/false); }

}  // namespace

BENCHMARK(BM_ObjectViewClassNewFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectViewClassCached)->Unit(benchmark::kMicrosecond);
