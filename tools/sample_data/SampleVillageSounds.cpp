// The village's sounds: three ambient loops placed where they belong (water trickling in the
// well, hens clucking by the north-west house, a smith's hammer by the cottage south of the
// square) and its own quiet tune, "Village", which the well's script starts when the player
// comes near. The loops are made here, sample by sample: each is short, and either starts
// and ends in silence or has its end blended into its start, so it joins itself without a
// click. Their rows are GroundSoundList 20 to 22 in tools/sample/Data.
#include "tools/sample_data/SampleVillage.h"
#include "tools/sample_data/SampleVillageSounds.h"
#include "tools/sample_data/SampleWorld.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WaveWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// A repeatable stream of numbers in [0, 1).
struct RandomType {
    uint32_t State;
    float Next() {
        State = State * 1664525u + 1013904223u;
        return float(State >> 8) / 16777216.0f;
    }
};

// Adds a tone at `start` seconds: `hertz` gliding by `glide` (a share of it) over its length,
// with a quick rise and an exponential fall of time constant `decay`.
void AddTone(std::vector<float>& out, float start, float seconds, float hertz, float glide, float decay,
             float level) {
    const size_t first = size_t(start * VillageSoundRate);
    const size_t count = size_t(seconds * VillageSoundRate);
    constexpr float Rise = 0.004f;
    float phase = 0;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const float t = float(i) / VillageSoundRate;
        const float f = hertz * (1 + glide * t / seconds);
        phase += 2 * Pi * f / VillageSoundRate;
        const float envelope =
            std::min(t / Rise, 1.0f) * std::exp(-t / decay) * std::min(1.0f, (seconds - t) / Rise);
        out[first + i] += level * envelope * std::sin(phase);
    }
}

// Water running into the well: many small bubbles over a soft rush; made longer than the
// loop and its overlap blended into its start.
std::vector<float> Trickle() {
    const size_t length = size_t(3.0f * VillageSoundRate), overlap = size_t(0.3f * VillageSoundRate);
    std::vector<float> s(length + overlap, 0.0f);
    RandomType r{20};
    float low = 0;
    for (float& x : s) {  // the rush: noise through a gentle low-pass
        low += 0.08f * ((r.Next() - 0.5f) - low);
        x = 0.5f * low;
    }
    for (int32_t b = 0; b < 70; ++b) {
        const float at = r.Next() * (float(s.size()) / VillageSoundRate - 0.08f);
        AddTone(s, at, 0.06f, 500 + 900 * r.Next(), 0.6f, 0.015f + 0.02f * r.Next(),
                0.12f + 0.12f * r.Next());
    }
    for (size_t i = 0; i < overlap; ++i) {  // equal power: the noise keeps its loudness
        const float t = float(i) / float(overlap);
        s[i] = s[i] * std::sin(t * Pi / 2) + s[length + i] * std::cos(t * Pi / 2);
    }
    s.resize(length);
    return s;
}

// A hen's cluck: a short nasal tone falling in pitch, its harmonics strong.
void Cluck(std::vector<float>& s, float at, float hertz, float level) {
    for (int32_t h = 1; h <= 4; ++h)
        AddTone(s, at, 0.09f, hertz * float(h), -0.25f, 0.035f, level / float(h));
}

// Hens: two runs of clucks and a longer call, silent at both ends.
std::vector<float> Hens() {
    std::vector<float> s(size_t(4.0f * VillageSoundRate), 0.0f);
    const float clucks[][3] = {{0.20f, 420, 0.22f}, {0.36f, 400, 0.2f},  {0.50f, 430, 0.22f},
                               {1.40f, 470, 0.18f}, {1.55f, 450, 0.18f}, {2.45f, 380, 0.2f},
                               {2.62f, 390, 0.2f},  {2.78f, 400, 0.22f}, {3.00f, 520, 0.24f}};
    for (const auto& c : clucks) Cluck(s, c[0], c[1], c[2]);
    for (int32_t h = 1; h <= 4; ++h)  // the call that ends the last run, rising then falling
        AddTone(s, 3.15f, 0.32f, 560 * float(h), -0.3f, 0.2f, 0.16f / float(h));
    return s;
}

// A hammer on an anvil: a ring of a few unevenly spaced partials, two blows and a lighter
// third, the ring dying away before the loop comes round.
std::vector<float> Forge() {
    std::vector<float> s(size_t(2.6f * VillageSoundRate), 0.0f);
    const float partials[][3] = {
        {1, 0.30f, 0.30f}, {2.76f, 0.16f, 0.2f}, {5.40f, 0.08f, 0.12f}, {8.93f, 0.04f, 0.08f}};
    const float blows[][2] = {{0.05f, 1}, {0.55f, 0.9f}, {1.05f, 0.55f}};
    for (const auto& b : blows)
        for (const auto& p : partials) AddTone(s, b[0], 1.2f, 880 * p[0], 0, p[1], p[2] * b[1]);
    return s;
}

void AddVillageSounds(SampleWorldType& world) {
    for (const auto& [name, samples] : VillageLoops())
        world.AmbientSounds.push_back({name, BuildWaveImage(1, VillageSoundRate, 16, samples)});
    PlaceSampleSound(world, VillageWellSound, 60, 12);
    PlaceSampleSound(world, VillageHensSound, 41, 26);
    PlaceSampleSound(world, VillageForgeSound, 56.5f, -4);

    // The tune: a slow line over a drone of its chords' roots, eight seconds, kept quiet.
    const std::vector<float> melody = {392, 440, 494, 587, 659, 587, 494, 440,
                                       392, 494, 587, 659, 784, 659, 587, 392};
    const std::vector<float> roots = {196, 147, 165, 196};
    const std::vector<int16_t> line = ToneSequence(VillageSoundRate, melody, 0.5f);
    const std::vector<int16_t> drone = ToneSequence(VillageSoundRate, roots, 2.0f);
    std::vector<int16_t> tune(std::min(line.size(), drone.size()));
    for (size_t i = 0; i < tune.size(); ++i)
        tune[i] = int16_t(0.5f * float(line[i]) + 0.35f * float(drone[i]));
    const std::vector<uint8_t> music = BuildMp3Image(1, VillageSoundRate, tune);
    if (!music.empty()) world.Files.push_back({world.Data / "Sound" / "Village.mp3", music});
}

}  // namespace

std::vector<std::pair<std::string, std::vector<int16_t>>> VillageLoops() {
    auto samples = [](const std::vector<float>& wave) {
        std::vector<int16_t> out(wave.size());
        for (size_t i = 0; i < wave.size(); ++i)
            out[i] = int16_t(std::lround(std::clamp(wave[i], -1.0f, 1.0f) * 32767.0f));
        return out;
    };
    return {{"VillageWell01", samples(Trickle())},
            {"VillageHens01", samples(Hens())},
            {"VillageForge01", samples(Forge())}};
}

static const bool SoundsAdded =
    AddSampleMaker({SampleOrderPlacement + 2, "village sounds", AddVillageSounds});
