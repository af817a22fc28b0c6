// The writer of music tracks: MPEG layer III, encoded by libsndfile, for the sample data and
// the tests of the music player.
#pragma once

#include <cstdint>
#include <vector>

// An MP3 image of interleaved 16-bit samples; empty when the encoder is not available.
std::vector<uint8_t> BuildMp3Image(int channels, int rate, const std::vector<int16_t>& samples);
// A short tune of plain tones: the notes (hertz, 0 a rest) one after the other, each
// noteSeconds long with a soft start and end, mono.
std::vector<int16_t> ToneSequence(int rate, const std::vector<float>& notes, float noteSeconds);
