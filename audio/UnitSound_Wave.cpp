// The wave channel (one speech wave at a time, from a wave file or a wave-list entry)
// and the music player.
//
// The wave channel's level curve differs from the banks' on purpose: the caller's volume
// goes in as given, so the usual 100 stays at full level until the master (and, for
// wave-list entries, the wave volume) falls below about 16.
#include <algorithm>
#include <cmath>

#include "audio/UnitSound.h"
#include "platform/PlatformFiles.h"
#include "audio/UnitSound_local.h"
#include "base/ByteReader.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"

namespace {

// Reads the RIFF image at offset: as long as its header says, never past the file's end.
bool ReadWaveImage(const std::string& path, int64_t offset, std::vector<uint8_t>& image) {
    std::vector<uint8_t> header;
    const PlatformFileRead read = PlatformReadFile(path, header, /*maxBytes=*/12, offset);
    if (!read.Ok() || offset < 0 || offset >= read.FileSize) return false;
    const int64_t length = SoundWaveImageLength(header.data(), header.size());
    if (length < 0) return false;
    return PlatformReadFile(path, image, std::min(length, read.FileSize - offset), offset).Ok();
}

}  // namespace

void TSound::LoadWaveList(const std::string& path) {
    if (!Ready || !SoundFileExists(path)) return;
    std::vector<uint8_t> head;
    const PlatformFileRead read = PlatformReadFile(path, head, /*maxBytes=*/4);
    if (!read.Ok()) return;
    const int64_t size = read.FileSize;
    // The directory is at most 260 bytes a row; read no more of a long voice file than that.
    const int32_t written = head.size() == 4 ? ByteReader(head, path).I32() : 0;
    const int64_t count = std::clamp<int64_t>(written, 0, std::max<int64_t>(0, (size - 4) / 5));
    std::vector<uint8_t> directory;
    if (!PlatformReadFile(path, directory, std::min<int64_t>(size, 4 + count * 260)).Ok())
        throw LoadError(path, 0, "cannot read the wave list");
    // A row's offset is looked at when its wave plays: one that lies outside the file plays
    // nothing then, and the other rows of the list stay usable.
    std::vector<SoundInfoType> rows = ParseSoundDirectory(directory.data(), directory.size(), size, path);
    for (size_t i = 0; i < rows.size(); ++i) rows[i].Sound = static_cast<int32_t>(i);
    WaveListPath = path;
    WaveList = std::move(rows);
}

int32_t TSound::FindWave(const std::string& name, bool exact) const {
    if (!Ready) return -1;
    const std::string key = UpperCase(Trim(name));
    for (size_t i = 0; i < WaveList.size(); ++i)
        if (exact ? WaveList[i].Name == key : PosNoCase(key, WaveList[i].Name) > 0)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t TSound::WaveChannelLevel(int32_t volume, bool fromList) const {
    const double f = fromList ? double(MasterVolume) * WaveVolume / 100.0 : double(MasterVolume);
    const double h = std::pow((100.0 - f) / 100.0, 4);
    return std::clamp(RoundHalfEven(volume - (volume + 100) * h), -100, 0);
}

void TSound::ReleaseWaveBuffer() {
    if (WaveBuffer >= 0) SoundReleaseVoice(WaveBuffer);
    WaveBuffer = -1;
}

bool TSound::StartWaveImage(const std::vector<uint8_t>& image, const std::string& name,
                            const SoundPlayType& how, bool fromList) {
    const int32_t pan = how.Pan, volume = how.Volume;
    ReleaseWaveBuffer();  // a finished wave still holds its voice
    std::string error;
    const int32_t wave = SoundCreateWave(image.data(), image.size(), error);
    if (wave < 0) {
        WriteEngineLog("Wave " + name + ": " + error);
        return false;
    }
    WaveBuffer = SoundCreateVoice(wave);
    SoundReleaseWave(wave);
    const int32_t level = WaveChannelLevel(volume, fromList);
    SoundSetPan(WaveBuffer, 0);
    SoundSetVolume(WaveBuffer, SoundSilent);
    if (how.Rewind) {
        SoundStop(WaveBuffer);
        SoundSetPosition(WaveBuffer, 0);
    }
    SoundPlay(WaveBuffer, how.Loop);
    SoundSetPan(WaveBuffer, pan * 100);
    SoundSetVolume(WaveBuffer, level * 100);
    WaveName = name;
    WavePan = pan;
    WaveLevel = level;
    WaveRequest = volume;
    WaveFromList = fromList;
    return true;
}

void TSound::PlayWave(int32_t wave, const SoundPlayType& how) {
    TellWaveCall(SoundCallKind::PlayWave, wave, {}, how.Pan, how.Volume, how.Loop);
    WaveFallback = how.Fallback;
    if (!Ready) return;
    if (WaveBuffer >= 0 && SoundIsPlaying(WaveBuffer)) {
        SilenceWave();
        WaveFallback = how.Fallback;
    }
    if (wave < 0 || wave >= static_cast<int32_t>(WaveList.size())) return;
    std::vector<uint8_t> image;
    if (!ReadWaveImage(WaveListPath, WaveList[wave].Offset, image)) {
        WriteEngineLog("Wave " + WaveList[wave].Name + ": cannot read its image from " + WaveListPath);
        return;
    }
    StartWaveImage(image, WaveList[wave].Name, how, /*fromList=*/true);
}

void TSound::PlayWaveFile(const std::string& path, const SoundPlayType& how) {
    TellWaveCall(SoundCallKind::PlayWaveFile, -1, path, how.Pan, how.Volume, how.Loop);
    WaveFallback = how.Fallback;
    if (!Ready) return;
    if (WaveBuffer >= 0 && SoundIsPlaying(WaveBuffer)) {
        SilenceWave();
        WaveFallback = how.Fallback;
    }
    std::vector<uint8_t> image;
    if (!SoundFileExists(path) || !ReadWaveImage(path, 0, image)) return;
    StartWaveImage(image, path, how, /*fromList=*/false);
}

bool TSound::IsWavePlaying() const {
    if (Ready && WaveBuffer >= 0) return SoundIsPlaying(WaveBuffer);
    return WaveFallback;  // the caller's own answer for a machine that plays nothing
}

void TSound::StopWave() {
    TellSoundCall(SoundCallKind::StopWave);
    SilenceWave();
}

void TSound::SilenceWave() {
    WaveFallback = false;
    if (!Ready || WaveBuffer < 0) return;
    SoundSetPan(WaveBuffer, 0);
    SoundSetVolume(WaveBuffer, SoundSilent);
    SoundStop(WaveBuffer);
    ReleaseWaveBuffer();
}

void TSound::SetWaveVolume(int32_t volume, bool apply) {
    TellVolumeCall(SoundCallKind::WaveVolume, volume, /*bank=*/-1, apply);
    WaveVolume = volume;
    if (!apply || !Ready || WaveBuffer < 0) return;
    // The playing wave takes the new volume at once and keeps its pan.
    WaveLevel = WaveChannelLevel(WaveRequest, WaveFromList);
    SoundSetVolume(WaveBuffer, WaveLevel * 100);
}

// Music ------------------------------------------------------------------------------

bool TSound::DSPlayerInit() { return SoundIsOpen(); }

void TSound::DSPlayerDone() {
    MusicStop();
    MusicUnload();
}

void TSound::DSPlayerLoadFile(const std::string& path) {
    // A file that cannot be opened changes nothing: the previous music stays loaded.
    if (!MusicLoad(path)) return;
    MusicRewind();
    MusicRun();
}

void TSound::LoadMusic(const std::string& path) {
    TellWaveCall(SoundCallKind::LoadMusic, -1, path);
    if (!MusicReady) return;
    DSPlayerLoadFile(path);
    MusicStop();
    MusicPlaying = false;
}

void TSound::PlayMusic() {
    TellSoundCall(SoundCallKind::PlayMusic);
    if (!MusicReady) return;
    MusicRun();
    MusicPlaying = true;
}

void TSound::StopMusic() {
    TellSoundCall(SoundCallKind::StopMusic);
    if (!MusicReady) return;
    MusicStop();
    MusicPlaying = false;
}

void TSound::LoopMusic() {
    if (!MusicReady || !MusicPlaying) return;
    if (MusicPosition() == MusicLength()) {
        MusicStop();
        MusicRewind();
        MusicRun();
    }
}

void TSound::SetMusicVolume(int32_t volume) {
    TellVolumeCall(SoundCallKind::MusicVolume, volume);
    if (!MusicReady) return;
    const int32_t a = std::clamp(volume, 0, 100) - 100;  // -100..0, for any volume a script gives
    MusicSetVolume(RoundHalfEven(-100.0 * std::pow(a / 100.0, 4)) * 100);
}
