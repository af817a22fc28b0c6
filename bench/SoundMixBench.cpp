// The mixer's cost: 64 looping voices (mono and stereo, 22.05 and 44.1 kHz, every one
// at its own volume and pan) and the music mixed into 44.1 kHz stereo. One iteration
// renders 10 ms of audio (441 frames), so its time is the mixing cost per 10 ms; the
// aim is under 200 us (2 % of one core).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/PlatformSound.h"
#include "tools/writers/WaveWriter.h"

static void BM_Mix64Voices(benchmark::State& state) {
    SoundOpen(SoundOutputMode::DeviceLess);
    SoundFreezeClock(true);
    const int voiceCount = static_cast<int>(state.range(0));
    const std::vector<uint8_t> images[] = {
        BuildWaveImage(1, 44100, 16, RampSamples(30011, 1, 0, 37)),
        BuildWaveImage(2, 44100, 16, RampSamples(20011, 2, 0, 53)),
        BuildWaveImage(1, 22050, 8, RampSamples(15013, 1, 0, 101)),
        BuildWaveImage(2, 22050, 16, RampSamples(10007, 2, 0, 71)),
    };
    std::vector<int32_t> waves;
    for (const auto& image : images) {
        std::string error;
        waves.push_back(SoundCreateWave(image.data(), image.size(), error));
    }
    for (int i = 0; i < voiceCount; ++i) {
        const int32_t v = SoundCreateVoice(waves[i % waves.size()]);
        SoundSetVolume(v, -(i * 37) % 3000);
        SoundSetPan(v, (i * 613) % 4000 - 2000);
        SoundSetPosition(v, i * 4 * 97);
        SoundPlay(v, true);
    }
    std::vector<float> out(2 * 441);
    for (auto _ : state) {
        SoundRender(out.data(), 441);
        benchmark::DoNotOptimize(out.data());
    }
    SoundClose();
}
BENCHMARK(BM_Mix64Voices)->Arg(64)->Arg(16)->Unit(benchmark::kMicrosecond);
