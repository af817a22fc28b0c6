/*
 * Builds the name of a script line's recorded voice and hands it to the sound object, as a
 * wave-list entry or as a .wav path. The WAVEGROUP setting is looked at on each call, both for
 * playing a voice and for asking whether it plays, so the two agree on the kind of name.
 */
#include "audio/UnitVoices.h"

#include "audio/UnitSound.h"
#include "base/UnitGlobal_Folders.h"
#include "base/UnitSettings.h"
#include "base/UnitUtils.h"

namespace {

bool WaveListInUse() { return !SystemSettings.WAVEGROUP.empty(); }

}  // namespace

std::string_view SpokenText(std::string_view line) {
    // Keeps the subtraction below from wrapping. "Hello, 0123" has 11 characters, so the first 5,
    // "Hello", remain.
    if (line.size() < size_t(VoiceCodeLength)) return {};
    return line.substr(0, line.size() - size_t(VoiceCodeLength));
}

std::string_view VoiceNumber(std::string_view line) {
    if (line.size() <= size_t(VoiceNumberLength)) return line;
    return line.substr(line.size() - size_t(VoiceNumberLength));
}

std::string VoiceName(std::string_view scriptName, std::string_view number) {
    std::string name(scriptName);
    name += '_';
    name += number;
    return name;
}

void PlayNamedVoice(const std::string& name, bool fallback) {
    if (WaveListInUse())
        Sound.PlayWave(Sound.FindWave(name, /*exact=*/true), {.Fallback = fallback});
    else
        Sound.PlayWaveFile(SoundFolder + name + ".wav", {.Fallback = fallback});
}

void PlayScriptVoice(std::string_view scriptName, std::string_view number, bool fallback) {
    PlayNamedVoice(VoiceName(scriptName, number), fallback);
}

bool IsScriptVoicePlaying(std::string_view scriptName, std::string_view number) {
    if (!Sound.IsWavePlaying()) return false;
    const std::string name = VoiceName(scriptName, number);
    // Wave-list names are kept upper-cased; a file wave is named by its path.
    if (WaveListInUse()) return UpperCase(Sound.GetWaveName()) == UpperCase(name);
    // The path must be put together just as in PlayNamedVoice, or a playing voice would not be
    // recognised.
    return Sound.GetWaveName() == SoundFolder + name + ".wav";
}
