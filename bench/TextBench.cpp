// The text queue's frame: 100 texts of 20 glyphs (2,000 glyphs) written through WriteText
// with their wrapping and glyph quads, then the upload decision of both glyph layers. The
// texts are the same from frame to frame (the game's usual case), or one of them changes
// each frame. Reports the time per frame (one iteration is one frame) and the heap allocations per frame once
// warm.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/UnitGlobal.h"
#include "platform/PlatformMemory.h"
#include "data/UnitFixedResources.h"
#include "graphics/UnitMesh.h"
#include "render/UnitFont.h"
#include "render/UnitText.h"
#include "tools/writers/FontWriter.h"

namespace {

constexpr int32_t TextCount = 100;

const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (int32_t i = 0; i < TextCount; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Line %03d of the HUD", int(i));  // 19 characters and a space
            t.push_back(std::string(text) + " ");
        }
        return t;
    }();
    return texts;
}

void SetUpFont() {
    ResetMesh();
    D3DDevice = nullptr;  // the decision alone: no device to draw on
    const PixelFontType font = BuildPixelFont();
    const std::vector<uint8_t> file = BuildFontFile(font.Glyphs);
    ParseFontGlyphs(file.data(), file.size(), "Font.dat");
    FontTexture = 1;
    ResetTextQueue();
}

void TextFrame(const std::vector<std::string>& texts, int64_t frame, bool changeOne) {
    StartFrameText();
    for (int32_t i = 0; i < TextCount; ++i) {
        const uint32_t colour = changeOne && i == int32_t(frame % TextCount) ? 0xFFFF0000u : 0xFFFFFFFFu;
        WriteText(20, 8 + 5 * i, texts[size_t(i)], {.Colour = colour, .Width = 780});
    }
    DrawTextLayer(0);
    DrawTextLayer(1);
}

void BM_TextQueueFrame(benchmark::State& state) {
    SetUpFont();
    const bool changeOne = state.range(0) != 0;
    const std::vector<std::string>& texts = Texts();
    int64_t frame = 0;
    for (int i = 0; i < 3; ++i) TextFrame(texts, frame++, changeOne);  // warm: the queue and batches sized
    const int64_t before = PlatformAllocationCount();
    for (auto _ : state) TextFrame(texts, frame++, changeOne);
    const double frames = double(state.iterations());
    state.counters["allocs/frame"] = double(PlatformAllocationCount() - before) / frames;
    state.counters["glyphs/frame"] = double(Mesh.Font.TriangleCount[0] / 2);
    ResetTextQueue();
    ResetFont();
    ResetMesh();
}
BENCHMARK(BM_TextQueueFrame)->Arg(0)->Arg(1)->ArgName("change_one")->Unit(benchmark::kMicrosecond);

}  // namespace
