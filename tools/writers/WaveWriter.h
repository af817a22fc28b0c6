// Writers of wave images and ".snd" sound files, for the tests, the benchmarks and the
// sample data: RIFF WAVE PCM built field by field, and sound files in the bank layout.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A RIFF WAVE PCM image. Samples are interleaved 16-bit values; 8-bit images store
// each as (value >> 8) + 128. extraSize >= 0 writes an 18-byte format chunk carrying it.
std::vector<uint8_t> BuildWaveImage(int channels, int rate, int bits, const std::vector<int16_t>& samples,
                                    int extraSize = -1);
// frames x channels copies of one value.
std::vector<int16_t> ConstantSamples(int frames, int channels, int16_t value);
// Sample i (interleaved) is start + i x step, wrapping as 16-bit values do.
std::vector<int16_t> RampSamples(int frames, int channels, int16_t start, int16_t step);
// A ".snd" file: the count, per entry a name (8-bit length) and the absolute offset of
// its data, then the data in order. Entries with no data take the offset of the
// previous entry (voices that borrow their sound's wave).
std::vector<uint8_t> BuildSoundFile(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries);
