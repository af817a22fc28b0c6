// The drawing device's cost per draw, and the DXT decoder's throughput. The draws: 10,000
// one-triangle draws of small screen triangles, with nothing, the texture factor (a uniform
// upload), blending (a GL state change) or, on the device only, a texture-stage operation
// (another generated program) changed between each (the "change" argument 0, 1, 2, 3),
//   - through the device on llvmpipe, and the same draws issued straight to GL;
//   - through the device with the GL back end's calls counted but not sent to the driver
//     (TGlCallCounter): the device's own CPU cost per draw, which a real GPU's driver
//     would not hide the way llvmpipe's does.
// Every case reports "time/draw" (wall time where llvmpipe's threads do the drawing; for the
// device alone the thread's CPU time, less disturbed by a busy machine), "allocs/draw"
// (operator new calls while the draws are issued, as PlatformAllocationCount counts them) and,
// with the null dispatch, "gl/draw" (GL calls per draw).
#include "platform/PlatformMemory.h"
#include "platform/DrawDevice.h"
#include "platform/GlBaseline.h"
#include "platform/GlCallCounter.h"
#include "platform/PlatformWindow.h"
#include "platform/TextureFile.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/TextureWriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>

namespace {

constexpr int Draws = 10000;
constexpr int Size = 256;

std::vector<uint8_t> SmallTriangles() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 1000; ++i) {
        float x = float((i * 7) % (Size - 4)), y = float((i * 13) % (Size - 4));
        const float corners[3][4] = {{x, y, 0, 0}, {x + 3, y, 1, 0}, {x, y + 3, 0, 1}};
        for (const auto& c : corners) {
            float v[4] = {c[0], c[1], 0.5f, 1.0f};
            uint32_t color = 0xFFFFFFFFu;
            float uv[2] = {c[2], c[3]};
            bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(v), reinterpret_cast<uint8_t*>(v) + 16);
            bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&color),
                         reinterpret_cast<uint8_t*>(&color) + 4);
            bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(uv), reinterpret_cast<uint8_t*>(uv) + 8);
        }
    }
    return bytes;
}

struct GlSetup {
    TPlatformWindow window;
    std::unique_ptr<TDrawDevice> device;
    bool Open(benchmark::State& state) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (!window.Create("bench", Size, Size, WindowModeType::Hidden, error) ||
            !(device = TDrawDevice::CreateGl(window, error))) {
            state.SkipWithError(("no GL context: " + error).c_str());
            return false;
        }
        return true;
    }
};

// The change between two draws: the benchmarks' "change" argument. Program (device only)
// alternates stage 0's colour operation, so each draw looks up and binds another program.
enum class DrawChange { None, Factor, Blend, Program };
DrawChange ChangeOf(const benchmark::State& state) {
    switch (state.range(0)) {
    case 1:
        return DrawChange::Factor;
    case 2:
        return DrawChange::Blend;
    case 3:
        return DrawChange::Program;
    default:
        return DrawChange::None;
    }
}

// The device's states for the draws, the vertex buffer bound and the program built by one
// first draw; the number of triangles in the buffer.
int PrepareDeviceDraws(TDrawDevice& d) {
    std::vector<uint8_t> vertices = SmallTriangles();
    VertexBufferId vb = d.CreateVertexBuffer(static_cast<int32_t>(vertices.size()), FormatScreenVertex);
    std::memcpy(d.LockVertexBuffer(vb), vertices.data(), vertices.size());
    d.UnlockVertexBuffer(vb);
    TextureId target = d.CreateRenderTarget(Size, Size);
    TextureId tex = d.CreateTexture(4, 4, 1, FormatA8R8G8B8);
    d.SetRenderTarget(target);
    d.SetDepthStencilSurface(0);
    d.SetRenderState(RenderStateId::ZEnable, 0);
    d.SetRenderState(RenderStateId::CullMode, CullModeType::None);
    d.SetRenderState(RenderStateId::SrcBlend, BlendFactor::SrcAlpha);
    d.SetRenderState(RenderStateId::DestBlend, BlendFactor::InvSrcAlpha);
    d.SetTexture(0, tex);
    d.SetTextureStageState(0, TextureStageStateId::ColorArg2, TextureArg::TFactor);
    d.SetTextureStageState(0, TextureStageStateId::AlphaOp, TextureOp::Modulate);
    d.SetTextureStageState(0, TextureStageStateId::AlphaArg2, TextureArg::TFactor);
    d.SetVertexFormat(FormatScreenVertex);
    d.SetStreamSource(vb, 28);
    d.DrawPrimitive(0, 1);  // builds the program once
    d.SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::SelectArg1);
    d.DrawPrimitive(0, 1);  // and the other program of DrawChange::Program
    d.SetTextureStageState(0, TextureStageStateId::ColorOp, TextureOp::Modulate);
    return static_cast<int>(vertices.size() / 84);
}

void IssueDeviceDraws(TDrawDevice& d, DrawChange change, int triangles) {
    for (int i = 0; i < Draws; ++i) {
        if (change == DrawChange::Blend)
            d.SetRenderState(RenderStateId::AlphaBlendEnable, i & 1);
        else if (change == DrawChange::Factor)
            d.SetRenderState(RenderStateId::TextureFactor, 0xFF0080FFu | uint32_t(i & 255) << 16);
        else if (change == DrawChange::Program)
            d.SetTextureStageState(0, TextureStageStateId::ColorOp,
                                   i & 1 ? TextureOp::SelectArg1 : TextureOp::Modulate);
        d.DrawPrimitive((i % triangles) * 3, 1);
    }
}

// The allocations made while the draws of one iteration were issued.
template <typename IssueDraws> int64_t AllocationsOf(IssueDraws issue) {
    const int64_t before = PlatformAllocationCount();
    issue();
    return PlatformAllocationCount() - before;
}

// Per-draw counters of a finished loop: the time, and the allocations made by the draws.
void ReportPerDraw(benchmark::State& state, int64_t allocations) {
    const double draws = double(state.iterations()) * Draws;
    state.SetItemsProcessed(state.iterations() * Draws);
    state.counters["time/draw"] =
        benchmark::Counter(draws, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/draw"] = double(allocations) / draws;
}

void DrawThroughDevice(benchmark::State& state) {
    const DrawChange change = ChangeOf(state);
    GlSetup gl;
    if (!gl.Open(state)) return;
    TDrawDevice& d = *gl.device;
    const int triangles = PrepareDeviceDraws(d);
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += AllocationsOf([&] { IssueDeviceDraws(d, change, triangles); });
        TGlBaseline::Finish();
    }
    ReportPerDraw(state, allocations);
}

// The same draws with the GL calls counted and skipped: only the device's own work is timed.
void DrawThroughDeviceWithoutDriver(benchmark::State& state) {
    const DrawChange change = ChangeOf(state);
    GlSetup gl;
    if (!gl.Open(state)) return;
    TDrawDevice& d = *gl.device;
    const int triangles = PrepareDeviceDraws(d);
    TGlCallCounter nullGl(TGlCallCounter::Mode::Skip);
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += AllocationsOf([&] { IssueDeviceDraws(d, change, triangles); });
        TGlBaseline::Finish();
    }
    ReportPerDraw(state, allocations);
    state.counters["gl/draw"] = double(nullGl.Calls()) / (double(state.iterations()) * Draws);
    if (nullGl.Draws() != state.iterations() * Draws) state.SkipWithError("a draw did not reach GL");
}

void DrawStraightToGl(benchmark::State& state) {
    const DrawChange change = ChangeOf(state);
    const TGlBaseline::Change baselineChange = change == DrawChange::Blend    ? TGlBaseline::Change::Blend
                                               : change == DrawChange::Factor ? TGlBaseline::Change::Factor
                                                                              : TGlBaseline::Change::None;
    GlSetup gl;
    if (!gl.Open(state)) return;
    TGlBaseline baseline;
    if (!baseline.Create(SmallTriangles(), Size, Size)) {
        state.SkipWithError("baseline program failed");
        return;
    }
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += AllocationsOf([&] { baseline.Draw(Draws, baselineChange); });
        TGlBaseline::Finish();
    }
    ReportPerDraw(state, allocations);
}

BENCHMARK(DrawThroughDevice)
    ->DenseRange(0, 3)
    ->ArgName("change")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DrawStraightToGl)
    ->DenseRange(0, 2)
    ->ArgName("change")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(DrawThroughDeviceWithoutDriver)->DenseRange(0, 3)->ArgName("change")->Unit(benchmark::kMicrosecond);

std::vector<uint8_t> RandomDxtFile(DdsPixelKind kind, int size) {
    std::mt19937 random(7);
    int blockBytes = kind == DdsPixelKind::Dxt1 ? 8 : 16;
    std::vector<uint8_t> data(static_cast<size_t>(size / 4) * (size / 4) * blockBytes);
    for (auto& b : data) b = static_cast<uint8_t>(random());
    return BuildDdsFile(size, size, kind, 1, data);
}

void DecodeDxt(benchmark::State& state) {
    DdsPixelKind kind = state.range(0) == 1   ? DdsPixelKind::Dxt1
                        : state.range(0) == 3 ? DdsPixelKind::Dxt3
                                              : DdsPixelKind::Dxt5;
    std::vector<uint8_t> file = RandomDxtFile(kind, 1024);
    for (auto _ : state) {
        DecodedImageType image;
        std::string error;
        bool ok = DecodeDds(file.data(), file.size(), image, error);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(image.levels[0].data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);  // texels
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size() - 128));
}
BENCHMARK(DecodeDxt)->Arg(1)->Arg(3)->Arg(5)->ArgName("dxt")->Unit(benchmark::kMillisecond);

}  // namespace
