// The drawing device's cost per draw against the same draws issued straight to GL, and
// the DXT decoder's throughput. The draws: 10,000 one-triangle draws of small screen
// triangles, with a state change between each (a texture-factor change, which is a
// uniform upload, or switching blending, which is a GL state change).
#include "platform/DrawDevice.h"
#include "platform/GlBaseline.h"
#include "platform/PlatformWindow.h"
#include "platform/TextureFile.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/TextureWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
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

void DrawThroughDevice(benchmark::State& state) {
    bool toggleBlend = state.range(0) != 0;
    GlSetup gl;
    if (!gl.Open(state)) return;
    TDrawDevice& d = *gl.device;
    std::vector<uint8_t> vertices = SmallTriangles();
    VertexBufferId vb = d.CreateVertexBuffer(static_cast<int32_t>(vertices.size()));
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
    int triangles = static_cast<int>(vertices.size() / 84);
    for (auto _ : state) {
        for (int i = 0; i < Draws; ++i) {
            if (toggleBlend)
                d.SetRenderState(RenderStateId::AlphaBlendEnable, i & 1);
            else
                d.SetRenderState(RenderStateId::TextureFactor, 0xFF0080FFu | uint32_t(i & 255) << 16);
            d.DrawPrimitive((i % triangles) * 3, 1);
        }
        TGlBaseline::Finish();
    }
    state.SetItemsProcessed(state.iterations() * Draws);
}

void DrawStraightToGl(benchmark::State& state) {
    bool toggleBlend = state.range(0) != 0;
    GlSetup gl;
    if (!gl.Open(state)) return;
    TGlBaseline baseline;
    if (!baseline.Create(SmallTriangles(), Size, Size)) {
        state.SkipWithError("baseline program failed");
        return;
    }
    for (auto _ : state) {
        baseline.Draw(Draws, toggleBlend);
        TGlBaseline::Finish();
    }
    state.SetItemsProcessed(state.iterations() * Draws);
}

BENCHMARK(DrawThroughDevice)->Arg(0)->Arg(1)->ArgName("toggleBlend")->Unit(benchmark::kMillisecond);
BENCHMARK(DrawStraightToGl)->Arg(0)->Arg(1)->ArgName("toggleBlend")->Unit(benchmark::kMillisecond);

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
