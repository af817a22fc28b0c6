/*
 * Turns note lists into 16-bit tones and hands samples to the platform's MP3 encoder; tones are
 * mono, so they are encoded with a channel count of 1.
 */
#include "tools/writers/MusicWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/PlatformSound.h"

std::vector<uint8_t> BuildMp3Image(int channels, int rate, const std::vector<int16_t>& samples) {
    return EncodeMp3(channels, rate, samples);
}

std::vector<int16_t> ToneSequence(int rate, const std::vector<float>& notes, float noteSeconds) {
    const int frames = std::max(1, int(float(rate) * noteSeconds));
    const int fade = std::max(1, frames / 10);
    std::vector<int16_t> out;
    out.reserve(notes.size() * size_t(frames));
    for (float hertz : notes)
        for (int i = 0; i < frames; ++i) {
            // With 100 frames and a fade of 10, frame 5 gets 0.5; a note's first and last frames
            // get 0.
            const float envelope = float(std::min({i, frames - 1 - i, fade})) / float(fade);
            const double phase = 2 * std::numbers::pi * double(hertz) * i / rate;
            out.push_back(int16_t(6000 * envelope * std::sin(phase)));
        }
    return out;
}
