// Fuzzes the music loader and player: the input is a music file (any format the sound
// library reads: WAV, OGG, FLAC, MP3, ...), loaded as the music command loads one and played
// by the mixer without a device into a buffer: a stretch from the start, a jump ahead as
// silent time makes, and a stretch from there. A file that cannot be played changes nothing:
// the music loaded before it stays, its length and place as they were. Every input starts
// with the same short music loaded.
#include "platform/PlatformSound.h"
#include "tests/support/FuzzFolder.h"
#include "tools/writers/ByteWriter.h"
#include "tools/writers/WaveWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct PlayerType {
    std::string Input, Known;
    int64_t KnownLength = 0;
};

PlayerType& Player() {
    static PlayerType player = [] {
        PlayerType p;
        const std::filesystem::path folder = FuzzFolder("music");
        p.Input = (folder / "input.mp3").string();
        p.Known = (folder / "known.wav").string();
        // A second of silence, 8 kHz mono: the music every input finds loaded.
        if (!WriteFileBytes(p.Known, BuildWaveImage(1, 8000, 16, ConstantSamples(8000, 1, 0)))) __builtin_trap();
        if (!SoundOpen(SoundOutputMode::DeviceLess)) __builtin_trap();
        SoundFreezeClock(true);
        MusicSetVolume(0);  // heard, so the mixer decodes it
        if (!MusicLoad(p.Known)) __builtin_trap();
        p.KnownLength = MusicLength();
        return p;
    }();
    return player;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PlayerType& player = Player();
    if (!MusicLoad(player.Known) || MusicLength() != player.KnownLength) __builtin_trap();
    MusicRewind();
    MusicRun();
    static std::vector<float> mix(2 * 4096);
    SoundRender(mix.data(), 100);  // the known music a little way in
    const int64_t position = MusicPosition();
    if (!WriteFileBytes(player.Input, std::vector<uint8_t>(data, data + size))) __builtin_trap();
    if (!MusicLoad(player.Input)) {
        // Refused: the music before is still there, where it stood.
        if (!MusicIsLoaded() || MusicLength() != player.KnownLength || MusicPosition() != position) __builtin_trap();
        return 0;
    }
    if (MusicLength() < 1 || MusicPosition() != 0) __builtin_trap();
    MusicRewind();
    MusicRun();
    SoundRender(mix.data(), 4096);
    SoundAdvance(1500);  // silent time: the decoder jumps ahead when next heard
    SoundRender(mix.data(), 4096);
    MusicRewind();
    SoundRender(mix.data(), 512);
    if (MusicPosition() > MusicLength()) __builtin_trap();
    return 0;
}
