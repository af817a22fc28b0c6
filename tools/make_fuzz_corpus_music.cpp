// Writes the small seed corpus of the music fuzz target: a 16-bit stereo and an 8-bit mono
// wave, and a short MP3 (the format the game's music commands name), each a fraction of a
// second.
//   make_fuzz_corpus_music tests/fuzz/corpus/music
#include "tools/writers/ByteWriter.h"
#include "tools/writers/MusicWriter.h"
#include "tools/writers/WaveWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus_music CORPUS_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = WriteFileBytes((folder / "stereo16.wav").string(), BuildWaveImage(2, 22050, 16, RampSamples(64, 2, 0, 700)));
    ok &= WriteFileBytes((folder / "mono8.wav").string(), BuildWaveImage(1, 8000, 8, RampSamples(48, 1, -9000, 400)));
    const std::vector<uint8_t> mp3 = BuildMp3Image(1, 8000, ToneSequence(8000, {440, 660}, 0.1f));
    if (mp3.empty()) std::fprintf(stderr, "make_fuzz_corpus_music: no MP3 encoder here; the waves only\n");
    else ok &= WriteFileBytes((folder / "tones.mp3").string(), mp3);
    return ok ? 0 : 1;
}
