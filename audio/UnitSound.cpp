// Sound banks and their voices.
//
// A bank is a ".snd" file of many RIFF wave images. Each sound owns one or more voices
// that are started in turn, so a sound can overlap itself; a row named like STEP-A1 is
// a further voice of the sound above it, sharing that sound's samples when the character
// after the "-" is a letter (STEP-02 has data of its own). Levels pass through the
// quartic curve of the bank and master volumes.
//
// Re-levelling follows the voice started last, and a voice that an inaudible level
// stopped keeps that level stored, so the ambient emitters can bring it back (looping
// when asked) as soon as it can be heard again.
#include "audio/UnitSound.h"
#include "platform/PlatformFiles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "audio/UnitSound_local.h"
#include "base/ByteReader.h"
#include "base/UnitGlobal_Catalogues.h"
#include "base/UnitLoadError.h"
#include "base/UnitUtils.h"

TSound Sound;

bool SoundFileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(ResolvePath(path), ec);
}

std::vector<SoundInfoType> ParseSoundDirectory(const uint8_t* data, size_t available, int64_t fileSize,
                                               const std::string& name) {
    if (static_cast<int64_t>(available) > fileSize)
        available = static_cast<size_t>(std::max<int64_t>(fileSize, 0));
    ByteReader reader(data, available, name);
    const int32_t count = reader.I32();
    // A row takes at least 5 bytes: an empty name and its offset. The count is checked against
    // the whole file, as a wave list's directory is read without the sounds after it.
    if (count < 0 || static_cast<int64_t>(count) > (fileSize - 4) / 5)
        reader.FailAt(0, "sound entry count " + std::to_string(count) + " does not fit the file");
    std::vector<SoundInfoType> rows;
    rows.reserve(std::min(static_cast<size_t>(count), reader.Remaining() / 5));
    for (int32_t i = 0; i < count; ++i) {
        SoundInfoType row;
        row.Name = UpperCase(Trim(reader.Str8()));
        row.Offset = reader.I32();
        rows.push_back(std::move(row));
    }
    return rows;
}

void CheckSoundOffsets(const std::vector<SoundInfoType>& rows, int64_t fileSize, const std::string& name) {
    for (const SoundInfoType& row : rows)
        if (row.Offset < 0 || row.Offset >= fileSize)  // named where the data is missing: the file's end
            throw LoadError(name, std::clamp<int64_t>(row.Offset, 0, fileSize),
                            "entry " + row.Name + ": data offset " + std::to_string(row.Offset) +
                                " lies outside the file of " + std::to_string(fileSize) + " bytes");
}

void CheckSoundImagesFit(const std::vector<SoundInfoType>& rows, const uint8_t* data, size_t size,
                         const std::string& name) {
    std::vector<int32_t> offsets;
    offsets.reserve(rows.size());
    for (const SoundInfoType& row : rows) offsets.push_back(row.Offset);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    int64_t total = 0;
    for (const int32_t offset : offsets) {
        if (offset < 0 || size_t(offset) >= size) continue;  // CheckSoundOffsets' to refuse
        const int64_t length = SoundWaveImageLength(data + offset, size - size_t(offset));
        if (length > 0) total += length;
        if (total > int64_t(size))
            throw LoadError(name, offset,
                            "wave images overlap: with the one here they take " + std::to_string(total) +
                                " bytes of a file of " + std::to_string(size));
    }
}

namespace {

// STEP-A1: a further voice of the sound above it.
bool HasVoiceMark(const std::string& name) { return name.size() >= 3 && name[name.size() - 3] == '-'; }

bool SharesBaseData(const std::string& name) {
    const char c = name[name.size() - 2];
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

void AssignBankVoices(std::vector<SoundInfoType>& rows) {
    int32_t sound = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!HasVoiceMark(rows[i].Name) || i == 0) ++sound;
        rows[i].Sound = sound;
    }
    for (SoundInfoType& row : rows) {
        if (!HasVoiceMark(row.Name) || !SharesBaseData(row.Name)) continue;
        // A lettered voice with no plain row of its sound has nothing to borrow and keeps its own data.
        for (const SoundInfoType& base : rows)
            if (base.Sound == row.Sound && !HasVoiceMark(base.Name)) {
                row.Offset = base.Offset;
                break;
            }
    }
}

bool TSound::HasSound(int32_t bank, int32_t sound) const {
    return Ready && bank >= 0 && bank < static_cast<int32_t>(BankSounds.size()) && sound >= 0 &&
           sound < static_cast<int32_t>(BankSounds[bank].size()) && !BankSounds[bank][sound].Voices.empty();
}

// The level of a request r (-100..0) through the bank's and the master's curve.
int32_t TSound::BankLevel(int32_t bank, int32_t request) const {
    const double f = double(BankVolumes[bank]) * MasterVolume / 100.0;
    const double h = std::pow((100.0 - f) / 100.0, 4);
    return std::clamp(RoundHalfEven(request - (request + 100) * h), -100, 0);
}

void TSound::FreeBankVoices(int32_t bank) {
    if (bank < 0 || bank >= static_cast<int32_t>(BankSounds.size())) return;
    for (SoundDataType& s : BankSounds[bank]) {
        for (int32_t& voice : s.Voices) {
            SoundReleaseVoice(voice);
            voice = -1;
        }
        for (VoiceStateType& state : s.VoiceState) state = VoiceStateType();
        s.CurrentVoice = 0;
        s.LastVoice = 0;
    }
}

void TSound::InitSound(SoundOutputMode output) {
    MusicReady = false;
    // Without a sound device the sound stays off and every later call does nothing; a voice
    // then counts as playing or not as its caller's fallback says (IsWavePlaying).
    if (!SoundOpen(output)) {
        Ready = false;
        return;
    }
    Banks.clear();
    BankSounds.clear();
    BankVolumes.clear();
    MasterVolume = 100;
    WaveVolume = 100;
    Ready = true;
    MusicReady = DSPlayerInit();
}

void TSound::ShutdownSound() {
    if (!Ready) return;
    SilenceAllSounds();
    for (int32_t bank = 0; bank < static_cast<int32_t>(BankSounds.size()); ++bank) FreeBankVoices(bank);
    ReleaseWaveBuffer();
    if (MusicReady) {
        DSPlayerDone();
        MusicReady = false;
    }
    SoundClose();
    Ready = false;
}

void TSound::LoadSoundBank(int32_t bank, const std::string& path) {
    if (!Ready || bank < 0 || bank >= MaxSoundBanks) return;
    SilenceAllSounds();
    if (static_cast<int32_t>(Banks.size()) <= bank) Banks.resize(bank + 1);
    if (static_cast<int32_t>(BankSounds.size()) <= bank) BankSounds.resize(bank + 1);
    if (static_cast<int32_t>(BankVolumes.size()) <= bank) BankVolumes.resize(bank + 1, 100);

    if (!SoundFileExists(path)) return;
    // Offsets are 32-bit, so a bank is never larger than they can reach.
    const std::vector<uint8_t> bytes = LoadWholeFile(path, /*maxBytes=*/INT32_MAX);

    // Everything is read and checked before the slot changes, so a damaged file leaves
    // the slot exactly as a missing one does.
    std::vector<SoundInfoType> rows = ParseSoundDirectory(bytes.data(), bytes.size(), bytes.size(), path);
    AssignBankVoices(rows);
    CheckSoundOffsets(rows, static_cast<int64_t>(bytes.size()), path);
    CheckSoundImagesFit(rows, bytes.data(), bytes.size(), path);
    std::map<int32_t, int32_t> waveAt;  // offset -> wave: voices of one image share its samples
    auto releaseWaves = [&]() {
        for (const auto& entry : waveAt) SoundReleaseWave(entry.second);
    };
    for (const SoundInfoType& row : rows) {
        if (waveAt.count(row.Offset)) continue;
        std::string error;
        const int32_t wave =
            SoundCreateWave(bytes.data() + row.Offset, bytes.size() - static_cast<size_t>(row.Offset), error);
        if (wave < 0) {
            releaseWaves();
            throw LoadError(path, row.Offset, "entry " + row.Name + ": " + error);
        }
        waveAt[row.Offset] = wave;
    }

    BankVolumes[bank] = 100;
    FreeBankVoices(bank);
    const int32_t soundCount = rows.empty() ? 0 : rows.back().Sound + 1;
    std::vector<SoundDataType> sounds(static_cast<size_t>(soundCount));
    for (const SoundInfoType& row : rows) {
        SoundDataType& s = sounds[static_cast<size_t>(row.Sound)];
        s.Voices.push_back(SoundCreateVoice(waveAt[row.Offset]));
        s.VoiceState.push_back(VoiceStateType());
    }
    releaseWaves();
    Banks[bank] = std::move(rows);
    BankSounds[bank] = std::move(sounds);
}

int32_t TSound::FindSound(int32_t bank, const std::string& name, bool exact) const {
    if (!Ready || bank < 0 || bank >= static_cast<int32_t>(Banks.size())) return -1;
    const std::string key = UpperCase(Trim(name));
    for (const SoundInfoType& row : Banks[bank])
        if (exact ? row.Name == key : PosNoCase(key, row.Name) > 0) return row.Sound;
    return -1;
}

namespace {
SoundCallObserver CallObserver = nullptr;

// Volume of a positional sound: the attenuation is the percentage taken away.
int32_t AttenuatedVolume(float attenuation) {
    return 100 - std::clamp(RoundHalfEven(double(attenuation)), 0, 100);
}
// Pan of a positional sound from its horizontal direction in the listener's axes: an eighth
// of full pan at most, so a source to one side still reaches both ears. The start and the
// re-level of a placed sound pan alike, or a looping emitter would jump when it is re-levelled.
int32_t PlacedPan(float x, float z) {
    if (x == 0.0f && z == 0.0f) return 0;
    return std::clamp(RoundHalfEven(100.0 * x / std::sqrt(double(x) * x + double(z) * z) / 8.0), -100, 100);
}
}  // namespace

void SetSoundCallObserver(SoundCallObserver observer) { CallObserver = observer; }
void NotifySoundCallObserver(const SoundCallType& call) {
    if (CallObserver) CallObserver(call);
}

void TellSoundCall(SoundCallKind kind) {
    SoundCallType call;
    call.Kind = kind;
    NotifySoundCallObserver(call);
}
void TellBankCall(SoundCallKind kind, int32_t bank, int32_t sound, int32_t pan, int32_t volume, bool loop,
                  bool force, int32_t position) {
    if (!CallObserver) return;
    SoundCallType call;
    call.Kind = kind;
    call.Bank = bank, call.Sound = sound, call.Pan = pan, call.Volume = volume, call.Loop = loop;
    call.Force = force, call.Position = position;
    NotifySoundCallObserver(call);
}
void TellPlacedCall(SoundCallKind kind, int32_t bank, int32_t sound, const SoundPlaceType& how) {
    if (!CallObserver) return;
    SoundCallType call;
    call.Kind = kind;
    call.Bank = bank, call.Sound = sound, call.Loop = how.Loop;
    call.X = how.From.x, call.Y = how.From.y, call.Z = how.From.z, call.Attenuation = how.Attenuation;
    NotifySoundCallObserver(call);
}
void TellVolumeCall(SoundCallKind kind, int32_t volume, int32_t bank, bool relevel) {
    if (!CallObserver) return;
    SoundCallType call;
    call.Kind = kind;
    call.Volume = volume, call.Bank = bank, call.Relevel = relevel;
    NotifySoundCallObserver(call);
}
void TellWaveCall(SoundCallKind kind, int32_t wave, const std::string& path, int32_t pan, int32_t volume,
                  bool loop) {
    if (!CallObserver) return;
    SoundCallType call;
    call.Kind = kind;
    call.Wave = wave, call.WaveFile = path, call.Pan = pan, call.Volume = volume, call.Loop = loop;
    NotifySoundCallObserver(call);
}

void TSound::PlayBankSound(int32_t bank, int32_t sound, const SoundPlayType& how) {
    TellBankCall(SoundCallKind::PlayBank, bank, sound, how.Pan, how.Volume, how.Loop, how.Force,
                 how.Position);
    StartBankSound(bank, sound, how);
}

void TSound::StartBankSound(int32_t bank, int32_t sound, const SoundPlayType& how) {
    if (!HasSound(bank, sound)) return;
    const int32_t pan = std::clamp(how.Pan, -100, 100), volume = how.Volume, position = how.Position;
    const bool rewind = how.Rewind, loop = how.Loop, force = how.Force;
    const int32_t v = std::max(volume <= 100 ? volume - 100 : 0, -100);
    SoundDataType& s = BankSounds[bank][sound];
    const int32_t count = static_cast<int32_t>(s.Voices.size());
    const int32_t c = s.CurrentVoice >= 0 && s.CurrentVoice < count ? s.CurrentVoice : 0;
    if (!force) {
        // The previous start of this sound is still fresh and at least as loud: leave it.
        const int32_t p = s.Voices[c == 0 ? count - 1 : c - 1];
        const int64_t w = SoundGetFormat(p).ExtraSize;
        if (SoundIsPlaying(p) && SoundGetVolume(p) >= v * 100 && int64_t(SoundGetPosition(p)) * 10 <= w)
            return;
    }
    s.CurrentVoice = c + 1 >= count ? 0 : c + 1;
    const int32_t level = BankLevel(bank, v);
    const int32_t voice = s.Voices[c];
    SoundSetPan(voice, 0);
    SoundSetVolume(voice, SoundSilent);
    s.VoiceState[c] = {level, pan};
    s.LastVoice = c;
    if (level < -99) {
        SoundSetPan(voice, pan * 100);
        SoundSetVolume(voice, level * 100);
        SoundStop(voice);
        return;
    }
    if (rewind) {
        SoundStop(voice);
        SoundSetPosition(voice, position);
    }
    SoundPlay(voice, loop);
    SoundSetPan(voice, pan * 100);
    SoundSetVolume(voice, level * 100);
}

void TSound::PlayBankSoundAt(int32_t bank, int32_t sound, const SoundPlaceType& how) {
    TellPlacedCall(SoundCallKind::PlayBankAt, bank, sound, how);
    StartBankSound(bank, sound,
                   {.Pan = PlacedPan(how.From.x, how.From.z),
                    .Volume = AttenuatedVolume(how.Attenuation),
                    .Loop = how.Loop,
                    .Position = how.Position});
}

Vector3Type ListenerDirection(const Vector3Type& source, const Vector3Type& eye, const Vector3Type& forward,
                              const Vector3Type& up) {
    Vector3Type v = VectorSubtract(source, eye);
    v.y = 0;
    v = VectorNormalize(v);
    MatrixType look = MatrixIdentity(), toListener = MatrixIdentity();
    MatrixLookAt(Vector3(0, 0, 0), forward, up, look);
    MatrixInvertAffine(look, toListener);
    return VectorTransformCoord(v, toListener);
}

void TSound::PlayLoopSoundAt(int32_t bank, int32_t sound, const SoundPlaceType& how) {
    TellPlacedCall(SoundCallKind::PlayLoopAt, bank, sound, how);
    UpdateBankSound(bank, sound, PlacedPan(how.From.x, how.From.z), AttenuatedVolume(how.Attenuation),
                    how.Loop);
}

void TSound::UpdateBankSound(int32_t bank, int32_t sound, int32_t pan, int32_t volume, bool loop) {
    if (!HasSound(bank, sound)) return;
    pan = std::clamp(pan, -100, 100);
    const int32_t v = std::max(volume <= 100 ? volume - 100 : 0, -100);
    const int32_t level = BankLevel(bank, v);
    SoundDataType& s = BankSounds[bank][sound];
    const int32_t c =
        s.LastVoice >= 0 && s.LastVoice < static_cast<int32_t>(s.Voices.size()) ? s.LastVoice : 0;
    const int32_t voice = s.Voices[c];
    const int32_t remembered = s.VoiceState[c].Level;
    s.VoiceState[c] = {level, pan};
    SoundSetPan(voice, pan * 100);
    SoundSetVolume(voice, level * 100);
    if (level < -99) {
        SoundStop(voice);
    } else if (remembered < -99) {
        SoundPlay(voice, loop);
    }
}

void TSound::StopBankSound(int32_t bank, int32_t sound) {
    TellBankCall(SoundCallKind::StopBank, bank, sound);
    SilenceBankSound(bank, sound);
}

void TSound::SilenceBankSound(int32_t bank, int32_t sound) {
    if (!HasSound(bank, sound)) return;
    for (int32_t voice : BankSounds[bank][sound].Voices) {
        SoundSetPan(voice, 0);
        SoundSetVolume(voice, SoundSilent);
        SoundStop(voice);
    }
}

bool TSound::IsBankSoundPlaying(int32_t bank, int32_t sound) const {
    if (!HasSound(bank, sound)) return false;
    for (int32_t voice : BankSounds[bank][sound].Voices)
        if (SoundIsPlaying(voice)) return true;
    return false;
}

int32_t TSound::GetSoundFormatWord(int32_t bank, int32_t sound) const {
    if (!HasSound(bank, sound)) return 0;
    return SoundGetFormat(BankSounds[bank][sound].Voices[0]).ExtraSize;
}

int32_t TSound::GetSoundPositionAt(int32_t bank, int32_t sound, float fraction) const {
    if (!HasSound(bank, sound)) return 0;
    const int32_t voice = BankSounds[bank][sound].Voices[0];
    const int32_t block = std::max<int32_t>(SoundGetFormat(voice).BlockAlign, 1);
    const int32_t blocks = SoundGetLength(voice) / block;
    const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    return RoundHalfEven(double(blocks) * f) * block;
}

void TSound::StopAllSounds() {
    TellSoundCall(SoundCallKind::StopAll);
    SilenceAllSounds();
}

void TSound::SilenceAllSounds() {
    if (!Ready) return;
    for (int32_t bank = 0; bank < static_cast<int32_t>(BankSounds.size()); ++bank)
        for (int32_t sound = 0; sound < static_cast<int32_t>(BankSounds[bank].size()); ++sound)
            SilenceBankSound(bank, sound);
}

void TSound::SetBankVolume(int32_t bank, int32_t volume, bool relevel) {
    TellVolumeCall(SoundCallKind::BankVolume, volume, bank, relevel);
    if (!Ready || bank < 0 || bank >= MaxSoundBanks) return;
    if (static_cast<int32_t>(BankVolumes.size()) <= bank) BankVolumes.resize(bank + 1, 100);
    BankVolumes[bank] = std::clamp(volume, 0, 100);
    if (!relevel || bank >= static_cast<int32_t>(BankSounds.size())) return;
    // Each voice's stored level goes through the new bank curve; the stored levels stay, so
    // a sound started under a lowered bank keeps that attenuation under the new one too.
    for (SoundDataType& s : BankSounds[bank])
        for (size_t i = 0; i < s.Voices.size(); ++i)
            SoundSetVolume(s.Voices[i], BankLevel(bank, s.VoiceState[i].Level) * 100);
}

void TSound::SetMasterVolume(int32_t volume) {
    TellVolumeCall(SoundCallKind::MasterVolume, volume);
    if (!Ready) return;
    MasterVolume = std::clamp(volume, 0, 100);
}

void TSound::StopAmbientSounds() {
    TellSoundCall(SoundCallKind::StopAmbient);
    for (GroundSoundItemType& row : GroundSoundList)
        if (row.Playing) SilenceBankSound(AmbientBank, row.Sound);
    for (GroundSoundItemType& row : GroundSoundList) row.Playing = 0;
}

void ResetSound() {
    SetSoundCallObserver(nullptr);
    Sound.ShutdownSound();
    SoundClose();
    Sound.Ready = false;
    Sound.MasterVolume = 100;
    Sound.BankVolumes.clear();
    Sound.Banks.clear();
    Sound.BankSounds.clear();
    Sound.MusicReady = false;
    Sound.MusicPlaying = false;
    Sound.WaveListPath.clear();
    Sound.WaveVolume = 100;
    Sound.WaveList.clear();
    Sound.WaveBuffer = -1;
    Sound.WaveName.clear();
    Sound.WaveFallback = false;
    Sound.WavePan = 0;
    Sound.WaveLevel = 0;
    Sound.WaveRequest = 0;
    Sound.WaveFromList = false;
}

int32_t MusicShare(int32_t trackLevel, int32_t musicVolume) {
    const int64_t share = int64_t(trackLevel) * musicVolume / 100;
    return int32_t(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
}
